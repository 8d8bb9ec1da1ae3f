// A flow document built through the model: paragraphs in two fonts and a table over two pages.
#include <cstdio>

#include "Common/Exception.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"
using namespace qel;
using namespace qel::Layout;
// Say puts one paragraph at the end of the content node it is given, so main uses it for the
// section and for table cells alike. main fills the document model first, then paginates it into
// the PDF through a stream, and saves once the pagination is finished.
void Say(iContentNode& to, SimpleFlowDocument& doc, const char* font, const std::string& text) {
    // Each call makes a style of its own from doc's style manager, so the font set below stays
    // with this one paragraph.
    auto* p =
        to.InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    p->GetStyle().SetFontFace(font);
    p->AddTextRun(text);
}
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: flow_document output.pdf\n");
        return 2;
    }
    Setup::StartLibrary();
    int status = 0;
    try {
        SimpleFlowDocument doc;
        Say(doc.GetCurrentSection(), doc, "DejaVu Serif", "A serif paragraph above the table.");
        auto* table = doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
        // Each of the 60 rows gets one cell 150 points wide, labelled from "Row 1" to "Row 60".
        for (int r = 1; r <= 60; ++r)
            Say(*table->AddRow(ChildPosition::AtEnd())->AddCell({kWidthPoints, 150}), doc,
                "DejaVu Sans", "Row " + std::to_string(r));
        PDF::PDFDoc pdf;
        // The stream is given the address of pdf, so pdf is declared first and outlives it.
        PDF::FlowToPDFStream stream(&pdf, nullptr, 1, false);
        stream.AttachDocumentWriter();
        LayoutRunContext run;
        auto pagination = stream.CreatePagination(doc, doc.GetPaginationDescription(), run);
        // The call in the condition does the work, one page a turn, until it returns false.
        while (pagination->PaginateNextPage())
            continue;
        pagination->Finish();
        pdf.Save(UString(StringRef(argv[1])), 0, nullptr);
    } catch (const Common::Exception& error) {
        std::fprintf(stderr, "flow_document: %s\n", error.GetMessage());
        status = 1;
    }
    Setup::StopLibrary();
    return status;
}
