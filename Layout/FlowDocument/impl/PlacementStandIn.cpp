#include "Layout/FlowDocument/impl/PlacementStandIn.h"

#include "Layout/FlowDocument/impl/DocumentSection.h"
#include "Layout/FlowDocument/impl/SimpleSignal.h"

namespace qel {
namespace Layout {

MutableSignal::MutableSignal(const SimpleSignal& signal, std::int32_t kind,
                             const StyleHandle& style)
    : iMutableElement(&signal), m_kind(kind), m_style(style) {}

MutableSection::MutableSection(const DocumentSection& section,
                               const iSectionDescription& description)
    : iMutableElement(&section),
      m_page_break_type(section.GetPageBreakType()),
      m_header_footer_kind(section.GetHeaderFooterKind()),
      m_description(description) {}

std::int32_t MutableSection::GetNextPageNum(PlacementContext& context) const {
    return NextPageNumber(m_page_break_type, m_description.GetFirstPageNumber(),
                          context.GetPaginationOptions().m_page_parity, context.GetPagination());
}

template <typename T>
T* ObjectPoolManager::Keep(std::unique_ptr<T> element, iMutableElement* previous) {
    T* kept = element.get();
    if (previous != nullptr) {
        previous->SetSibling(kept);
    }
    m_elements.push_back(std::move(element));
    return kept;
}

NullElement* ObjectPoolManager::MakeNullElement(const iConstElement* source,
                                                iMutableElement* previous) {
    auto element = std::make_unique<NullElement>(source);
    element->SetSibling(source != nullptr ? source->Next() : nullptr);
    return Keep(std::move(element), previous);
}

MutableSignal* ObjectPoolManager::MakeSignal(const SimpleSignal& signal, std::int32_t kind,
                                             const StyleHandle& style, iMutableElement* previous) {
    return Keep(std::make_unique<MutableSignal>(signal, kind, style), previous);
}

MutableSection* ObjectPoolManager::MakeSection(const DocumentSection& section,
                                               const iSectionDescription& description,
                                               iMutableElement* previous) {
    return Keep(std::make_unique<MutableSection>(section, description), previous);
}

}  // namespace Layout
}  // namespace qel
