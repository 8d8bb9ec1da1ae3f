// The hooks of layout-time groups and the placement of one child of a parent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/Private/ChildPlacement.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;
using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// Turns a failed layout assertion into text of the form "condition in function", so that a test
// can compare both at once. A run that returns normally gives "no failure"; exceptions of other
// kinds pass through to the test framework.
template <class tRun>
std::string FailedCheck(tRun run) {
    try {
        run();
    } catch (const LayoutAssertException& e) {
        return e.GetCondition() + " in " + e.GetFunction();
    }
    return "no failure";
}

class GroupPlacementTest : public ::testing::Test {
protected:
    MutableElementGroup* Group() {
        // The alignments are not passed here, so a test that depends on them writes m_align itself
        // before it calls the group.
        return Context().GetPools().Make<MutableElementGroup>(Context(), nullptr, eDownDir,
                                                              eRightDir);
    }
    PlacementContext& Context() { return m_setup.m_context; }

    // Declared first and therefore destroyed last: the elements' pools go after the stream. A
    // block still held by a group's saved children would then outlive its stream, so such tests
    // discard it themselves.
    TestFixtures::PlacementSetUp m_setup;
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
};

// The answer is given for one axis at a time. Children placed next to each other already have
// their position once they are placed, so there is nothing to do afterwards; the other valid
// alignments wait for the group's size. The values 0 and 7 lie outside the valid range and trip
// the assertion.
TEST_F(GroupPlacementTest, OnlyNextToPlacementIsPositionedAsChildrenArePlaced) {
    MutableElementGroup* group = Group();
    for (const std::uint8_t align : {1, 2, 3, 4, 6}) {
        group->m_align[1] = align;
        EXPECT_TRUE(group->CanPostPosition(1)) << int(align);
    }
    group->m_align[0] = eSeriesPlacementNextTo;
    EXPECT_FALSE(group->CanPostPosition(0));
    for (const std::uint8_t align : {0, 7}) {
        group->m_align[0] = align;
        EXPECT_EQ(FailedCheck([&] { group->CanPostPosition(0); }),
                  "(m_align[d] == eSeriesPlacementNextTo) in CanPostPosition");
    }
}

TEST_F(GroupPlacementTest, APageFlushHandsTheOverflowingChildOnOnce) {
    MutableElementGroup* group = Group();
    // Zero means that nothing overflowed.
    EXPECT_EQ(group->FlushPage(), 0);
    NullElement* overflow = NullElement::Make(Context(), nullptr, nullptr);
    group->m_overstack_node = overflow;
    // The flush returns the id of the overflowing child, makes that child the first one and stores
    // the id as the restart id. It also empties the overflow slot, which is why the next flush
    // returns 0 again.
    EXPECT_EQ(group->FlushPage(), overflow->GetId());
    EXPECT_EQ(group->FirstChild(), overflow);
    EXPECT_EQ(group->m_restart_id, overflow->GetId());
    EXPECT_EQ(group->m_overstack_node, nullptr);
    EXPECT_EQ(group->FlushPage(), 0);

    EXPECT_EQ(FailedCheck([&] { group->GetSavedChild(0); }),
              "(m_elements[index].m_box.IsValid()) in GetSavedChild");
    // An entry without a block is treated like an index past the end of the list: both trip the
    // same check.
    group->m_elements.push_back(std::make_unique<MutableElementGroup::SavedChild>());
    EXPECT_EQ(FailedCheck([&] { group->GetSavedChild(0); }),
              "(m_elements[index].m_box.IsValid()) in GetSavedChild");
}

// Across, the children are aligned to the start; along the vertical axis they stand next to each
// other. The two axes therefore take different paths through Init, and the values below come in
// pairs to show it.
TEST_F(GroupPlacementTest, TheFirstChildGetsTheRoomAlongTheGroupsDirections) {
    MutableElementGroup* group = Group();
    group->m_align[0] = eSeriesPlacementStart;
    group->m_align[1] = eSeriesPlacementNextTo;
    Context().m_bounds = PaddingX4{10, 20, 300, 400};
    Context().m_margins = PaddingX4{0, 6, 0, 0};
    Context().m_axis_state[0] = 0x10014;
    Context().m_axis_state[1] = 0x10;
    Context().m_depth = 4;
    ResultBox box(m_stream);
    box.Block().m_padding_extents = PaddingX4{0, 10, 0, 0};
    PlacementState state(Context());
    NullElement* first = NullElement::Make(Context(), nullptr, nullptr);
    // The child's room starts at its own origin: the bounds are summed into the right and bottom
    // sides and left and top become 0. Across that gives 10 + 300 = 310; along, 20 + 400 = 420
    // less the collapsed 10 leaves 410.
    state.Init(*group, first, Context(), box, "tag");
    EXPECT_EQ(state.m_child_ctx.m_depth, 5);
    EXPECT_EQ(state.m_child_ctx.m_bounds.m_left, 0);
    EXPECT_EQ(state.m_child_ctx.m_bounds.m_top, 0);
    EXPECT_EQ(state.m_child_ctx.m_bounds.m_right, 310);
    // The top margin collapses with the block's top padding to 10.
    EXPECT_EQ(state.m_child_ctx.m_bounds.m_bottom, 410);
    // The bit 0x10000 is not passed on to the child. 0x10 stays on the aligned axis but is dropped
    // on the axis where further children may follow.
    EXPECT_EQ(state.m_child_ctx.m_axis_state[0], 0x14u);
    EXPECT_EQ(state.m_child_ctx.m_axis_state[1], 0x0u);
    // On each axis exactly one of the two is set: either the child is positioned as it is placed,
    // or it is saved until the group's size is known.
    EXPECT_FALSE(state.m_position_axis[0]);
    EXPECT_TRUE(state.m_save_axis[0]);
    EXPECT_TRUE(state.m_position_axis[1]);
    EXPECT_FALSE(state.m_save_axis[1]);
    EXPECT_EQ(state.m_next_child, first);
    EXPECT_EQ(state.m_result_box, &box);
    EXPECT_EQ(state.m_struct_mark, StringRef("tag"));
}

TEST_F(GroupPlacementTest, ASectionsGroupStacksItsContentDownwards) {
    SimpleFlowDocument doc;
    SimpleParagraph* first = doc.AddParagraph();
    MutableElementGroup* group = MakeSectionGroup(doc.GetCurrentSection(), Context());
    EXPECT_EQ(group->m_align[0], eSeriesPlacementStart);
    EXPECT_EQ(group->m_align[1], eSeriesPlacementNextTo);
    EXPECT_FALSE(group->m_document_mode);
    // The group starts from the document's own paragraph; no layout-time element has been made for
    // it yet.
    EXPECT_EQ(group->FirstChild(), first);
    doc.EnterLayoutMode1();
    // The mode shows in a group made after the document has entered it.
    EXPECT_TRUE(MakeSectionGroup(doc.GetCurrentSection(), Context())->m_document_mode);
}

TEST_F(GroupPlacementTest, MaterializingFollowsTheChainIntoTheDocument) {
    SimpleFlowDocument doc;
    SimpleParagraph* first = doc.AddParagraph();
    SimpleParagraph* second = doc.AddParagraph();
    first->SetFlags(iContentElement::kHidden);
    second->SetFlags(iContentElement::kHidden);
    NullElement* head = NullElement::Make(Context(), nullptr, first);
    // Without a context nothing can be made, so the element given comes back unchanged. An empty
    // chain gives null even with a context.
    EXPECT_EQ(MaterializeFollowing(head, nullptr), head);
    EXPECT_EQ(MaterializeFollowing(nullptr, &Context()), nullptr);
    iMutableElement* last = MaterializeFollowing(head, &Context());
    ASSERT_NE(last, head);
    EXPECT_EQ(last->Next(), nullptr);
    // The chain now runs from the head over the layout-time element of the first paragraph to that
    // of the second, and the call returned its tail. Checking the predecessor proves that both
    // were made and linked, not just one.
    EXPECT_EQ(last->ConstPrev(), MutableOf(head->Next()));
}

// A parent that positions every child at its origin and saves none.
class OriginPlacer : public iChildPlacer {
public:
    void PositionChild(PlacementState&, ResultBox& child) override { child.SetPreMove(0, 0); }
    // Only counts, so a test can tell whether a child got as far as adding to its parent's extent.
    void GrowByChild(PlacementState&, ResultBox&) override { ++m_grown; }
    // With no child saved, a child's box is completed right after its placement, and SaveChildBox
    // has nothing to do.
    bool SavesChildren(const PlacementState&) const override { return false; }
    void SaveChildBox(ResultBox&, std::int32_t) override {}
    std::int32_t m_grown = 0;
};

// The state is filled in by hand here and not through Init: the parent's box, the child to place
// and the name of the structure tag are enough for one step.
TEST_F(GroupPlacementTest, AChildIsPlacedCompletedAndFollowedByItsNextSibling) {
    SpecificObjectPoolManager<CountingElement> manager;
    CountingElement* parent = CountingElement::Make(manager, Context(), nullptr);
    CountingElement* child =
        CountingElement::Make(manager, Context(), nullptr, [](CountingElement& e, ResultBox& box) {
            box.Block().HandleSignal("child");
            box.m_flags = 0x2400;
            box.m_last_element = &e;
            // The child itself reports what follows it. The step copies this into the state, so a
            // child that leaves it out ends the parent's chain.
            box.m_next_element = e.Next();
            box.m_extra_extent.m_bottom = 9;
        });
    CountingElement* sibling = CountingElement::Make(manager, Context(), nullptr, nullptr, child);
    ResultBox parent_box(m_stream);
    parent_box.SetPreMove(0, 0);
    // Drops the calls recorded so far, so the list taken below holds only those of this placement.
    m_output.Take();
    PlacementState state(Context());
    state.m_result_box = &parent_box;
    state.m_next_child = child;
    state.m_struct_mark = "Span";
    OriginPlacer placer;
    // True means that the parent may go on. The state then points at the sibling, remembers the
    // child as the previous one and has its index raised, so the next call can use it as it
    // stands.
    EXPECT_TRUE(PlaceContentForNodeChild(*parent, placer, state));
    EXPECT_EQ(state.m_next_child, sibling);
    EXPECT_EQ(state.m_previous, child);
    EXPECT_EQ(state.m_child_index, 1);
    EXPECT_EQ(placer.m_grown, 1);
    // The parent's box takes over the child's flags and its extra extent at the bottom, although
    // the child's box is gone after the step.
    EXPECT_EQ(parent_box.m_flags, 0x2400u);
    EXPECT_EQ(parent_box.m_extra_extent.m_bottom, 9);
    const Calls calls = m_output.Take();
    // Only the presence of the calls is checked, not their order.
    for (const char* call : {"BeginTag \"Span\"", "HandleSignal \"child\"", "EndTag \"Span\""}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), call), calls.end()) << call;
    }

    // A passed-over child goes on to its sibling too.
    EXPECT_TRUE(PlaceContentForNodeChild(*parent, placer, state));
    EXPECT_EQ(state.m_next_child, nullptr);
}

// Two ways for a placement to stop: a child that ends the area makes the step return false, and a
// child that cannot be placed is passed to the parent's HandleNonPlacement, which may throw. In
// neither case does the parent grow.
TEST_F(GroupPlacementTest, AChildThatEndsTheAreaOrCannotBePlacedStopsThePlacement) {
    SpecificObjectPoolManager<CountingElement> manager;
    CountingElement* parent = CountingElement::Make(manager, Context(), nullptr);
    CountingElement* ends = CountingElement::Make(
        manager, Context(), nullptr,
        [](CountingElement&, ResultBox& box) { box.m_flags = ResultBox::kAreaEnds; });
    CountingElement* refused =
        CountingElement::Make(manager, Context(), nullptr,
                              [](CountingElement&, ResultBox& box) { box.SetCannotPlace(0, 5); });
    ResultBox parent_box(m_stream);
    // Set beforehand to show that the flags of a child that ends the area replace the parent's:
    // 0x8 is gone afterwards and kAreaEnds stands alone.
    parent_box.m_flags = 0x8;
    PlacementState state(Context());
    state.m_result_box = &parent_box;
    state.m_next_child = ends;
    OriginPlacer placer;
    EXPECT_FALSE(PlaceContentForNodeChild(*parent, placer, state));
    EXPECT_EQ(parent_box.m_flags, ResultBox::kAreaEnds);
    EXPECT_EQ(state.m_next_child, nullptr);
    EXPECT_FALSE(parent_box.Block().m_child.IsValid());

    // The parent decides what follows a child that cannot be placed: this one cannot.
    state.m_next_child = refused;
    // The parent is a CountingElement, which leaves the hook at its default, and the default
    // asserts.
    EXPECT_EQ(FailedCheck([&] { PlaceContentForNodeChild(*parent, placer, state); }),
              "(!\"This element does not handle non placement\") in HandleNonPlacement");
    // The child's block is released even when the step is left by an exception.
    EXPECT_FALSE(parent_box.Block().m_child.IsValid());
    EXPECT_EQ(placer.m_grown, 0);
}

TEST_F(GroupPlacementTest, SavingAChildPadsTheListAndKeepsItsBlockAndFollower) {
    MutableElementGroup* group = Group();
    NullElement* follower = NullElement::Make(Context(), nullptr, nullptr);
    NullElement* placed = NullElement::Make(Context(), nullptr, follower);
    ResultBox box(m_stream);
    box.m_last_element = placed;
    box.Block().m_padding_extents = PaddingX4{1, 2, 3, 4};
    // Saving at index 5 fills the list up with five entries that have neither block nor follower.
    // The entry takes over the block, so the box passed in no longer holds one; its follower comes
    // from the last element placed.
    ContentBlock& saved = group->SaveChildBox(box, 5);
    EXPECT_EQ(saved.m_padding_extents.m_right, 3);
    // Counts the calls, not the entries: the list has six by now.
    EXPECT_EQ(group->m_save_count, 1);
    ASSERT_EQ(group->m_elements.size(), 6u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_FALSE(group->m_elements[i]->m_box.IsValid()) << i;
        EXPECT_EQ(group->m_elements[i]->m_following, nullptr) << i;
    }
    EXPECT_TRUE(group->m_elements[5]->m_box.IsValid());
    EXPECT_EQ(group->m_elements[5]->m_following, follower);
    EXPECT_FALSE(box.HoldsHandle());

    ResultBox again(m_stream);
    // A slot still in use is refused before its block could be replaced.
    EXPECT_EQ(FailedCheck([&] { group->SaveChildBox(again, 5); }),
              "(!m_elements[index].m_box.IsValid()) in SaveChildBox");
    ResultBox empty;
    // Slot 2 is a free filler, so the first check passes; the box made without a stream has no
    // block to give, and the check after the transfer fails.
    EXPECT_EQ(FailedCheck([&] { group->SaveChildBox(empty, 2); }),
              "(m_elements[index].m_box.IsValid()) in SaveChildBox");
    // The two refused calls were counted as well, so the count is raised before the checks.
    EXPECT_EQ(group->m_save_count, 3);
    // The pools outlive the stream: the saved block goes first.
    group->m_elements[5]->m_box.DiscardContentBlock();
    group->Clear();
}

TEST_F(GroupPlacementTest, ClearingStopsAtAChildStillHoldingItsBlock) {
    MutableElementGroup* group = Group();
    ResultBox box(m_stream);
    group->SaveChildBox(box, 2);
    // Entries are removed from the back, and the last one, index 2, still holds its block. The
    // check fails before anything is removed, so all three entries remain until that block is
    // discarded.
    EXPECT_EQ(FailedCheck([&] { group->Clear(); }), "(!vec.back().m_box.IsValid()) in Clear");
    EXPECT_EQ(group->m_elements.size(), 3u);
    group->m_elements[2]->m_box.DiscardContentBlock();
    group->Clear();
    EXPECT_TRUE(group->m_elements.empty());
}

// Each axis is judged by its alignment. An axis that positions its children now has its column
// advance set back from 7 to 0, while a next-to axis keeps the 7. The call returns true as soon as
// one axis was positioned, and false when both are next-to.
TEST_F(GroupPlacementTest, ASizedGroupPositionsItsChildrenOnTheAxesItsAlignmentAllows) {
    struct Case {
        std::uint8_t m_horizontal;
        std::uint8_t m_vertical;
        bool m_ran;
        std::int32_t m_accumulators[2];
    };
    const Case cases[] = {
        {eSeriesPlacementNextTo, eSeriesPlacementStart, true, {7, 0}},
        {eSeriesPlacementCentered, eSeriesPlacementNextTo, true, {0, 7}},
        {eSeriesPlacementEnd, eSeriesPlacementOverlay, true, {0, 0}},
        {eSeriesPlacementNextTo, eSeriesPlacementNextTo, false, {7, 7}},
    };
    for (const Case& c : cases) {
        MutableElementGroup* group = Group();
        group->m_align[0] = c.m_horizontal;
        group->m_align[1] = c.m_vertical;
        group->m_column_advance[0] = 7;
        group->m_column_advance[1] = 7;
        ResultBox box(m_stream);
        EXPECT_EQ(group->CanPostPosition(Context(), box), c.m_ran) << int(c.m_horizontal);
        EXPECT_EQ(group->m_column_advance[0], c.m_accumulators[0]);
        EXPECT_EQ(group->m_column_advance[1], c.m_accumulators[1]);
    }
    MutableElementGroup* group = Group();
    // An alignment of 0 trips the same check as in the form that asks about a single axis.
    group->m_align[1] = 0;
    ResultBox box(m_stream);
    EXPECT_EQ(FailedCheck([&] { group->CanPostPosition(Context(), box); }),
              "(m_align[d] == eSeriesPlacementNextTo) in CanPostPosition");
}

TEST(GroupCreation, AGroupNodeMakesALayoutTimeGroupOverItsChildren) {
    SimpleFlowDocument doc;
    doc.EnterLayoutMode1();
    SimpleGroup* node = doc.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    node->InsertParagraph(doc.GetStyleManager().CreateParagraphStyle(), ChildPosition::AtEnd());
    node->SetHorizontalPlacement(eSeriesPlacementNextTo);
    node->SetVerticalPlacement(eSeriesPlacementCentered);
    SimpleParagraph* after = doc.AddParagraph();
    TestFixtures::PlacementSetUp setup(&doc);
    // Without a context no layout-time element can be made.
    EXPECT_EQ(node->AsMutable(nullptr, nullptr), nullptr);
    NullElement* previous = NullElement::Make(setup.m_context, nullptr, nullptr);
    auto* group = dynamic_cast<MutableElementGroup*>(node->AsMutable(previous, &setup.m_context));
    ASSERT_NE(group, nullptr);
    // The new group links itself behind the element passed as its predecessor, so the caller need
    // not do it.
    EXPECT_EQ(previous->Next(), group);
    // The children are not converted along with the group: its first child is still the node of
    // the document.
    EXPECT_EQ(group->FirstChild(), node->FirstChild());
    // The directions are down and right whatever the placements are; the node's horizontal and
    // vertical placement become the two alignments.
    EXPECT_EQ(group->m_directions[0], eDownDir);
    EXPECT_EQ(group->m_directions[1], eRightDir);
    EXPECT_EQ(group->m_align[0], eSeriesPlacementNextTo);
    EXPECT_EQ(group->m_align[1], eSeriesPlacementCentered);
    EXPECT_TRUE(group->m_document_mode);

    node->SetFlags(iContentElement::kHidden);
    iMutableElement* skipped = node->AsMutable(nullptr, &setup.m_context);
    ASSERT_NE(skipped->As<NullElement>(), nullptr);
    // A hidden group still yields an element, so the chain does not end there: the null element
    // leads on to the paragraph after the group and passes over the group's children.
    EXPECT_EQ(skipped->Next(), after);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
