// Lays markup out the whole way the program does: from HTML or Markdown through the markup input
// into a small flow document, page by page through the paginator into the flow-to-PDF stream
// onto a new PDF document, which is saved into memory and opened again. The first byte picks
// the document's shape (the markup kind of each part, a second section, two columns in each
// section, a header and a footer and the page kind they serve), the second the page size, the
// third the margins and the fourth the text size; the rest is the markup (at most
// kMaxMarkupBytes bytes), split at 0x00 bytes into the first section's, the second section's,
// the header's and the footer's. At most kMaxPages pages are laid out. Parser errors and the
// layout's errors are answers; a failed internal layout check is a finding, and so is a
// pagination that has not ended after more pages than its markup could fill.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/StringRef.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"
#include "Tests/Fuzz/FlowToPDFRoad.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

using namespace qel;

// Bounds of the work one input may cause: markup of this size exercises every construct, and
// no more pages are laid out than this.
constexpr std::size_t kMaxMarkupBytes = 4096;
constexpr std::int32_t kMaxPages = 20;
// Every body page places at least one element, which takes at least one byte of markup, and
// each section may begin a page of its own: a pagination that has not ended within markup +
// kSparePages pages runs away (a header that leaves the body no room, say).
constexpr std::int32_t kSparePages = 4;

// The markup of the document's parts: first section, second section, header and footer.
enum Part { kFirst, kSecond, kHeader, kFooter, kParts };

struct Shape {
    explicit Shape(std::uint8_t bits)
        : m_markdown(bits & 0x03),
          m_two_sections((bits & 0x04) != 0),
          m_columns((bits & 0x08) != 0),
          m_header((bits & 0x10) != 0),
          m_footer((bits & 0x20) != 0),
          m_page_kind(1 + (bits >> 6) % 3) {}

    // Markdown for the body's parts (bit 0) and for the header and footer (bit 1); HTML else.
    bool Markdown(Part part) const { return (m_markdown & (part < kHeader ? 1 : 2)) != 0; }

    std::uint8_t m_markdown;
    bool m_two_sections;
    bool m_columns;
    bool m_header;
    bool m_footer;
    // The page kind the header and footer serve: 1 first, 2 even, 3 odd.
    std::int32_t m_page_kind;
};

// The markup apart at its first three 0x00 bytes; the footer's part keeps the rest.
std::vector<std::string> SplitParts(const std::string& markup) {
    std::vector<std::string> parts(kParts);
    std::size_t start = 0;
    for (std::size_t i = 0; i < parts.size() && start <= markup.size(); ++i) {
        std::size_t end = markup.find('\0', start);
        if (end == std::string::npos || i + 1 == parts.size()) {
            end = markup.size();
        }
        parts[i] = markup.substr(start, end - start);
        start = end + 1;
    }
    return parts;
}

// Inserts `markup` into a paragraph of its own at the end of `section`, as a template's markup
// is inserted at its place in a run.
void InsertMarkup(Layout::SimpleFlowDocument& document, Layout::DocumentSection& section,
                  const std::string& markup, bool markdown) {
    Layout::SimpleParagraph* paragraph = section.InsertParagraph(
        document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
    Layout::SimpleTextRun* run = paragraph->AddTextRun(StringRef());
    run->SetFlags(Layout::SimpleTemplateNode::kTemplateInserted);
    Layout::RunInfoSink sink;
    Template::InsertMarkup(markup, markdown ? 2 : 1, document, {&section, paragraph, run}, &sink);
}

void Run(const std::uint8_t* data, std::size_t size) {
    const Shape shape(data[0]);
    const double width = 150 + 40 * (data[1] & 0x0F);
    const double height = 200 + 50 * (data[1] >> 4);
    const double margin = 6 * (data[2] % 13);
    const double text_size = 4 + data[3] % 28;
    const std::string markup(reinterpret_cast<const char*>(data + 4),
                             std::min(size - 4, kMaxMarkupBytes));
    const std::vector<std::string> parts = SplitParts(markup);

    Layout::SimpleFlowDocument document;
    document.GetFonts().SetPackedFontData(StringRef());
    document.GetFonts().SetBoxFontData(StringRef());
    Layout::iParagraphStyle& style = document.GetDefaultStyle();
    style.SetFontFace("Liberation Sans");
    style.SetFontSize(text_size);
    Layout::PaginationDescription& description = document.GetPaginationDescription();
    Layout::iSectionDescription& first = description.DefaultSectionDescription();
    first.SetPageSize(width, height);
    first.SetMargins(margin, margin, margin, margin);

    Layout::DocumentSection& section = document.GetCurrentSection();
    if (shape.m_columns) {
        section.AddPercentageColumn(50, true, 12);
        section.AddPercentageColumn(50, false, 0);
    }
    InsertMarkup(document, section, parts[kFirst], shape.Markdown(kFirst));
    if (shape.m_header) {
        InsertMarkup(document, *section.GetOrAddHeaderFooter(1, shape.m_page_kind), parts[kHeader],
                     shape.Markdown(kHeader));
    }
    if (shape.m_footer) {
        InsertMarkup(document, *section.GetOrAddHeaderFooter(2, shape.m_page_kind), parts[kFooter],
                     shape.Markdown(kFooter));
    }
    if (shape.m_two_sections) {
        Layout::DocumentSection& second = document.AddSection();
        // The second section turns the page: height and width swap.
        Layout::iSectionDescription& turned = description.SectionDescriptionFor(&second);
        turned.SetPageSize(height, width);
        turned.SetMargins(margin, margin, margin, margin);
        if (shape.m_columns) {
            second.AddPercentageColumn(30, false, 6);
            second.AddPercentageColumn(70, false, 0);
        }
        InsertMarkup(document, second, parts[kSecond], shape.Markdown(kSecond));
    }

    Fuzz::PaginateIntoPDF(document, static_cast<std::int32_t>(markup.size()) + kSparePages,
                          kMaxPages);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) {
        return 0;
    }
    Fuzz::StartLibraryOnce();
    try {
        Run(data, size);
    } catch (const Layout::LayoutAssertException&) {
        std::abort();
    } catch (const Common::Exception&) {
        // Markup errors, text that no face can show and the layout's other refusals.
    }
    return 0;
}
