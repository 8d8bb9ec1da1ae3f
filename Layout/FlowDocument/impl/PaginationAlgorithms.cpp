/*
 * Places a group's children in series, positions each one and grows the group to hold them.
 * PlaceGroupContent runs the fit check and then loops over the children with a GroupChildPlacer,
 * through which each child is positioned, measured into the group's block and, where an axis has
 * to wait for the group's size, saved. PostPositionSavedChildrenImpl later positions the saved
 * children. The child context carries room, pending margin and position from one child to the
 * next, and each box gets a move before its content and a return move after it. Sums are formed in
 * 64 bits before SaturateUnits brings them back to layout units.
 */
#include "Layout/FlowDocument/impl/PaginationAlgorithms.h"

#include <algorithm>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/impl/BoxBorder.h"
#include "Layout/FlowDocument/impl/ChildPlacement.h"
#include "Layout/FlowDocument/impl/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/impl/ExtentStacking.h"
#include "Layout/FlowDocument/impl/GroupColumns.h"
#include "Layout/FlowDocument/impl/MutableElementGroup.h"
#include "Layout/FlowDocument/impl/PaginationState.h"
#include "Layout/FlowDocument/impl/PlacementContext.h"
#include "Layout/FlowDocument/impl/PlacementState.h"
#include "Layout/FlowDocument/impl/ResultBox.h"
#include "Layout/FlowDocument/impl/SimplePaginationOptions.h"

namespace qel {
namespace Layout {

namespace {

// The stop bit of the horizontal state word, and the deepest nesting placed.
constexpr std::uint32_t kStopBit = 0x80000;
constexpr std::uint32_t kMaxDepth = 256;
// Refusal allowed along both axes.
constexpr std::uint16_t kRefuseBoth = 0x0101;

// The offset of the child's return along the axis of `direction`, as a distance along it.
void SetReturnOffset(ResultBox& child, std::uint8_t direction, std::int64_t offset) {
    ContentBlock::PartMove& move = child.Block().m_post_move;
    const std::uint8_t axis = AxisOf(direction);
    move.m_value[axis] = SaturateUnits(offset * SignOf(direction));
    move.m_known[axis] = true;
}

// Either flag is enough, but a child with a decoration still counts.
bool IsDiscarded(const ResultBox& child) {
    return (child.m_flags & (ResultBox::kCannotPlace | ResultBox::kDiscardable)) != 0 &&
           child.m_decoration == nullptr;
}

}  // namespace

// With a collapsed spacing of 10, content reaching 5 behind the origin and 40 ahead, no room
// behind and 100 ahead, the lead is 15 and the extent 40. The room ahead falls to 45 and the
// position moves by 55.
Advance AdvanceOver(PlacementContext& context, std::uint8_t direction, const PaddingX4& content,
                    const PaddingX4& padding) {
    const std::uint8_t back = Opposite(direction);
    // The lead has to be computed first, because the margin and the room behind that it reads are
    // overwritten below.
    const std::int64_t lead =
        std::int64_t(CollapseSpacing(context.m_margins.At(back), padding.At(back))) +
        content.At(back) - context.m_bounds.At(back);
    const std::int64_t extent = content.At(direction);
    context.m_bounds.At(back) = 0;
    // The spacing after this child is not taken from the room yet. It stays pending, so that it
    // can collapse with the spacing before the next child.
    context.m_margins.At(back) = padding.At(direction);
    context.m_bounds.At(direction) =
        SaturateUnits(context.m_bounds.At(direction) - (lead + extent));
    const std::uint8_t axis = AxisOf(direction);
    context.m_position[axis] =
        SaturateUnits(context.m_position[axis] + (lead + extent) * SignOf(direction));
    return Advance{SaturateUnits(lead), SaturateUnits(extent)};
}

void GroupChildPlacer::PositionChild(PlacementState& state, ResultBox& child) {
    for (const std::uint8_t d : m_group.m_directions) {
        if (state.m_position_axis[AxisOf(d)]) {
            PositionGroupChild(m_group, d, state, child);
        }
    }
}

void GroupChildPlacer::GrowByChild(PlacementState& state, ResultBox& child) {
    ContentBlock& own = state.m_result_box->Block();
    const ContentBlock& placed = child.Block();
    for (const std::uint8_t d : {m_group.m_directions[1], m_group.m_directions[0]}) {
        GrowGroupByChild(m_group, d, own.m_extents, own.m_padding_extents, placed.m_extents,
                         placed.m_padding_extents);
    }
}

// One waiting axis is enough to save the child, since its box can be completed only when its
// position is known on both.
bool GroupChildPlacer::SavesChildren(const PlacementState& state) const {
    return state.m_save_axis[0] || state.m_save_axis[1];
}

void GroupChildPlacer::SaveChildBox(ResultBox& child, std::int32_t index) {
    m_group.SaveChildBox(child, static_cast<std::uint32_t>(index));
}

bool GroupFitCheck(MutableElementGroup& group, PlacementContext& context, ResultBox& box) {
    // The unsigned comparison makes a negative depth count as too deep as well. The flags are
    // assigned and not added, so earlier flags of the box are lost, and the box does not name the
    // group.
    if ((context.m_axis_state[0] & kStopBit) != 0 ||
        static_cast<std::uint32_t>(context.m_depth) > kMaxDepth) {
        box.m_flags = ResultBox::kAreaEnds;
        return false;
    }
    const FixedExtent none;
    // The box names the group only when the check answers true. Whether children follow is decided
    // below from the box's own flags and not from this answer.
    if (CheckFit(group, context, &none, kRefuseBoth, box)) {
        box.m_last_element = &group;
        box.m_next_element = group.Next();
        box.m_decoration = group.GetBorders();
    }
    return (box.m_flags & ResultBox::kCannotPlace) == 0 && !box.HasOverstackNext() &&
           group.FirstChild() != nullptr;
}

void PlaceGroupContent(MutableElementGroup& group, PlacementContext& context, ResultBox& box) {
    if (!GroupFitCheck(group, context, box)) {
        return;
    }
    PlacementState state(context);
    state.Init(group, group.FirstChild(), context, box, StringRef());
    GroupChildPlacer placer(group);
    // The loop body is empty because PlaceContentForNodeChild does the work on the state,
    // including the choice of the next child. A false answer ends the series early.
    while (state.m_next_child != nullptr && PlaceContentForNodeChild(group, placer, state)) {
    }
    // With no child placed, there is nothing to position after sizing.
    if (state.m_child_index > 0) {
        group.CanPostPosition(context, box);
    }
}

// Lead is the move before the child's content and back_offset the move after it; their sum is the
// net distance covered. For start, centre and end the two cancel, so the child leaves the position
// unchanged. Only next-to moves on, by lead plus extent. Other placements keep both at 0 but still
// record the moves.
void PositionGroupChild(MutableElementGroup& group, std::uint8_t direction, PlacementState& state,
                        ResultBox& child) {
    const std::uint8_t axis = AxisOf(direction);
    const std::uint8_t back = Opposite(direction);
    PlacementContext& room = state.m_child_ctx;
    const ContentBlock& block = child.Block();
    const PaddingX4& c = block.m_extents;
    const PaddingX4& p = block.m_padding_extents;
    std::int64_t lead = 0;
    std::int64_t back_offset = 0;
    switch (group.m_align[axis]) {
        case eSeriesPlacementStart:
            lead = std::int64_t(CollapseSpacing(room.m_margins.At(back), p.At(back))) + c.At(back) -
                   room.m_bounds.At(back);
            back_offset = -lead;
            break;
        case eSeriesPlacementCentered:
            // With room 100 ahead and none behind, a child reaching 10 behind its origin and 40
            // ahead gets a lead of 35. It then covers 25 to 75, with equal space on both sides.
            lead = (std::int64_t(room.m_bounds.At(direction)) - room.m_bounds.At(back) +
                    c.At(back) - c.At(direction)) /
                   2;
            back_offset = -lead;
            break;
        case eSeriesPlacementEnd:
            // The return is computed first and the lead is its opposite. With a spacing of 5, an
            // extent of 40 and room of 100, the return is -55 and the lead 55, so the child ends
            // at 95.
            back_offset =
                std::int64_t(CollapseSpacing(room.m_margins.At(direction), p.At(direction))) +
                c.At(direction) - room.m_bounds.At(direction);
            lead = -back_offset;
            break;
        case eSeriesPlacementNextTo: {
            // Unlike the other cases, this one changes the child context, so it must run once for
            // each child and direction; a second call would use up the room twice.
            const Advance advance = AdvanceOver(room, direction, c, p);
            lead = advance.m_lead;
            back_offset = advance.m_extent;
            break;
        }
        default:
            break;
    }
    child.SetPreMoveOnAxis(direction, SaturateUnits(lead));
    SetReturnOffset(child, direction, back_offset);
    // A discarded child still gets its moves, but adds nothing to the column advance.
    if (!IsDiscarded(child)) {
        group.m_column_advance[axis] =
            SaturateUnits(group.m_column_advance[axis] + (lead + back_offset) * SignOf(direction));
    }
}

void GrowGroupByChild(const MutableElementGroup& group, std::uint8_t direction, PaddingX4& content,
                      PaddingX4& padding, const PaddingX4& child_content,
                      const PaddingX4& child_padding) {
    const std::uint8_t back = Opposite(direction);
    switch (group.m_align[AxisOf(direction)]) {
        case eSeriesPlacementStart:
        case eSeriesPlacementCentered:
        case eSeriesPlacementBaseline:
        case eSeriesPlacementEnd:
            // The child's whole size, content and padding on both sides, is compared with the
            // group's content ahead; the side behind is left as it is. A child with content 10 and
            // 40 and padding 5 and 5 counts as 60, so a group at 50 grows to 60.
            content.At(direction) = std::max<std::int32_t>(
                content.At(direction),
                SaturateUnits(std::int64_t(child_content.At(direction)) + child_content.At(back) +
                              child_padding.At(direction) + child_padding.At(back)));
            return;
        case eSeriesPlacementOverlay:
            // Four zeros mean that nothing has been overlaid yet, so the child's extents are
            // copied instead of merged. A child whose own extents are all 0 leaves the group in
            // this state for the next one.
            if (content.At(direction) == 0 && content.At(back) == 0 && padding.At(direction) == 0 &&
                padding.At(back) == 0) {
                for (const std::uint8_t side : {back, direction}) {
                    content.At(side) = child_content.At(side);
                    if (group.m_take_padding) {
                        padding.At(side) = child_padding.At(side);
                    }
                }
                return;
            }
            for (const std::uint8_t side : {back, direction}) {
                MergeExtentPair(content, padding, side, child_content.At(side),
                                child_padding.At(side));
            }
            return;
        default:
            StackExtentsAlong(content, padding, child_content, child_padding, direction);
            return;
    }
}

// Works from the content extents alone: neither spacing nor margins enter, and the room is not
// changed. The return offset undoes the lead exactly, so boxes positioned this way do not push
// each other along.
void PositionBoxForDirection(std::uint8_t direction, const PlacementContext& room, ResultBox& child,
                             std::uint8_t justification) {
    const std::uint8_t back = Opposite(direction);
    const PaddingX4& c = child.Block().m_extents;
    if (justification == 4 || justification == 5) {
        // Inside is the start of an odd (right-hand) page and the end of an even one.
        const bool odd = (room.GetPagination().m_last_page + 1) % 2 != 0;
        // With m_last_page at 2, page 3 is being made, so 4 becomes 1 and 5 becomes 3. With
        // m_last_page at 3, the two results swap.
        justification = (justification == 4) == odd ? 1 : 3;
    }
    std::int64_t lead = 0;
    switch (justification) {
        case 1:
            // With 20 units of room behind and content reaching 5 behind the origin, the lead is
            // -15, which puts the near edge of the content at -20.
            lead = std::int64_t(c.At(back)) - room.m_bounds.At(back);
            break;
        case 2:
            lead = (std::int64_t(room.m_bounds.At(direction)) - room.m_bounds.At(back) +
                    c.At(back) - c.At(direction)) /
                   2;
            break;
        case 3:
            lead = std::int64_t(room.m_bounds.At(direction)) - c.At(direction);
            break;
        default:
            break;
    }
    child.SetPreMoveOnAxis(direction, SaturateUnits(lead));
    SetReturnOffset(child, direction, -lead);
}

// Handles one axis for each call and needs the group's final extents, because every position is
// taken from the edges of its block.
bool PostPositionSavedChildrenImpl(MutableElementGroup& group, PlacementContext&, ResultBox& box,
                                   std::uint8_t direction, std::int32_t width,
                                   std::int32_t height) {
    const std::uint8_t axis = AxisOf(direction);
    const std::uint8_t back = Opposite(direction);
    const ContentBlock& own = box.Block();
    // The group's block runs from `low` to `low + size` along the direction.
    const std::int64_t low =
        -(std::int64_t(own.m_extents.At(back)) + own.m_padding_extents.At(back));
    // With 10 of content and 5 of padding behind the origin, low is -15, and a width of 200 puts
    // high at 185.
    const std::int64_t high = low + (axis == 0 ? width : height);
    for (const std::unique_ptr<MutableElementGroup::SavedChild>& entry : group.m_elements) {
        ResultBox& child = entry->m_box;
        if (!child.IsValid()) {
            continue;
        }
        const ContentBlock& block = child.Block();
        // Start and end are the origins at which the child touches the near and the far edge. In a
        // block from -15 to 185, a child reaching 20 behind and 30 ahead gets 5 and 155, and its
        // centred origin is 80.
        const std::int64_t start =
            low + block.m_extents.At(back) + block.m_padding_extents.At(back);
        const std::int64_t end =
            high - block.m_extents.At(direction) - block.m_padding_extents.At(direction);
        std::int64_t lead = 0;
        switch (group.m_align[axis]) {
            case eSeriesPlacementStart:
                lead = start;
                break;
            case eSeriesPlacementCentered:
                lead = (start + end) / 2;
                break;
            case eSeriesPlacementEnd:
                lead = end;
                break;
            default:
                break;
        }
        child.SetPreMoveOnAxis(direction, SaturateUnits(lead));
        SetReturnOffset(child, direction, -lead);
        // The call for the first axis can leave the other move unknown, and the child then waits.
        // The call that supplies the missing axis completes it.
        if (child.Block().m_pre_move.IsKnown()) {
            box.CompleteChild(child);
        }
    }
    return true;
}

}  // namespace Layout
}  // namespace qel
