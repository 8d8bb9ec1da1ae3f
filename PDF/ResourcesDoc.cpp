/*
 * Keeps one process-wide document behind a single owning pointer, created on demand, replaced or
 * dropped. Callers get a raw pointer that is valid only until the next replacement or release.
 */
#include "PDF/ResourcesDoc.h"

#include "Filters/ExtBufInputFilter.h"
#include "PDF/EmbeddedResources.h"

namespace qel {
namespace PDF {
namespace {

std::unique_ptr<ResourcesDocument> g_resources_doc;

}  // namespace

ResourcesDocument::ResourcesDocument(std::unique_ptr<Filters::Filter> input)
    : m_input(std::move(input)) {}

ResourcesDocument* GetResourcesDoc() {
    if (g_resources_doc) {
        return g_resources_doc.get();
    }
    const EmbeddedData bytes = GetEmbeddedResources();
    return OpenResourcesDoc(std::make_unique<Filters::ExtBufInputFilter>(bytes.data, bytes.length));
}

ResourcesDocument* OpenResourcesDoc(std::unique_ptr<Filters::Filter> filter) {
    // Dropped before the null check, so a null filter also closes the document that was open.
    g_resources_doc.reset();
    if (!filter) {
        return nullptr;
    }
    g_resources_doc = std::make_unique<ResourcesDocument>(std::move(filter));
    return g_resources_doc.get();
}

void ReleaseResourcesDoc() {
    g_resources_doc.reset();
}

bool IsResourcesDocOpen() {
    return g_resources_doc != nullptr;
}

}  // namespace PDF
}  // namespace qel
