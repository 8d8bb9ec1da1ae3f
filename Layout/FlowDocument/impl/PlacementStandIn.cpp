/*
 * Builds a layout-time section from a document section and lets placement step over it. The
 * constructor copies the description and the break kind, and page-number queries read these
 * copies. The document section itself is only pointed to and must outlive the element. The parity
 * option and the running page state come from the context given to each query.
 */
#include "Layout/FlowDocument/impl/PlacementStandIn.h"

#include "Layout/FlowDocument/impl/DocumentSection.h"
#include "Layout/FlowDocument/impl/PaginationState.h"
#include "Layout/FlowDocument/impl/PlacementContext.h"
#include "Layout/FlowDocument/impl/ResultBox.h"
#include "Layout/FlowDocument/impl/SectionColumns.h"
#include "Layout/FlowDocument/impl/SimplePaginationOptions.h"

namespace qel {
namespace Layout {

namespace {

ResultBox& PassOver(iMutableElement& element, ResultBox& box) {
    box.m_last_element = &element;
    // Assigned rather than added, so flags set on the box earlier are replaced.
    box.m_flags = ResultBox::kPassedOver;
    box.m_next_element = element.Next();
    return box;
}

}  // namespace

MutableSection::MutableSection(ObjectPool& pool, PlacementContext& context,
                               const DocumentSection& section,
                               const iSectionDescription& description, iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_section(&section),
      m_page_break_type(section.GetPageBreakType()),
      m_header_footer_kind(section.GetHeaderFooterKind()),
      m_description(description) {
    BuildColumns(m_description, section.GetColumns(), m_columns);
}

iMutableElement* MutableSection::Clone(PlacementContext& context, iMutableElement* previous) {
    // The clone takes over this element's description but reads the break kind, header/footer kind
    // and columns from the section again, and its count of produced pages starts at 0.
    return context.GetPools().Make<MutableSection>(context, *m_section, m_description, previous);
}

ResultBox& MutableSection::PlaceContentImpl(PlacementContext&, ResultBox& box) {
    return PassOver(*this, box);
}

std::int32_t MutableSection::GetNextPageNum(PlacementContext& context) const {
    return NextPageNumber(m_page_break_type, m_description.GetFirstPageNumber(),
                          context.GetPaginationOptions().m_page_parity, context.GetPagination());
}

}  // namespace Layout
}  // namespace qel
