// What the line takes of a placed piece's result: the advance along the line with the margins
// collapsing as in block stacking, the piece's place in the line content, and the pieces that
// wait for the line's height.
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/impl/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/impl/ExtentStacking.h"
#include "Layout/FlowDocument/impl/LineBuilder.h"

namespace qel {
namespace Layout {

namespace {

// Result-box bits.
constexpr std::uint32_t kNotPlaced = ResultBox::kCannotPlace | ResultBox::kDiscardable;

}  // namespace

// The box's flags are merged into the line content first, since FinishSegment later passes the
// collected flags on to the line's own box. The current element is set last, and PlaceElement
// reads it straight after this call to tell whether the piece comes back on this line.
void LineBuilder::ProcessResult(PlacementContext& context, ResultBox& box,
                                iMutableElement* element) {
    if (element == nullptr) {
        RaiseLayoutAssert("(el)", 2210, kFile, "ProcessResult");
    }
    m_line_content->m_flags |= box.m_flags;
    ProcessResultNoTabs(context, box, element);
    m_current_el = box.m_next_element;
}

void LineBuilder::ProcessResultNoTabs(PlacementContext& context, ResultBox& box,
                                      iMutableElement* element) {
    // Once a chain exists every later piece passes through here too; one that names no out-of-band
    // content leaves the chain as it is.
    if (box.HasOverstackNext() || HasOverstack()) {
        PlaceOverstackNode(context, box);
    }
    PlaceBoxIntoContext(box, context, context.m_secondary_direction, element);
    // A box that still holds its block at this point has to be waiting for a resize downward; any
    // other fails.
    if (box.IsValid() && !box.NeedsPostResize(eDownDir)) {
        RaiseLayoutAssert("!new_bb.IsValid() || new_bb.NeedsPostResize(eDownDir)", 2251, kFile,
                          "ProcessResultNoTabs");
    }
}

std::int32_t LineBuilder::PlaceBoxIntoContext(ResultBox& box, PlacementContext& context,
                                              std::uint8_t direction, iMutableElement* element) {
    if (element == nullptr) {
        RaiseLayoutAssert("(el)", 2290, kFile, "PlaceBoxIntoContext");
    }
    // A refused or discardable piece loses its block and leaves the advance alone, unless another
    // interval is left on the line. In that case it goes through the steps below, but is neither
    // counted as placed nor recorded for decoration.
    const bool further_interval = m_interval_index + 1 < m_intervals.size();
    if ((box.m_flags & kNotPlaced) != 0 && !further_interval) {
        box.DiscardContentBlock();
        return 0;
    }
    ContentBlock& block = box.Block();
    const auto [lead, extent] =
        context.AdvanceOver(direction, block.m_extents, block.m_padding_extents);
    if ((box.m_flags & kNotPlaced) == 0) {
        ++m_pieces_placed;
        // m_advance still excludes this piece here. With 100 used, a lead of 10 and an extent of
        // 40, the piece starts at 110; the advance becomes 150 and 50 is returned.
        RecordDecoration(*element, m_advance + lead, extent);
    }
    if ((box.m_flags & ResultBox::kPassedOver) == 0) {
        ++m_boxes_added;
        m_boxes_extent += extent;
    }
    // The piece's pen moves to its start and, after it, over it.
    const std::uint8_t axis = AxisOf(direction);
    block.m_post_move.m_value[axis] = SaturateUnits(std::int64_t(extent) * SignOf(direction));
    // A pre-move already known on this axis is kept; otherwise the lead becomes the gap before the
    // piece.
    if (!block.m_pre_move.m_known[axis]) {
        box.SetPreMoveOnAxis(direction, lead);
    }
    ResultBox& content = *m_line_content;
    ContentBlock& content_block = content.Block();
    const std::int32_t offset = SaturateUnits((std::int64_t(lead) + m_advance) * SignOf(direction));
    MergeExtentsWithOffset(content_block.m_extents, content_block.m_padding_extents,
                           block.m_extents, block.m_padding_extents, axis == 0 ? offset : 0,
                           axis == 1 ? offset : 0);

    // The space after the paragraph is kept free below a last piece that ends near the bottom
    // of the room.
    const std::uint8_t down = context.m_primary_direction;
    const std::uint8_t up = Opposite(down);
    // This runs once the content's extents include the piece. With 1000 of room down and up, no
    // margins or padding, and content of 900, 100 is left; a space after of 120 then sets the
    // reservation and withdraws the accepted overflow. The zero test keeps this from happening
    // twice.
    if (context.CheckState(down, kWaitForRoom) && box.m_next_element == nullptr &&
        m_space_after_reserved == 0) {
        const std::int64_t room =
            std::int64_t(context.m_bounds.At(down)) + context.m_bounds.At(up) -
            CollapseSpacing(context.m_margins.At(up), content_block.m_padding_extents.At(up)) -
            CollapseSpacing(context.m_margins.At(down), content_block.m_padding_extents.At(down)) -
            content_block.m_extents.At(up) - content_block.m_extents.At(down);
        if (room < m_space_after) {
            ++m_space_after_reserved;
            content.m_flags &= ~ResultBox::kAcceptedOverflow;
        }
    }

    // Once one box waits, all later ones wait as well, even those that need no resize, so the
    // children keep their order in the line content.
    if (!box.NeedsPostResize(down) && m_pending_boxes.empty() && m_tab_position == 0) {
        if (element->GetTextStyle() != nullptr) {
            box.m_decoration = nullptr;
        }
        box.FinalizeContent();
        content.AddChildContent(box);
        if (box.HoldsHandle()) {
            box.ReleaseBlock();
        }
    } else {
        block.m_pre_move.m_known[0] = true;
        block.m_pre_move.m_known[1] = true;
        block.CheckPreMove();
        auto pending = std::make_unique<ResultBox>();
        pending->CopyFrom(box);
        m_pending_boxes.push_back(std::move(pending));
    }
    const std::int64_t advance = std::int64_t(lead) + extent;
    // The sum is added in full; the returned value alone is saturated.
    m_advance += advance;
    return SaturateUnits(advance);
}

// A tab stop becomes active only through the signal handling; until it comes, no tab waits.
void LineBuilder::CompletePendingTab(PlacementContext&) {}

// FinishSegment calls this before it merges the content's extents into the line. Each box is
// resized before it is finalized and added, in order of arrival, and the emptied list lets later
// pieces be added directly again.
void LineBuilder::FlushPendingBoxes(PlacementContext& context) {
    const std::uint8_t down = context.m_primary_direction;
    for (std::unique_ptr<ResultBox>& pending : m_pending_boxes) {
        if (pending->NeedsPostResize(down)) {
            pending->DoPostResize(down, context);
        }
        pending->FinalizeContent();
        m_line_content->AddChildContent(*pending);
        if (pending->HoldsHandle()) {
            pending->ReleaseBlock();
        }
    }
    m_pending_boxes.clear();
}

}  // namespace Layout
}  // namespace qel
