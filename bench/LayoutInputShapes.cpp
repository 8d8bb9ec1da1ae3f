// The time and peak memory of laying out hostile shapes of markup into a PDF: one long word, a
// paragraph of many line breaks, deeply nested lists and deeply nested bold, each at the size the
// command line asks. A plain program that prints its figures, so that growth shows here rather than
// in a timed test.
//
//   LayoutInputShapes SHAPE SIZE [output.pdf]
//
// SHAPE is word (SIZE characters), breaks (SIZE <br>), symbol-breaks (SIZE <br>, each after a
// character that the text's font lacks), lists (SIZE nested <ul>) or bold (SIZE
// nested <b>) of markup, links (a paragraph of SIZE links, each a link annotation with its entry
// in the structure's parent tree), text (SIZE paragraphs of ordinary text, the measure of what a
// page costs), or the rich text of a free-text annotation: rc-nested (SIZE nested
// <span>) or rc-breaks (SIZE line breaks that the plain contents give the rich text). Prints the
// shape, its size, the pages made, the seconds and the peak resident memory in MiB, with the peak
// once the input's document is made beside it: what the layout adds is the difference.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/RC/RC2Flow.h"
#include "Layout/FlowDocument/RunInfoSink.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "PDF/Runtime/Initialize.h"

namespace {

using namespace qel;

std::string Repeat(const char* piece, long count) {
    std::string text;
    text.reserve(std::strlen(piece) * static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) {
        text += piece;
    }
    return text;
}

// The markup of a shape at a size, or empty for a shape that is not known.
std::string MakeMarkup(const std::string& shape, long size) {
    if (shape == "word") {
        return "<p>" + std::string(static_cast<std::size_t>(size), 'x') + "</p>";
    }
    if (shape == "breaks") {
        return "<p>" + Repeat("line<br>", size) + "end</p>";
    }
    if (shape == "symbol-breaks") {
        return "<p>" + Repeat("line \u2603<br>", size) + "end</p>";
    }
    if (shape == "lists") {
        return Repeat("<ul><li>item", size) + Repeat("</li></ul>", size);
    }
    if (shape == "bold") {
        return "<p>" + Repeat("<b>", size) + "text" + Repeat("</b>", size) + "</p>";
    }
    if (shape == "links") {
        return "<p>" + Repeat("<a href=\"https://example.org/\">link</a> ", size) + "</p>";
    }
    if (shape == "text") {
        return Repeat(
            "<p>The quick brown fox jumps over the lazy dog, and the dog sleeps on in the "
            "warm sun of the afternoon while the fox runs off into the woods.</p>",
            size);
    }
    if (shape == "rc-nested") {
        return "<body><p>" + Repeat("<span style='font-weight:bold'>", size) + "text" +
               Repeat("</span>", size) + "</p></body>";
    }
    if (shape == "rc-breaks") {
        return "<body><p>" + Repeat("line", size) + "</p></body>";
    }
    return std::string();
}

// The peak resident memory of the process so far, in MiB.
double PeakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The document of the shape's input: the markup inserted into a paragraph of `own`, or the
// document the rich-text converter builds.
Layout::SimpleFlowDocument& MakeDocument(const std::string& shape, long size,
                                         const std::string& input, Layout::SimpleFlowDocument& own,
                                         std::unique_ptr<Layout::RC2Flow>& rich_text) {
    if (shape.compare(0, 3, "rc-") == 0) {
        Layout::RichTextDefaults defaults;
        if (shape == "rc-breaks") {
            defaults.m_contents = Repeat("line\n", size);
        }
        rich_text = std::make_unique<Layout::RC2Flow>(StringRef(input), defaults);
        return rich_text->GetFlowDocument();
    }
    Layout::DocumentSection& section = own.GetCurrentSection();
    Layout::SimpleParagraph* paragraph = section.InsertParagraph(
        own.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
    Layout::SimpleTextRun* run = paragraph->AddTextRun(StringRef());
    run->SetFlags(Layout::SimpleTemplateNode::kTemplateInserted);
    Layout::RunInfoSink sink;
    Template::InsertMarkup(input, 1, own, {&section, paragraph, run}, &sink);
    return own;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(
            stderr,
            "usage: %s word|breaks|symbol-breaks|lists|bold|links|text|rc-nested|rc-breaks SIZE "
            "[output.pdf]\n",
            argv[0]);
        return 2;
    }
    const std::string shape = argv[1];
    const long size = std::strtol(argv[2], nullptr, 10);
    const std::string markup = MakeMarkup(shape, size);
    if (markup.empty() || size <= 0) {
        std::fprintf(stderr, "unknown shape or size\n");
        return 2;
    }
    PDF::Initialize(PDF::FontConfigStart::kOnFirstUse);
    const auto start = std::chrono::steady_clock::now();
    std::int32_t pages = 0;
    double document_peak = 0;
    {
        Layout::SimpleFlowDocument own;
        std::unique_ptr<Layout::RC2Flow> rich_text;
        Layout::SimpleFlowDocument& document = MakeDocument(shape, size, markup, own, rich_text);
        document_peak = PeakMiB();

        PDF::PDFDoc pdf;
        PDF::ElementWriter unused;
        PDF::FlowToPDFStream stream(&pdf, &unused, 0, false);
        stream.AttachDocumentWriter();
        Layout::LayoutRunContext context;
        const Layout::PaginationHandle pagination =
            stream.CreatePagination(document, document.GetPaginationDescription(), context);
        if (!pagination) {
            std::fprintf(stderr, "the document gives no paginator\n");
            return 1;
        }
        while (pagination->PaginateNextPage()) {
            ++pages;
        }
        pagination->Finish();
        if (argc > 3) {
            pdf.Save(UString(argv[3], static_cast<std::int32_t>(std::strlen(argv[3])), e_utf8_text),
                     0, nullptr);
        }
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s %ld: %d pages, %.2f s, %.1f MiB peak (%.1f MiB with the document made)\n",
                shape.c_str(), size, pages, seconds, PeakMiB(), document_peak);
    PDF::Terminate(0);
    return 0;
}
