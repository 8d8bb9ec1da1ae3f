/*
 * Lays out a table cell's content as a small page area of its own, so that floats met in it are
 * positioned within the cell. Placement swaps the cell's float manager in for the page's, places
 * floats carried over from an earlier area, then the content if no floats are left waiting, and
 * moves what was recorded into the cell's block. Each of the two goes through a loop of attempts
 * that restarts from a clone when the area asks for it. Whatever is left over stays in the
 * element, which hands itself back to be placed again.
 */
#include "Layout/FlowDocument/Tables/Private/MutableTableCellWithFloats.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Floats/Private/PageAreaAttempts.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Pagination/PageAreaPlacer.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/MutableTableCellWithFloats";
// Context state bits the cell's content does not inherit.
constexpr std::uint32_t kNotInherited = 0x20 | 0x1000;
// The bit of both measuring trials under which content is measured without a width limit.
constexpr std::uint32_t kTrialMark = 0x1000;
// Series placement of the groups the cell wraps its content and its pending floats in.
constexpr std::uint8_t kCellSeriesPlacement = eSeriesPlacementOverlay;

// Puts the cell's float manager in place of the page's for as long as it lives.
class ScopedPageLayoutContext {
public:
    // Construction and destruction make the same swap, so between them the member passed as `own`
    // holds the page's manager and the pagination context holds the cell's. The destructor undoes
    // it on every way out of the scope.
    ScopedPageLayoutContext(PaginationContext& pc, std::unique_ptr<FloatManager>& own)
        : m_pc(pc), m_own(own) {
        m_pc.SwapPageLayoutContext(m_own);
    }
    ~ScopedPageLayoutContext() { m_pc.SwapPageLayoutContext(m_own); }
    ScopedPageLayoutContext(const ScopedPageLayoutContext&) = delete;
    ScopedPageLayoutContext& operator=(const ScopedPageLayoutContext&) = delete;

private:
    PaginationContext& m_pc;
    std::unique_ptr<FloatManager>& m_own;
};

// The length between two extents measured in opposite directions: 100 back and 250 ahead give 350,
// and -300 back and 100 ahead give 200. The sum is taken in 64 bits so that it cannot overflow
// before it is saturated.
std::int32_t Span(std::int32_t back, std::int32_t ahead) {
    return SaturateUnits(std::llabs(std::int64_t(back) + ahead));
}

// The regions of the area's block, as a page of the area's size whose margins are the cell's
// insets defines them.
void DefineAreaRegions(ContentBlock& block, const PaddingX4& insets, std::int32_t width,
                       std::int32_t height, std::int32_t inner_width, std::int32_t inner_height,
                       bool even_page) {
    // The origin is the inner corner of the area, inside the insets, so the page rectangle starts
    // at minus the left and top insets.
    const std::int32_t il = insets.m_left;
    const std::int32_t it = insets.m_top;
    const std::int32_t ir = insets.m_right;
    const std::int32_t ib = insets.m_bottom;
    const IntBox page{-il, -it, width, height};
    const IntBox inner{0, 0, inner_width, inner_height};
    const IntBox left_strip{-il, -it, il, height};
    // Shifted back by the left inset as well, since x counts from the inner corner: with width
    // 1000, left 100 and right 50 the strip starts at 850 and ends at 900, the page's right edge.
    const IntBox right_strip{SaturateUnits(std::int64_t(width) - ir - il), -it, ir, height};
    const struct {
        std::int32_t m_kind;
        IntBox m_rect;
    } regions[] = {
        {kRefPage, page},
        {kRefTableCell, page},
        {kRefColumn, inner},
        {kRefBody, inner},
        {kRefContentAndHeaderFooter, inner},
        {kRefCharacter, inner},
        {kRefInnerMargin, even_page ? left_strip : right_strip},
        {kRefOuterMargin, even_page ? right_strip : left_strip},
        {kRefLeftMargin, left_strip},
        {kRefRightMargin, right_strip},
        {kRefTopMargin, IntBox{-il, -it, width, it}},
        {kRefBottomMargin, IntBox{-il, SaturateUnits(std::int64_t(height) - ib - it), width, ib}},
    };
    for (const auto& r : regions) {
        const std::int32_t values[4] = {r.m_rect.x, r.m_rect.y, r.m_rect.width, r.m_rect.height};
        block.MarkRefPosition(r.m_kind, values);
    }
}

// Widens the extents to take in the rectangle, given from the block's origin.
void Include(PaddingX4& extents, const IntBox& rect) {
    // Extents are distances outward from the origin, hence the negated x and y: a rectangle at x
    // -20 with width 50 needs 20 to the left and 30 to the right. Taking the maximum means an
    // extent never shrinks here.
    extents.m_left = std::max(extents.m_left, SaturateUnits(-std::int64_t(rect.x)));
    extents.m_top = std::max(extents.m_top, SaturateUnits(-std::int64_t(rect.y)));
    extents.m_right = std::max(extents.m_right, SaturateUnits(std::int64_t(rect.x) + rect.width));
    extents.m_bottom =
        std::max(extents.m_bottom, SaturateUnits(std::int64_t(rect.y) + rect.height));
}

}  // namespace

MutableTableCellWithFloats::MutableTableCellWithFloats(ObjectPool& pool, PlacementContext& context,
                                                       const iConstElement* content,
                                                       const PaddingX4& insets)
    : MutableTableCellWithFloats(pool, context, content, insets, nullptr, nullptr) {}

MutableTableCellWithFloats::MutableTableCellWithFloats(ObjectPool& pool, PlacementContext& context,
                                                       const iConstElement* content,
                                                       const PaddingX4& insets,
                                                       iConstElement* previous,
                                                       const FloatManager* source)
    : iMutableElement(pool, context, previous),
      m_content(content),
      m_insets(insets),
      m_own(std::make_unique<FloatManager>(context.GetPaginationContext())) {
    // Read from the manager in place when the element is made, since the cell's own starts without
    // the page's setting.
    m_own->m_float_handling =
        context.GetPaginationContext().GetPageLayoutContext().m_float_handling;
    if (source != nullptr) {
        m_own->m_cell_clipping = source->m_cell_clipping;
    }
    if (source != nullptr && source->m_carried != nullptr) {
        // The pending floats are cloned rather than shared, so that placing one copy of the cell
        // leaves the other's list alone.
        m_own->m_carried = source->m_carried->CloneMutablePart(context);
    }
}

MutableTableCellWithFloats::~MutableTableCellWithFloats() = default;

iMutableElement* MutableTableCellWithFloats::Clone(PlacementContext& context,
                                                   iMutableElement* previous) {
    // The cell's manager goes along as the source for clipping and carried floats; the copy still
    // gets a new manager.
    MutableTableCellWithFloats* copy = context.GetPools().Make<MutableTableCellWithFloats>(
        context, CloneList(m_content, context), m_insets, previous, m_own.get());
    // Without this the copy would wrap content that is already in a group a second time.
    copy->m_wrapped = m_wrapped;
    copy->m_measuring = m_measuring;
    return copy;
}

void MutableTableCellWithFloats::KeepChildrenAlive() {
    KeepListAlive(m_content);
    if (m_own != nullptr) {
        // Carried floats hang on the float manager and are not reached through m_content, so they
        // are marked on their own.
        KeepListAlive(m_own->m_carried);
    }
}

// Gives the box either the next sibling, when content and floats are done, or this element itself
// as the part that goes on in the next area. In the second case m_content and the manager's
// carried list hold what remains, so the element must be placed again as it stands.
ResultBox& MutableTableCellWithFloats::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    PaginationContext& pc = context.GetPaginationContext();
    // Bound before the swap below, so it goes on naming the cell's manager while m_own holds the
    // page's.
    FloatManager& own = *m_own;
    const RoomSize room = ApplyPaddingToSize(context.m_bounds, context.m_margins, PaddingX4());
    const std::int32_t w = room.m_width;
    const std::int32_t h = room.m_height;
    bool floats_placed = false;
    {
        // This scope has to end before the outcome is worked out: the tests after it read
        // m_own->m_carried, which must be the cell's list again.
        ScopedPageLayoutContext in_place(pc, m_own);
        own.m_page_width = w;
        own.m_page_height = h;
        own.m_nesting_level = 0;
        own.BeginPage(w, h);
        own.CurrentFloatBuffer().Reset();

        // The room less both insets: a height of 1000 with insets of 100 and 50 leaves 850.
        const std::int32_t hi =
            SaturateUnits(std::int64_t(h) - Span(m_insets.m_top, m_insets.m_bottom));
        const std::int32_t wi =
            SaturateUnits(std::int64_t(w) - Span(m_insets.m_left, m_insets.m_right));
        // Positions within the cell's area, where its float manager works.
        PlacementContext cell = context;
        ++cell.m_depth;
        cell.m_position[0] = m_insets.m_left;
        cell.m_position[1] = m_insets.m_top;
        // The sides are cleared first and then room is given in the two flow directions alone, the
        // inner width along the secondary and the inner height along the primary.
        cell.m_bounds = PaddingX4();
        cell.m_bounds.At(cell.m_secondary_direction) = wi;
        cell.m_bounds.At(cell.m_primary_direction) = hi;
        cell.m_margins = PaddingX4();
        // Outside measuring both bits are cleared; while measuring just 0x20 is, so that 0x1000
        // still reaches the content and its width stays unlimited.
        const std::uint32_t cleared = m_measuring ? kNotInherited & ~kTrialMark : kNotInherited;
        cell.m_axis_state[0] &= ~cleared;
        cell.m_axis_state[1] &= ~cleared;
        // The cell's area is a page area of its own, with no structure tag.
        PageAreaPlacer placer(own, 0, m_insets);

        // Done once in the element's life: when the cell goes on in a further area, m_content is
        // what remained of the wrapped content.
        if (!m_wrapped && m_content != nullptr) {
            m_content = pc.GetPools().Make<MutableElementGroup>(
                context, MutableElementGroup::Wrapper{}, kCellSeriesPlacement, kCellSeriesPlacement,
                m_content);
            m_wrapped = true;
        }
        bool content_waits = false;
        if (own.m_carried != nullptr) {
            const iConstElement* pending = own.m_carried;
            // Taken off the manager before it is placed, so that the same floats are not being
            // placed and still listed as pending.
            own.m_carried = nullptr;
            const iConstElement* floats = pc.GetPools().Make<MutableElementGroup>(
                context, MutableElementGroup::Wrapper{}, kCellSeriesPlacement, kCellSeriesPlacement,
                pending);
            PlaceCellContent(floats, cell, placer, box, wi, hi);
            // Floats that do not fit this area either stay pending for the next one.
            if (box.m_overstack_next != nullptr) {
                // Moved out of the box, because an overstack left there would be stored as the
                // cell's content at the end. The flag goes too, and is set again below if
                // something is still pending.
                own.m_carried = MutableOf(box.m_overstack_next);
                box.m_overstack_next = nullptr;
                box.m_flags &= ~ResultBox::kOOBContent;
            }
            floats_placed = true;
            // Content follows the floats carried into the area, so it waits for the next one while
            // some of them remain.
            content_waits = own.m_carried != nullptr || m_content == nullptr;
        }
        if (!content_waits) {
            // The result replaces m_content because a retry destroys the element it started from
            // and goes on with its clone.
            m_content = PlaceCellContent(m_content, cell, placer, box, wi, hi);
        }

        // The area's content, floats included, goes into the cell's block.
        FloatFilteringBuffer& area = own.CurrentFloatBuffer();
        area.FlushPendingMove();
        ContentBlock& block = box.Block();
        if (area.GetRecording().GetElementCount() != 0) {
            block.AddElements(area.GetRecording().SavedStream(false));
        }
        // Padding is folded into the extents, so 300 with a padding of 20 becomes 320 and 0. This
        // frees the bottom padding to hold the overhang of floats alone.
        for (std::uint8_t d = 0; d < 4; ++d) {
            block.m_extents.At(d) =
                SaturateUnits(std::int64_t(block.m_extents.At(d)) + block.m_padding_extents.At(d));
            block.m_padding_extents.At(d) = 0;
        }
        // Kept before the floats widen the block: overhang is measured from the content's bottom,
        // not from one an earlier float has pushed down.
        const PaddingX4 content_extents = block.m_extents;
        // Starting at 0 means floats that end above the content's bottom add nothing. With a
        // content bottom of 320, a float at y 280 and 90 high ends at 370 and gives 50.
        std::int64_t overhang = 0;
        for (const FloatRecord& record : own.GetRecords()) {
            // The cell takes in what the float draws, where it stands; what the drawing reaches
            // below the content is overhang as a placed rectangle's is.
            if (record.m_drawn.width > 0 && record.m_drawn.height > 0) {
                // The drawn rectangle is relative to the float's position and is shifted to the
                // area's origin here.
                const IntBox drawn{SaturateUnits(std::int64_t(record.m_x) + record.m_drawn.x),
                                   SaturateUnits(std::int64_t(record.m_y) + record.m_drawn.y),
                                   record.m_drawn.width, record.m_drawn.height};
                Include(block.m_extents, drawn);
                overhang = std::max(
                    overhang, std::int64_t(drawn.y) + drawn.height - content_extents.m_bottom);
            }
            const IntBox placed{record.m_x, record.m_y, record.m_width, record.m_height};
            const std::int64_t right = std::int64_t(placed.x) + placed.width;
            // A placed rectangle counts when it starts no lower than the room's height and is not
            // wholly to the left or right of the room. It adds to the overhang but, unlike the
            // drawing, does not widen the extents.
            if (placed.y <= h && right >= 0 && placed.x <= w) {
                overhang = std::max(
                    overhang, std::int64_t(placed.y) + placed.height - content_extents.m_bottom);
            }
        }
        // The bottom stays the content's: what floats reach below it is the bottom padding.
        block.m_extents.m_bottom = content_extents.m_bottom;
        block.m_padding_extents.m_bottom = SaturateUnits(overhang);
    }

    // The order of these tests matters: unfinished content comes first, then elements still to
    // follow within the content, then carried floats. With none of them left the cell is complete
    // and placement moves on to the next sibling.
    if (box.m_overstack_next != nullptr) {
        m_content = box.m_overstack_next;
    } else if (box.m_next_element != nullptr) {
        m_content = box.m_next_element;
        box.m_last_element = this;
        // The element still to come belongs to the cell's content, so the caller must come back
        // through this cell and not go to that element directly.
        box.m_next_element = nullptr;
    } else if (m_own->m_carried == nullptr) {
        box.m_last_element = this;
        box.m_next_element = Next();
        return box;
    } else if (!floats_placed) {
        // The content is finished and just the floats it left are pending; dropping it keeps the
        // next placement from laying it out twice.
        m_content = nullptr;
    }
    box.m_overstack_next = this;
    // The element is its own continuation, so it and what it holds are marked to outlive this
    // placement.
    KeepListAlive(this);
    box.m_flags |= ResultBox::kOOBContent;
    return box;
}

// Places one group in the area, trying again while the area asks for it, and merges the last
// attempt into the cell's box. Returns the content that attempt started from. The cell's float
// manager must already be swapped in, as it is fetched here as the page layout context.
const iConstElement* MutableTableCellWithFloats::PlaceCellContent(
    const iConstElement* content, PlacementContext& cell, PageAreaPlacer& placer, ResultBox& box,
    std::int32_t inner_width, std::int32_t inner_height) {
    PaginationContext& pc = cell.GetPaginationContext();
    FloatManager& own = pc.GetPageLayoutContext();
    // The attempt starts here: a retry puts the placement state back to this point.
    placer.BeginPlainArea(cell, own.m_vertical_alignment);
    // Each attempt builds a fresh box in place of the one before; the optional lets the last one
    // outlive the loop.
    std::optional<ResultBox> placed;
    for (std::int32_t attempt = 1;; ++attempt) {
        iMutableElement* element =
            content != nullptr ? const_cast<iConstElement*>(content)->AsMutable(nullptr, &cell)
                               : nullptr;
        // Cloned before placing, because placing may change the element and a retry needs it as it
        // was.
        iMutableElement* backup = element != nullptr ? element->CloneMutablePart(cell) : nullptr;
        ResultBox& area = placed.emplace(pc.GetOutputHead(), &own.CurrentFloatBuffer());
        // The content is moved in by the insets and the post move takes the same amount back, so
        // with a left inset of 100 it is +100 before and -100 after.
        area.SetPreMove(m_insets.m_left, m_insets.m_top);
        ContentBlock::PartMove& back = area.Block().m_post_move;
        back.m_value[0] = SaturateUnits(-std::int64_t(m_insets.m_left));
        back.m_value[1] = SaturateUnits(-std::int64_t(m_insets.m_top));
        back.m_known[0] = back.m_known[1] = true;
        // Marked again in each attempt, since every attempt has a new block.
        DefineAreaRegions(area.Block(), m_insets, own.m_page_width, own.m_page_height, inner_width,
                          inner_height, pc.m_page_number % 2 == 0);
        // Null for an empty cell, whose area still goes through the steps around this one.
        if (element != nullptr) {
            PlaceOrSkip(*element, cell, area);
        }
        // The floats the content met are positioned, registered and drawn in the cell's own
        // area, as a page's are at the end of its attempt.
        area.Block().PlaceFloatingContent(cell);
        // The last permitted attempt is accepted even if the area still asks for another, which
        // bounds the loop.
        if (!AreaNeedsRetry(own) || attempt == kMaxAttempts) {
            break;
        }
        if (element != nullptr) {
            element->DestroySelf();
        }
        // Without content there is no clone to restart from, so a retry asked for by an empty area
        // ends in this assertion.
        if (backup == nullptr) {
            RaiseLayoutAssert("clone != 0", 236, kFile, "PlaceCellContent");
        }
        placer.RetryArea(cell, area);
        // Drops what the rejected attempt recorded, which would otherwise be drawn together with
        // the next one's; the request flag is cleared so that it does not count against the new
        // attempt.
        own.CurrentFloatBuffer().Reset();
        own.m_flags &= ~FloatManager::kRetryRequested;
        content = backup;
    }
    ResultBox& area = *placed;
    if (area.m_overstack_next != nullptr) {
        box.m_overstack_next = area.m_overstack_next;
        KeepListAlive(box.m_overstack_next);
        box.m_flags |= ResultBox::kOOBContent;
    } else {
        box.m_last_element = area.m_last_element;
        box.m_next_element = area.m_next_element;
    }
    // The out-of-bounds bit is left out because the branch above sets it exactly when something is
    // left over; the other flags add up over the floats and the content.
    box.m_flags |= area.m_flags & ~ResultBox::kOOBContent;
    if (area.HoldsHandle()) {
        // The area's block lies at the insets' corner of the cell's.
        const PaddingX4& extents = area.Block().m_extents;
        // Turns extents around the inner corner into a rectangle from the cell's corner: a left
        // inset of 100 with area extents of 0 and 400 gives x 100 and width 400, so the cell's
        // right extent becomes at least 500.
        Include(
            box.Block().m_extents,
            IntBox{SaturateUnits(std::int64_t(m_insets.m_left) - extents.m_left),
                   SaturateUnits(std::int64_t(m_insets.m_top) - extents.m_top),
                   Span(extents.m_left, extents.m_right), Span(extents.m_top, extents.m_bottom)});
        area.FinalizeContent(false);
    }
    return content;
}

}  // namespace Layout
}  // namespace qel
