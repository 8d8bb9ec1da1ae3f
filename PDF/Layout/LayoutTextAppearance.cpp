// The layout of a flow document onto an annotation appearance.
#include "PDF/Layout/LayoutTextAppearance.h"

#include <memory>

#include "Layout/FlowDocument/PaginationDescription.h"
#include "Layout/FlowDocument/SectionDescription.h"
#include "PDF/Layout/FlowLayoutStandIn.h"
#include "PDF/Layout/FlowToPDFStream.h"

namespace qel {
namespace PDF {

namespace {

// Releases an owned pagination, also when the layout raises.
struct PaginationRelease {
    Layout::PaginationRef m_ref;
    ~PaginationRelease() {
        if (m_ref.m_owned) {
            delete m_ref.m_pagination;
        }
    }
};

}  // namespace

void LayoutTextAppearance(PDFDoc* doc, Layout::iFlowDocument* flow, ElementWriter* writer,
                          const double* width, const double* height) {
    FlowToPDFStream stream(doc, writer, 1, true);
    Layout::SimpleSectionDescription section;
    section.SetPageHeight(*height);
    section.SetPageWidth(*width);
    Layout::PaginationDescription pagination;
    pagination.SetDefaultSectionDescription(section);
    Layout::LayoutRunContext run;
    PaginationRelease release{flow->CreatePagination(pagination, stream, run)};
    if (release.m_ref.m_pagination == nullptr) {
        return;
    }
    release.m_ref.m_pagination->InstallDefaultFontProviders();
    release.m_ref.m_pagination->PaginateNextPage();
    // Appearance mode: the page is always ended here, and the caller's writer stays open.
    stream.EndPage();
}

}  // namespace PDF
}  // namespace qel
