#include "SDF/Name.h"

#include <cstring>

#include "SDF/ObjVisitor.h"
#include "SDF/PredefinedNames.h"

namespace qel {
namespace SDF {

namespace {

std::uint32_t TextLength(const char* text) {
    return text != nullptr ? static_cast<std::uint32_t>(std::strlen(text)) : 0;
}

// A copy of the first `kept` bytes of `text`, ended by a zero byte. It lies with the objects
// (Obj::operator new), in the current document's memory; its length gives back its piece.
char* CopyText(const char* text, std::size_t kept) {
    char* copy = static_cast<char*>(Obj::operator new(kept + 1));
    if (kept != 0) {
        std::memcpy(copy, text, kept);
    }
    copy[kept] = 0;
    return copy;
}

// Gives back a text copy of LookupPredefined.
void FreeText(const char* text) {
    Obj::operator delete(const_cast<char*>(text), std::strlen(text) + 1);
}

}  // namespace

Name::Name(PredefinedNameId id) : m_text(PredefinedNameTable::GetText(id)) {}

Name::Name(const char* text) {
    // A text of the table itself is taken as it is, without a second lookup.
    if (text != nullptr && PredefinedNameTable::Contains(text)) {
        m_text = text;
        return;
    }
    LookupPredefined(*this, text, TextLength(text));
}

Name::Name(const char* text, std::uint32_t length) {
    LookupPredefined(*this, text, length);
}

Name::Name(StringRef text) {
    LookupPredefined(*this, text.Data(), text.Length());
}

Name::Name(const Name& other) : Obj() {
    // A table text is shared. An owned text is never one of the table's (every text is
    // interned when set), so it is copied without a second lookup.
    if (other.m_text == nullptr) {
        LookupPredefined(*this, nullptr, 0);
    } else if (other.OwnsText()) {
        m_text = CopyText(other.m_text, std::strlen(other.m_text));
    } else {
        m_text = other.m_text;
    }
}

Name::~Name() {
    if (OwnsText()) {
        FreeText(m_text);
    }
}

Name Name::NameFromText(const char* text) {
    return Name(text);
}

Name Name::NameFromString(StringRef text) {
    return Name(text);
}

Name Name::NameCopy(const Name& other) {
    return Name(other);
}

std::unique_ptr<Name> Name::NewName(const char* text) {
    return std::make_unique<Name>(text);
}

const char* Name::FindPredefinedSlot(const char* text, std::uint32_t length) {
    if (length == 0 || length > PredefinedNameTable::kMaxTextLength) {
        return nullptr;
    }
    const std::uint32_t slot = PredefinedNameTable::Hash(text, length);
    if (slot >= PredefinedNameTable::kEntryCount) {
        return nullptr;
    }
    // An entry with the empty text never matches: the text is at least one byte long.
    const char* entry = PredefinedNameTable::GetText(slot);
    if (std::memcmp(entry, text, length) != 0 || entry[length] != 0) {
        return nullptr;
    }
    return entry;
}

void Name::LookupPredefined(Name& name, const char* text, std::uint32_t length) {
    const char* entry = FindPredefinedSlot(text, length);
    if (entry != nullptr) {
        name.m_text = entry;
        return;
    }
    // The copy ends at a zero byte inside, as every reader of the text sees it.
    name.m_text = CopyText(text, length != 0 ? strnlen(text, length) : 0);
}

bool Name::OwnsText() const {
    return m_text != nullptr && !PredefinedNameTable::Contains(m_text);
}

void Name::Accept(ObjVisitor& visitor) {
    visitor.VisitName(*this);
}

Obj* Name::Clone() const {
    return new Name(*this);
}

void Name::SetName(const char* text) {
    // The new text may be the old one itself, so the old copy is released only afterwards.
    const char* previous = OwnsText() ? m_text : nullptr;
    LookupPredefined(*this, text, TextLength(text));
    if (previous != nullptr) {
        FreeText(previous);
    }
    SetDirty(true, nullptr);
}

std::string Name::GetAsPDFText() const {
    std::string text;
    for (const char* c = m_text; *c != 0; ++c) {
        const unsigned char byte = static_cast<unsigned char>(*c);
        if (byte < 0x80) {
            text.push_back(static_cast<char>(byte));
        } else {
            text.push_back(static_cast<char>(0xC0 | (byte >> 6)));
            text.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
        }
    }
    return text;
}

bool Obj::NameCompare::operator()(const Name* a, const Name* b) const {
    return PredefinedNameTable::Compare(a->GetName(), b->GetName()) < 0;
}

bool NameEquals(const Name& a, const Name& b) {
    return PredefinedNameTable::Compare(a.GetName(), b.GetName()) == 0;
}

}  // namespace SDF
}  // namespace qel
