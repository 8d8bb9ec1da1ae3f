// The built-in resources document: the embedded PDF opened in place, held in one process-wide
// pointer. Callers hold the internals mutex (PDF/Internals.h) while they open, use or release it.
#pragma once

#include <memory>

#include "Filters/Filter.h"

namespace qel {
namespace PDF {

// Stands in for the low-level document (SDF::SDFDoc) until the file reader exists: it takes the
// input filter the document is read from and keeps it, and reads nothing yet.
class ResourcesDocument {
public:
    explicit ResourcesDocument(std::unique_ptr<Filters::Filter> input);
    Filters::Filter& GetInputFilter() { return *m_input; }

private:
    std::unique_ptr<Filters::Filter> m_input;
};

// The resources document, opened over the embedded bytes first when there is none.
ResourcesDocument* GetResourcesDoc();
// Replaces the resources document with one opened over `filter`; null (and no document) for a
// null filter.
ResourcesDocument* OpenResourcesDoc(std::unique_ptr<Filters::Filter> filter);
void ReleaseResourcesDoc();
bool IsResourcesDocOpen();

}  // namespace PDF
}  // namespace qel
