/*
 * Snapshots the cross-reference table and the sources of loaded streams, and writes them back when
 * a save fails. Construction records everything, RecordEntries takes the entry and stream parts
 * afresh, and Restore undoes in a fixed order: added entries go first, then stream sources, then
 * the fields of surviving entries, then section state and header. Entries are held as raw
 * pointers, so the recorded ones must stay allocated until Restore has run.
 */
#include "SDF/SaveRollback.h"

#include <algorithm>

#include "SDF/Private/DocImpl.h"
#include "SDF/Reachability.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {

StreamDataRollback::StreamDataRollback(DocImpl& doc) {
    XRefTable& table = doc.GetXRef();
    for (std::uint32_t i = 0; i < table.GetSize(); ++i) {
        Indirect* const entry = table.GetEntry(i);
        if (entry == nullptr || !entry->IsLoaded()) {
            continue;
        }
        FileStream* const stream = dynamic_cast<FileStream*>(entry->GetRefObj());
        if (stream != nullptr) {
            m_streams.push_back({entry, stream, stream->GetDataSource()});
        }
    }
}

void StreamDataRollback::Restore() noexcept {
    for (const Recorded& recorded : m_streams) {
        // The pointer comparison comes before any use of the stream, because an entry that was
        // unloaded or given another value may have left the recorded stream freed.
        if (recorded.entry->IsLoaded() && recorded.entry->GetRefObj() == recorded.stream) {
            recorded.stream->SetDataSource(recorded.source);
        }
    }
}

SaveRollback::SaveRollback(DocImpl& doc, DocSaveState& state)
    : m_doc(doc),
      m_state(state),
      m_xref(state.m_xref),
      m_uses_xref_streams(state.m_uses_xref_streams),
      m_header(doc.GetHeaderText()),
      m_streams(doc) {
    Record();
    m_state.m_rollbacks.push_back(this);
}

SaveRollback::~SaveRollback() {
    std::vector<SaveRollback*>& rollbacks = m_state.m_rollbacks;
    rollbacks.erase(std::remove(rollbacks.begin(), rollbacks.end(), this), rollbacks.end());
}

void SaveRollback::RecordEntries() {
    m_streams = StreamDataRollback(m_doc);
    Record();
}

void SaveRollback::Record() {
    XRefTable& table = m_doc.GetXRef();
    // Flushed before the size is read, since Restore deletes every entry numbered m_size or above.
    table.FlushPending();
    m_size = table.GetSize();
    m_entries.clear();
    m_entries.reserve(m_size);
    for (std::uint32_t i = 0; i < m_size; ++i) {
        Indirect* const entry = table.GetEntry(i);
        if (entry == nullptr) {
            continue;
        }
        const Obj* const value = entry->IsLoaded() ? entry->GetRefObj() : nullptr;
        m_entries.push_back({entry, value, entry->GetOffset(), entry->GetGenField(),
                             entry->GetState(), entry->IsDirty()});
    }
}

void SaveRollback::Restore() noexcept {
    try {
        XRefTable& table = m_doc.GetXRef();
        table.FlushPending();
        // Entries the save added: every value goes before any entry, since a value may still
        // refer to another added entry while it is released.
        for (std::uint32_t i = m_size; i < table.GetSize(); ++i) {
            if (Indirect* const entry = table.GetEntry(i)) {
                ReleaseEntryValue(m_doc, *entry);
            }
        }
        // With 10 entries recorded and 12 now, entries 10 and 11 are deleted here, and the resize
        // below drops their dangling slots.
        for (std::uint32_t i = m_size; i < table.GetSize(); ++i) {
            delete table.GetEntry(i);
        }
        if (table.GetSize() > m_size) {
            table.Resize(m_size);
        }
        m_streams.Restore();
        for (const EntryState& saved : m_entries) {
            Indirect& entry = *saved.entry;
            // An entry that no longer sits in the slot of its own number is left alone.
            if (table.GetEntry(entry.GetObjNum()) != &entry) {
                continue;
            }
            const Obj* const value = entry.IsLoaded() ? entry.GetRefObj() : nullptr;
            entry.SetOffset(saved.offset);
            entry.SetGenField(saved.gen);
            entry.SetState(saved.state);
            // A dirty entry stays loaded, since unloading could lose a change held only in memory.
            // A clean one whose value differs is unloaded: recorded at offset 1200 and moved to
            // 300 by the save, it already has 1200 back and is next read from there.
            if (saved.dirty) {
                entry.SetDirty(true, nullptr);
            } else {
                entry.SetDirty(false, nullptr);
                if (value != saved.value) {
                    entry.Unload();
                }
            }
        }
        m_state.m_xref = m_xref;
        m_state.m_uses_xref_streams = m_uses_xref_streams;
        m_doc.SetHeaderText(m_header);
    } catch (...) {
        // Best effort: the failure of the save itself is what the caller reports.
    }
}

}  // namespace SDF
}  // namespace qel
