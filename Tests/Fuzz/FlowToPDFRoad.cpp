/*
 * Drives a paginator over the caller's document, with a stream on a local PDF as its output, then
 * finishes the pagination and saves that PDF.
 */
#include "Tests/Fuzz/FlowToPDFRoad.h"

#include <cstdlib>
#include <memory>

#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Layout/FlowToPDFStream.h"
#include "PDF/PDFDoc.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Support/TestingFaceProvider.h"

namespace qel {
namespace Fuzz {

void PaginateIntoPDF(Layout::SimpleFlowDocument& document, std::int32_t bound,
                     std::int32_t max_pages) {
    // Built on the first call and shared by later ones.
    static const std::shared_ptr<TestSupport::TestingFaceProvider> faces =
        std::make_shared<TestSupport::TestingFaceProvider>();
    // The stream takes the addresses of this and the writer; declared earlier, both outlive it.
    PDF::PDFDoc pdf;
    PDF::ElementWriter unused;
    PDF::FlowToPDFStream stream(&pdf, &unused, 0, false);
    stream.AttachDocumentWriter();
    Layout::LayoutRunContext run;
    Layout::iFlowDocument& flow = document;
    const Layout::PaginationHandle pagination =
        flow.CreatePagination(document.GetPaginationDescription(), stream, run);
    pagination->AddFontProvider(faces);
    std::int32_t pages = 0;
    while (pagination->PaginateNextPage()) {
        ++pages;
        // Fires only when `max_pages` exceeds `bound`: with 5 and 24 the sixth page aborts, with
        // 50 and 24 the loop stops at 24.
        if (pages > bound) {
            std::abort();
        }
        if (pages >= max_pages) {
            break;
        }
    }
    // Also reached when the page cap cuts the loop short.
    pagination->Finish();
    SaveAndReopen(pdf.GetSDFDoc(), 0);
}

}  // namespace Fuzz
}  // namespace qel
