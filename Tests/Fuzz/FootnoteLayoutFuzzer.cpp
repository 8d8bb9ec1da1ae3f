// Lays out a document of paragraphs with footnotes, in one to three columns, on each road of
// footnote placement (the default mode, and mode 1 below and from compatibility level 15), into
// the flow-to-PDF stream, and saves and opens the PDF again. The first byte picks the road, the
// columns, a footnote separator and the text size; the second the page size and margins; every
// further byte (at most kMaxParagraphs) is a paragraph of 1 to 8 words which, when its bit 0x08
// is set, ends in the mark of a note of 1 to 16 lines. At most kMaxPages pages are laid out. The
// layout's errors are answers; a failed internal layout check is a finding, and so is a
// pagination that has not ended after more pages than its lines could fill.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/StringRef.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleReference.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Tests/Fuzz/FlowToPDFRoad.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

constexpr std::size_t kMaxParagraphs = 48;
constexpr std::int32_t kMaxPages = 24;
// Each page places at least one line of body or notes; a pagination that has not ended within
// its lines + kSparePages pages runs away.
constexpr std::int32_t kSparePages = 4;

// A paragraph of `text` at the end of `node`; gives its run and its paragraph.
Layout::SimpleTextRun* AddParagraph(Layout::SimpleFlowDocument& document,
                                    Layout::iContentNode& node, const std::string& text,
                                    double size, Layout::SimpleParagraph** made = nullptr) {
    Layout::SimpleParagraph* paragraph = node.InsertParagraph(
        document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
    paragraph->GetStyle().SetFontFace("Liberation Sans");
    paragraph->GetStyle().SetFontSize(size);
    if (made != nullptr) {
        *made = paragraph;
    }
    return paragraph->AddTextRun(StringRef(text));
}

void Run(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t shape = data[0];
    const std::int32_t road = shape % 3;
    const std::int32_t columns = 1 + (shape >> 2) % 3;
    const bool separator = (shape & 0x10) != 0;
    const double text_size = 6 + (shape >> 5) * 3;
    const double width = 150 + 30 * (data[1] & 0x0F);
    const double height = 150 + 40 * (data[1] >> 4);
    const double margin = 6 * ((data[1] >> 2) & 3);

    Layout::SimpleFlowDocument document;
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    if (road != 0) {
        document.EnterLayoutMode1();
        document.SetEmulationVersion(road == 1 ? 14 : 15);
    }
    Layout::PaginationDescription& description = document.GetPaginationDescription();
    Layout::iSectionDescription& page = description.DefaultSectionDescription();
    page.SetPageSize(width, height);
    page.SetMargins(margin, margin, margin, margin);
    Layout::DocumentSection& section = document.GetCurrentSection();
    for (std::int32_t i = 0; i < columns && columns > 1; ++i) {
        section.AddPercentageColumn(100.0 / columns, false, i + 1 < columns ? 8 : 0);
    }
    if (separator) {
        AddParagraph(document, document.SpecialFootnoteContent(0), "----", text_size);
    }

    std::int32_t lines = 0;
    std::int32_t notes = 0;
    const std::size_t paragraphs = std::min(size - 2, kMaxParagraphs);
    for (std::size_t k = 0; k < paragraphs; ++k) {
        const std::uint8_t bits = data[2 + k];
        const std::int32_t words = 1 + (bits & 7);
        std::string text;
        for (std::int32_t w = 0; w < words; ++w) {
            text += (w == 0 ? "word" : " word") + std::to_string(k);
        }
        Layout::SimpleParagraph* paragraph = nullptr;
        Layout::SimpleTextRun* body = AddParagraph(document, section, text, text_size, &paragraph);
        lines += words;
        if ((bits & 0x08) == 0) {
            continue;
        }
        Layout::SimpleReference* reference =
            paragraph->AddReference(1, Layout::ChildPosition::AtEnd());
        reference->InsertTextRun(StringRef(" [" + std::to_string(++notes) + "]"),
                                 body->GetStyleHandle(), Layout::ChildPosition::AtEnd());
        const std::int32_t note_lines = 1 + (bits >> 4);
        for (std::int32_t n = 0; n < note_lines; ++n) {
            AddParagraph(document, reference->GetTarget(), "note" + std::to_string(notes),
                         text_size);
        }
        lines += note_lines + 1;
    }

    Fuzz::PaginateIntoPDF(document, lines + kSparePages, kMaxPages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) {
        return 0;
    }
    Fuzz::StartLibraryOnce();
    try {
        Run(data, size);
    } catch (const Layout::LayoutAssertException&) {
        std::abort();
    } catch (const Common::Exception&) {
        // The layout's refusals.
    }
    return 0;
}
