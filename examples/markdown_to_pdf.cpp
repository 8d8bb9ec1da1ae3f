// Markdown to PDF: headings in heading styles of the document's own, a list, paragraphs.
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Template/MarkupWriter.h"
#include "Layout/FlowDocument/Template/SimpleTemplateNode.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"
using namespace qel;
using namespace qel::Layout;
const char* kMarkdown = "# Shopping\n\nWhat the week needs.\n\n## Fruit\n\n- Apples\n- Pears";
int main(int, char** argv) {
    Setup::StartLibrary();
    {
        SimpleFlowDocument doc;
        // Markup headings take the document's styles: "#" and "##" take "Heading1" here.
        auto* heading = doc.GetStyleManager().GetOrAddNamedParagraphStyle("Heading1").Resolve();
        heading->SetFontSize(20);
        heading->SetBold(true);
        heading->SetOutlineLevel(1);
        SimpleParagraph* paragraph = doc.AddParagraph();
        SimpleTextRun* at = paragraph->AddTextRun(StringRef());
        at->SetFlags(SimpleTemplateNode::kTemplateInserted);
        Template::InsertMarkup(kMarkdown, int(Template::MarkupKind::kMarkdown), doc,
                               {&doc.GetCurrentSection(), paragraph, at}, nullptr);
        PDF::PDFDoc pdf;
        PDF::FlowToPDFStream stream(&pdf, nullptr, 1, false);
        stream.AttachDocumentWriter();
        LayoutRunContext run;
        auto pagination = stream.CreatePagination(doc, doc.GetPaginationDescription(), run);
        while (pagination->PaginateNextPage())
            continue;
        pagination->Finish();
        pdf.Save(UString(StringRef(argv[1])), 0, nullptr);
    }
    Setup::StopLibrary();
}
