// The linearized save: the file laid out first page first (header, linearization dictionary,
// first-page cross-reference section, document-level objects, hint stream, first-page objects,
// the rest, main cross-reference section), written in one pass with fixed-width placeholders
// that a short second pass overwrites.
#pragma once

namespace qel {

namespace Filters {
class Filter;
}
namespace SDF {
class SDFDoc;
class SaveProgressMonitor;
}  // namespace SDF

namespace PDF {

// Renumbers the document (LinearizeObjects) and writes it linearized onto `output`, which must
// be able to seek back. `stream_mode` chooses cross-reference streams and object streams over
// classic tables. A pending signature's dictionary is written with room reserved for the
// signature wherever the plan places it, and the signature is made once the file is complete
// (the form must have been prepared for it). Afterwards every written object's offset is its
// place in the output.
void SaveLinearized(SDF::SDFDoc& doc, Filters::Filter& output, SDF::SaveProgressMonitor* progress,
                    const char* header, bool stream_mode);

// Renumbers the document as SaveLinearized does and writes nothing; the plan is not kept.
void PlanLinearized(SDF::SDFDoc& doc, bool stream_mode);

}  // namespace PDF
}  // namespace qel
