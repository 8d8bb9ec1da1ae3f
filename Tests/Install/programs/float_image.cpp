// An image in a float: a flow document whose paragraph holds a floating box with a PNG image
// that the program reads, laid out into a PDF.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "Common/Exception.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleImage.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "Setup/Start.h"
using namespace qel;
using namespace qel::Layout;

// Returns 2 for a wrong call, 1 when the picture cannot be read or the library raises, and 0
// otherwise.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: float_image picture.png output.pdf\n");
        return 2;
    }
    std::ifstream file(argv[1], std::ios::binary);
    // A file that did not open yields no characters, so the one test for empty bytes covers a
    // missing file as well as an empty one.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file),
                                  std::istreambuf_iterator<char>()};
    if (bytes.empty()) {
        std::fprintf(stderr, "float_image: cannot read %s\n", argv[1]);
        return 1;
    }
    // Started after the checks above, so their early returns have nothing to stop.
    Setup::StartLibrary();
    int status = 0;
    try {
        // The documents live inside the try block and are destroyed before StopLibrary, also when
        // an exception is raised.
        SimpleFlowDocument doc;
        auto* paragraph = doc.GetCurrentSection().InsertParagraph(
            doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
        paragraph->AddTextRun("Text beside a floating picture.");
        SimpleFloatingBox* box = SimpleFloatingBox::Create(*paragraph, ChildPosition::AtEnd());
        SimpleImage* image = box->AddImage(ChildPosition::AtEnd());
        image->SetData(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        image->SetWidth(72);
        image->SetHeight(72);
        // Declared before the stream, which is given its address, and therefore destroyed after
        // it.
        PDF::PDFDoc pdf;
        PDF::FlowToPDFStream stream(&pdf, nullptr, 1, false);
        stream.AttachDocumentWriter();
        LayoutRunContext run;
        auto pagination = stream.CreatePagination(doc, doc.GetPaginationDescription(), run);
        // The call in the condition does the work: it runs until it returns false, and then the
        // layout is finished before the save.
        while (pagination->PaginateNextPage())
            continue;
        pagination->Finish();
        pdf.Save(UString(StringRef(argv[2])), 0, nullptr);
    } catch (const Common::Exception& error) {
        std::fprintf(stderr, "float_image: %s\n", error.GetMessage());
        status = 1;
    }
    // Reached on success and after an exception alike, because the handler sets the status instead
    // of returning.
    Setup::StopLibrary();
    return status;
}
