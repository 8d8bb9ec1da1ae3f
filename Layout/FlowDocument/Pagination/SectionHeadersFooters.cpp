#include "Layout/FlowDocument/Pagination/Private/SectionHeadersFooters.h"

#include <algorithm>
#include <optional>

#include "Common/AppendToStream.h"
#include "Common/BufferStream.h"
#include "Common/StdStringStream.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Floats/Private/PageAreaAttempts.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/PaginationDescription.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PageAreaPlacer.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"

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
// The float layer of page borders, above every other float.
constexpr double kPageBorderLayer = 4294967295.0;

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

constexpr const char* kFile = "Layout/FlowDocument/impl/SectionHeadersFooters";

// The placement bit that marks a header area among the area bits.
constexpr std::uint32_t kHeaderBit = 0x8000;
// From this compatibility level a footer whose page was retried for floats is placed again.
constexpr double kFooterRetryLevel = 15;

// What the header and footer placements of one page record: the room the footer took and the
// room the header needed (0: none yet), and whether the area must be placed again.
struct AreaRecords {
    std::int32_t m_footer_room = 0;
    std::int32_t m_header_need = 0;
    bool m_header_retry = false;
    bool m_footer_retry = false;
};

// A header or footer placed on the page: its layout-time section, placed into a box that writes
// onto the page.
struct PlacedArea {
    MutableSection* m_section = nullptr;
    // The height of its content.
    std::int32_t m_height = 0;
    // How far the floats it placed reach up and down on the page (page units from the page's
    // top), when it placed any.
    bool m_has_floats = false;
    std::int32_t m_float_top = 0;
    std::int32_t m_float_bottom = 0;
    // The area's floats changed the float layout of its margin while it was placed.
    bool m_changed = false;
};

MutableSection* CloneSection(MutableSection& section, PlacementContext& context) {
    iMutableElement* copy = section.CloneMutablePart(context);
    return copy != nullptr ? copy->As<MutableSection>() : nullptr;
}

// Places the layout-time form of `node` onto `page` in attempts repeated while its floats change
// the float layout (at most kMaxAreaAttempts), each from a copy of the section as the attempt
// found it, its content inside the structure tag `tag`. `finish` decides from the placed area
// whether it stays: then it is moved down by `shift` (which gives the move from the placed
// section) and goes to the page when its box ends; else its content goes.
template <class tShift, class tFinish>
PlacedArea PlaceArea(const DocumentSection& node, PlacementContext& context, iContentHandler& page,
                     StringRef tag, std::uint32_t bits, std::int32_t reserve,
                     std::int32_t top_offset, tShift shift, tFinish finish) {
    PaginationContext& pc = context.GetPaginationContext();
    FloatManager& floats = pc.GetPageLayoutContext();
    const std::uint32_t changed_bit =
        (bits & kHeaderBit) != 0 ? FloatManager::kBodyAreaFloat : FloatManager::kBottomMarginFloat;
    floats.m_flags &= ~changed_bit;
    PlacedArea placed;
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
    // The placer keeps the page-level state as the area found it, so that an attempt placed in
    // vain takes back what it counted (lines, references, notes) with its content.
    PageAreaPlacer placer(floats, 0, PaddingX4());
    placer.BeginPage(area);
    placer.BeginPlainArea(area, 1);
    std::optional<ResultBox> box;
    for (std::int32_t attempt = 1;; ++attempt) {
        MutableSection* clone = CloneSection(*placed.m_section, area);
        box.emplace(pc.GetOutputHead(), &page);
        box->Block().BeginTag(tag);
        placed.m_section->PlaceSection(area, *box);
        if (!AreaNeedsRetry(floats) || attempt == kMaxAreaAttempts) {
            break;
        }
        placed.m_section->DestroySelf();
        if (clone == nullptr) {
            RaiseLayoutAssert("(clone != 0)", 134, kFile, "PlaceHeaderFooterContent");
        }
        placed.m_section = clone;
        placer.RetryArea(area, *box);
    }
    box->Block().EndTag(tag);
    placed.m_height = std::max(0, placed.m_section->m_start_offset);
    // The manager held no float when the area began: the floats registered now are its own.
    for (const FloatRecord& record : floats.GetRecords()) {
        if ((record.m_flags & FloatRecord::kRegistered) == 0) {
            continue;
        }
        const std::int32_t bottom = SaturateUnits(std::int64_t(record.m_y) + record.m_height);
        placed.m_float_top =
            placed.m_has_floats ? std::min(placed.m_float_top, record.m_y) : record.m_y;
        placed.m_float_bottom =
            placed.m_has_floats ? std::max(placed.m_float_bottom, bottom) : bottom;
        placed.m_has_floats = true;
    }
    placed.m_changed = (floats.m_flags & changed_bit) != 0;
    if (finish(placed)) {
        box->SetPreMoveAndReturn(0, shift(placed));
        box->FinalizeContent(false);
    } else {
        // The area is placed once more: nothing of this placement stays, its counts neither.
        box->DiscardContentBlock();
        placer.RewindPage(area);
    }
    return placed;
}

// How far a header that starts at `header_top` reaches down from there with its floats.
std::int32_t HeaderReach(const PlacedArea& area, std::int32_t header_top) {
    if (!area.m_has_floats) {
        return area.m_height;
    }
    return std::max(area.m_height, SaturateUnits(std::int64_t(area.m_float_bottom) - header_top));
}

// How far a footer that ends at `footer_end` (from the page's top) reaches up from there with its
// floats.
std::int32_t FooterReach(const PlacedArea& area, std::int32_t footer_end) {
    if (!area.m_has_floats) {
        return area.m_height;
    }
    return std::max(area.m_height, SaturateUnits(std::int64_t(footer_end) - area.m_float_top));
}

// Whether a footer that took `room` stays on the page; else the page's footer is placed again.
bool FinishFooter(AreaRecords& records, std::int32_t room, bool changed, const FloatManager& floats,
                  double level) {
    if (records.m_footer_room != 0 && room >= records.m_footer_room) {
        return true;
    }
    records.m_footer_room = room;
    if ((floats.m_retry_count != 0 && level >= kFooterRetryLevel) || changed) {
        records.m_footer_retry = true;
        return false;
    }
    return true;
}

// Whether a header that needs `need` from the page top stays on the page; else the page's
// header is placed again.
bool FinishHeader(AreaRecords& records, std::int32_t need, std::int32_t top_margin, bool changed) {
    if (need <= top_margin) {
        return true;
    }
    if (records.m_header_need != 0 && records.m_header_need >= need) {
        return true;
    }
    records.m_header_need = need;
    if (changed) {
        records.m_header_retry = true;
        return false;
    }
    return true;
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
    // The page shows its number from here on: page number fields read it, and a table's rows
    // and a paragraph's lines count per page by it.
    pc.m_page_number = section.CurrentPageNumber();
    const DocumentSection& node = section.GetSection();
    const DocumentSection* header =
        HeaderForPage(node, context, section.CurrentPageNumber(), index == 0);
    const DocumentSection* footer =
        FooterForPage(node, context, section.CurrentPageNumber(), index == 0);
    const iPaginationDescription& pagination = pc.GetPaginationDescription();
    // The floats of the header and of the footer, each placed from a clean float state and
    // merged into the page's at the end.
    FloatManager& floats = pc.GetPageLayoutContext();
    FloatStateSnapshot header_floats;
    FloatStateSnapshot footer_floats;
    bool header_placed = false;
    AreaRecords records;
    bool footer_placed = false;
    const std::int32_t page_height = RoundUnits(description.GetPageHeight() * 40);
    // Each area's content goes into the structure under the page's header or footer anchor.
    StdStringStream tag;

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
            pc.m_header_room = room;
            const bool free = own.GetFlag() != 0;
            // The room the header takes below the section's top margin: its content, or its
            // floats where they reach further down.
            const auto extent = [&](const PlacedArea& area) {
                const std::int32_t used = area.m_height - room;
                return std::max(std::max(0, used),
                                SaturateUnits(std::int64_t(HeaderReach(area, header_top)) +
                                              header_top - top_margin));
            };
            PlacedArea placed;
            // The header's body area starts below the room the header took on the pass before,
            // so that its floats placed against the body area or the top margin reach past it.
            std::int32_t reserve = 0;
            for (std::int32_t pass = 1;; ++pass) {
                records.m_header_retry = false;
                const bool last = pass == kMaxHeaderFooterPasses;
                placed = PlaceArea(
                    *header, context, page, HeaderFooterTag(section, false, tag), kHeaderArea,
                    reserve, top_margin - header_top, [room](const PlacedArea&) { return -room; },
                    [&](const PlacedArea& area) {
                        return last ||
                               FinishHeader(records, header_top + HeaderReach(area, header_top),
                                            top_margin, area.m_changed);
                    });
                if (!records.m_header_retry) {
                    break;
                }
                floats.BeginPage(floats.m_page_width, floats.m_page_height);
                reserve = free ? 0 : extent(placed);
            }
            section.m_header_extent = free ? 0 : extent(placed);
            // What its floats drew goes with the header; only their obstruction is carried.
            floats.WrapAreaFloats(page);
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
        const double level = pc.GetDocument().GetEmulationVersion();
        PlacedArea placed;
        for (std::int32_t pass = 1;; ++pass) {
            records.m_footer_retry = false;
            const bool last = pass == kMaxHeaderFooterPasses;
            placed = PlaceArea(
                *footer, context, page, HeaderFooterTag(section, true, tag), kFooterArea, 0, 0,
                // The footer's body starts at the top of its column, which is its top margin,
                // or half the body height lower where the half-body rule applies; its box moves
                // it down from there so that it ends at its own bottom margin.
                [&](const PlacedArea& area) {
                    return page_height - footer_bottom - area.m_height -
                           area.m_section->ColumnTop();
                },
                [&](const PlacedArea& area) {
                    return last ||
                           FinishFooter(records, area.m_height, area.m_changed, floats, level);
                });
            if (!records.m_footer_retry) {
                break;
            }
            floats.BeginPage(floats.m_page_width, floats.m_page_height);
        }
        state.m_footer_top = page_height - footer_bottom - placed.m_height;
        const bool free = own.GetFlag() != 0;
        // The room the footer takes above the section's bottom margin: its content, or its floats
        // where they reach further up.
        const std::int32_t reach = FooterReach(placed, page_height - footer_bottom);
        section.m_footer_extent =
            free ? 0
                 : std::max(0, SaturateUnits(std::int64_t(footer_bottom) + reach - bottom_margin));
        floats.WrapAreaFloats(page);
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

bool InsertPageBorder(const MutableSection& section, PlacementContext& context) {
    PaginationContext& pc = context.GetPaginationContext();
    const DocumentSection& node = section.GetSection();
    const iBoxBorder* border = node.GetBorders();
    const AreaKinds kinds = KindsOfArea(node.GetBorderArea());
    if (border != nullptr && kinds.m_across != 0) {
        const IntBox& across = pc.RefPosition(kinds.m_across);
        const IntBox& down = pc.RefPosition(kinds.m_down);
        const PaddingX4 padding(-across.x, -down.y, across.x + across.width, down.y + down.height);
        iContentHandler& layer = pc.GetPageLayoutContext().CurrentFloatBuffer();
        layer.PushDepthLevel(kPageBorderLayer, false);
        DrawBoxBorder(*border, padding, layer, layer);
        layer.PopDepthLevel(kPageBorderLayer, false);
    }
    if (node.GetBorderArea() == kOncePerPagination) {
        pc.m_section_page.m_page_border_drawn = true;
    }
    return true;
}

void MutableSection::PlaceFloatingContent(PlacementContext& context, ContentBlock&) {
    InsertPageBorder(*this, context);
}

StringRef HeaderFooterTag(const MutableSection& section, bool is_footer, iStringStream& stream) {
    stream.Clear();
    AppendToStream(stream, is_footer ? "<<*Footer:" : "<<*Header:");
    AppendToStream(stream, std::to_string(section.CurrentPageIndex()));
    AppendToStream(stream, ":>>");
    return stream.GetContents();
}

}  // namespace Layout
}  // namespace qel
