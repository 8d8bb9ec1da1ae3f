// What a save changes on a document's entries, recorded before anything is written, so that a
// save that fails part-way can put the entries back: their places in the file the document
// still reads, their states, generations and change marks, where their streams read their data,
// and the size of the table. Without
// that, the entries of a failed save would point into output that was never finished.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "SDF/FileStream.h"
#include "SDF/Indirect.h"
#include "SDF/XRefWriter.h"

namespace qel {
namespace SDF {

class DocImpl;
struct DocSaveState;

// Where the streams of the document's loaded entries read their data: writing a stream makes it
// refer to the bytes just written, which a failed save never finishes.
class StreamDataRollback {
public:
    explicit StreamDataRollback(DocImpl& doc);
    // Streams still held by the entries they were recorded with read their old data again.
    void Restore() noexcept;

private:
    struct Recorded {
        Indirect* entry;
        FileStream* stream;
        FileStream::DataSource source;
    };
    std::vector<Recorded> m_streams;
};

class SaveRollback {
public:
    // Records the entries and joins the records of the saves under way (state.m_rollbacks)
    // until it is destroyed.
    SaveRollback(DocImpl& doc, DocSaveState& state);
    ~SaveRollback();
    SaveRollback(const SaveRollback&) = delete;
    SaveRollback& operator=(const SaveRollback&) = delete;

    // Records the entries and where their streams read again, as they are now (the table's
    // size with them): called once the document's pending work is done (CompletePendingWork),
    // whose changes are then the document's and stay when the save fails. What else was recorded
    // (the table's section state, the header) stays as it was.
    void RecordEntries();

    // Puts back what was recorded. Entries the save added are deleted; an entry whose value the
    // save released or replaced is unloaded, so that it is read again from the document's input
    // (a value the document held only in memory cannot come back: the save released it only
    // when nothing referred to it any more). Never raises.
    void Restore() noexcept;

private:
    void Record();

    struct EntryState {
        Indirect* entry;
        const Obj* value;  // compared only, never followed
        std::uint64_t offset;
        std::uint16_t gen;
        Indirect::State state;
        bool dirty;
    };

    DocImpl& m_doc;
    DocSaveState& m_state;
    XRefSectionState m_xref;
    bool m_uses_xref_streams;
    std::string m_header;
    std::uint32_t m_size;
    std::vector<EntryState> m_entries;
    StreamDataRollback m_streams;
};

}  // namespace SDF
}  // namespace qel
