// The string kind: bytes 0 to 255, no terminator and no encoding of their own. As text they
// read as a PDF text string (UTF-16 or UTF-8 after a byte-order mark, else PDFDocEncoding).
#pragma once

#include <cstdint>
#include <string>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"
#include "SDF/Obj.h"
#include "SDF/ObjPieces.h"

namespace qel {
namespace SDF {

class Str : public Obj {
public:
    Str() = default;
    // A copy of the bytes (no storage for length 0).
    Str(const std::uint8_t* bytes, std::uint32_t length);
    explicit Str(StringRef bytes);
    // The text encoded as a PDF text string.
    explicit Str(const UString& text);

    Type GetType() const override { return e_string; }
    void Accept(ObjVisitor& visitor) override;
    Obj* Clone() const override;
    void Write(Filters::FilterWriter& writer, const ObjWriteContext* context) override;
    bool IsString() const override { return true; }
    // The number of bytes.
    std::uint32_t Size() const override { return m_bytes.GetCount(); }
    const std::uint8_t* GetBuffer() const override;
    // The bytes as they stand in the file: the holder is parsed again from the document's input
    // without decryption. Only a string held by an indirect object has such bytes.
    FlexVector<std::uint8_t> GetRawBuffer() const override;
    void GetAsPDFText(UString& text) const override;
    std::string GetAsPDFText() const override;
    // Both forms store the bytes, then mark dirty.
    void SetString(const std::uint8_t* bytes, std::uint32_t length) override;
    void SetString(const UString& text) override;

private:
    // The bytes lie with the objects (Obj::operator new), in the current document's memory.
    using Bytes = FlexVector<std::uint8_t, 0, ObjPieceBlockAllocator>;

    void Assign(const std::uint8_t* bytes, std::uint32_t length);

    Bytes m_bytes;
};

}  // namespace SDF
}  // namespace qel
