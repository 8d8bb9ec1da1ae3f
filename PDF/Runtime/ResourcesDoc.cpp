#include "PDF/Runtime/ResourcesDoc.h"

#include "Common/RefCountedPtr.h"
#include "Filters/ExtBufInputFilter.h"
#include "PDF/Runtime/EmbeddedResources.h"

namespace qel {
namespace PDF {
namespace {

RefCountedPtr<SDF::SDFDoc> g_resources_doc;
// Whether GetResourcesDoc opens the embedded document when a user first asks for it: set by the
// internal start, which leaves the opening to the first user (most runs have none).
bool g_open_at_first_use = false;

}  // namespace

SDF::SDFDoc* GetResourcesDoc() {
    if (g_resources_doc) {
        return g_resources_doc.Get();
    }
    const EmbeddedData bytes = GetEmbeddedResources();
    return OpenResourcesDoc(std::make_unique<Filters::ExtBufInputFilter>(bytes.data, bytes.length));
}

void OpenResourcesDocAtFirstUse() {
    g_open_at_first_use = true;
}

SDF::SDFDoc* OpenResourcesDoc(std::unique_ptr<Filters::Filter> filter) {
    g_resources_doc = RefCountedPtr<SDF::SDFDoc>();
    if (!filter) {
        g_open_at_first_use = false;
        return nullptr;
    }
    // A document that cannot be read raises here and leaves the opening to the next user.
    g_resources_doc = RefCountedPtr<SDF::SDFDoc>(new SDF::SDFDoc(std::move(filter), false));
    g_open_at_first_use = false;
    return g_resources_doc.Get();
}

void ReleaseResourcesDoc() {
    g_open_at_first_use = false;
    g_resources_doc = RefCountedPtr<SDF::SDFDoc>();
}

bool IsResourcesDocOpen() {
    return g_resources_doc || g_open_at_first_use;
}

std::unique_ptr<Filters::FlateDecode> OpenFlateBlob(const std::uint8_t* bytes,
                                                    std::uint32_t length) {
    return std::make_unique<Filters::FlateDecode>(
        std::make_unique<Filters::ExtBufInputFilter>(bytes, length), 4096);
}

}  // namespace PDF
}  // namespace qel
