/*
 * Places the children of a group in order and works out where a child lies inside a group or a
 * box. PlaceGroupChildren checks the group itself, then drives the child loop, which gets its
 * group-specific steps from GroupChildPlacer. A position is a pair of distances along a direction:
 * a lead, applied before the child, and a shift, applied after it; when the two cancel, the
 * running advance of the group stays where it was. Children saved for a second pass get their
 * position from PostPositionSavedChildrenImpl once the final width and height are known.
 */
#include "Layout/FlowDocument/Blocks/Private/PaginationAlgorithms.h"

#include <algorithm>

#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/Private/FloatEnumerations.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/Private/ChildPlacement.h"
#include "Layout/FlowDocument/Placement/Private/ExtentStacking.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kAlgorithmsFile = "Layout/FlowDocument/impl/PaginationAlgorithms";
constexpr const char* kContextFile = "Layout/FlowDocument/impl/PaginationContext";
constexpr const char* kBoxFile = "Layout/FlowDocument/impl/SimpleBox";
// The no-placement bit of the horizontal state word, and the deepest nesting placed.
constexpr std::uint32_t kNoPlacement = 0x80000;
constexpr std::int32_t kMaxDepth = 256;
// Refusal allowed along both axes.
constexpr std::uint16_t kRefuseBoth = 0x0101;

// A refused or discardable child counts as discarded only while it has no decoration. The caller
// uses this to keep such a child from moving the group's advance.
bool IsDiscarded(const ResultBox& child) {
    return (child.m_flags & (ResultBox::kCannotPlace | ResultBox::kDiscardable)) != 0 &&
           child.m_decoration == nullptr;
}

// The distance from the area's begin side to where a child of hard extent `hard` and margin
// `margin` starts there: the collapsed margin, the child's extent behind its origin, less the
// room behind.
std::int64_t BeginLead(const PlacementContext& context, std::uint8_t direction,
                       const PaddingX4& hard, const PaddingX4& margin) {
    const std::uint8_t back = Opposite(direction);
    // With a collapsed margin of 20, 5 units of child behind its origin and 30 units of room
    // behind, the lead is 20 + 5 - 30 = -5. The sum is made in 64 bits and narrowed only by the
    // callers.
    return std::int64_t(CollapseSpacing(context.m_margins.At(back), margin.At(back))) +
           hard.At(back) - context.m_bounds.At(back);
}

// The same at the end side.
std::int64_t EndLead(const PlacementContext& context, std::uint8_t direction, const PaddingX4& hard,
                     const PaddingX4& margin) {
    // With a collapsed margin of 20, 100 units of child ahead and 500 units of room ahead, the
    // result is 20 + 100 - 500 = -380. Callers use the negated value as the lead, which moves the
    // child 380 forward.
    return std::int64_t(CollapseSpacing(context.m_margins.At(direction), margin.At(direction))) +
           hard.At(direction) - context.m_bounds.At(direction);
}

}  // namespace

// The shift arrives measured along the direction and is stored as a signed value of the axis: for
// a direction of sign -1, 40 becomes -40. The axis is marked known even when the shift is 0.
void SetAlignmentShift(ResultBox& child, std::uint8_t direction, std::int64_t shift) {
    ContentBlock::PartMove& move = child.Block().m_post_move;
    const std::uint8_t axis = AxisOf(direction);
    move.m_value[axis] = SaturateUnits(shift * SignOf(direction));
    move.m_known[axis] = true;
}

void GroupChildPlacer::PositionChild(PlacementState& state, ResultBox& child) {
    for (const std::uint8_t d : {m_group.m_directions[1], m_group.m_directions[0]}) {
        // An axis that the state does not mark for positioning is left alone here, so the child
        // keeps whatever moves it already has on it.
        if (state.m_position_axis[AxisOf(d)]) {
            PositionChildInSeries(m_group, d, state.m_child_ctx, child);
        }
    }
}

void GroupChildPlacer::GrowByChild(PlacementState& state, ResultBox& child) {
    ContentBlock& own = state.m_result_box->Block();
    const ContentBlock& placed = child.Block();
    // Unlike positioning, growth does not look at the state's axis flags: the group's block takes
    // in the child along both directions even where its position is still open.
    for (const std::uint8_t d : {m_group.m_directions[1], m_group.m_directions[0]}) {
        AccumulateSeriesExtent(m_group, d, own.m_extents, own.m_padding_extents, placed.m_extents,
                               placed.m_padding_extents);
    }
}

bool GroupChildPlacer::SavesChildren(const PlacementState& state) const {
    return state.m_save_axis[0] || state.m_save_axis[1];
}

void GroupChildPlacer::SaveChildBox(ResultBox& child, std::int32_t index) {
    m_group.SaveChildBox(child, static_cast<std::uint32_t>(index));
}

bool GroupChildPlacer::ReleasesForceFirst(std::uint8_t axis) const {
    return m_group.m_align[axis] == eSeriesPlacementNextTo;
}

// The result says whether there are children to place, not whether the group fits. A fitting group
// without children gives false too, but its box already names the group's next sibling, so the
// caller can return the box as it stands.
bool GroupFitCheck(MutableElementGroup& group, PlacementContext& context, ResultBox& box) {
    // This test comes before any fit check and bounds the nesting: depth 256 still passes, 257
    // ends the area.
    if ((context.m_axis_state[0] & kNoPlacement) != 0 || context.m_depth > kMaxDepth) {
        box.m_flags = ResultBox::kAreaEnds;
        return false;
    }
    const FixedExtent none;
    if (CheckFit(group, context, &none, kRefuseBoth, box)) {
        box.m_last_element = &group;
        box.m_next_element = group.Next();
        box.m_decoration = group.GetBorders();
    }
    return (box.m_flags & ResultBox::kCannotPlace) == 0 && !box.HasOverstackNext() &&
           group.FirstChild() != nullptr;
}

ResultBox& PlaceGroupChildren(MutableElementGroup& group, PlacementContext& context, ResultBox& box,
                              StringRef tag) {
    if (!GroupFitCheck(group, context, box)) {
        return box;
    }
    PlacementState state(context);
    state.Init(group, group.FirstChild(), context, box, tag);
    GroupChildPlacer placer(group);
    // The body is empty because PlaceContentForNodeChild does the work in the condition. The order
    // matters: a missing child or a cancelled pagination is noticed before another child is tried.
    while (state.m_next_child != nullptr && !context.GetPaginationContext().IsCancelled() &&
           PlaceContentForNodeChild(group, placer, state)) {
    }
    if (state.m_child_index > 0) {
        group.CanPostPosition(context, box);
    }
    return box;
}

// For start, centred and end placement, lead and shift cancel, so the next child begins from the
// same origin. For next-to placement AdvanceOver supplies both, and their sum carries the origin
// past the child. An alignment without a case records 0 for both, which still marks the axis as
// known.
void PositionChildInSeries(MutableElementGroup& group, std::uint8_t direction,
                           PlacementContext& context, ResultBox& child) {
    const std::uint8_t axis = AxisOf(direction);
    const ContentBlock& block = child.Block();
    const PaddingX4& hard = block.m_extents;
    const PaddingX4& margin = block.m_padding_extents;
    std::int64_t lead = 0;
    std::int64_t shift = 0;
    switch (group.m_align[axis]) {
        case eSeriesPlacementStart:
            lead = BeginLead(context, direction, hard, margin);
            shift = -lead;
            break;
        case eSeriesPlacementCentered:
            lead = CenterInArea(context.m_bounds, context.m_margins, direction, hard, margin,
                                kAlignmentMiddle);
            shift = -lead;
            break;
        case eSeriesPlacementEnd:
            shift = EndLead(context, direction, hard, margin);
            lead = -shift;
            break;
        case eSeriesPlacementNextTo: {
            const auto advance = context.AdvanceOver(direction, hard, margin);
            lead = advance.first;
            shift = advance.second;
            break;
        }
        default:
            break;
    }
    child.SetPreMoveOnAxis(direction, SaturateUnits(lead));
    SetAlignmentShift(child, direction, shift);
    // With lead 10, shift 90 and a direction of sign -1, the advance changes by -100. A discarded
    // child still gets its moves but takes no room in the series.
    if (!IsDiscarded(child)) {
        group.m_column_advance[axis] =
            SaturateUnits(group.m_column_advance[axis] + (lead + shift) * SignOf(direction));
    }
}

void AccumulateSeriesExtent(const MutableElementGroup& group, std::uint8_t direction,
                            PaddingX4& hard, PaddingX4& margin, const PaddingX4& child_hard,
                            const PaddingX4& child_margin) {
    const std::uint8_t back = Opposite(direction);
    switch (group.m_align[AxisOf(direction)]) {
        case eSeriesPlacementStart:
        case eSeriesPlacementCentered:
        case eSeriesPlacementBaseline:
        case eSeriesPlacementEnd:
            // Children placed this way share one stretch, so the longest one counts, not the sum.
            // The child's whole length, margins included, goes to the forward side: from 100, a
            // child of 80 + 10 with margins 5 + 15 raises it to 110. The back side and the group's
            // margin stay as they are.
            hard.At(direction) = std::max<std::int32_t>(
                hard.At(direction),
                SaturateUnits(std::int64_t(child_hard.At(direction)) + child_hard.At(back) +
                              child_margin.At(direction) + child_margin.At(back)));
            return;
        case eSeriesPlacementOverlay:
            // A sum of 0 over both sides stands for a group that has no extent yet. It then takes
            // over the child's sides as they are, with the margins only if m_take_padding is set;
            // otherwise the child is merged into the existing shape.
            if (std::int64_t(hard.At(direction)) + hard.At(back) + margin.At(direction) +
                    margin.At(back) !=
                0) {
                UniteShapeOnAxis(hard, margin, AxisOf(direction), child_hard, child_margin);
                return;
            }
            for (const std::uint8_t side : {direction, back}) {
                hard.At(side) = child_hard.At(side);
                if (group.m_take_padding) {
                    margin.At(side) = child_margin.At(side);
                }
            }
            return;
        default:
            StackExtentsAlong(hard, margin, child_hard, child_margin, direction);
            return;
    }
}

void UniteShapeOnAxis(PaddingX4& hard, PaddingX4& margin, std::uint8_t axis,
                      const PaddingX4& child_hard, const PaddingX4& child_margin) {
    // Opposite sides are two apart in the numbering, so axis and axis + 2 are the two ends of one
    // axis.
    for (const std::uint8_t side : {axis, std::uint8_t(axis + 2)}) {
        MergeExtentPair(hard, margin, side, child_hard.At(side), child_margin.At(side));
    }
}

// Only inside and outside depend on the page: inside gives begin on page 3 and end on page 4,
// outside the reverse. A value without a case raises an assert instead of falling back to a
// default.
std::uint8_t ResolveAlignment(std::uint8_t alignment, std::int32_t page_number) {
    const bool odd = page_number % 2 != 0;
    switch (alignment) {
        case kAlignmentBegin:
        case kAlignmentMiddle:
        case kAlignmentEnd:
        case kAlignmentNone:
            return alignment;
        case kAlignmentInside:
            return odd ? kAlignmentBegin : kAlignmentEnd;
        case kAlignmentOutside:
            return odd ? kAlignmentEnd : kAlignmentBegin;
        default:
            RaiseLayoutAssert("!\"unhandled case\"", 1043, kContextFile, "ResolveAlignment");
    }
}

// Returns the lead that centres the child. With 0 of room behind, 1000 ahead, and a child of 0
// behind and 400 ahead, base is 0, free is 600 and the centred lead is 300. Margins can then push
// the result off centre, and overflow matters only when the child is larger than the room.
std::int32_t CenterInArea(const PaddingX4& bounds, const PaddingX4& allowance,
                          std::uint8_t direction, const PaddingX4& hard, const PaddingX4& margin,
                          std::uint8_t overflow) {
    const std::uint8_t back = Opposite(direction);
    const std::int64_t base = std::int64_t(hard.At(back)) - bounds.At(back);
    const std::int64_t free =
        std::int64_t(bounds.At(back)) + bounds.At(direction) - hard.At(back) - hard.At(direction);
    const std::int64_t centred = base + (free >> 1);
    std::int64_t result = centred;
    // For a child of 400 in a room of 300 with base 0, free is -100: begin overflow gives 0, end
    // overflow gives -100, and any other value keeps the centred -50, which sticks out equally at
    // both ends.
    if (free < 0) {
        if (overflow == kAlignmentBegin) {
            result = base;
        } else if (overflow == kAlignmentEnd) {
            result = base + free;
        }
    }
    const std::int64_t begin = base + CollapseSpacing(allowance.At(back), margin.At(back));
    // If the child, started after its begin margin, would reach into the allowance at the far
    // side, the margins are given up and the result from above stands.
    if (hard.At(direction) + begin > std::int64_t(bounds.At(direction)) - allowance.At(direction)) {
        return SaturateUnits(result);
    }
    // Where the margins do fit, they win over exact centring: a child of 400 in a room of 500
    // would start at 50, but a begin margin of 80 moves it to 80.
    if (result <= begin) {
        return SaturateUnits(begin);
    }
    return SaturateUnits(std::min<std::int64_t>(
        result, begin + free + std::max(allowance.At(direction), margin.At(direction))));
}

ContentBlock& PositionBoxForDirection(const MutableBox& box, std::uint8_t direction,
                                      const PlacementContext& context, ResultBox& child) {
    const std::uint8_t axis = AxisOf(direction);
    const std::uint8_t back = Opposite(direction);
    ContentBlock& block = child.Block();
    const PaddingX4& hard = block.m_extents;
    const PaddingX4& margin = block.m_padding_extents;
    const PaddingX4& bounds = context.m_bounds;
    const std::uint8_t overflow = box.m_gravity[axis];
    std::uint8_t alignment =
        ResolveAlignment(box.m_justification[axis], context.GetPaginationContext().m_page_number);
    // Only the vertical axis switches here, and only when the child with its margins is longer
    // than the room; the box's gravity then decides which end the child holds to. Horizontally the
    // justification stands even when the child is too wide.
    if (axis == 1 && (alignment == kAlignmentBegin || alignment == kAlignmentEnd) &&
        std::int64_t(bounds.At(direction)) + bounds.At(back) <
            std::int64_t(hard.At(direction)) + hard.At(back) + margin.At(direction) +
                margin.At(back)) {
        alignment = overflow;
    }
    // Extra width at the end side that end and middle alignment across count in.
    const std::int32_t excess = axis == 0 ? child.m_horizontal_reserve : 0;
    std::int64_t lead = 0;
    std::int64_t shift = 0;
    switch (alignment) {
        case kAlignmentBegin:
            lead = BeginLead(context, direction, hard, margin);
            shift = -lead;
            break;
        case kAlignmentEnd: {
            // The excess pulls the child back towards the begin side: an end lead of -380 with an
            // excess of 30 gives -350, so the child moves 350 forward instead of 380.
            const std::int64_t e = EndLead(context, direction, hard, margin) + excess;
            lead = -e;
            shift = e;
            break;
        }
        case kAlignmentMiddle: {
            PaddingX4 area = bounds;
            area.At(direction) = SaturateUnits(std::int64_t(area.At(direction)) - excess);
            // In layout mode 1 vertical centring treats the margins as part of the child. They are
            // added to copies, because hard and margin refer to the child's own block, which must
            // keep its extents.
            const bool whole =
                axis == 1 && context.GetPaginationContext().GetDocument().GetLayoutMode() == 1;
            PaddingX4 shape_hard = hard;
            PaddingX4 shape_margin = margin;
            if (whole) {
                for (const std::uint8_t side : {direction, back}) {
                    shape_hard.At(side) =
                        SaturateUnits(std::int64_t(hard.At(side)) + margin.At(side));
                    shape_margin.At(side) = 0;
                }
            }
            lead = CenterInArea(area, context.m_margins, direction, shape_hard, shape_margin,
                                overflow);
            shift = -lead;
            break;
        }
        case kAlignmentNone:
            break;
        default:
            RaiseLayoutAssert("!\"unhandled case\"", 312, kBoxFile, "PositionBoxForDirection");
    }
    child.SetPreMoveOnAxis(direction, SaturateUnits(lead));
    SetAlignmentShift(child, direction, shift);
    return block;
}

// Only the axis of the given direction is settled, using the child boxes saved by the group. The
// context is copied, so the caller's bounds and depth stay unchanged.
ResultBox& PostPositionSavedChildrenImpl(MutableElementGroup& group, std::uint8_t direction,
                                         const PlacementContext& context, ResultBox& box,
                                         std::int32_t width, std::int32_t height) {
    PlacementContext post = context;
    ++post.m_depth;
    post.m_bounds = PaddingX4();
    post.m_margins = PaddingX4();
    for (const std::uint8_t d : group.m_directions) {
        // The full size lies ahead of the origin along each group direction and the room behind
        // stays 0, so leads are measured from the begin edge.
        post.m_bounds.At(d) = AxisOf(d) == 0 ? width : height;
    }
    const std::uint8_t axis = AxisOf(direction);
    for (const std::unique_ptr<MutableElementGroup::SavedChild>& entry : group.m_elements) {
        ResultBox& child = entry->m_box;
        if (!child.HoldsHandle()) {
            continue;
        }
        if (!child.IsValid()) {
            RaiseLayoutAssert("child_box.IsValid()", 178, kAlgorithmsFile,
                              "PostPositionSavedChildrenImpl");
        }
        // The resize has to come first, since positioning reads the child's extents and would
        // otherwise use those from before it.
        if (child.NeedsPostResize(axis)) {
            child.DoPostResize(direction, post);
        }
        for (const std::uint8_t d : {group.m_directions[1], group.m_directions[0]}) {
            if (AxisOf(d) == axis) {
                PositionChildInSeries(group, d, post, child);
            }
        }
        // The child is handed over only after its moves are set. The reserve is cleared after the
        // call, so nothing it may leave there remains in the group's box.
        box.CompleteChild(child);
        box.m_horizontal_reserve = 0;
    }
    return box;
}

}  // namespace Layout
}  // namespace qel
