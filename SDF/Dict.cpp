#include "SDF/Dict.h"

#include <algorithm>
#include <cstddef>
#include <memory>

#include "Common/Exception.h"
#include "SDF/ContainerPlacement.h"
#include "SDF/Name.h"
#include "SDF/ObjVisitor.h"
#include "SDF/PredefinedNames.h"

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

// Whether the entry's key comes before the text of `key`.
bool KeyBefore(const DictEntry* entry, const Name& key) {
    return PredefinedNameTable::Compare(entry->key.GetName(), key.GetName()) < 0;
}

}  // namespace

std::size_t DictIterator::IndexAfterChange() const {
    // Entries were put or erased since the position was taken: the entry is found by its key.
    const DictEntries& entries = *m_entries;
    const auto pos = std::lower_bound(entries.begin(), entries.end(), m_entry->key, KeyBefore);
    m_index = pos != entries.end() && *pos == m_entry
                  ? static_cast<std::size_t>(pos - entries.begin())
                  : static_cast<std::size_t>(std::find(entries.begin(), entries.end(), m_entry) -
                                             entries.begin());
    return m_index;
}

Dict::Dict(std::uint32_t capacity) {
    m_entries.reserve(capacity);
}

Dict::~Dict() {
    Clear();
}

void Dict::Clear() {
    for (DictEntry* entry : m_entries) {
        DisposeOfChild(entry->value);
        delete entry;
    }
    m_entries.clear();
}

std::size_t Dict::Search(const Name& key, bool& found) const {
    // The keys are distinct and in order: a bisection that stops at the equal key gives the
    // place a lower bound would, with one comparison per step.
    const char* const text = key.GetName();
    std::size_t low = 0;
    std::size_t high = m_entries.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const int order = PredefinedNameTable::Compare(m_entries[middle]->key.GetName(), text);
        if (order == 0) {
            found = true;
            return middle;
        }
        if (order < 0) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    found = false;
    return low;
}

void Dict::EraseEntry(std::size_t index) {
    DictEntry* const entry = m_entries[index];
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    Obj* const value = entry->value;
    delete entry;
    DisposeOfChild(value);
}

DictIterator Dict::Position(std::size_t index) const {
    return DictIterator(m_entries, index);
}

void Dict::Accept(ObjVisitor& visitor) {
    visitor.VisitDict(*this);
}

Obj* Dict::Clone() const {
    auto copy = std::make_unique<Dict>();
    copy->m_entries.reserve(m_entries.size());
    for (const DictEntry* entry : m_entries) {
        UnplacedObj value(entry->value->Clone());
        copy->m_entries.push_back(new DictEntry(entry->key, value.get()));
        value.release();
    }
    return copy.release();
}

std::uint32_t Dict::Size() const {
    return static_cast<std::uint32_t>(m_entries.size());
}

DictIterator Dict::DictBegin() {
    return Position(0);
}

DictIterator Dict::DictBegin() const {
    return Position(0);
}

DictIterator Dict::DictEnd() {
    return Position(m_entries.size());
}

DictIterator Dict::DictEnd() const {
    return Position(m_entries.size());
}

DictIterator Dict::Find(const Name& key) const {
    bool found = false;
    const std::size_t index = Search(key, found);
    if (!found || CountsAsAbsent(m_entries[index]->value)) {
        return DictEnd();
    }
    return Position(index);
}

Obj* Dict::FindObj(const Name& key) const {
    const DictIterator pos = Find(key);
    return pos.HasNext() ? pos.Value() : nullptr;
}

DictIterator Dict::Get(const Name& key) const {
    bool found = false;
    const std::size_t index = Search(key, found);
    if (!found) {
        throw Common::FormatException("false", 107, kFile, "Get",
                                      "The dictionary does not contain required key: %s",
                                      key.GetName());
    }
    return Position(index);
}

DictIterator Dict::Put(const Name& key, Obj* value) {
    if (value == nullptr) {
        throw Common::FormatException("obj", 116, kFile, "Put", "The value can't be NULL (0)");
    }
    auto entry = std::make_unique<DictEntry>(key, value);
    entry->key.SetOwner(m_owner);
    PlaceIntoContainer(*this, *value, "Objects cannot belong to different documents", "Put", kFile);
    // A dictionary is mostly filled in key order (a copy walks its source in that order): a key
    // after the last one needs no search.
    bool found = false;
    std::size_t index = m_entries.empty() || KeyBefore(m_entries.back(), entry->key)
                            ? m_entries.size()
                            : Search(entry->key, found);
    if (found && m_entries[index]->value == value) {
        return Position(index);
    }
    // Every change is marked before it is made: a mark that the owner refuses (a dummy page's)
    // leaves the dictionary as it was and the value with the caller.
    SetDirty(true, value);
    if (found) {
        EraseEntry(index);
    }
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(index), entry.get());
    entry.release();
    return Position(index);
}

void Dict::Erase(const Name& key) {
    bool found = false;
    const std::size_t index = Search(key, found);
    if (!found) {
        return;
    }
    SetDirty(true, nullptr);
    EraseEntry(index);
}

void Dict::Erase(DictIterator pos) {
    if (!pos.HasNext()) {
        throw Common::FormatException(
            "pos != end()", 145, kFile, "Erase",
            "Invalid iterator to erase. Please call HasNext to verify the iterator.");
    }
    SetDirty(true, nullptr);
    EraseEntry(pos.Index());
}

void Dict::Replace(DictIterator pos, Obj* value) {
    if (value == nullptr) {
        throw Common::FormatException("obj", 155, kFile, "Replace", "The value can't be NULL (0)");
    }
    if (!pos.HasNext()) {
        throw Common::FormatException(
            "pos != end()", 158, kFile, "Replace",
            "Invalid iterator to replace. Please call HasNext to verify the iterator.");
    }
    PlaceIntoContainer(*this, *value, "Objects can't belong to different documents", "Replace",
                       kFile);
    SetDirty(true, value);
    Obj*& slot = pos.m_entry->value;
    if (slot != value) {
        DisposeOfChild(slot);
    }
    slot = value;
}

DictIterator Dict::Rename(DictIterator pos, StringRef new_key) {
    auto entry = std::make_unique<DictEntry>(new_key, nullptr);
    bool found = false;
    const std::size_t index = Search(entry->key, found);
    if (found) {
        return DictEnd();
    }
    if (!pos.HasNext()) {
        throw Common::FormatException(
            "pos != end()", 178, kFile, "Rename",
            "Invalid iterator to rename. Please call HasNext to verify the iterator.");
    }
    entry->key.SetOwner(m_owner);
    entry->value = pos.Value();
    SetDirty(true, nullptr);
    // The new entry is made before the old one goes, so that a failure loses nothing.
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(index), entry.get());
    entry.release();
    const std::size_t old_index = pos.Index();
    delete m_entries[old_index];
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(old_index));
    return Position(old_index < index ? index - 1 : index);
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
