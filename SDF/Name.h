// The name kind. A name's text refers either to an entry of the predefined-name table or to a
// copy it owns; which one is decided by the interning rule whenever the text is set. Names are
// compared by their texts only, so an interned and a copied name with the same text are equal.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Common/StringRef.h"
#include "SDF/Obj.h"
#include "SDF/PredefinedNameId.h"

namespace qel {
namespace SDF {

class Name : public Obj {
public:
    // Refers to the table entry of the key identifier at once, without hashing.
    explicit Name(PredefinedNameId id);
    // The text up to its first zero byte (none: the empty text), interned.
    explicit Name(const char* text);
    Name(const char* text, std::uint32_t length);
    explicit Name(StringRef text);
    // A name from the other's text, interned again.
    Name(const Name& other);
    ~Name() override;

    // The named forms of the constructors, for callers that spell out how the name is made: a
    // name from zero-terminated text, from a byte string, and from another name's text, each
    // interned as the constructor interns it.
    static Name NameFromText(const char* text);
    static Name NameFromString(StringRef text);
    static Name NameCopy(const Name& other);
    // A new name from zero-terminated text, owned by the caller.
    static std::unique_ptr<Name> NewName(const char* text);

    // The table entry holding exactly these bytes (its text), or none.
    static const char* FindPredefinedSlot(const char* text, std::uint32_t length);
    // Sets the name's text by the interning rule: the table's text on a hit, otherwise an owned
    // copy of the bytes with a zero byte appended. An earlier text is not released.
    static void LookupPredefined(Name& name, const char* text, std::uint32_t length);

    Type GetType() const override { return e_name; }
    void Accept(ObjVisitor& visitor) override;
    Obj* Clone() const override;
    void Write(Filters::FilterWriter& writer, const ObjWriteContext* context) override;
    bool IsName() const override { return true; }
    // The text, zero-terminated.
    const char* GetName() const final { return m_text; }
    // Sets the text by the interning rule and marks dirty (also when the text is unchanged).
    void SetName(const char* text) override;
    using Obj::GetAsPDFText;
    // The text in UTF-8: unchanged when every byte is below 0x80, else each byte taken as the
    // code point of its value.
    std::string GetAsPDFText() const override;

private:
    bool OwnsText() const;

    const char* m_text = nullptr;
};

// Same text.
bool NameEquals(const Name& a, const Name& b);

}  // namespace SDF
}  // namespace qel
