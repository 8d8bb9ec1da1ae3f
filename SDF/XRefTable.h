// A document's object table: one entry (an indirect object) per object number, the entries that
// readers appended and that are not yet merged, and the set of entries marked modified. Entry 0
// holds the trailer and heads the free list.
#pragma once

#include <cstdint>
#include <mutex>

#include "Common/FlexVector.h"
#include "Common/HashTableProbing.h"

namespace qel {
namespace SDF {

class Indirect;

class XRefTable {
public:
    // A PDF file numbers its objects below 2^23: the table never grows beyond that many entries,
    // so that a number read from a damaged or hostile file cannot exhaust memory.
    static constexpr std::uint32_t kMaxSize = 8388608;

    // An empty table; the modified set starts with 16 slots.
    XRefTable();
    XRefTable(const XRefTable&) = delete;
    XRefTable& operator=(const XRefTable&) = delete;
    // The entries must have been deleted before (Clear).
    ~XRefTable();

    // The number of merged entries (slots, some of which may be empty).
    std::uint32_t GetSize() const { return m_xref.GetCount(); }
    bool IsEmpty() const { return m_xref.IsEmpty(); }
    // The entry of an object number below the size, or none for an empty slot.
    Indirect* GetEntry(std::uint32_t index) const { return m_xref[index]; }

    // The slot of an object number: in the merged table, else the pending entry at the position
    // beyond it; none when the index lies beyond both.
    Indirect** GetEntrySlot(std::uint32_t index);
    // Appends an entry to the pending list.
    void AppendPending(Indirect* entry);
    // Appends the pending entries to the table in order and empties the list.
    void FlushPending();
    // Appends an entry after the last slot.
    void Append(Indirect* entry);
    // Makes the table exactly n slots long: new slots are empty, cut entries are not deleted.
    // Raises for n above kMaxSize.
    void Resize(std::uint32_t n);
    // Makes room for n slots without changing the size.
    void Reserve(std::uint32_t n) { m_xref.Reserve(n); }
    // Releases every entry's loaded value without loading anything, deletes every entry and
    // empties the table and the modified set.
    void Clear();

    // The modified set. Marking is idempotent; unmarking keeps the record with its flag clear.
    void MarkModified(Indirect* entry);
    void UnmarkModified(Indirect* entry);
    // Empties the set and clears the modified bit of every entry.
    void ClearModified();
    // True when some entry of the table has its modified bit set.
    bool AnyModified() const;
    // The number of entries whose record is present in the set.
    std::uint32_t GetModifiedCount() const { return m_modified.GetCount() - m_removed_count; }
    // Calls f(entry) for every entry marked in the set, in slot order.
    template <class tFunction>
    void ForEachModified(tFunction f) const {
        for (const ModifiedSet::Slot& slot : m_modified.GetSlots()) {
            if (!ModifiedSet::IsEmptySlot(slot) && slot.value != 0) {
                f(slot.key);
            }
        }
    }

private:
    using ModifiedSet = HashTableProbing<Indirect*, std::uint8_t>;

    // Raises when an append or a growth would take the table beyond kMaxSize entries.
    static void CheckSize(std::uint64_t n);

    std::mutex m_table_mutex;
    FlexVector<Indirect*> m_pending;
    FlexVector<Indirect*> m_xref;
    ModifiedSet m_modified;
    std::uint32_t m_removed_count = 0;
};

}  // namespace SDF
}  // namespace qel
