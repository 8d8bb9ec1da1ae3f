// Opens the input as a document and takes each annotation of its first pages (at most
// kMaxPages pages and kMaxAnnots annotations each) through the typed handle of its subtype: its
// type, rectangle, contents, flags, colours, opacities, border, appearances, custom data and
// rotation are read, its rectangle is changed and its appearance refreshed; then the document
// is saved and reopened.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "PDF/Annots/Annot.h"
#include "PDF/Annots/AnnotNames.h"
#include "PDF/Annots/Annots.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause.
constexpr std::int32_t kMaxPages = 50;
constexpr std::uint32_t kMaxAnnots = 200;

void ReadAnnot(const PDF::Annot& annot) {
    annot.GetType();
    annot.HasRect();
    const PDF::Rect rect = annot.GetRect();
    annot.GetContents();
    for (std::int32_t flag = PDF::Annot::e_invisible; flag <= PDF::Annot::e_locked_contents;
         ++flag) {
        annot.GetFlag(flag);
    }
    annot.GetColorCompNum();
    annot.GetColorAsRGB();
    annot.GetStrokeOpacity();
    annot.GetFillOpacity();
    annot.GetBlendMode();
    annot.GetBorderStyle();
    for (const auto kind : {PDF::Annot::e_normal, PDF::Annot::e_rollover, PDF::Annot::e_down}) {
        annot.GetAppearance(kind);
        std::vector<std::string> states;
        annot.GetAppearanceStateList(states, kind);
    }
    annot.GetCustomData(UString(StringRef("StructNodeID")));
    annot.GetRotation();
    PDF::GenerateName(annot.GetSDFObj(), false);
    PDF::Rect grown(rect.m_x1 - 1, rect.m_y1 - 2, rect.m_x2 + 3, rect.m_y2 + 4);
    annot.ChangeRectImpl(grown);
    annot.IncludePoint(PDF::Annot::Point{rect.m_x1 - 5, rect.m_y2 + 5});
    annot.RefreshAppearanceWithDefaults();
}

void ReadAnnotations(SDF::SDFDoc& doc) {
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
                        ReadAnnot(*typed);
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
    qel::RefCountedPtr<qel::SDF::SDFDoc> doc = qel::Fuzz::OpenDocument(data, size, false);
    if (!doc) {
        return 0;
    }
    try {
        ReadAnnotations(*doc);
    } catch (const qel::Common::Exception&) {
    }
    qel::Fuzz::SaveAndReopen(*doc, 0);
    return 0;
}
