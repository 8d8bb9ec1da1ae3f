// The linearized writer is part of the PDF library (it needs the pages), which this library
// cannot call: the PDF library registers it when it is initialised, and the linearized save of
// SDFLinarDoc calls it through this hook.
#pragma once

namespace qel {

namespace Filters {
class Filter;
}

namespace SDF {

class SDFDoc;
class SaveProgressMonitor;

// Writes the document linearized onto an output that can seek back; `stream_mode` chooses
// cross-reference streams and object streams over classic tables.
using LinearizedWriter = void (*)(SDFDoc& doc, Filters::Filter& output,
                                  SaveProgressMonitor* progress, const char* header,
                                  bool stream_mode);

void SetLinearizedWriter(LinearizedWriter writer);
// The registered writer; none before the PDF library is initialised.
LinearizedWriter GetLinearizedWriter();

}  // namespace SDF
}  // namespace qel
