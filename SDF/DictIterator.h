// A position in a dictionary: one entry (its key and value) or the end. Entries come in key
// order; a position stays valid until its entry is erased, whatever else the dictionary gains
// or loses meanwhile.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/ObjPieces.h"

namespace qel {
namespace SDF {

class Dict;

// Gives the pieces of a standard container from the memory objects take theirs from.
struct DictEntry {
    DictEntry(const Name& entry_key, Obj* entry_value) : key(entry_key), value(entry_value) {}
    DictEntry(StringRef entry_key, Obj* entry_value) : key(entry_key), value(entry_value) {}

    static void* operator new(std::size_t size) { return Obj::operator new(size); }
    static void operator delete(void* entry, std::size_t size) noexcept {
        Obj::operator delete(entry, size);
    }

    Name key;
    Obj* value;
};

// The entries of a dictionary in key order.
using DictEntries = std::vector<DictEntry*, ObjPieceAllocator<DictEntry*>>;

class DictIterator {
public:
    // The key and the value of the entry; not to be asked at the end.
    Name* Key() const { return &m_entry->key; }
    Obj* Value() const { return m_entry->value; }
    // Moves to the next entry in key order; nothing at the end.
    void Next() {
        if (m_entry == nullptr) {
            return;
        }
        const std::size_t next = Index() + 1;
        m_index = next;
        m_entry = next < m_entries->size() ? (*m_entries)[next] : nullptr;
    }
    // False at the end.
    bool HasNext() const { return m_entry != nullptr; }

    bool operator==(const DictIterator& other) const { return m_entry == other.m_entry; }
    bool operator!=(const DictIterator& other) const { return m_entry != other.m_entry; }

private:
    friend class Dict;
    DictIterator(const DictEntries& entries, std::size_t index)
        : m_entries(&entries),
          m_entry(index < entries.size() ? entries[index] : nullptr),
          m_index(index) {}

    // The entry's place in the list now (the list may have changed since the position was
    // taken); the list's size at the end.
    std::size_t Index() const {
        if (m_entry == nullptr) {
            return m_entries->size();
        }
        if (m_index < m_entries->size() && (*m_entries)[m_index] == m_entry) {
            return m_index;
        }
        return IndexAfterChange();
    }
    // Index() when the entry is no longer where it was last seen.
    std::size_t IndexAfterChange() const;

    const DictEntries* m_entries;
    DictEntry* m_entry;
    // Where the entry was when last seen.
    mutable std::size_t m_index;
};

}  // namespace SDF
}  // namespace qel
