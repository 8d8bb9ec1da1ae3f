// Opens the input as a document and refreshes the appearance of every markup annotation of its
// first pages (at most kMaxPages pages and kMaxAnnots annotations each), plus links, asks how
// far a cloudy border reaches beyond its rectangle, turns the appearance by 30 degrees; then
// the document is saved and reopened.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/Annots.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::int32_t kMaxPages = 20;
constexpr std::uint32_t kMaxAnnots = 100;

void DrawAnnot(const PDF::Annot& annot) {
    const auto* markup = dynamic_cast<const PDF::Annots::Markup*>(&annot);
    if (markup == nullptr && dynamic_cast<const PDF::Annots::Link*>(&annot) == nullptr) {
        return;
    }
    if (markup != nullptr) {
        markup->CloudyBorderOutset(markup->GetRect());
    }
    annot.RefreshAppearanceWithDefaults();
    annot.RotateAppearance(nullptr, 30);
}

void DrawAnnotations(SDF::SDFDoc& doc) {
    PDF::PDFDoc pdf(&doc);
    const std::int32_t count = pdf.GetPageTreeCount();
    for (std::int32_t n = 1; n <= count && n <= kMaxPages; ++n) {
        try {
            const PDF::Page page = pdf.GetPage(n);
            const std::uint32_t annots = page.GetNumAnnots();
            for (std::uint32_t i = 0; i < annots && i < kMaxAnnots; ++i) {
                try {
                    const std::unique_ptr<PDF::Annot> typed =
                        PDF::Annots::MakeTypedAnnot(PDF::Annot(page.GetAnnot(i)));
                    if (typed != nullptr) {
                        DrawAnnot(*typed);
                    }
                } catch (const Common::Exception&) {
                }
            }
        } catch (const Common::Exception&) {
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return qel::Fuzz::OpenWorkSaveReopen(data, size, DrawAnnotations);
}
