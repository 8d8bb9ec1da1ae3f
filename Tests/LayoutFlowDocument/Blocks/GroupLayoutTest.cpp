// Groups laid out: the columns they share their room into, the break choice of advanced
// breaking, children placed in series and continued out of band.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Blocks/GroupBreakRules.h"
#include "Layout/FlowDocument/Blocks/Private/GroupColumns.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/Blocks/Private/PaginationAlgorithms.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Placement/Private/ExtentStacking.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

TEST(GroupColumns, TheRoomIsSharedIntoEvenColumnsAndTheLastTakesTheRemainder) {
    // The aggregate keeps the call's arguments beside the slot they must give. A slot reads width,
    // remainder, room before and room after, so {450, 0, 0, 550} is a column 450 wide that starts
    // at 0 and leaves 550 behind it.
    struct Case {
        std::int64_t m_total;
        std::int32_t m_count;
        std::int32_t m_spacing;
        std::int32_t m_index;
        ColumnSlot m_slot;
    };
    // Widths round up and the excess ends in the last column as a negative remainder. Three
    // columns of 1000 without spacing are 334 wide each, 1002 together, so the last starts at 2 *
    // 334 = 668 with a remainder of -2. In the shrunken case (10 - 3) / 2 rounds up to 4, the
    // second column starts at 4 + 3 = 7 and ends at 11, one past the room: remainder -1.
    const Case cases[] = {
        {1000, 2, 100, 0, {450, 0, 0, 550}},
        {1000, 2, 100, 1, {450, 0, 550, 0}},
        {1000, 3, 0, 0, {334, 0, 0, 666}},
        {1000, 3, 0, 2, {334, -2, 668, 0}},
        // The spacing shrinks so that each column keeps 2 units: (10 - 4) / 2 = 3.
        {10, 2, 100, 1, {4, -1, 7, 0}},
        // No columns count as one.
        {1000, 0, 100, 0, {1000, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const ColumnSlot slot = MeasureColumn(c.m_total, c.m_count, c.m_spacing, c.m_index);
        EXPECT_EQ(slot.m_width, c.m_slot.m_width) << c.m_total << "/" << c.m_count;
        EXPECT_EQ(slot.m_remainder, c.m_slot.m_remainder) << c.m_total << "/" << c.m_count;
        EXPECT_EQ(slot.m_before, c.m_slot.m_before) << c.m_total << "/" << c.m_count;
        EXPECT_EQ(slot.m_after, c.m_slot.m_after) << c.m_total << "/" << c.m_count;
    }
}

// The room is 1000 and the spacing 100, so a column is (1000 - 100) / 2 = 450 wide and the second
// one starts at 550. That 550 is what the bounds, the margins and the position are shifted by.
TEST(GroupColumns, AColumnsContextIsNarrowedToItsWidthAndMovedAcross) {
    TestFixtures::PlacementSetUp setup;
    PlacementContext& group = setup.m_context;
    group.m_bounds = PaddingX4{0, 0, 1000, 500};
    // The left margin is larger than the shift of 550, so a part of it, 50, survives in the second
    // column. The right margin of 20 is smaller than the 550 that follow the first column and
    // comes out as 0 there, not as a negative value.
    group.m_margins = PaddingX4{600, 0, 20, 0};
    group.m_position[0] = 40;
    group.m_axis_state[0] = 0x101;
    group.m_axis_state[1] = 0x100;
    PlacementContext column = group;
    // The group's context is the source and the column's the target. The later calls reuse the
    // same target and still give values measured from the group: the position goes from 590 back
    // to 40 and does not add up.
    SetUpColumn(group, column, eRightDir, 2, 100, 1);
    // A column moves across by a negative left bound: -550 on the left and 1000 on the right still
    // add up to the column's width of 450.
    EXPECT_EQ(column.m_bounds.m_left, -550);
    EXPECT_EQ(column.m_bounds.m_right, 1000);
    EXPECT_EQ(column.m_bounds.m_left + column.m_bounds.m_right, 450);
    EXPECT_EQ(column.m_margins.m_left, 50);
    EXPECT_EQ(column.m_margins.m_right, 20);
    EXPECT_EQ(column.m_position[0], 590);
    // Only the last column keeps the area's end.
    EXPECT_EQ(column.m_axis_state[0], 0x101u);
    SetUpColumn(group, column, eRightDir, 2, 100, 0);
    EXPECT_EQ(column.m_bounds.m_right, 450);
    EXPECT_EQ(column.m_margins.m_right, 0);
    EXPECT_EQ(column.m_position[0], 40);
    // A column that another one follows loses the bit 0x100 on both axes; the remaining bit of the
    // first axis, 0x1, is passed on.
    EXPECT_EQ(column.m_axis_state[0], 0x1u);
    EXPECT_EQ(column.m_axis_state[1], 0u);
    // Leftwards the position moves the other way.
    SetUpColumn(group, column, eLeftDir, 2, 100, 1);
    EXPECT_EQ(column.m_position[0], 40 - 550);
}

// The arguments are the content and padding gathered so far, which are updated in place, then
// those of the column appended, then the direction of stacking.
TEST(GroupColumns, AppendedColumnsOverlayAcrossAndStackAlong) {
    PaddingX4 content{0, 0, 100, 50};
    PaddingX4 padding{0, 0, 10, 5};
    StackExtents(content, padding, PaddingX4{0, 10, 200, 80}, PaddingX4{20, 0, 3, 0}, eRightDir);
    // Along: 100 + 0 + 200 + max(10, 20); across the larger reach.
    EXPECT_EQ(content.m_right, 320);
    // The gathered padding of 10 has been used up in the gap between the two, where the larger 20
    // won. What now stands at the end is the appended column's own 3.
    EXPECT_EQ(padding.m_right, 3);
    EXPECT_EQ(content.m_bottom, 80);
    // Across, the old column reaches 50 + 5 = 55 and the new one 80 + 0. The larger reach already
    // lies within the content of 80, so no padding is left over.
    EXPECT_EQ(padding.m_bottom, 0);
    EXPECT_EQ(content.m_top, 10);
}

// Builds one record for the table below. A break line of -1 stands for a child that did not break;
// otherwise it is the zero-based index of the last line that fitted, so 3 means that four lines
// did.
BreakRecord Record(std::int32_t index, std::uint32_t lines, std::uint32_t orphan,
                   std::uint32_t widow, std::int32_t break_line, bool keep_with_next = false,
                   bool keep_together = false) {
    BreakRecord r;
    r.m_child_index = index;
    r.m_lines = lines;
    r.m_orphan_limit = orphan;
    r.m_widow_limit = widow;
    r.m_break_line = break_line;
    r.m_keep_with_next = keep_with_next;
    r.m_keep_together = keep_together;
    return r;
}

// A choice names the child, the lines of it that stay and the index of the record it came from.
// Zero lines put the break before the child, and {-1, 0, -1} means that no break was chosen.
TEST(GroupBreakRules, TheChoiceKeepsOrphansAndWidowsAndNeverSplitsAfterAHeading) {
    struct Case {
        const char* m_name;
        std::vector<BreakRecord> m_records;
        BreakChoiceInput m_input;
        BreakChoice m_choice;
    };
    const Case cases[] = {
        {"no records", {}, {}, {-1, 0, -1}},
        {"nothing broke", {Record(0, 3, 1, 1, -1), Record(1, 2, 1, 1, -1)}, {}, {-1, 0, -1}},
        {"orphans kept", {Record(4, 10, 3, 2, 1)}, {}, {4, 3, 0}},
        {"too few widows", {Record(4, 10, 3, 8, 1)}, {}, {4, 0, 0}},
        {"too few widows, empty area",
         {Record(4, 10, 3, 8, 1)},
         {true, 0, true, false},
         {-1, 0, -1}},
        {"a heading kept with its paragraph",
         {Record(0, 1, 1, 1, -1, true), Record(1, 5, 1, 1, 2, false, true)},
         {},
         {0, 0, 0}},
        {"a paragraph before a heading splits",
         {Record(0, 6, 2, 2, -1, true), Record(1, 5, 1, 1, 2, false, true)},
         {},
         {0, 4, 0}},
        {"an earlier record that broke",
         {Record(0, 8, 2, 2, 3), Record(1, 1, 1, 1, -1)},
         {},
         {0, 4, 0}},
        {"a break before the second of two records of one nested group",
         {Record(2, 3, 1, 1, -1), Record(2, 4, 1, 1, 3, false, true)},
         {},
         {2, 0, 1}},
    };
    for (const Case& c : cases) {
        BreakRecordList list;
        for (const BreakRecord& r : c.m_records) {
            list.Push(r);
        }
        // The input is left at its defaults in all cases but one. There the same record that
        // otherwise moves on as a whole yields no break at all, since moving it out of an empty
        // area would gain nothing.
        const BreakChoice choice = ChooseBreak(list, c.m_input);
        EXPECT_EQ(choice.m_child_index, c.m_choice.m_child_index) << c.m_name;
        EXPECT_EQ(choice.m_lines, c.m_choice.m_lines) << c.m_name;
        // The record index is checked beside the child index because records of a nested group
        // share a child index: in the last case both records belong to child 2, and only the 1
        // tells that the break stands before the second.
        EXPECT_EQ(choice.m_record, c.m_choice.m_record) << c.m_name;
    }
}

// A leaf of fixed extent that refuses a room too small for it.
class SizedElement final : public iMutableElement {
public:
    SizedElement(ObjectPool& pool, PlacementContext& context, std::int32_t width,
                 std::int32_t height, iConstElement* previous)
        : iMutableElement(pool, context, previous), m_width(width), m_height(height) {}
    const iConstElement* FirstChild() const override { return nullptr; }
    // The copy takes over the extent but not the count of placements, which starts at 0 again.
    // Tests can therefore tell a copy's placements from those of the element it was made from.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override {
        return MakeElementIn<SizedElement>(*GetPool()->GetManager(), context, m_width, m_height,
                                           previous);
    }
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override {
        const FixedExtent extent{PaddingX4{0, 0, m_width, m_height}, PaddingX4()};
        // Counted before the fit is checked, so a refused attempt counts too. A leaf refused once
        // and placed later ends with 2.
        ++m_placed;
        if (CheckFit(*this, context, &extent, 0x0101, box)) {
            box.Block().HandleSignal("placed");
            // The parent continues from these two: the last element placed and the sibling to
            // place after it. They are set only when the leaf fits, so a refused leaf never passes
            // itself off as placed.
            box.m_last_element = this;
            box.m_next_element = Next();
        }
        return box;
    }
    std::int32_t m_placed = 0;

private:
    std::int32_t m_width;
    std::int32_t m_height;
};

// The tests build a chain of leaves, stack a group on its first one and place the group straight
// into a box on the recording stream. The page is not involved: the room is whatever the test
// writes into the context's bounds.
class GroupLayoutTest : public ::testing::Test {
protected:
    PlacementContext& Context() { return m_setup.m_context; }
    // A chain of leaves of the heights given, 200 wide.
    std::vector<SizedElement*> Chain(std::initializer_list<std::int32_t> heights) {
        // Each leaf is made with the one before it as its predecessor, which links the siblings,
        // so a group needs only the first to reach them all. The vector holds plain pointers; the
        // leaves come from m_manager, which has to outlive their use.
        std::vector<SizedElement*> chain;
        for (const std::int32_t h : heights) {
            chain.push_back(MakeElementIn<SizedElement>(m_manager, Context(), 200, h,
                                                        chain.empty() ? nullptr : chain.back()));
        }
        return chain;
    }
    MutableElementGroup* Stack(const iConstElement* first) {
        // Aligned to the start across and placed next to each other along the vertical axis:
        // together these make the children a downward stack.
        MutableElementGroup* group = Context().GetPools().Make<MutableElementGroup>(
            Context(), MutableElementGroup::Wrapper{}, eSeriesPlacementStart,
            eSeriesPlacementNextTo, first);
        return group;
    }

    TestFixtures::PlacementSetUp m_setup;
    SpecificObjectPoolManager<SizedElement> m_manager;
    TestSupport::RecordingContentHandler m_output;
    // The stream writes into m_output and so is declared after it: it is built later and destroyed
    // earlier.
    PromiseStream m_stream{m_output, nullptr};
};

// Along the stack the heights add up, 100 + 150 + 50 = 300, while across the widest child counts,
// here 200. The vertical column advance ends at the same 300.
TEST_F(GroupLayoutTest, ChildrenStackDownwardsAndTheGroupGrowsByEach) {
    const std::vector<SizedElement*> chain = Chain({100, 150, 50});
    MutableElementGroup* group = Stack(chain.front());
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    ResultBox box(m_stream);
    group->PlaceContentImpl(Context(), box);
    EXPECT_EQ(box.m_flags, 0u);
    EXPECT_EQ(box.m_last_element, group);
    EXPECT_EQ(box.m_next_element, nullptr);
    EXPECT_FALSE(box.HasOverstackNext());
    EXPECT_EQ(box.Block().m_extents.m_right, 200);
    EXPECT_EQ(box.Block().m_extents.m_bottom, 300);
    EXPECT_EQ(group->m_column_advance[1], 300);
    // Every child was positioned across once the group was sized, and completed.
    for (const auto& saved : group->m_elements) {
        EXPECT_FALSE(saved->m_box.IsValid());
    }
    for (const SizedElement* e : chain) {
        EXPECT_EQ(e->m_placed, 1);
    }
}

// Two leaves of 400 fill 800 of the 1000 units; the third would end at 1200 and is refused. The
// box then names the group itself as what must be placed again, and the group remembers the
// refused child.
TEST_F(GroupLayoutTest, WhatDoesNotFitContinuesOutOfBandFromTheChildThatFailed) {
    const std::vector<SizedElement*> chain = Chain({400, 400, 400});
    MutableElementGroup* group = Stack(chain.front());
    // The group continues across the page only when it is not what ends the page.
    Context().m_primary_direction = eUpDir;
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    ResultBox box(m_stream);
    group->PlaceContentImpl(Context(), box);
    EXPECT_EQ(box.m_overstack_next, group);
    EXPECT_NE(box.m_flags & ResultBox::kOOBContent, 0u);
    EXPECT_EQ(group->m_overstack_node, chain[2]);
    EXPECT_TRUE(group->m_oob);
    EXPECT_EQ(box.Block().m_extents.m_bottom, 800);

    // The next attempt starts from it.
    ResultBox next(m_stream);
    // The same group is placed again, without any reset between. It takes the remembered child
    // over as its first child and its restart id, so the leaves already placed are not visited
    // again.
    group->PlaceContentImpl(Context(), next);
    EXPECT_EQ(group->FirstChild(), chain[2]);
    EXPECT_EQ(group->m_restart_id, chain[2]->GetId());
    EXPECT_FALSE(next.HasOverstackNext());
    EXPECT_EQ(next.Block().m_extents.m_bottom, 400);
    EXPECT_EQ(chain[0]->m_placed, 1);
    // One refused attempt in the first round and one placement in the second.
    EXPECT_EQ(chain[2]->m_placed, 2);
}

// The same chain and room as in the test before, but with the primary direction the set-up gives.
// The refused child has then already become the first child when the placement returns, and the
// overflow slot is empty, which is the state FlushPage leaves behind.
TEST_F(GroupLayoutTest, AGroupThatEndsThePageFlushesAtOnce) {
    const std::vector<SizedElement*> chain = Chain({400, 400, 400});
    MutableElementGroup* group = Stack(chain.front());
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    ResultBox box(m_stream);
    group->PlaceContentImpl(Context(), box);
    EXPECT_EQ(box.m_overstack_next, group);
    EXPECT_EQ(group->m_overstack_node, nullptr);
    EXPECT_EQ(group->FirstChild(), chain[2]);
}

// Each column is (1000 - 100) / 2 = 450 wide, enough for leaves of 200. The first takes two
// leaves, 800 of 1000, and refuses the third, which goes to the second column instead of out of
// band.
TEST_F(GroupLayoutTest, TwoColumnsTakeWhatTheFirstCannotHold) {
    const std::vector<SizedElement*> chain = Chain({400, 400, 400});
    MutableElementGroup* group = Stack(chain.front());
    Context().m_primary_direction = eUpDir;
    group->m_num_columns = 2;
    group->m_column_spacing = 100;
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    ResultBox box(m_stream);
    group->PlaceContentImpl(Context(), box);
    EXPECT_FALSE(box.HasOverstackNext());
    EXPECT_EQ(box.m_flags & ResultBox::kOOBContent, 0u);
    // The index has moved past the last column, 1, although the second one still had room: the
    // chain simply ended.
    EXPECT_EQ(group->m_column_index, 2);
    for (const SizedElement* e : chain) {
        // The third leaf was tried in the first column and then placed in the second, which makes
        // two attempts.
        EXPECT_EQ(e->m_placed, e == chain[2] ? 2 : 1);
    }
}

TEST_F(GroupLayoutTest, ColumnsLongerThanTheRoomArePlacedAgainFromACopy) {
    // Half a per cent too tall: accepted, and the column comes out longer than the room.
    const std::vector<SizedElement*> chain = Chain({1005});
    MutableElementGroup* group = Stack(chain.front());
    group->m_num_columns = 2;
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    ResultBox box(m_stream);
    group->PlaceContentImpl(Context(), box);
    // The first attempt's child is gone; its copy was placed in the taller columns.
    EXPECT_FALSE(chain[0]->IsValid());
    // The copy is reachable only through the group. Its count of 1 covers the second attempt
    // alone, since a clone starts from 0.
    const auto* again = dynamic_cast<const SizedElement*>(group->FirstChild());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, chain[0]);
    EXPECT_EQ(again->m_placed, 1);
    EXPECT_EQ(box.Block().m_extents.m_bottom, 1005);
}

TEST_F(GroupLayoutTest, NestingIsBoundedAndPostSizingOnlyRightOrDown) {
    const std::vector<SizedElement*> chain = Chain({10});
    MutableElementGroup* group = Stack(chain.front());
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    // 256 is the deepest level still placed. One more gives the flag 0x100 and no exception.
    for (const std::int32_t depth : {256, 257}) {
        Context().m_depth = depth;
        ResultBox box(m_stream);
        // Both rounds start from the same child, whatever the round before left in the group.
        group->m_first_child = chain.front();
        group->PlaceContentImpl(Context(), box);
        EXPECT_EQ(box.m_flags, depth == 256 ? 0u : 0x100u) << depth;
    }
    Context().m_depth = 0;
    // With the depth back at 0, this bit of the axis state alone stops the group, and with the
    // same flag as too deep a nesting.
    Context().m_axis_state[0] = 0x80000;
    ResultBox stopped(m_stream);
    group->PlaceContentImpl(Context(), stopped);
    EXPECT_EQ(stopped.m_flags, 0x100u);

    ResultBox box(m_stream);
    box.Block().m_extents = PaddingX4{1, 2, 3, 4};
    // Sizing to the right clears the horizontal pair, 1 and 3, and leaves the vertical extent of 4
    // alone. Any direction but right and down trips an assertion.
    group->PostResizeNode(eRightDir, Context(), box);
    EXPECT_EQ(box.Block().m_extents.m_left, 0);
    EXPECT_EQ(box.Block().m_extents.m_right, 0);
    EXPECT_EQ(box.Block().m_extents.m_bottom, 4);
    try {
        group->PostResizeNode(eLeftDir, Context(), box);
        ADD_FAILURE() << "no failure";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(d == eDownDir || d == eRightDir)");
        EXPECT_EQ(e.GetFunction(), "PostResizeNode");
    }
}

// The nesting of the document, 601 groups, is far beyond the bound of 256. Each level places its
// child one deeper, and the flag of the level that stops climbs back through its parents into the
// outermost box.
TEST_F(GroupLayoutTest, DeeplyNestedGroupsStopAtTheDepthBound) {
    SimpleGroup* outer = m_setup.m_document.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    SimpleGroup* inner = outer;
    for (int level = 0; level < 600; ++level) {
        inner = inner->AddGroup(ChildPosition::AtEnd());
    }
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    ResultBox box(m_stream);
    outer->AsMutable(nullptr, &Context())->PlaceContentImpl(Context(), box);
    EXPECT_EQ(box.m_flags, 0x100u);
}

TEST_F(GroupLayoutTest, ACopyCopiesTheChainsAndNotTheSavedChildren) {
    const std::vector<SizedElement*> chain = Chain({10, 20});
    MutableElementGroup* group = Stack(chain.front());
    group->m_num_columns = 3;
    // The copy starts at the element, whatever stands before it.
    group->m_overstack_node = chain[1];
    // The chain of children and the overflow chain are copied separately. The second starts at
    // chain[1], which has a predecessor in the source, but the copied head has none.
    auto* copy = static_cast<MutableElementGroup*>(group->Clone(Context(), nullptr));
    EXPECT_EQ(copy->m_num_columns, 3);
    EXPECT_NE(copy->FirstChild(), chain.front());
    EXPECT_NE(copy->m_overstack_node, chain[1]);
    // chain[1] ends its chain, so the copied overflow chain has a single element that is both head
    // and tail.
    EXPECT_EQ(copy->m_overstack_tail, copy->m_overstack_node);
    EXPECT_EQ(MutableOf(copy->m_overstack_node)->ConstPrev(), nullptr);
    EXPECT_TRUE(copy->m_elements.empty());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
