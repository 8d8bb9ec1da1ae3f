// The string kind: bytes 0 to 255, no terminator and no encoding of their own. As text they
// read as a PDF text string (UTF-16 or UTF-8 after a byte-order mark, else PDFDocEncoding).
#pragma once

#include <atomic>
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

    // The named forms of the constructors: a copy of the bytes (none for length 0), a copy of a
    // byte string's bytes, and a text encoded as a PDF text string.
    static Str StrFromBytes(const std::uint8_t* bytes, std::uint32_t length);
    static Str StrFromString(StringRef bytes);
    static Str StrFromText(const UString& text);

    Type GetType() const override { return e_string; }
    void Accept(ObjVisitor& visitor) override;
    Obj* Clone() const override;
    void Write(Filters::FilterWriter& writer, const ObjWriteContext* context) override;
    bool IsString() const override { return true; }
    // The number of bytes.
    std::uint32_t Size() const override;
    const std::uint8_t* GetBuffer() const override;
    // The bytes as they stand in the file: the holder is parsed again from the document's input
    // without decryption. Only a string held by an indirect object has such bytes.
    FlexVector<std::uint8_t> GetRawBuffer() const override;
    void GetAsPDFText(UString& text) const override;
    std::string GetAsPDFText() const override;
    // Both forms store the bytes, then mark dirty.
    void SetString(const std::uint8_t* bytes, std::uint32_t length) override;
    void SetString(const UString& text) override;

    // Marks the bytes as the encrypted bytes of a locked document's file: until the document is
    // unlocked they have no value, and every read of it raises the authorization error.
    void Seal() { m_sealed = true; }

private:
    // The bytes lie with the objects (Obj::operator new), in the current document's memory.
    using Bytes = FlexVector<std::uint8_t, 0, ObjPieceBlockAllocator>;

    void Assign(const std::uint8_t* bytes, std::uint32_t length);
    // Decrypts sealed bytes once the holder's document has a handler to decrypt them with
    // (it was unlocked after they were read); nothing while it has none.
    void Unseal() const;
    // The plain bytes; raises the authorization error while they are sealed.
    const Bytes& Plain() const;

    // Mutable for the decryption of sealed bytes at their first read after the unlock. The mark
    // is atomic: a reader that finds it clear without the loading lock must also find the plain
    // bytes that another thread stored before it cleared the mark.
    mutable Bytes m_bytes;
    mutable std::atomic<bool> m_sealed{false};
};

}  // namespace SDF
}  // namespace qel
