// CMaps: the maps from the bytes of a text string to char codes and CIDs, and from char codes to
// Unicode. The identity CMaps are built in; the others are read from PostScript CMap text, of a
// document's /Encoding or /ToUnicode stream or of a predefined CMap of the built-in resources.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Common/StringRef.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {
namespace Fnt {

// Immutable once made, so that any thread may use it.
class CMap {
public:
    // Raised when a predefined CMap cannot be had: its name is not predefined or its text does
    // not load.
    class CMapNotFoundExc : public Common::Exception {
    public:
        using Common::Exception::Exception;
        const char* GetTypeName() const override { return "CMapNotFoundExc"; }
    };

    CMap(const CMap&) = delete;
    CMap& operator=(const CMap&) = delete;
    virtual ~CMap() = default;

    // Reads the char code that begins the `count` bytes (none: 0) into `code` and its CID into
    // `cid`; gives the number of bytes the code took.
    virtual std::uint32_t MapToCID(const std::uint8_t* bytes, std::int32_t count,
                                   std::uint32_t& code, std::uint32_t& cid) const = 0;
    // The CID of a char code.
    virtual std::uint32_t MapToCID(std::uint32_t code) const = 0;
    // Writes at most `capacity` UTF-16 units of the code's text into `out`; `count` gets the
    // text's full unit count. False when the code has no text.
    virtual bool MapToUnicode(std::uint32_t code, std::uint16_t* out, std::int32_t capacity,
                              std::int32_t& count) const = 0;
    // The stream the CMap was read from, or none.
    virtual SDF::Obj* GetSDFObj() const = 0;
    virtual std::string GetName() const = 0;
    // Whether the writing mode is horizontal.
    virtual bool IsHorizontal() const { return m_horizontal; }
    // Whether every char code of the CMap is one byte long.
    virtual bool IsSingleByte() const { return false; }

    // The CMap of a font's /Encoding, /ToUnicode or /UseCMap value: a name gives the identity
    // or the predefined CMap of that name (raises CMapNotFoundExc when there is none; none when
    // the built-in resources are not available); any other object is read as a CMap stream,
    // and a stream that does not read gives none after the warning "CMap error".
    static std::unique_ptr<CMap> Create(SDF::Obj* obj);
    // The identity or predefined CMap of a name, as for a name object.
    static std::unique_ptr<CMap> Create(StringRef name);

protected:
    explicit CMap(bool horizontal) : m_horizontal(horizontal) {}

    bool m_horizontal;
};

// The position of the first occurrence of `needle` in `text`, comparing bytes upper-cased as
// wide characters; -1 when there is none or `text` is empty (else an empty needle gives 0).
std::int32_t FindNoCase(StringRef text, StringRef needle);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
