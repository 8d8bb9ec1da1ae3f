// Stand-in for the layout-time side of placement: the layout-time element, the null element of
// skipped content, the layout-time signal and section, the element pools and the placement
// context that the document model reads.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Layout/FlowDocument/SectionDescription.h"
#include "Layout/FlowDocument/impl/Element.h"
#include "Layout/FlowDocument/impl/PaginationStandIn.h"
#include "Layout/FlowDocument/impl/StyleManager.h"

namespace qel {
namespace Layout {

class DocumentSection;
class SimpleSignal;

// A layout-time element: made over a document element, linked to the one that follows it.
class iMutableElement : public iConstElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeBit::kConstElement | TypeBit::kMutableElement;

    explicit iMutableElement(const iConstElement* source) : m_source(source) {}

    const iConstElement* Next() const override { return m_next; }
    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    iMutableElement* AsMutable(iMutableElement*, PlacementContext*) override { return this; }
    iMutableElement* TryMutable() override { return this; }
    void SerializeProperties(iTreeSerializer&, std::uint32_t) const override {}

    const iConstElement* GetSource() const { return m_source; }
    void SetSibling(const iConstElement* next) { m_next = next; }

private:
    const iConstElement* m_source;
    const iConstElement* m_next = nullptr;
};

// What stands in the layout for a skipped element; its mask is its own bit alone.
class NullElement final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kNullElement;
    using iMutableElement::iMutableElement;
    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsLineNeutral() const override { return true; }
};

// The layout-time signal: the kind and a counted copy of the signal's style.
class MutableSignal final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableSignal;
    MutableSignal(const SimpleSignal& signal, std::int32_t kind, const StyleHandle& style);
    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    bool IsCarriageReturn() const override { return m_kind == 5; }
    std::int32_t GetKind() const { return m_kind; }
    const StyleHandle& GetStyleHandle() const { return m_style; }

private:
    std::int32_t m_kind;
    StyleHandle m_style;
};

class PlacementContext;

// The layout-time section: a copy of its section's page-break kind and header/footer kind and
// of its section description.
class MutableSection final : public iMutableElement {
public:
    static constexpr std::uint64_t kTypeMask = TypeMasks::kMutableSection;
    MutableSection(const DocumentSection& section, const iSectionDescription& description);
    std::uint64_t GetTypeMask() const override { return kTypeMask; }
    std::int32_t GetPageBreakType() const { return m_page_break_type; }
    std::int32_t GetHeaderFooterKind() const { return m_header_footer_kind; }
    const SimpleSectionDescription& GetDescription() const { return m_description; }
    // The number of the section's first page in the context's pagination (see NextPageNumber).
    std::int32_t GetNextPageNum(PlacementContext& context) const;
    // The pages the section has produced so far; pagination counts each.
    std::int32_t GetPagesProduced() const { return m_pages_produced; }
    void CountProducedPage() { ++m_pages_produced; }

private:
    std::int32_t m_page_break_type;
    std::int32_t m_header_footer_kind;
    SimpleSectionDescription m_description;
    std::int32_t m_pages_produced = 0;
};

// The pools of layout-time elements, owning what they give.
class ObjectPoolManager {
public:
    // A null element for `source`, linked after `previous` and to the source's next sibling.
    NullElement* MakeNullElement(const iConstElement* source, iMutableElement* previous);
    MutableSignal* MakeSignal(const SimpleSignal& signal, std::int32_t kind,
                              const StyleHandle& style, iMutableElement* previous);
    MutableSection* MakeSection(const DocumentSection& section,
                                const iSectionDescription& description, iMutableElement* previous);
    // The number of layout-time elements the pools hold.
    std::int32_t CountPooledObjects() const { return static_cast<std::int32_t>(m_elements.size()); }

private:
    template <typename T>
    T* Keep(std::unique_ptr<T> element, iMutableElement* previous);

    std::vector<std::unique_ptr<iMutableElement>> m_elements;
};

// The outcome of placing content that placement callbacks set: its status.
struct PlacementResult {
    std::int32_t m_status = 0;
};

// What a placement knows that the document model reads: its two option bytes, the writing
// direction of the current line, the pools, the pagination state and options.
class PlacementContext {
public:
    PlacementContext(PaginationState& pagination, const SimplePaginationOptions& options)
        : m_pagination(&pagination), m_options(&options) {}

    std::uint8_t m_option_bytes[2] = {0, 0};
    std::uint8_t m_line_direction = 2;
    // The footnotes whose content has started on the page, and the number of the last.
    std::int32_t m_started_footnotes = 0;
    std::int32_t m_current_footnote = 0;

    ObjectPoolManager& GetPools() { return m_pools; }
    PaginationState& GetPagination() { return *m_pagination; }
    const SimplePaginationOptions& GetPaginationOptions() const { return *m_options; }

private:
    ObjectPoolManager m_pools;
    PaginationState* m_pagination;
    const SimplePaginationOptions* m_options;
};

}  // namespace Layout
}  // namespace qel
