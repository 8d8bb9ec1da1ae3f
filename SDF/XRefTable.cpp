#include "SDF/XRefTable.h"

#include "Common/Exception.h"
#include "SDF/Indirect.h"
#include "SDF/Private/LoadingLock.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/XRefTable";

// The hold on the table's mutex: every object added takes it, and a process that has only ever
// had one thread needs none.
using TableLock = LockOnceThreaded<std::mutex>;

}  // namespace

XRefTable::XRefTable() {
    m_modified.Rehash(8);
}

XRefTable::~XRefTable() = default;

void XRefTable::CheckSize(std::uint64_t n) {
    if (n > kMaxSize) {
        throw Common::FormatException("size <= 8388608", 27, kFile, "Resize",
                                      "Object number out of range. The file is not a valid PDF "
                                      "document.");
    }
}

Indirect** XRefTable::GetEntrySlot(std::uint32_t index) {
    if (index < m_xref.GetCount()) {
        return &m_xref[index];
    }
    const TableLock lock(m_table_mutex);
    const std::uint64_t pending = static_cast<std::uint64_t>(index) - m_xref.GetCount();
    if (pending >= m_pending.GetCount()) {
        return nullptr;
    }
    return &m_pending[static_cast<std::uint32_t>(pending)];
}

void XRefTable::AppendPending(Indirect* entry) {
    const TableLock lock(m_table_mutex);
    CheckSize(static_cast<std::uint64_t>(m_xref.GetCount()) + m_pending.GetCount() + 1);
    m_pending.PushBack(entry);
}

void XRefTable::FlushPending() {
    const TableLock lock(m_table_mutex);
    if (m_pending.IsEmpty()) {
        return;
    }
    m_xref.Append(m_pending.begin(), m_pending.end());
    m_pending.Resize(0);
}

void XRefTable::Append(Indirect* entry) {
    FlushPending();
    CheckSize(static_cast<std::uint64_t>(m_xref.GetCount()) + 1);
    m_xref.PushBack(entry);
}

void XRefTable::Resize(std::uint32_t n) {
    CheckSize(n);
    FlushPending();
    m_xref.Resize(n, nullptr);
}

void XRefTable::Clear() {
    FlushPending();
    for (Indirect* entry : m_xref) {
        if (entry != nullptr) {
            DeleteDirectObj(entry->GetDirectObj(false));
        }
    }
    // The set is emptied before the entries go: a deleted entry unmarks itself, and a lookup in
    // an empty set costs nothing, where one per entry of a large table probes at length.
    m_modified.Clear();
    m_removed_count = 0;
    for (Indirect* entry : m_xref) {
        delete entry;
    }
    m_xref.Resize(0);
}

void XRefTable::MarkModified(Indirect* entry) {
    if (std::uint8_t* present = m_modified.Find(entry)) {
        if (*present == 0) {
            *present = 1;
            --m_removed_count;
        }
        return;
    }
    m_modified.Insert(entry) = 1;
}

void XRefTable::UnmarkModified(Indirect* entry) {
    std::uint8_t* present = m_modified.Find(entry);
    if (present != nullptr && *present != 0) {
        *present = 0;
        ++m_removed_count;
    }
}

void XRefTable::ClearModified() {
    m_modified.Clear();
    m_removed_count = 0;
    for (Indirect* entry : m_xref) {
        if (entry != nullptr) {
            entry->ClearDirty();
        }
    }
}

bool XRefTable::AnyModified() const {
    for (const Indirect* entry : m_xref) {
        if (entry != nullptr && entry->IsDirty()) {
            return true;
        }
    }
    return false;
}

}  // namespace SDF
}  // namespace qel
