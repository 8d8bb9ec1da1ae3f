/*
 * Keeps what a group needs while its children are laid out, and sets up the state in which they
 * are placed. For each axis the group's series placement decides whether children are positioned
 * as they come or saved until the group has its size. Starting the placement state turns that
 * choice into flags on the children's context. Saved boxes are then stored by index, positioned
 * once the group's block is sized, and must have given up their blocks before the list is cleared.
 * The section group and the walk that makes following elements layout-time build on the same
 * elements.
 */
#include "Layout/FlowDocument/impl/MutableElementGroup.h"

#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/impl/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/impl/DocumentSection.h"
#include "Layout/FlowDocument/impl/PlacementContext.h"
#include "Layout/FlowDocument/impl/PlacementStandIn.h"
#include "Layout/FlowDocument/impl/PlacementState.h"
#include "Layout/FlowDocument/impl/SimpleFlowDocument.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleGroup";

}  // namespace

MutableElementGroup::MutableElementGroup(ObjectPool& pool, PlacementContext& context,
                                         const iContentNodeBase* node, std::uint8_t primary,
                                         std::uint8_t secondary, iConstElement* previous)
    : iMutableElement(pool, context, previous), m_directions{primary, secondary}, m_node(node) {}

const iConstElement* MutableElementGroup::FirstChild() const {
    return m_node != nullptr ? m_node->FirstChild() : nullptr;
}

// The mask keeps the index within the two entries. Value 3 has no enumerator but counts as
// positioned afterwards; 0 or anything above 6 fails.
bool MutableElementGroup::CanPostPosition(std::uint8_t axis) const {
    switch (m_align[axis & 1]) {
        case eSeriesPlacementStart:
        case eSeriesPlacementCentered:
        case 3:
        case eSeriesPlacementEnd:
        case eSeriesPlacementOverlay:
            return true;
        case eSeriesPlacementNextTo:
            return false;
        default:
            RaiseLayoutAssert("m_align[d] == eSeriesPlacementNextTo", 412, kFile,
                              "CanPostPosition");
    }
}

// The node is moved, not copied, so a second call without a new overflowing child answers 0 and
// leaves the flushed node and its id as they were.
std::int32_t MutableElementGroup::FlushPage() {
    if (m_overstack_node == nullptr) {
        return 0;
    }
    m_flushed_node = m_overstack_node;
    const iMutableElement* flushed = MutableOf(m_flushed_node);
    m_flushed_node_id = flushed != nullptr ? flushed->GetId() : -1;
    m_overstack_node = nullptr;
    return m_flushed_node_id;
}

bool MutableElementGroup::CanPostPosition(PlacementContext& context, ResultBox& box) {
    bool allowed[2] = {false, false};
    // Both axes are looked up before anything is positioned, so a bad series placement on either
    // fails with no child moved.
    for (const std::uint8_t d : {m_directions[1], m_directions[0]}) {
        allowed[AxisOf(d)] = CanPostPosition(AxisOf(d));
    }
    if (!allowed[0] && !allowed[1]) {
        return false;
    }
    const ContentBlock& block = box.Block();
    // Both sizes are taken once, before the first pass, so the pass downward works with the same
    // numbers as the one across. Extents of 30 and 70 with padding of 5 on each side give 110.
    const std::int32_t width = block.m_extents.m_left + block.m_extents.m_right +
                               block.m_padding_extents.m_left + block.m_padding_extents.m_right;
    const std::int32_t height = block.m_extents.m_top + block.m_extents.m_bottom +
                                block.m_padding_extents.m_top + block.m_padding_extents.m_bottom;
    bool result = false;
    for (const std::uint8_t d : {eRightDir, eDownDir}) {
        if (allowed[AxisOf(d)]) {
            m_post_position_accumulators[AxisOf(d)] = 0;
            result = PostPositionSavedChildrenImpl(*this, context, box, d, width, height);
        }
    }
    return result;
}

ContentBlock& MutableElementGroup::SaveChildBox(ResultBox& box, std::uint32_t index) {
    ++m_save_count;
    // Saving at index 3 in an empty list makes four entries, of which 0 to 2 stay invalid and are
    // refused by GetSavedChild. Each entry is allocated by itself, so growing the list does not
    // move the boxes saved earlier.
    while (m_elements.size() <= index) {
        m_elements.push_back(std::make_unique<SavedChild>());
    }
    SavedChild& entry = *m_elements[index];
    if (entry.m_box.IsValid()) {
        RaiseLayoutAssert("!m_elements[index].m_box.IsValid()", 591, kFile, "SaveChildBox");
    }
    if (box.m_last_element != nullptr) {
        entry.m_following = box.m_last_element->Next();
    }
    entry.m_box.CopyFrom(box);
    if (!entry.m_box.IsValid()) {
        RaiseLayoutAssert("m_elements[index].m_box.IsValid()", 597, kFile, "SaveChildBox");
    }
    return entry.m_box.Block();
}

void MutableElementGroup::Clear() {
    // The padding entries hold no valid box and pass the check. A failure leaves the entry that
    // caused it, and those before it, in the list.
    while (!m_elements.empty()) {
        ResultBox& last = m_elements.back()->m_box;
        if (last.IsValid()) {
            RaiseLayoutAssert("!vec.back().m_box.IsValid()", 620, kFile, "Clear");
        }
        last.DiscardContentBlock();
        m_elements.pop_back();
    }
}

ResultBox& MutableElementGroup::GetSavedChild(std::uint32_t index) {
    // The bound is tested first, so an index past the end fails without reading the list.
    if (index >= m_elements.size() || !m_elements[index]->m_box.IsValid()) {
        RaiseLayoutAssert("m_elements[index].m_box.IsValid()", 655, kFile, "GetSavedChild");
    }
    return m_elements[index]->m_box;
}

MutableElementGroup* MakeSectionGroup(const DocumentSection& section, PlacementContext& context) {
    MutableElementGroup* group =
        context.GetPools().Make<MutableElementGroup>(context, &section, eDownDir, eRightDir);
    // Axis 0 is across and axis 1 is down: Init therefore has the children saved for positioning
    // across, while downward they are positioned one after another as they come.
    group->m_align[0] = eSeriesPlacementStart;
    group->m_align[1] = eSeriesPlacementNextTo;
    group->m_document_mode = section.GetResourceProvider().GetDocument().GetLayoutMode() == 1;
    return group;
}

// The state keeps the addresses of the box and the parent's context, so both must outlive it. The
// children get a copy of that context, one level deeper, and the changes below do not reach the
// parent's.
void PlacementState::Init(MutableElementGroup& group, const iConstElement* first_child,
                          PlacementContext& context, ResultBox& box, StringRef struct_mark) {
    m_result_box = &box;
    m_next_child = first_child;
    m_previous = nullptr;
    m_child_index = 0;
    m_parent_ctx = &context;
    m_struct_mark = struct_mark;
    m_child_ctx = context;
    ++m_child_ctx.m_depth;
    // The block's padding must be set by now, as it is taken off the room here.
    const RoomSize room =
        ApplyPaddingToSize(context.m_bounds, context.m_margins, box.Block().m_padding_extents);
    m_child_ctx.m_bounds = PaddingX4();
    // The whole room of an axis goes to the one side the group runs toward: for a section group
    // with room of 500 by 700, right gets 500 and down 700.
    for (const std::uint8_t d : group.m_directions) {
        m_child_ctx.m_bounds.At(d) = AxisOf(d) == 0 ? room.m_width : room.m_height;
    }
    bool post_positioned[2] = {false, false};
    for (const std::uint8_t d : group.m_directions) {
        post_positioned[AxisOf(d)] = group.CanPostPosition(AxisOf(d));
    }
    // Forcing is looked up on the axis of the context's primary direction, which need not be the
    // group's own.
    const std::uint8_t first_axis = AxisOf(context.m_primary_direction);
    if (group.m_should_force_placement[first_axis]) {
        m_child_ctx.m_axis_state[first_axis] |= PlacementContext::kNoBreakBefore;
    }
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        m_position_axis[axis] = !post_positioned[axis];
        m_save_axis[axis] = post_positioned[axis];
        // The copied context may carry these bits from an enclosing group, so they are cleared
        // before this group's own choice is set.
        m_child_ctx.m_axis_state[axis] &= ~(PlacementContext::kPostPositioned | 0x10000u);
        if (post_positioned[axis]) {
            m_child_ctx.m_axis_state[axis] |= PlacementContext::kPostPositioned;
        }
    }
}

iMutableElement* MaterializeFollowing(iMutableElement* element, PlacementContext* context) {
    iMutableElement* last = element;
    while (last != nullptr) {
        const iConstElement* next = last->Next();
        if (next == nullptr) {
            break;
        }
        iMutableElement* made = MutableOf(next);
        if (made == nullptr) {
            if (context == nullptr) {
                break;
            }
            // Each new element is given the one before it as its predecessor, so they have to be
            // made in order. If one cannot be made, the walk ends with the last that could.
            made = const_cast<iConstElement*>(next)->AsMutable(last, context);
            if (made == nullptr) {
                break;
            }
        }
        last = made;
    }
    return last;
}

}  // namespace Layout
}  // namespace qel
