// The built-in resources document: the embedded PDF opened in place as a low-level document,
// held in one process-wide pointer. Callers hold the internals mutex (PDF/Internals.h) while
// they open, use or release it.
#pragma once

#include <memory>

#include "Filters/Filter.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

// The resources document, opened over the embedded bytes first when there is none.
SDF::SDFDoc* GetResourcesDoc();
// Replaces the resources document with one opened over `filter` (which it takes over); null
// (and no document) for a null filter. Raises when the bytes cannot be opened as a PDF.
SDF::SDFDoc* OpenResourcesDoc(std::unique_ptr<Filters::Filter> filter);
void ReleaseResourcesDoc();
bool IsResourcesDocOpen();

}  // namespace PDF
}  // namespace qel
