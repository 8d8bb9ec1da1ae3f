// Opens the input as a document and takes each annotation of its first pages (at most
// kMaxPages pages and kMaxAnnots annotations each) through the typed handle of its subtype: its
// type, rectangle, contents, flags, colours, opacities, border, appearances, custom data and
// rotation are read, and so are the entries of its subtype (line ends, leader lines, captions,
// icons, link actions, callouts, ink paths and smoothing, the placement rectangle); its
// rectangle is changed and grown and its appearance refreshed; then the document is saved and
// reopened.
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
// Applies per page, so together with the page limit one input leads to at most 50 * 200 = 10000
// annotations.
constexpr std::uint32_t kMaxAnnots = 200;
// The two ink limits multiply: 100 paths of 10000 points are at most a million points for one
// annotation. The counts come from the input, so the loops cannot rely on them alone.
constexpr std::int32_t kMaxInkPaths = 100;
constexpr std::int32_t kMaxInkPoints = 10000;

// The entries of the annotation's own subtype.
void ReadSubtypeEntries(const PDF::Annot& annot, const PDF::Page& page) {
    // Runs for every subtype. If it throws, the entries below are skipped for this annotation.
    PDF::Annots::GetPlacementRect(annot, page);
    // Results are dropped here and below, since what is exercised is the reading itself. A cast
    // that does not fit gives null and its block is passed over.
    if (const auto* line = dynamic_cast<const PDF::Annots::Line*>(&annot)) {
        line->GetStartStyle();
        line->GetEndStyle();
        line->GetLeaderLineLength();
        line->GetLeaderLineExtensionLength();
        line->GetLeaderLineOffset();
        line->GetShowCaption();
        line->GetCaptionPosition();
        line->GetTextHOffset();
        line->GetTextVOffset();
    }
    if (const auto* link = dynamic_cast<const PDF::Annots::Link*>(&annot)) {
        // Writes back the action just read. This changes the document although the handle is
        // const, so the later save covers the written entry too.
        link->SetAction(link->GetAction());
    }
    if (const auto* text = dynamic_cast<const PDF::Annots::Text*>(&annot)) {
        text->GetIcon();
    }
    if (const auto* attachment = dynamic_cast<const PDF::Annots::FileAttachment*>(&annot)) {
        attachment->GetIcon();
    }
    if (const auto* stamp = dynamic_cast<const PDF::Annots::RubberStamp*>(&annot)) {
        stamp->GetIcon();
        stamp->GetIconName();
    }
    if (const auto* sound = dynamic_cast<const PDF::Annots::Sound*>(&annot)) {
        sound->GetIcon();
    }
    if (const auto* caret = dynamic_cast<const PDF::Annots::Caret*>(&annot)) {
        caret->GetSymbol();
    }
    if (const auto* free_text = dynamic_cast<const PDF::Annots::FreeText*>(&annot)) {
        // The points start at zero, so they hold defined values even if the call does not fill
        // them.
        PDF::Annot::Point p1{0, 0};
        PDF::Annot::Point p2{0, 0};
        PDF::Annot::Point p3{0, 0};
        free_text->GetCalloutLinePoints(p1, p2, p3);
        free_text->GetIntentName();
        free_text->GetDefaultAppearance();
        const UString lines =
            free_text->GetCustomData(UString(StringRef("qel-wrapped-text-lines")));
        // Feeds the text stored in the annotation to the parser, so the input controls what is
        // parsed here.
        PDF::Annots::FreeText::CreateContentsFromQelWrappedTextLines(lines.ConvertToUtf8());
    }
    if (const auto* ink = dynamic_cast<const PDF::Annots::Ink*>(&annot)) {
        ink->GetSmoothing();
        ink->GetHighlightIntent();
        const std::int32_t paths = ink->GetPathCount();
        // The counts are signed. A zero or negative one ends the loop at once, so the casts to
        // unsigned only see values from 0 up.
        for (std::int32_t i = 0; i < paths && i < kMaxInkPaths; ++i) {
            const std::uint32_t path = static_cast<std::uint32_t>(i);
            std::vector<PDF::Annot::Point> points;
            const std::int32_t count = ink->GetPointCount(path);
            for (std::int32_t j = 0; j < count && j < kMaxInkPoints; ++j) {
                points.push_back(ink->GetPoint(path, static_cast<std::uint32_t>(j)));
            }
            // Receives at most kMaxInkPoints points, and an empty list when the path has none.
            PDF::Annots::Ink::BuildSmoothedPath(points);
        }
    }
}

// Reads first and changes afterwards, so the getters see the annotation as the input gave it. An
// exception outside the inner try leaves this function, and ReadAnnotations() goes on with the
// next annotation.
void ReadAnnot(const PDF::Annot& annot, const PDF::Page& page) {
    annot.GetType();
    annot.HasRect();
    // A copy, so the changes below are all computed from the original rectangle.
    const PDF::Rect rect = annot.GetRect();
    annot.GetContents();
    // Walks the flags by number and so relies on e_invisible and e_locked_contents being the ends
    // of one run of values.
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
    // Caught here so that a broken subtype entry does not keep the rectangle and appearance steps
    // below from running.
    try {
        ReadSubtypeEntries(annot, page);
    } catch (const Common::Exception&) {
    }
    // Each side moves by a different amount: (10, 10, 20, 20) becomes (9, 8, 23, 24).
    PDF::Rect grown(rect.m_x1 - 1, rect.m_y1 - 2, rect.m_x2 + 3, rect.m_y2 + 4);
    annot.ChangeRectImpl(grown);
    // Lies outside the grown rectangle: for the same example the point is (5, 25), left of 9 and
    // above 24.
    annot.IncludePoint(PDF::Annot::Point{rect.m_x1 - 5, rect.m_y2 + 5});
    if (const auto* markup = dynamic_cast<const PDF::Annots::Markup*>(&annot)) {
        // Reaches past the grown rectangle to the right and above: 27 against 23 and 24 in the
        // example.
        markup->IncludeRectangle(PDF::Rect(rect.m_x1, rect.m_y1, rect.m_x2 + 7, rect.m_y2 + 7),
                                 nullptr);
    }
    // Comes last, so the appearance is built after the rectangle changes.
    annot.RefreshAppearanceWithDefaults();
}

void ReadAnnotations(SDF::SDFDoc& doc) {
    PDF::PDFDoc pdf(&doc);
    const std::int32_t count = pdf.GetPageTreeCount();
    // Pages are numbered from 1, hence the inclusive end; the annotations of a page are numbered
    // from 0.
    for (std::int32_t n = 1; n <= count && n <= kMaxPages; ++n) {
        // Two nested handlers: this one gives up a page that cannot be read, the inner one a
        // single annotation. Exceptions of other types pass through both.
        try {
            const PDF::Page page = pdf.GetPage(n);
            const std::uint32_t annots = page.GetNumAnnots();
            for (std::uint32_t i = 0; i < annots && i < kMaxAnnots; ++i) {
                try {
                    const std::unique_ptr<PDF::Annot> typed =
                        PDF::Annots::MakeTypedAnnot(PDF::Annot(page.GetAnnot(i)));
                    // No typed handle may come back, and such an annotation is skipped.
                    if (typed != nullptr) {
                        ReadAnnot(*typed, page);
                    }
                } catch (const Common::Exception&) {
                }
            }
        } catch (const Common::Exception&) {
        }
    }
}

}  // namespace

// ReadAnnotations() is passed as the work step, so it runs on the opened document before the save.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return qel::Fuzz::OpenWorkSaveReopen(data, size, ReadAnnotations);
}
