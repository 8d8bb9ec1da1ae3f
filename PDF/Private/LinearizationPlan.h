// The order of a linearized file: every object reachable from the trailer gets the number that
// puts it into its section (first page with the document-level objects, then the other pages,
// the shared objects and everything else), in stream mode most non-stream objects are packed
// into object streams, and what is not reachable is dropped from the table.
#pragma once

#include <memory>

#include "PDF/Private/LinearizationInfo.h"

namespace qel {
namespace SDF {
class SDFDoc;
}

namespace PDF {

// Renumbers the document in place and gives the plan. Raises "The document contains no pages."
// for a document without pages; any other failure leaves the document partly renumbered (every
// entry then stays loaded and marked modified, so nothing is read again from the old input).
std::unique_ptr<LinearizationInfo> LinearizeObjects(SDF::SDFDoc& doc, bool stream_mode);

}  // namespace PDF
}  // namespace qel
