// The full save: the whole document (or an update appended to it) as PDF bytes on an output
// filter, and the writing of one indirect object.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/StringRef.h"
#include "SDF/XRefWriter.h"

namespace qel {

struct TempFile;

namespace Filters {
class Filter;
class FilterWriter;
}  // namespace Filters

namespace SDF {

class DocImpl;
class Indirect;
struct ObjWriteContext;

// Save flags: one word passed through every save.
struct SaveFlags {
    static constexpr std::uint32_t e_incremental = 0x0001;
    static constexpr std::uint32_t e_prune_unused = 0x0002;
    static constexpr std::uint32_t e_strings_as_hex = 0x0004;
    static constexpr std::uint32_t e_trailer_only = 0x0008;
    static constexpr std::uint32_t e_linear_layout = 0x0010;
    static constexpr std::uint32_t e_pdf14_syntax = 0x0020;
    static constexpr std::uint32_t e_incremental_data_only = 0x8000;
};

// A caller's report of a save's progress.
class SaveProgressMonitor {
public:
    virtual ~SaveProgressMonitor() = default;
    virtual void SetRange(std::uint32_t first, std::uint32_t last) = 0;
    virtual void SetStep(std::uint32_t step) = 0;
    virtual void StepIt() = 0;
};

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
};

// Writes the document on `output`: a full rewrite, or an update appended to what the output
// holds already. `header` is the first line without its line end ("%PDF-1.7"); `context` goes to
// every object's writer. Every failure raises; what was written so far stays in the output.
void SaveToStreamImpl(DocImpl& doc, DocSaveState& state, Filters::Filter& output,
                      std::uint32_t flags, SaveProgressMonitor* progress, StringRef header,
                      const ObjWriteContext* context);

// The preparation of every full rewrite: the font fix-up, a new file identifier when the trailer
// has none and no security handler is set, the catalog entries a rewritten file must not keep, and
// the encryption dictionary filled by the handler (or /Encrypt removed without one). Gives the
// encryption dictionary's entry, or none.
Indirect* PrepareDocumentForSave(DocImpl& doc);

// Writes one indirect object: "<num> <gen> obj" CR, the value (or "null" without one; with
// `load` a value not in memory is loaded first), CR, "endobj", CR.
void WriteIndirectObject(Filters::FilterWriter& writer, Indirect& entry, bool load,
                         const ObjWriteContext* context);

}  // namespace SDF
}  // namespace qel
