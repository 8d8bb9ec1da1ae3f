// The full save: the whole document (or an update appended to it) as PDF bytes on an output
// filter, and what the saves of a document remember between them.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/StringRef.h"
#include "SDF/SaveFlags.h"
#include "SDF/SaveProgressMonitor.h"
#include "SDF/SignatureManager.h"
#include "SDF/XRefWriter.h"

namespace qel {

struct TempFile;

namespace Filters {
class Filter;
}  // namespace Filters

namespace SDF {

class DocImpl;
class Indirect;
class SaveRollback;
struct ObjWriteContext;

// What the saves of one document remember about the file they wrote or read.
struct DocSaveState {
    XRefSectionState m_xref;
    // The file read or last written used cross-reference streams.
    bool m_uses_xref_streams = false;
    // The flags of a path save that left the document on its temporary file; 0 otherwise.
    std::uint32_t m_last_path_save_flags = 0;
    // How many objects the saves so far wrote as null (or dropped) because they could not be
    // read.
    std::uint32_t m_lost_objects = 0;
    // The document's own temporary file, which it reads: the one the last SaveToTempFile wrote,
    // or the complete copy that a path save could not put in place of its target. Removed when
    // the record goes; none before.
    std::shared_ptr<TempFile> m_temp_file;
    // Set from the document's creation until it belongs to a file path (opened from one, or
    // saved to one): an incremental save of it is a full one.
    bool m_never_bound = true;
    // The pending signature and the signature handlers of the document.
    SignatureManager m_signatures;
    // The records of the saves under way, each of which puts the entries back if its save fails
    // (a save records them in each of its layers), innermost last.
    std::vector<SaveRollback*> m_rollbacks;
};

// Writes the document on `output`: a full rewrite, or an update appended to what the output
// holds already. `header` is the first line without its line end ("%PDF-1.7"); `context` goes to
// every object's writer. Every failure raises; what was written so far stays in the output.
// While chunks of a progressive download are missing it raises "The document cannot be saved
// until its download is complete" and writes nothing.
void SaveToStreamImpl(DocImpl& doc, DocSaveState& state, Filters::Filter& output,
                      std::uint32_t flags, SaveProgressMonitor* progress, StringRef header,
                      const ObjWriteContext* context);

// After a linearized save, once the document reads the file it wrote: that file (its size and
// last "startxref" value) becomes the undo history's base. Nothing for a document without a
// history.
void HandOffLinearizedSave(DocImpl& doc);

// The preparation of every full rewrite: the font fix-up, a new file identifier when the trailer
// has none and no security handler is set, the catalog entries a rewritten file must not keep, and
// the encryption dictionary filled by the handler (or /Encrypt removed without one). Gives the
// encryption dictionary's entry, or none. Raises "The document cannot be saved until its download
// is complete" first while chunks of a progressive download are missing.
Indirect* PrepareDocumentForSave(DocImpl& doc);

// The document's own pending work, which the pre-save preparation completes first: the images
// queued for re-encoding and the fonts the library made (the font fix-up). Its changes are the
// document's, not the save's: a regenerated font takes the old font's number, and the old font
// with what only it used is freed, so no record of the entries could put them back. The records
// of the saves under way (DocSaveState::m_rollbacks) therefore take the entries again once it is
// done, also when it raises (what it finished stays, objects it made for a font it did not finish
// stay unreferenced), and a save that fails later leaves it done.
void CompletePendingWork(DocImpl& doc);

}  // namespace SDF
}  // namespace qel
