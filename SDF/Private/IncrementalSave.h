// The incremental save: when one is allowed, the document's bytes as a stream that a sink for
// new bytes can extend, and the update appended to them (only the new section onto the
// document's own file, the whole file onto anything else).
#pragma once

#include <cstdint>
#include <memory>

#include "Common/StringRef.h"
#include "SDF/SaveProgressMonitor.h"

namespace qel {

namespace Filters {
class Filter;
class MultipleFilterAdaptor;
}  // namespace Filters

namespace SDF {

class DocImpl;

// Adjusts the flags of the coming save. A document whose security changed or was redacted, one
// that never belonged to a file path or has no bytes to append to, a linearized save and one
// that removes unused objects get a full save (raises "Full save
// required -- can't save incremental data only" when only the appended data were asked for);
// "data only" implies incremental. Raises for an incremental save of a repaired document or of a
// redacted one; a redacted document drops its unused objects.
void ConfirmIncremental(DocImpl& doc, std::uint32_t& flags);

// After a successful save: the redaction marker goes, since the file written no longer holds
// what was redacted.
void ForgetRedaction(DocImpl& doc);

// The output's size, its position kept; 0 for an output that cannot seek.
std::uint64_t GetOutputSize(Filters::Filter& output);

// The undo history's part of every save, before anything is written: a plain incremental save
// records the state it appends (a snapshot of unsaved changes first); every other save discards
// the history. Nothing for a document without one.
void HandOffUndoHistory(DocImpl& doc, std::uint32_t flags);

// The number of bytes of the document's input (every member of a stitched input), with an undo
// history the size of its current state; 0 without input.
std::uint64_t GetSourceSize(DocImpl& doc);

// A new stitched stream over the document's bytes, owned by the caller: readers of every member
// of the document's input (of the input itself when it is no stitched one; an empty member
// without input), independent of the document's own reading position; with an undo history only
// the bytes of its current state, without the undo increments joined behind them.
std::unique_ptr<Filters::MultipleFilterAdaptor> CreateSourceReader(DocImpl& doc);

// Appends the update of the changed objects to the document's bytes and writes the result on
// `output` (seekable, written and flushed, not owned): with SaveFlags::e_incremental_data_only
// only the update, at the end of an output that must hold exactly the document's bytes (raises
// "File is not the expected size: will not write" otherwise, before anything is written), else
// the whole file from the output's first byte. A pending signature is made over the result
// before anything reaches the output. A failure leaves the document's entries as they were; an
// append that fails part-way cuts the output back to its old size.
void IncrementalSaveImpl(DocImpl& doc, Filters::Filter& output, std::uint32_t flags,
                         SaveProgressMonitor* progress, StringRef header);

}  // namespace SDF
}  // namespace qel
