#include "Layout/FlowDocument/impl/SectionHeadersFooters.h"

#include <algorithm>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/PaginationDescription.h"
#include "Layout/FlowDocument/impl/BoxBorder.h"
#include "Layout/FlowDocument/impl/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/impl/DocumentSection.h"
#include "Layout/FlowDocument/impl/FloatManager.h"
#include "Layout/FlowDocument/impl/MutableSection.h"
#include "Layout/FlowDocument/impl/PaginationContext.h"
#include "Layout/FlowDocument/impl/PlacementContext.h"
#include "Layout/FlowDocument/impl/ResultBox.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"

namespace qel {
namespace Layout {

namespace {

// Roles of header and footer sections, and the axis state bits their placement sets.
constexpr std::int32_t kHeader = 1;
constexpr std::int32_t kFooter = 2;
constexpr std::uint32_t kHeaderArea = 0x8400;
constexpr std::uint32_t kFooterArea = 0x400;
// The measuring value of a border drawn once per pagination.
constexpr std::int32_t kOncePerPagination = 3;

const DocumentSection* ForPage(const DocumentSection& section, PlacementContext& context,
                               std::int32_t role, std::int32_t page_number, bool first_page) {
    const bool emulated = context.GetPaginationContext().GetDocument().GetLayoutMode() == 2;
    const bool want_first = emulated ? page_number == 1 : first_page;
    const DocumentSection* found = want_first ? section.GetHeaderFooter(role, 1) : nullptr;
    if (found == nullptr) {
        found = section.GetHeaderFooter(role, page_number % 2 != 0 ? 3 : 2);
    }
    return found;
}

// Whether a header or footer node is placed at all.
bool Placeable(const DocumentSection* node, const PlacementContext& context) {
    return node != nullptr && node->FirstChild() != nullptr && !node->IsSkipped(&context);
}

// A header or footer placed on the page: its layout-time section, placed into a box that writes
// onto the page.
struct PlacedArea {
    MutableSection* m_section = nullptr;
    // The height of its content.
    std::int32_t m_height = 0;
};

// Places the layout-time form of `node` onto `page`, retried while its floats ask for it (at
// most kMaxHeaderFooterPasses times), and moved down by `shift` once its height is known
// (`shift` gives the move from the height). The box's content goes to the page when it ends.
template <class tShift>
PlacedArea PlaceArea(const DocumentSection& node, PlacementContext& context, iContentHandler& page,
                     std::uint32_t bits, bool& retry, std::int32_t reserve, std::int32_t top_offset,
                     tShift shift) {
    PaginationContext& pc = context.GetPaginationContext();
    FloatManager& floats = pc.GetPageLayoutContext();
    PlacedArea placed;
    for (std::int32_t pass = 0; pass < kMaxHeaderFooterPasses; ++pass) {
        retry = false;
        PlacementContext area(context);
        ++area.m_depth;
        area.m_axis_state[0] |= bits;
        area.m_axis_state[1] |= bits;
        iMutableElement* made = const_cast<DocumentSection&>(node).AsMutable(nullptr, &area);
        placed.m_section = made != nullptr ? made->As<MutableSection>() : nullptr;
        if (placed.m_section == nullptr) {
            return placed;
        }
        placed.m_section->m_header_reserve = reserve;
        placed.m_section->m_top_offset = top_offset;
        ResultBox box(pc.GetOutputHead(), &page);
        placed.m_section->PlaceSection(area, box);
        placed.m_height = std::max(0, placed.m_section->m_start_offset);
        if (!retry || pass + 1 == kMaxHeaderFooterPasses) {
            box.SetPreMove(0, shift(placed.m_height));
            box.FinalizeContent(false);
            return placed;
        }
        box.DiscardContentBlock();
        // Each attempt starts from a clean float state.
        floats.BeginPage(floats.m_page_width, floats.m_page_height);
    }
    return placed;
}

// The page kinds that a reference rectangle of a page area of `value` reads, across and down.
struct AreaKinds {
    std::int32_t m_across = 0;
    std::int32_t m_down = 0;
};

AreaKinds KindsOfArea(std::int32_t value) {
    switch (value) {
        case 1:
            return {2, 2};
        case 2:
            return {3, 3};
        case 3:
            return {4, 4};
        case 4:
            return {5, 5};
        case 5:
        case 6:
            return {6, 6};
        case 7:
            return {7, 7};
        case 8:
            return {11, 13};
        case 9:
            return {12, 14};
        case 10:
            return {9, 9};
        case 11:
            return {10, 10};
        case 12:
            return {15, 15};
        case 13:
            return {16, 16};
        default:
            return {};
    }
}

}  // namespace

const DocumentSection* HeaderForPage(const DocumentSection& section, PlacementContext& context,
                                     std::int32_t page_number, bool first_page) {
    return ForPage(section, context, kHeader, page_number, first_page);
}

const DocumentSection* FooterForPage(const DocumentSection& section, PlacementContext& context,
                                     std::int32_t page_number, bool first_page) {
    return ForPage(section, context, kFooter, page_number, first_page);
}

void PlaceHeaderAndFooter(MutableSection& section, PlacementContext& context,
                          iContentHandler& page) {
    PaginationContext& pc = context.GetPaginationContext();
    SectionPageState& state = pc.m_section_page;
    const SimpleSectionDescription& description = section.GetDescription();
    const std::int32_t top_margin = RoundUnits(description.GetTopMargin() * 40);
    const std::int32_t bottom_margin = RoundUnits(description.GetBottomMargin() * 40);
    section.m_header_extent = 0;
    section.m_header_reserve = 0;
    section.m_footer_extent = 0;
    section.m_header_top = top_margin;
    section.m_footer_bottom = bottom_margin;
    state.m_footer_position = 0;
    state.m_footer_top = 0;
    state.m_area_position = 0;

    const std::int32_t index = section.m_pages_placed - (section.m_page_count_offset ? 1 : 0);
    const DocumentSection& node = section.GetSection();
    const DocumentSection* header =
        HeaderForPage(node, context, section.CurrentPageNumber(), index == 0);
    const DocumentSection* footer =
        FooterForPage(node, context, section.CurrentPageNumber(), index == 0);
    const iPaginationDescription& pagination = pc.GetDocument().GetPaginationDescription();
    // The floats of the header and of the footer, each placed from a clean float state and
    // merged into the page's at the end.
    FloatManager& floats = pc.GetPageLayoutContext();
    FloatStateSnapshot header_floats;
    FloatStateSnapshot footer_floats;
    bool header_placed = false;
    bool footer_placed = false;
    const std::int32_t page_height = RoundUnits(description.GetPageHeight() * 40);

    if (Placeable(header, context)) {
        const SimpleSectionDescription own =
            EffectiveSectionDescription(pagination, header, description);
        const double body_height = description.GetPageHeight() - description.GetTopMargin() -
                                   description.GetBottomMargin();
        if (pc.GetDocument().GetLayoutMode() == 2 || body_height > own.GetTopMargin()) {
            const std::int32_t header_top = RoundUnits(own.GetTopMargin() * 40);
            section.m_header_top = header_top;
            // The header section's body starts at the section's top margin; its box moves it
            // back up by the room above, so that it starts at its own top margin.
            const std::int32_t room = std::max(0, top_margin - header_top);
            state.m_header_room = room;
            const PlacedArea placed =
                PlaceArea(*header, context, page, kHeaderArea, state.m_header_retry, 0,
                          top_margin - header_top, [room](std::int32_t) { return -room; });
            const bool free = own.GetFlag() != 0;
            const std::int32_t used = placed.m_height - room;
            section.m_header_extent = free ? 0 : std::max(0, used);
            floats.SaveFloatState(header_floats);
            floats.BeginPage(floats.m_page_width, floats.m_page_height);
            header_placed = true;
        }
    }
    if (Placeable(footer, context)) {
        const SimpleSectionDescription own =
            EffectiveSectionDescription(pagination, footer, description);
        const std::int32_t footer_bottom = RoundUnits(own.GetBottomMargin() * 40);
        section.m_footer_bottom = footer_bottom;
        // The footer section's body starts at its top margin; its box moves it down so that it
        // ends at its own bottom margin.
        const std::int32_t own_top = RoundUnits(own.GetTopMargin() * 40);
        const PlacedArea placed = PlaceArea(
            *footer, context, page, kFooterArea, state.m_footer_retry, 0, 0,
            [&](std::int32_t height) { return page_height - footer_bottom - height - own_top; });
        state.m_footer_top = page_height - footer_bottom - placed.m_height;
        const bool free = own.GetFlag() != 0;
        section.m_footer_extent =
            free ? 0 : std::max(0, footer_bottom + placed.m_height - bottom_margin);
        floats.SaveFloatState(footer_floats);
        floats.BeginPage(floats.m_page_width, floats.m_page_height);
        footer_placed = true;
    }
    if (header_placed || footer_placed) {
        floats.RestoreFloatState(header_placed ? &header_floats : nullptr,
                                 footer_placed ? &footer_floats : nullptr);
        if ((floats.m_flags & FloatManager::kMergedHeaderFooter) != 0) {
            floats.RebuildForPage();
        }
    }
}

bool ShowsPageBorder(const MutableSection& section, PlacementContext& context) {
    const DocumentSection& node = section.GetSection();
    if (node.GetBorders() == nullptr) {
        return false;
    }
    if (node.GetBorderArea() == kOncePerPagination &&
        context.GetPaginationContext().m_section_page.m_page_border_drawn) {
        return false;
    }
    switch (node.GetBorderRule()) {
        case 1:
            return section.CurrentPageIndex() == 1;
        case 2:
            return section.CurrentPageIndex() != 1;
        case 3:
            return true;
        default:
            return false;
    }
}

bool InsertPageBorder(const MutableSection& section, PlacementContext& context,
                      iContentHandler& page) {
    PaginationContext& pc = context.GetPaginationContext();
    const DocumentSection& node = section.GetSection();
    const iBoxBorder* border = node.GetBorders();
    const AreaKinds kinds = KindsOfArea(node.GetBorderArea());
    if (border != nullptr && kinds.m_across != 0) {
        const IntBox& across = pc.RefPosition(kinds.m_across);
        const IntBox& down = pc.RefPosition(kinds.m_down);
        const PaddingX4 padding(-across.x, -down.y, across.x + across.width, down.y + down.height);
        DrawBoxBorder(*border, padding, page, page);
    }
    if (node.GetBorderArea() == kOncePerPagination) {
        pc.m_section_page.m_page_border_drawn = true;
    }
    return true;
}

}  // namespace Layout
}  // namespace qel
