// The layout of a flow document onto an annotation appearance.
#include "PDF/Layout/LayoutTextAppearance.h"

#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Pagination.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "PDF/Layout/FlowToPDFStream.h"

namespace qel {
namespace PDF {

void LayoutTextAppearance(PDFDoc* doc, Layout::iFlowDocument* flow, ElementWriter* writer,
                          const double* width, const double* height, double* first_line_height) {
    FlowToPDFStream stream(doc, writer, 1, true);
    Layout::SimpleSectionDescription section;
    section.SetPageHeight(*height);
    section.SetPageWidth(*width);
    Layout::PaginationDescription pagination_description;
    pagination_description.SetDefaultSectionDescription(section);
    Layout::LayoutRunContext run;
    const Layout::PaginationHandle pagination =
        stream.CreatePagination(*flow, pagination_description, run);
    if (!pagination) {
        return;
    }
    pagination->PaginateNextPage();
    if (first_line_height != nullptr) {
        *first_line_height = stream.GetFirstLineHeight();
    }
    // Appearance mode: the page is always ended here, and the caller's writer stays open.
    stream.EndPage();
}

}  // namespace PDF
}  // namespace qel
