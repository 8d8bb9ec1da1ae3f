// Markdown to PDF: headings in styles of the document's own, a list, and "Page N of M" footers.
#include <cstdio>

#include "Common/Exception.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"
using namespace qel;
using namespace qel::Layout;
// Insert turns Markdown into content of a section or a footer, and main uses it for the body and
// the footers alike. main sets the heading style, fills the model, paginates it into the PDF and
// then saves.
const char* kMarkdown = "# Shopping\n\nWhat the week needs.\n\n## Fruit\n\n- Apples\n- Pears";
void Insert(SimpleFlowDocument& doc, DocumentSection& to, const char* markdown) {
    // The markup needs a place to go in, so a new paragraph with an empty run is added first, and
    // node, paragraph and run are handed over together as the position.
    auto* p = to.InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(), {});
    const int kind = int(Template::MarkupKind::kMarkdown);
    Template::InsertMarkup(markdown, kind, doc, {&to, p, p->AddTextRun(StringRef())}, nullptr);
}
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: markdown_to_pdf output.pdf\n");
        return 2;
    }
    Setup::StartLibrary();
    int status = 0;
    try {
        SimpleFlowDocument doc;  // Markup headings take its styles: "#" and "##" take "Heading1".
        auto* heading = doc.GetStyleManager().GetOrAddNamedParagraphStyle("Heading1").Resolve();
        // Both "Shopping" and "Fruit" come out at 20 points, since the two heading levels share
        // this style.
        heading->SetFontSize(20);
        Insert(doc, doc.GetCurrentSection(), kMarkdown);
        // Both slots get the same text: page 1 shows the odd footer, page 2 the even one.
        for (int page : {kEvenPagesSlot, kOddPagesSlot})  // The first page takes the odd one.
            Insert(doc, *doc.GetCurrentSection().GetOrAddHeaderFooter(kSectionFooter, page),
                   "Page {{PageNumber}} of {{NumberOfPages}}");
        PDF::PDFDoc pdf;
        PDF::FlowToPDFStream stream(&pdf, nullptr, 1, false);
        stream.AttachDocumentWriter();
        LayoutRunContext run;
        auto pagination = stream.CreatePagination(doc, doc.GetPaginationDescription(), run);
        while (pagination->PaginateNextPage())
            continue;
        // Finish comes after the last page and before the save.
        pagination->Finish();
        pdf.Save(UString(StringRef(argv[1])), 0, nullptr);
    } catch (const Common::Exception& error) {
        std::fprintf(stderr, "markdown_to_pdf: %s\n", error.GetMessage());
        // A library error gives exit code 1, wrong arguments 2; StopLibrary still runs after an
        // error caught here.
        status = 1;
    }
    Setup::StopLibrary();
    return status;
}
