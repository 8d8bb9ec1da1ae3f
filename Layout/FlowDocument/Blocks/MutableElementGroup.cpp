/*
 * Places a node's children in one or more columns and carries over what doesn't fit.
 * PlaceContentImpl runs PlaceColumns, which resets the per-column state and has PlaceColumnContent
 * place the children. What can't be placed goes through HandleOOBContent to SendOutOfBand, which
 * gathers it in the overstack chain; FlushPage later makes that chain the group's children, so the
 * next column or attempt starts where the last one stopped. On an axis that can be
 * post-positioned, children are saved first and given their positions once sizes are known. The
 * saved boxes must be released before Clear runs.
 */
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"

#include <algorithm>
#include <cstdlib>

#include "Layout/FlowDocument/Blocks/Private/GroupColumns.h"
#include "Layout/FlowDocument/Blocks/Private/PaginationAlgorithms.h"
#include "Layout/FlowDocument/Blocks/Private/ParagraphJoin.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Pagination/Private/GroupBreakPlacement.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/Private/ExtentStacking.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleGroup";
constexpr const char* kAlgorithmsFile = "Layout/FlowDocument/impl/PaginationAlgorithms";
// The bit of the state words: the area ends with this placement.
constexpr std::uint32_t kLastArea = 0x100;

// The last element of the layout-time part of a chain; a document element is its own last.
const iConstElement* LastOfChain(const iConstElement* head) {
    iMutableElement* made = MutableOf(head);
    // With a null context nothing new is made, so the walk stops before the first document
    // element.
    return made != nullptr ? MaterializeFollowing(made, nullptr) : head;
}

// A copy of the layout-time part of the chain from `head` (which may stand after another
// element); a document element is shared.
const iConstElement* CloneChain(const iConstElement* head, PlacementContext& context) {
    iMutableElement* made = MutableOf(head);
    return made != nullptr ? made->CloneMutablePart(context) : head;
}

}  // namespace

// The directions are ordered primary then secondary, while m_align and m_column_advance are
// indexed by axis, 0 horizontal and 1 vertical. Mixing the two orders would swap the axes of a
// group that runs downwards. A null node gives a group without children.
MutableElementGroup::MutableElementGroup(ObjectPool& pool, PlacementContext& context,
                                         const iContentNodeBase* node, std::uint8_t primary,
                                         std::uint8_t secondary, iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_directions{primary, secondary},
      m_first_child(node != nullptr ? node->FirstChild() : nullptr),
      m_node(node) {}

// Wraps children that belong to no node of their own, so the directions come from the surrounding
// context and m_node stays null.
MutableElementGroup::MutableElementGroup(ObjectPool& pool, PlacementContext& context, Wrapper,
                                         std::uint8_t horizontal_placement,
                                         std::uint8_t vertical_placement,
                                         const iConstElement* first_child)
    : iMutableElement(pool, context),
      m_directions{context.m_primary_direction, context.m_secondary_direction},
      m_align{horizontal_placement, vertical_placement},
      m_first_child(first_child),
      m_node(nullptr) {}

// Both chains are copied in their layout-time part, so placing the copy doesn't disturb the
// children of the other group. Saved child boxes are not carried over.
MutableElementGroup::MutableElementGroup(ObjectPool& pool, PlacementContext& context,
                                         const MutableElementGroup& other, iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_directions{other.m_directions[0], other.m_directions[1]},
      m_align{other.m_align[0], other.m_align[1]},
      m_num_columns(other.m_num_columns),
      m_column_index(other.m_column_index),
      m_column_spacing(other.m_column_spacing),
      m_advanced_breaking(other.m_advanced_breaking),
      m_document_mode(other.m_document_mode),
      m_column_advance{other.m_column_advance[0], other.m_column_advance[1]},
      m_first_child(CloneChain(other.m_first_child, context)),
      m_overstack_node(CloneChain(other.m_overstack_node, context)),
      m_decoration(other.m_decoration),
      m_restart_id(other.m_restart_id),
      m_oob(other.m_oob),
      m_take_padding(other.m_take_padding),
      m_node(other.m_node) {
    // Found again from the copied chain, since the other group's tail points into its own chain
    // and appending there would corrupt it.
    m_overstack_tail = LastOfChain(m_overstack_node);
}

iMutableElement* MutableElementGroup::Clone(PlacementContext& context, iMutableElement* previous) {
    return context.GetPools().Make<MutableElementGroup>(context, *this, previous);
}

// Children and waiting leftovers are separate chains, so both have to be kept.
void MutableElementGroup::KeepChildrenAlive() {
    KeepListAlive(m_first_child);
    KeepListAlive(m_overstack_node);
}

// Only eSeriesPlacementNextTo fixes a child's position as it is placed; the other placements can
// wait until all the children are known. PlacementState::Init uses the answer to choose between
// positioning and saving on each axis.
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

// Makes the waiting chain the group's children and empties the overstack, so that the next
// leftover starts a new chain. Returns 0 and leaves the children alone when nothing waits, -1 when
// the chain begins with a document element, and otherwise the id of its head.
std::int32_t MutableElementGroup::FlushPage() {
    if (m_overstack_node == nullptr) {
        return 0;
    }
    m_first_child = m_overstack_node;
    const iMutableElement* head = MutableOf(m_first_child);
    m_restart_id = head != nullptr ? head->GetId() : -1;
    m_overstack_node = nullptr;
    m_overstack_tail = nullptr;
    return m_restart_id;
}

bool MutableElementGroup::CanPostPosition(PlacementContext& context, ResultBox& box) {
    bool allowed[2] = {false, false};
    for (const std::uint8_t d : {m_directions[1], m_directions[0]}) {
        allowed[AxisOf(d)] = CanPostPosition(AxisOf(d));
    }
    if (!allowed[0] && !allowed[1]) {
        return false;
    }
    const ContentBlock& block = box.Block();
    // The saved children are aligned within the size the block has reached, its horizontal padding
    // included, and not within the room that was offered. A false result means neither axis
    // allowed it and nothing was moved.
    const std::int32_t width = block.m_extents.m_left + block.m_extents.m_right +
                               block.m_padding_extents.m_left + block.m_padding_extents.m_right;
    const std::int32_t height = block.VerticalExtent();
    for (const std::uint8_t d : {eRightDir, eDownDir}) {
        if (allowed[AxisOf(d)]) {
            m_column_advance[AxisOf(d)] = 0;
            PostPositionSavedChildrenImpl(*this, d, context, box, width, height);
        }
    }
    return true;
}

// Stores a placed child until its position can be settled. A slot holds one valid box at a time,
// so saving twice to an index without releasing it raises an assert.
ContentBlock& MutableElementGroup::SaveChildBox(ResultBox& box, std::uint32_t index) {
    ++m_save_count;
    // Slots are filled up to the index: saving at 2 into an empty list makes 0, 1 and 2, and the
    // first two stay invalid until they are saved.
    while (m_elements.size() <= index) {
        m_elements.push_back(std::make_unique<SavedChild>());
    }
    SavedChild& entry = *m_elements[index];
    if (entry.m_box.IsValid()) {
        RaiseLayoutAssert("!m_elements[index].m_box.IsValid()", 591, kFile, "SaveChildBox");
    }
    if (box.m_last_element != nullptr) {
        // The sibling is noted now, as the chain may be cut or extended before the saved child is
        // positioned.
        entry.m_following = box.m_last_element->Next();
    }
    entry.m_box.CopyFrom(box);
    if (!entry.m_box.IsValid()) {
        RaiseLayoutAssert("m_elements[index].m_box.IsValid()", 597, kFile, "SaveChildBox");
    }
    return entry.m_box.Block();
}

// Empties the list from the back. A box that is still valid raises an assert, because it holds
// content that was never passed on.
void MutableElementGroup::Clear() {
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
    // An index beyond the list and a slot that was never filled are treated alike.
    if (index >= m_elements.size() || !m_elements[index]->m_box.IsValid()) {
        RaiseLayoutAssert("m_elements[index].m_box.IsValid()", 655, kFile, "GetSavedChild");
    }
    return m_elements[index]->m_box;
}

ResultBox& MutableElementGroup::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    // Every attempt fills the columns from the first.
    m_column_index = 0;
    // A column count of zero or less is taken as one, which also keeps the division below from
    // failing.
    const std::int32_t columns = std::max(m_num_columns, 1);
    if (columns == 1) {
        PlaceColumns(context, box);
        return box;
    }
    ResultBox scratch(box, ResultBox::Detached{});
    // The copy is taken of what this attempt places: what the last one left out of band.
    FlushPage();
    // Taken after FlushPage, which may replace m_first_child, and before PlaceColumns, which
    // changes the layout-time children. In any other order the second attempt would start from
    // different content.
    const iConstElement* copy = CloneChain(m_first_child, context);
    PlaceColumns(context, scratch);
    const std::int64_t height =
        std::llabs(std::int64_t(context.m_bounds.m_top) + context.m_bounds.m_bottom);
    ResultBox retry(box, ResultBox::Detached{});
    ResultBox* placed = &scratch;
    // PlaceColumns clears the advance for every column, so this is the vertical advance of the
    // last column placed. The comparison is made once; the second attempt is kept however long it
    // turns out.
    if (m_column_advance[1] > height) {
        // The columns came out longer than the room: again from the copy, with the excess
        // shared out below each column.
        scratch.DiscardContentBlock();
        // The children of the failed attempt are destroyed before the pointer to them is
        // overwritten by the copy.
        if (iMutableElement* first = MutableOf(m_first_child)) {
            first->BreakBonds();
            first->DestroySelf();
        }
        m_first_child = copy;
        // What the first attempt left out of band is placed again from the copy.
        m_overstack_node = nullptr;
        // Both ends of the chain must be cleared: the FlushPage at the start of PlaceColumns would
        // otherwise put the old leftovers in place of the copy.
        m_overstack_tail = nullptr;
        PlacementContext taller = context;
        // Positive here because of the test above, so the cast loses no sign. With room of 1000,
        // an advance of 1300 and three columns, the excess of 300 lowers the bottom bound by 100.
        const std::uint32_t excess = static_cast<std::uint32_t>(m_column_advance[1] - height);
        taller.m_bounds.m_bottom = SaturateUnits(std::int64_t(taller.m_bounds.m_bottom) +
                                                 excess / static_cast<std::uint32_t>(columns));
        ++taller.m_depth;
        // The first attempt left the index past its last column, so it is set back for the second.
        m_column_index = 0;
        PlaceColumns(taller, retry);
        placed = &retry;
    } else {
        // The first attempt stands, so the spare box and the copied chain are given up.
        retry.DiscardContentBlock();
        if (iMutableElement* unused = MutableOf(copy)) {
            unused->BreakBonds();
            unused->DestroySelf();
        }
    }
    // Finished before its content is added to the caller's box, as nothing more is placed in it
    // after this.
    placed->FinalizeContent();
    box.AddChildContent(*placed);
    ContentBlock& own = box.Block();
    const ContentBlock& inner = placed->Block();
    StackExtents(own.m_extents, own.m_padding_extents, inner.m_extents, inner.m_padding_extents,
                 context.m_secondary_direction);
    // What continues on the next attempt is reported as the columns reported it.
    box.m_flags |= placed->m_flags;
    box.m_last_element = placed->m_last_element;
    box.m_next_element = placed->m_next_element;
    box.m_overstack_next = placed->m_overstack_next;
    box.m_decoration = placed->m_decoration;
    // The leftover is now reported by the caller's box alone, so the detached one lets go of it
    // before its block is released.
    placed->m_overstack_next = nullptr;
    placed->ReleaseBlock();
    return box;
}

// Fills columns until they run out or nothing is left over. The caller sets m_column_index to 0
// first, and on return the box holds the leftover of the last column, if there is one.
void MutableElementGroup::PlaceColumns(PlacementContext& context, ResultBox& box) {
    const std::int32_t columns = std::max(m_num_columns, 1);
    const std::uint8_t across = m_directions[1];
    const std::uint8_t axis = AxisOf(across);
    std::int64_t moved = 0;
    do {
        m_column_advance[0] = 0;
        m_column_advance[1] = 0;
        // The previous column's leftover report is withdrawn, so that the loop condition sees only
        // what this column leaves. The leftover itself is still in the overstack chain and becomes
        // the children in FlushPage.
        box.m_overstack_next = nullptr;
        box.m_flags &= ~ResultBox::kOOBContent;
        m_save_count = 0;
        FlushPage();
        Clear();
        if (!box.Block().m_pre_move.IsKnown()) {
            box.Block().SetContentFlag(1);
        }
        PlacementContext column = context;
        if (columns > 1) {
            SetUpColumn(context, column, across, columns, m_column_spacing, m_column_index);
            std::int64_t shift[2] = {std::int64_t(column.m_position[0]) - context.m_position[0],
                                     std::int64_t(column.m_position[1]) - context.m_position[1]};
            if (shift[0] != 0 || shift[1] != 0) {
                // A column's shift is measured from the group's own start, but moves add up, so
                // what was moved before is taken off. For columns at 0, 300 and 600 the moves are
                // 0, 300 and 300, and moved ends at 600.
                shift[axis] -= moved;
                box.Block().MoveRelative(SaturateUnits(shift[0]), SaturateUnits(shift[1]));
                moved += shift[axis];
            }
        }
        PlaceColumnContent(column, box);
        if (m_column_advance[0] != 0 || m_column_advance[1] != 0) {
            // Takes back the advance of this column, so that the next one begins at the same
            // level.
            box.Block().MoveRelative(-m_column_advance[0], -m_column_advance[1]);
        }
        ++m_column_index;
    } while (m_column_index < columns && box.HasOverstackNext());
    if (moved != 0) {
        std::int32_t back[2] = {0, 0};
        // Undoes the sum of the column moves, so that content placed after the group isn't shifted
        // by them.
        back[axis] = SaturateUnits(-moved);
        box.Block().MoveRelative(back[0], back[1]);
    }
    if (m_decoration != nullptr) {
        box.m_decoration = m_decoration;
    }
}

void MutableElementGroup::PlaceColumnContent(PlacementContext& context, ResultBox& box) {
    // In an area that ends with this placement the break rules are passed over, even for a group
    // with advanced breaking.
    const bool last_area = context.CheckEitherState(kLastArea);
    if (m_advanced_breaking && !last_area) {
        PlaceWithBreakRules(*this, context, box);
    } else {
        PlaceGroupChildren(*this, context, box, StringRef());
    }
}

// Turns what follows a child that couldn't be placed into a leftover. Each path returns null,
// which ends the run of children; the rest, if any was made, is then waiting in the group.
const iConstElement* MutableElementGroup::HandleNonPlacement(PlacementState& state,
                                                             ResultBox& child) {
    const PlacementContext& ctx = state.m_child_ctx;
    if (ctx.CheckEitherState(kLastArea) || child.m_next_element == nullptr) {
        return nullptr;
    }
    // Made as a layout-time element because only such an element can be kept and linked into the
    // overstack chain.
    iMutableElement* rest = const_cast<iConstElement*>(child.m_next_element)
                                ->AsMutable(child.m_last_element, &state.m_child_ctx);
    if (rest == nullptr) {
        return nullptr;
    }
    child.m_overstack_next = rest;
    KeepListAlive(rest);
    child.m_flags |= ResultBox::kOOBContent;
    // HandleOOBContent may return this link as the next child to place, so it is cleared to keep
    // the rest from being placed twice.
    child.m_next_element = nullptr;
    return HandleOOBContent(state, *state.m_result_box, child, state.m_child_index);
}

const iConstElement* MutableElementGroup::HandleOOBContent(PlacementState& state, ResultBox& parent,
                                                           ResultBox& child, std::int32_t) {
    if (!child.HasOverstackNext()) {
        RaiseLayoutAssert("child.HasOverstackNext()", 760, kFile, "HandleOOBContent");
    }
    m_first_child = child.m_last_element != nullptr ? child.m_last_element->TryMutable() : nullptr;
    const iConstElement* over = child.m_overstack_next;
    // The chain passes from the child to the group, so the child's link is cleared before
    // SendOutOfBand joins it to the leftovers.
    child.m_overstack_next = nullptr;
    if (SendOutOfBand(state, parent, over)) {
        return nullptr;
    }
    return child.m_next_element;
}

// Adds an element and what follows it to the leftovers. Returns true when they have already become
// the group's children, which tells HandleOOBContent to stop placing.
bool MutableElementGroup::SendOutOfBand(PlacementState& state, ResultBox& parent,
                                        const iConstElement* element) {
    const PlacementContext& ctx = state.m_child_ctx;
    if (ctx.CheckEitherState(kLastArea)) {
        // The area ends here, so the parent is told that the group was its last element and that
        // nothing follows. Otherwise the group itself is reported as the leftover, to be placed
        // again.
        parent.m_last_element = this;
        parent.m_next_element = nullptr;
    } else {
        parent.m_overstack_next = this;
        KeepListAlive(this);
        parent.m_flags |= ResultBox::kOOBContent;
    }
    m_oob = true;
    // Cut loose first, so that the children already placed no longer run on into it.
    DetachFromPrev(element);
    iMutableElement* tail = MutableOf(m_overstack_tail);
    if (m_overstack_node == nullptr || tail == nullptr) {
        m_overstack_node = element;
    } else {
        tail->SetSibling(element);
    }
    // The tail is the end of the added chain, not its head: after B followed by C is sent, the
    // next leftover is linked behind C.
    m_overstack_tail = LastOfChain(element);
    // A group that runs the same way as its context and stacks vertically can't place later
    // children past a gap, so the leftovers become its children at once. The FlushPage of the next
    // column then finds nothing waiting and keeps them.
    if (m_directions[0] == ctx.m_primary_direction && m_align[1] == eSeriesPlacementNextTo) {
        FlushPage();
        return true;
    }
    return false;
}

// Works out one axis of the block anew from the saved children. Only down and right are accepted,
// each standing for its whole axis.
ResultBox& MutableElementGroup::PostResizeNode(std::uint8_t direction, PlacementContext& context,
                                               ResultBox& box) {
    if (direction != eDownDir && direction != eRightDir) {
        RaiseLayoutAssert("d == eDownDir || d == eRightDir", 1210, kAlgorithmsFile,
                          "PostResizeNode");
    }
    ContentBlock& block = box.Block();
    // Both sides are cleared so that old extents don't add to the new ones. If no child was saved,
    // they stay at 0.
    for (const std::uint8_t side : {direction, Opposite(direction)}) {
        block.m_extents.At(side) = 0;
        block.m_padding_extents.At(side) = 0;
    }
    if (m_save_count != 0) {
        m_column_advance[AxisOf(direction)] = 0;
        // The padding passed is empty, so the children are aligned within the bounds less the
        // margins only.
        const RoomSize room = ApplyPaddingToSize(context.m_bounds, context.m_margins, PaddingX4());
        PostPositionSavedChildrenImpl(*this, direction, context, box, room.m_width, room.m_height);
    }
    return box;
}

MutableElementGroup* MakeSectionGroup(const DocumentSection& section, PlacementContext& context) {
    MutableElementGroup* group =
        context.GetPools().Make<MutableElementGroup>(context, &section, eDownDir, eRightDir);
    // Children start at the left or right edge by post-positioning but follow one another
    // vertically as they are placed, which is what lets SendOutOfBand flush a section's leftovers
    // at once in a downward context.
    group->m_align[0] = eSeriesPlacementStart;
    group->m_align[1] = eSeriesPlacementNextTo;
    group->m_document_mode = section.GetResourceProvider().GetDocument().GetLayoutMode() == 1;
    return group;
}

void PlacementState::Init(MutableElementGroup& group, const iConstElement* first_child,
                          PlacementContext& context, ResultBox& box, StringRef struct_mark) {
    m_result_box = &box;
    m_next_child = first_child;
    m_previous = nullptr;
    m_child_index = 0;
    m_parent_ctx = &context;
    m_struct_mark = struct_mark;
    // A copy, so that the changes below and those made while placing children don't reach the
    // parent's context.
    m_child_ctx = context;
    ++m_child_ctx.m_depth;
    const RoomSize room =
        ApplyPaddingToSize(context.m_bounds, context.m_margins, box.Block().m_padding_extents);
    // The room is put wholly on the sides the group runs towards: for down and right with room of
    // 400 by 600, right is 400, bottom is 600, and left and top are 0.
    m_child_ctx.m_bounds = PaddingX4();
    for (const std::uint8_t d : group.m_directions) {
        m_child_ctx.m_bounds.At(d) = AxisOf(d) == 0 ? room.m_width : room.m_height;
    }
    bool post_positioned[2] = {false, false};
    for (const std::uint8_t d : group.m_directions) {
        post_positioned[AxisOf(d)] = group.CanPostPosition(AxisOf(d));
    }
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        // The two flags are opposites: on each axis a child is either positioned as it is placed
        // or saved for later.
        m_position_axis[axis] = !post_positioned[axis];
        m_save_axis[axis] = post_positioned[axis];
        // The copied state still describes the parent's axis, so its bits are cleared before this
        // group's own answer is set.
        m_child_ctx.m_axis_state[axis] &= ~(PlacementContext::kPostPositioned | 0x10000u);
        if (post_positioned[axis]) {
            m_child_ctx.m_axis_state[axis] |= PlacementContext::kPostPositioned;
        }
    }
}

// Walks to the end of the chain and returns the last layout-time element reached, or null for a
// null start. Given a context it makes document elements into layout-time ones on the way; without
// one it stops at the first of them.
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
            // The element before it is passed along, so the new one takes its place in the chain;
            // if none is made, the walk ends with what it has.
            made = const_cast<iConstElement*>(next)->AsMutable(last, context);
            if (made == nullptr) {
                break;
            }
        }
        last = made;
    }
    return last;
}

iMutableElement* SimpleGroup::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        // A skipped group still needs an element in the chain, so that what follows it is reached.
        return NullElement::Make(*context, previous, Next());
    }
    // The vertical direction goes first as the primary one, whereas the placements below are
    // stored horizontal first.
    MutableElementGroup* group = context->GetPools().Make<MutableElementGroup>(
        *context, this, m_vertical_direction, m_horizontal_direction, previous);
    group->m_align[0] = static_cast<std::uint8_t>(m_horizontal_placement);
    group->m_align[1] = static_cast<std::uint8_t>(m_vertical_placement);
    group->m_num_columns = m_num_columns;
    group->m_column_spacing = m_column_spacing;
    group->m_advanced_breaking = m_advanced_breaking;
    group->m_decoration = GetBorders();
    group->m_document_mode = context->GetPaginationContext().GetDocument().GetLayoutMode() == 1;
    // What follows the group node is placed after the group, but for the paragraphs that its
    // last paragraph runs on into.
    group->SetSibling(FollowingAfterJoin(*this, *context));
    return group;
}

}  // namespace Layout
}  // namespace qel
