// The two kinds of CMap: the identity CMaps and the CMaps read from PostScript CMap text, with
// the reader of that text and the bookkeeping that keeps chains of parent CMaps finite.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "PDF/Font/CMap.h"

namespace qel {

namespace SDF {
class Parser;
}  // namespace SDF

namespace PDF {
namespace Fnt {

// "Identity-H" (horizontal) or "Identity-V": every code is its own CID and its own Unicode value;
// two-byte codes, or four bytes that form a UTF-16 surrogate pair.
class CMapIdentity : public CMap {
public:
    explicit CMapIdentity(bool horizontal) : CMap(horizontal) {}

    std::uint32_t MapToCID(const std::uint8_t* bytes, std::int32_t count, std::uint32_t& code,
                           std::uint32_t& cid) const override;
    std::uint32_t MapToCID(std::uint32_t code) const override { return code; }
    bool MapToUnicode(std::uint32_t code, std::uint16_t* out, std::int32_t capacity,
                      std::int32_t& count) const override;
    SDF::Obj* GetSDFObj() const override { return nullptr; }
    std::string GetName() const override { return m_horizontal ? "Identity-H" : "Identity-V"; }
};

// The CMaps met on the way from the first CMap to the one being made: a /UseCMap or "usecmap"
// chain ends with an error when it comes back to a CMap already on it or grows beyond
// kMaxDepth.
class CMapChain {
public:
    static constexpr std::size_t kMaxDepth = 16;

    // Holds a link (a stream object or a predefined name) while the CMap it names is made.
    class Link {
    public:
        Link(CMapChain& chain, const void* stream, const std::string& name);
        ~Link();
        Link(const Link&) = delete;
        Link& operator=(const Link&) = delete;

    private:
        CMapChain& m_chain;
        const void* m_stream;
        std::string m_name;
    };

private:
    std::set<const void*> m_streams;
    std::set<std::string> m_names;
    std::size_t m_depth = 0;
};

// A CMap read from CMap text. Codes of 1 to 4 bytes each have a map of single codes and a map of
// ranges; a range is stored as its start (with its values) and its high code (with the end
// marker {-1}).
class CMapStm : public CMap {
public:
    using Values = std::vector<std::int32_t>;
    using CodeMap = std::map<std::uint32_t, Values>;
    static constexpr std::int32_t kEndMarker = -1;

    // Reads the decoded `stream`, then makes the parent of its /UseCMap entry; the reader's and
    // the parent's errors pass.
    CMapStm(SDF::Obj& stream, CMapChain& chain);
    // Reads the text of the predefined CMap `name` from `stream` (of the resources document).
    CMapStm(const std::string& name, SDF::Obj& stream, CMapChain& chain);

    std::uint32_t MapToCID(const std::uint8_t* bytes, std::int32_t count, std::uint32_t& code,
                           std::uint32_t& cid) const override;
    std::uint32_t MapToCID(std::uint32_t code) const override;
    bool MapToUnicode(std::uint32_t code, std::uint16_t* out, std::int32_t capacity,
                      std::int32_t& count) const override;
    SDF::Obj* GetSDFObj() const override { return m_stm; }
    std::string GetName() const override { return m_name; }
    bool IsHorizontal() const override;
    bool IsSingleByte() const override { return m_single_byte; }

    // What the reader fills; `length` counts bytes, 1 to 4.
    CodeMap& GetCharMap(std::uint32_t length) { return m_char_maps[length - 1]; }
    CodeMap& GetRangeMap(std::uint32_t length) { return m_range_maps[length - 1]; }
    const CodeMap& GetRangeMap(std::uint32_t length) const { return m_range_maps[length - 1]; }
    void SetParent(std::unique_ptr<CMap> parent);
    void SetName(const std::string& name) { m_name = name; }
    void SetVertical() { m_horizontal = false; }
    void ClearSingleByte() { m_single_byte = false; }
    // Whether the text's "usecmap" is left to the stream's /UseCMap entry.
    bool HasUseCMapEntry() const;

private:
    // The values of `code` at one code length (a range's start values moved on by the code's
    // distance from the start), or false.
    bool Lookup(std::uint32_t code, std::uint32_t length, Values& values) const;
    // The same over the lengths 1 to 4, the first hit winning.
    bool LookupAnyLength(std::uint32_t code, Values& values) const;
    void Read(SDF::Obj& stream, CMapChain& chain);

    CodeMap m_char_maps[4];
    CodeMap m_range_maps[4];
    SDF::Obj* m_stm = nullptr;
    std::string m_name;
    std::unique_ptr<CMap> m_parent;
    bool m_single_byte = true;
};

// Reads CMap text from `parser` into `cmap`; true. Raises for damaged text. A "usecmap" parent
// is made within `chain`.
bool ParseCMap(SDF::Parser& parser, CMapStm& cmap, CMapChain& chain);

// The CMap of an object or a name, as CMap::Create, within the chain of the CMap that asks.
std::unique_ptr<CMap> CreateCMap(SDF::Obj* obj, CMapChain& chain);
std::unique_ptr<CMap> CreateCMap(StringRef name, CMapChain& chain);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
