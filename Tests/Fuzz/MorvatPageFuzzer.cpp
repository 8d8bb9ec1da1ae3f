// Opens the input as a document, binds it to an engine document and reads every page (up to a
// bound) into visual objects, forms included, then walks each page's objects in document order
// and asks each its angle, bounds, editability and opacity.
#include <cstddef>
#include <cstdint>

#include "Common/Exception.h"
#include "Morvat/mvd/ipbinding.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipgstate.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipvis.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/PDFDoc.h"
#include "SDF/SDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::int32_t kMaxPages = 8;
constexpr std::uint32_t kMaxObjectsWalked = 20000;

void WalkPage(IPPage* page) {
    std::int32_t status = 0;
    std::uint32_t walked = 0;
    for (IPVis* o = ipPageGetFirstObject(page, &status); o && walked < kMaxObjectsWalked;
         o = ipVisNextInOrder(o), ++walked) {
        ipVisGetAngle(o);
        ipVisGetBounds(o);
        ipVisIsEditable(page, o);
        ipVisGetOpacity(o);
        ipVisNeedsRewrite(o);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::UseTestingFacesOnce();
    const RefCountedPtr<SDF::SDFDoc> doc = Fuzz::OpenDocument(data, size, true);
    if (!doc || mvdInit() != 0) {
        return 0;
    }
    IPDoc* engine_doc = ipDocCreate(nullptr);
    if (!engine_doc) {
        return 0;
    }
    try {
        auto* library = new PDF::PDFDoc(doc);
        if (ipBindingCreate(engine_doc, library) != 0) {
            delete library;
        } else {
            const std::int32_t pages = library->GetPageTreeCount();
            for (std::int32_t i = 0; i < pages && i < kMaxPages; ++i) {
                if (IPPage* page = ipPageCreate(engine_doc, i)) {
                    WalkPage(page);
                }
            }
        }
    } catch (const Common::Exception&) {
    }
    ipDocFree(engine_doc);
    return 0;
}
