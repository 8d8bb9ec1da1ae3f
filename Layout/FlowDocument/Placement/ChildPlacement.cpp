/*
 * Places one child of a node into a detached box of its own, then either merges that box into the
 * parent's or hands it to the placer to save. The child comes from m_next_child, and the element
 * to place next is left there, so the function can be repeated while it returns true and
 * m_next_child is not null. The parent element chooses what follows a child that did not fit or
 * left out-of-band content; the placer handles position, growth and saving.
 */
#include "Layout/FlowDocument/Placement/Private/ChildPlacement.h"

#include <algorithm>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/ResultBox";
// The state bit of an axis whose first element is placed whatever its size.
constexpr std::uint32_t kForceFirst = PlacementContext::kForceFirst;
constexpr std::uint32_t kPassedUp = 0x2400;
constexpr std::uint32_t kChildMark = 0x1000;

void Check(bool holds, const char* condition, std::int32_t line, const char* function) {
    if (!holds) {
        RaiseLayoutAssert(condition, line, kFile, function);
    }
}

}  // namespace

// A layout-time element is used as it is; a document element is converted now, with m_previous
// given as the element to link after. Null comes back when there is no next child or the
// conversion makes none.
iMutableElement* MakeNextChild(PlacementState& state) {
    const iConstElement* next = state.m_next_child;
    iMutableElement* child = MutableOf(next);
    if (child == nullptr && next != nullptr) {
        child = const_cast<iConstElement*>(next)->AsMutable(state.m_previous, &state.m_child_ctx);
    }
    return child;
}

bool PlaceContentForNodeChild(iMutableElement& parent, iChildPlacer& placer,
                              PlacementState& state) {
    ResultBox& parent_box = *state.m_result_box;
    ResultBox child_box(parent_box, ResultBox::Detached{});
    iMutableElement* child = MakeNextChild(state);
    Check(child != nullptr, "child", 500, "PlaceContentForNodeChild");
    if (!state.m_struct_mark.IsEmpty()) {
        child_box.Block().BeginTag(state.m_struct_mark);
    }
    PlaceOrSkip(*child, state.m_child_ctx, child_box);
    if (!state.m_struct_mark.IsEmpty() && child_box.HoldsHandle()) {
        child_box.Block().EndTag(state.m_struct_mark);
    }
    // Merged before the outcome is looked at, so a child that fails to fit still raises these two
    // maxima.
    parent_box.m_extra_extent.m_bottom =
        std::max(parent_box.m_extra_extent.m_bottom, child_box.m_extra_extent.m_bottom);
    parent_box.m_horizontal_reserve =
        std::max(parent_box.m_horizontal_reserve, child_box.m_horizontal_reserve);
    // MakeNextChild links the next converted child after this element.
    state.m_previous = child_box.m_last_element;

    if ((child_box.m_flags & ResultBox::kAreaEnds) != 0) {
        // Assigned, not or-ed: flags gathered from earlier children are dropped.
        parent_box.m_flags = ResultBox::kAreaEnds;
        parent_box.m_next_element = nullptr;
        state.m_next_child = nullptr;
        return false;
    }
    if ((child_box.m_flags & ResultBox::kCannotPlace) != 0) {
        // With first placement forced on both axes a child may not refuse, whatever its size.
        Check(!state.m_child_ctx.CheckState(eDownDir, kForceFirst) ||
                  !state.m_child_ctx.CheckState(eRightDir, kForceFirst),
              "!pctx.m_child_ctx.CheckState(eDownDir, eForceFirst) || "
              "!pctx.m_child_ctx.CheckState(eRightDir, eForceFirst)",
              520, "PlaceContentForNodeChild");
        // The parent reads the child's box here, so its content is discarded only afterwards.
        state.m_next_child = parent.HandleNonPlacement(state, child_box);
        child_box.DiscardContentBlock();
        return false;
    }
    state.m_next_child =
        child_box.HasOverstackNext()
            ? parent.HandleOOBContent(state, parent_box, child_box, state.m_child_index)
            : child_box.m_next_element;
    const std::uint8_t block_axis = AxisOf(state.m_child_ctx.m_primary_direction);
    // A child that was passed over leaves the force bit set, so the next one is still treated as
    // first.
    if ((child_box.m_flags & ResultBox::kPassedOver) == 0 &&
        placer.ReleasesForceFirst(block_axis)) {
        state.m_child_ctx.m_axis_state[block_axis] &= ~kForceFirst;
    }
    placer.PositionChild(state, child_box);
    if ((child_box.m_flags & kChildMark) != 0) {
        parent_box.m_flags |= kChildMark;
    }
    placer.GrowByChild(state, child_box);
    const std::uint32_t passed_up = child_box.m_flags & kPassedUp;
    if (placer.SavesChildren(state)) {
        placer.SaveChildBox(child_box, state.m_child_index);
    } else {
        // A box completed at once cannot be resized later, so a child that needs it must take the
        // saving branch.
        Check(!child_box.NeedsPostResize(eRightDir) && !child_box.NeedsPostResize(eDownDir),
              "!child_box.NeedsPostResize(eRightDir) && !child_box.NeedsPostResize(eDownDir)", 540,
              "PlaceContentForNodeChild");
        parent_box.CompleteChild(child_box);
    }
    parent_box.m_flags |= passed_up;
    // Counts placed children only; both early returns leave the index as it was.
    ++state.m_child_index;
    return true;
}

}  // namespace Layout
}  // namespace qel
