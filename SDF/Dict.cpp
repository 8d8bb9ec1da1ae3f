#include "SDF/Dict.h"

#include <memory>

#include "Common/Exception.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Name.h"
#include "SDF/ObjVisitor.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/Dict";

// A value that counts as absent for Find: none, the null object, a reference to a free object
// other than entry 0 (known without loading), or a reference to null.
bool CountsAsAbsent(const Obj* value) {
    if (value == nullptr) {
        return true;
    }
    if (value->IsIndirect() && value->IsFree() && value->GetObjNum() != 0) {
        return true;
    }
    return value->IsNull();
}

}  // namespace

Dict::~Dict() {
    Clear();
}

void Dict::Clear() {
    for (const auto& entry : m_entries) {
        DeleteDirectObj(entry.first);
        DisposeOfChild(entry.second);
    }
    m_entries.clear();
}

void Dict::EraseEntry(DictMap::iterator pos) {
    Name* key = pos->first;
    Obj* value = pos->second;
    m_entries.erase(pos);
    DeleteDirectObj(key);
    DisposeOfChild(value);
}

DictIterator Dict::Position(DictMap::iterator pos) const {
    return DictIterator(pos, Entries().end());
}

void Dict::Accept(ObjVisitor& visitor) {
    visitor.VisitDict(*this);
}

Obj* Dict::Clone() const {
    auto copy = std::make_unique<Dict>();
    for (const auto& entry : m_entries) {
        UnplacedObj value(entry.second->Clone());
        auto key = std::make_unique<Name>(*entry.first);
        copy->m_entries.emplace(key.get(), value.get());
        key.release();
        value.release();
    }
    return copy.release();
}

std::uint32_t Dict::Size() const {
    return static_cast<std::uint32_t>(m_entries.size());
}

DictIterator Dict::DictBegin() {
    return Position(m_entries.begin());
}

DictIterator Dict::DictBegin() const {
    return Position(Entries().begin());
}

DictIterator Dict::DictEnd() {
    return Position(m_entries.end());
}

DictIterator Dict::DictEnd() const {
    return Position(Entries().end());
}

DictIterator Dict::Find(const Name& key) const {
    const DictMap::iterator pos = Entries().find(&key);
    if (pos == Entries().end() || CountsAsAbsent(pos->second)) {
        return DictEnd();
    }
    return Position(pos);
}

Obj* Dict::FindObj(const Name& key) const {
    const DictIterator pos = Find(key);
    return pos.HasNext() ? pos.Value() : nullptr;
}

DictIterator Dict::Get(const Name& key) const {
    const DictMap::iterator pos = Entries().find(&key);
    if (pos == Entries().end()) {
        throw Common::FormatException("false", 107, kFile, "Get",
                                      "The dictionary does not contain required key: %s",
                                      key.GetName());
    }
    return Position(pos);
}

DictIterator Dict::Put(const Name& key, Obj* value) {
    if (value == nullptr) {
        throw Common::FormatException("obj", 116, kFile, "Put", "The value can't be NULL (0)");
    }
    auto own_key = std::make_unique<Name>(key);
    own_key->SetOwner(m_owner);
    PlaceIntoContainer(*this, *value, "Objects cannot belong to different documents", "Put", kFile);
    const DictMap::iterator existing = m_entries.find(own_key.get());
    if (existing != m_entries.end()) {
        if (existing->second == value) {
            return Position(existing);
        }
        EraseEntry(existing);
    }
    const DictMap::iterator pos = m_entries.emplace(own_key.get(), value).first;
    own_key.release();
    SetDirty(true, value);
    return Position(pos);
}

void Dict::Erase(const Name& key) {
    const DictMap::iterator pos = m_entries.find(&key);
    if (pos == m_entries.end()) {
        return;
    }
    EraseEntry(pos);
    SetDirty(true, nullptr);
}

void Dict::Erase(DictIterator pos) {
    if (pos.GetPosition() == m_entries.end()) {
        throw Common::FormatException(
            "pos != end()", 145, kFile, "Erase",
            "Invalid iterator to erase. Please call HasNext to verify the iterator.");
    }
    EraseEntry(pos.GetPosition());
    SetDirty(true, nullptr);
}

void Dict::Replace(DictIterator pos, Obj* value) {
    if (value == nullptr) {
        throw Common::FormatException("obj", 155, kFile, "Replace", "The value can't be NULL (0)");
    }
    if (pos.GetPosition() == m_entries.end()) {
        throw Common::FormatException(
            "pos != end()", 158, kFile, "Replace",
            "Invalid iterator to replace. Please call HasNext to verify the iterator.");
    }
    PlaceIntoContainer(*this, *value, "Objects can't belong to different documents", "Replace",
                       kFile);
    Obj*& slot = pos.GetPosition()->second;
    if (slot != value) {
        DisposeOfChild(slot);
    }
    slot = value;
    SetDirty(true, value);
}

DictIterator Dict::Rename(DictIterator pos, StringRef new_key) {
    auto key = std::make_unique<Name>(new_key);
    if (m_entries.find(key.get()) != m_entries.end()) {
        return DictEnd();
    }
    if (pos.GetPosition() == m_entries.end()) {
        throw Common::FormatException(
            "pos != end()", 178, kFile, "Rename",
            "Invalid iterator to rename. Please call HasNext to verify the iterator.");
    }
    key->SetOwner(m_owner);
    // The new entry is made before the old one goes, so that a failure loses nothing.
    const DictMap::iterator renamed = m_entries.emplace(key.get(), pos.Value()).first;
    key.release();
    Name* old_key = pos.Key();
    m_entries.erase(pos.GetPosition());
    DeleteDirectObj(old_key);
    SetDirty(true, nullptr);
    return Position(renamed);
}

DictIterator Dict::Rename(StringRef old_key, StringRef new_key) {
    const DictIterator pos = Find(Name(old_key));
    if (!pos.HasNext()) {
        return DictEnd();
    }
    return Rename(pos, new_key);
}

}  // namespace SDF
}  // namespace qel
