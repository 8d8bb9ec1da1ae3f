#include "PDF/Runtime/ResourcesDoc.h"

#include "Common/RefCountedPtr.h"
#include "Filters/ExtBufInputFilter.h"
#include "PDF/Runtime/EmbeddedResources.h"

namespace qel {
namespace PDF {
namespace {

RefCountedPtr<SDF::SDFDoc> g_resources_doc;

}  // namespace

SDF::SDFDoc* GetResourcesDoc() {
    if (g_resources_doc) {
        return g_resources_doc.Get();
    }
    const EmbeddedData bytes = GetEmbeddedResources();
    return OpenResourcesDoc(std::make_unique<Filters::ExtBufInputFilter>(bytes.data, bytes.length));
}

SDF::SDFDoc* OpenResourcesDoc(std::unique_ptr<Filters::Filter> filter) {
    g_resources_doc = RefCountedPtr<SDF::SDFDoc>();
    if (!filter) {
        return nullptr;
    }
    g_resources_doc = RefCountedPtr<SDF::SDFDoc>(new SDF::SDFDoc(std::move(filter), false));
    return g_resources_doc.Get();
}

void ReleaseResourcesDoc() {
    g_resources_doc = RefCountedPtr<SDF::SDFDoc>();
}

bool IsResourcesDocOpen() {
    return static_cast<bool>(g_resources_doc);
}

}  // namespace PDF
}  // namespace qel
