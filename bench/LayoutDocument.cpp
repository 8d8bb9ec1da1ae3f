// The layout engine as a user drives it, for bench/run-bench.sh: an HTML file laid out to PDF
// through the markup input, or a document of about PAGES pages built through the model, saved to
// the output file. Prints the pages made; the script times the whole process.
//
//   LayoutDocument html INPUT.html OUTPUT.pdf
//   LayoutDocument model PAGES OUTPUT.pdf
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"

namespace {

using namespace qel;

// Paragraphs of the model document per page asked for, and their words: about a page in the
// default style.
constexpr int kParagraphsPerPage = 9;
constexpr int kParagraphWords = 63;

const char* const kWords[] = {"layout", "of",     "the",   "engine", "measured", "quietly",
                              "river",  "column", "and",   "margin", "lantern",  "harbour",
                              "a",      "to",     "paper", "word",   "northern", "thousand"};

// A paragraph of `words` words from the list, starting at `seed`.
std::string ModelText(int seed, int words) {
    std::string text;
    const int count = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));
    for (int i = 0; i < words; ++i) {
        text += kWords[(seed * 7 + i * 5 + i / count) % count];
        text += i + 1 < words ? " " : ".";
    }
    return text;
}

int LayOut(Layout::SimpleFlowDocument& document, const char* output) {
    PDF::PDFDoc pdf;
    PDF::FlowToPDFStream stream(&pdf, nullptr, 1, false);
    stream.AttachDocumentWriter();
    Layout::LayoutRunContext run;
    const Layout::PaginationHandle pagination =
        stream.CreatePagination(document, document.GetPaginationDescription(), run);
    if (!pagination) {
        std::fprintf(stderr, "the document gives no paginator\n");
        return -1;
    }
    int pages = 0;
    while (pagination->PaginateNextPage()) {
        ++pages;
    }
    pagination->Finish();
    pdf.Save(UString(StringRef(output)), 0, nullptr);
    return pages;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "html") != 0 && std::strcmp(argv[1], "model") != 0)) {
        std::fprintf(stderr, "usage: %s html INPUT.html OUTPUT.pdf | model PAGES OUTPUT.pdf\n",
                     argv[0]);
        return 2;
    }
    std::string markup;
    int paragraphs = 0;
    if (std::strcmp(argv[1], "html") == 0) {
        std::ifstream file(argv[2], std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        if (!file) {
            std::fprintf(stderr, "cannot read %s\n", argv[2]);
            return 1;
        }
        markup = bytes.str();
    } else {
        paragraphs = std::atoi(argv[2]) * kParagraphsPerPage;
        if (paragraphs <= 0) {
            std::fprintf(stderr, "PAGES must be a positive number\n");
            return 2;
        }
    }
    Setup::StartLibrary();
    int pages = 0;
    {
        Layout::SimpleFlowDocument document;
        if (!markup.empty()) {
            Layout::SimpleParagraph* paragraph = document.AddParagraph();
            Layout::SimpleTextRun* at = paragraph->AddTextRun(StringRef());
            at->SetFlags(Layout::SimpleTemplateNode::kTemplateInserted);
            Template::InsertMarkup(markup, static_cast<std::int32_t>(Template::MarkupKind::kHTML),
                                   document, {&document.GetCurrentSection(), paragraph, at},
                                   nullptr);
        }
        for (int i = 0; i < paragraphs; ++i) {
            Layout::SimpleParagraph* paragraph = document.AddParagraph();
            paragraph->AddTextRun(ModelText(i, kParagraphWords));
        }
        pages = LayOut(document, argv[3]);
    }
    Setup::StopLibrary();
    if (pages < 0) {
        return 1;
    }
    std::printf("%d pages\n", pages);
    return 0;
}
