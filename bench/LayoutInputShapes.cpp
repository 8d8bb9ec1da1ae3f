// The time and peak memory of laying out hostile shapes of markup into a PDF: one long word, a
// paragraph of many line breaks, deeply nested lists and deeply nested bold, each at the size the
// command line asks. A plain program that prints its figures, so that growth shows here rather than
// in a timed test.
//
//   LayoutInputShapes SHAPE SIZE [output.pdf]
//
// SHAPE is word (SIZE characters), breaks (SIZE <br>), lists (SIZE nested <ul>) or bold (SIZE
// nested <b>). Prints the shape, its size, the pages made, the seconds and the peak resident
// memory in MiB.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Pagination.h"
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
    if (shape == "lists") {
        return Repeat("<ul><li>item", size) + Repeat("</li></ul>", size);
    }
    if (shape == "bold") {
        return "<p>" + Repeat("<b>", size) + "text" + Repeat("</b>", size) + "</p>";
    }
    return std::string();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s word|breaks|lists|bold SIZE [output.pdf]\n", argv[0]);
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
    {
        Layout::SimpleFlowDocument document;
        Layout::DocumentSection& section = document.GetCurrentSection();
        Layout::SimpleParagraph* paragraph = section.InsertParagraph(
            document.GetStyleManager().CreateParagraphStyle(), Layout::ChildPosition::AtEnd());
        Layout::SimpleTextRun* run = paragraph->AddTextRun(StringRef());
        run->SetFlags(Layout::SimpleTemplateNode::kTemplateInserted);
        Layout::RunInfoSink sink;
        Template::InsertMarkup(markup, 1, document, {&section, paragraph, run}, &sink);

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
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s %ld: %d pages, %.2f s, %.1f MiB peak\n", shape.c_str(), size, pages, seconds,
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    PDF::Terminate(0);
    return 0;
}
