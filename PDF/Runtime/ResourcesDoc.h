// The built-in resources document: the embedded PDF opened in place as a low-level document,
// held in one process-wide pointer. Callers hold the internals mutex (PDF/Internals.h) while
// they open, use or release it.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/Filter.h"
#include "Filters/FlateDecode.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

// The resources document, opened over the embedded bytes first when there is none.
SDF::SDFDoc* GetResourcesDoc();
// Counts the document as open from now on and leaves its opening over the embedded bytes to the
// first GetResourcesDoc: the internal start's opening, which most runs never need.
void OpenResourcesDocAtFirstUse();
// Replaces the resources document with one opened over `filter` (which it takes over); null
// (and no document) for a null filter. Raises when the bytes cannot be opened as a PDF.
SDF::SDFDoc* OpenResourcesDoc(std::unique_ptr<Filters::Filter> filter);
void ReleaseResourcesDoc();
// Whether the document is open, or counts as open until its first use opens it.
bool IsResourcesDocOpen();

// A new Flate decode stream, owned by the caller, that inflates `length` compiled-in bytes where
// they lie (they are not copied: they must outlive the stream), with a working buffer of 4096
// bytes.
std::unique_ptr<Filters::FlateDecode> OpenFlateBlob(const std::uint8_t* bytes,
                                                    std::uint32_t length);

}  // namespace PDF
}  // namespace qel
