// Stand-in for the layout-time section: a pooled layout-time element that keeps what the
// document model reads of it; placing it passes it over.
#pragma once

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/impl/MutableElement.h"
#include "Layout/FlowDocument/impl/ObjectPools.h"
#include "Layout/FlowDocument/impl/SectionRecords.h"

namespace qel {
namespace Layout {

class DocumentSection;

// The layout-time section: a copy of its section's page-break kind and header/footer kind and
// of its section description, and the columns built from the columns its section asks for.
class MutableSection final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableSection;
    static constexpr std::int32_t kPoolPosition = eSectionPool;

    MutableSection(ObjectPool& pool, PlacementContext& context, const DocumentSection& section,
                   const iSectionDescription& description, iConstElement* previous = nullptr);
    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    const iConstElement* FirstChild() const override { return nullptr; }
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override;
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override;
    const DocumentSection& GetSection() const { return *m_section; }
    std::int32_t GetPageBreakType() const { return m_page_break_type; }
    std::int32_t GetHeaderFooterKind() const { return m_header_footer_kind; }
    const SimpleSectionDescription& GetDescription() const { return m_description; }
    const std::vector<Column>& GetColumns() const { return m_columns; }
    // The number of the section's first page in the context's pagination (see NextPageNumber).
    std::int32_t GetNextPageNum(PlacementContext& context) const;
    // The pages the section has produced so far; pagination counts each.
    std::int32_t GetPagesProduced() const { return m_pages_produced; }
    void CountProducedPage() { ++m_pages_produced; }

private:
    const DocumentSection* m_section;
    std::int32_t m_page_break_type;
    std::int32_t m_header_footer_kind;
    SimpleSectionDescription m_description;
    std::vector<Column> m_columns;
    std::int32_t m_pages_produced = 0;
};

}  // namespace Layout
}  // namespace qel
