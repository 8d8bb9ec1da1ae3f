// Groups placed with break rules: a heading kept with a paragraph that cannot split moves with
// it to the next page, a paragraph that breaks is placed again with the lines the choice leaves
// it, and a cancelled run stops before the next child.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "Layout/FlowDocument/Blocks/GroupBreakRules.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

// Lines of 10 units, as many as the room and the line limit allow; what is left continues out
// of band in a copy.
class LinesElement final : public iMutableElement, public iBreakRecordSource {
public:
    // The previous sibling goes to the base class, and that alone chains the children: the tests
    // hand the group only the first element, and the others follow from it.
    LinesElement(ObjectPool& pool, PlacementContext& context, std::uint32_t lines,
                 const BreakRecord& limits, iConstElement* previous)
        : iMutableElement(pool, context, previous), m_lines(lines), m_limits(limits) {}

    const iConstElement* FirstChild() const override { return nullptr; }
    // Only the position and the pending limit are carried over. A copy starts with no placements
    // counted, no recorded limit and no m_cancel, so m_placements on a copy counts that copy's own
    // placements.
    iMutableElement* Clone(PlacementContext& context, iMutableElement* previous) override {
        auto* copy = MakeElementIn<LinesElement>(*GetPool()->GetManager(), context, m_lines,
                                                 m_limits, previous);
        copy->m_first = m_first;
        copy->m_limit = m_limit;
        return copy;
    }
    ResultBox& PlaceContentImpl(PlacementContext& context, ResultBox& box) override {
        const std::uint32_t left = m_lines - m_first;
        // The sum is taken in 64 bits so that extreme bounds cannot overflow, and a negative room
        // becomes zero lines below. Room for part of a line is dropped: 45 units give 4 lines.
        const std::int64_t room = std::int64_t(context.m_bounds.m_top) + context.m_bounds.m_bottom;
        std::uint32_t placed = static_cast<std::uint32_t>(std::max<std::int64_t>(0, room / 10));
        placed = std::min(placed, left);
        // Recorded before the limit is cleared, since a limit holds for one placement only and a
        // test could not read it afterwards. Zero stands for no limit.
        m_placed_limit = m_limit;
        if (m_limit != 0) {
            placed = std::min(placed, m_limit);
            m_limit = 0;
        }
        m_placed = placed;
        ++m_placements;
        if (m_cancel != nullptr) {
            m_cancel->Cancel();
        }
        // With no line placed, the box names this element as the next one, so the work resumes
        // here and no continuation copy is made.
        if (placed == 0) {
            box.SetCannotPlace(0, 10);
            box.m_last_element = this;
            box.m_next_element = this;
            return box;
        }
        box.Block().m_extents = PaddingX4{0, 0, 100, std::int32_t(placed) * 10};
        box.m_last_element = this;
        // The sibling is named even when lines are left over; those travel separately in
        // m_overstack_next.
        box.m_next_element = Next();
        if (placed < left) {
            // Cloned after m_limit was cleared, so the continuation starts without a limit. Line
            // numbers stay those of the whole paragraph: with 4 of 10 lines placed, the copy has
            // m_first 4 and 6 lines left.
            auto* rest = static_cast<LinesElement*>(Clone(context, nullptr));
            rest->m_first = m_first + placed;
            box.m_overstack_next = rest;
            box.m_flags |= ResultBox::kOOBContent;
        }
        return box;
    }
    BreakRecord GetBreakRecord() const override {
        // Counts are relative to this piece, not to the paragraph. With 4 of 10 lines placed,
        // m_lines is 10 and m_break_line is 3, the index of the last placed line. The index is -1
        // when all lines are placed, but also when none is, so IsFinal() is needed to tell the two
        // apart.
        BreakRecord record = m_limits;
        record.m_lines = m_lines - m_first;
        record.m_break_line = m_first + m_placed < m_lines ? std::int32_t(m_placed) - 1 : -1;
        return record;
    }
    bool IsFinal() const override { return m_first + m_placed >= m_lines; }
    void SetLineLimit(std::uint32_t lines) override { m_limit = lines; }

    std::uint32_t m_first = 0;
    std::uint32_t m_placed = 0;
    std::uint32_t m_limit = 0;
    std::uint32_t m_placed_limit = 0;
    std::int32_t m_placements = 0;
    // Cancelled by each placement when set.
    LayoutProgress* m_cancel = nullptr;

private:
    std::uint32_t m_lines;
    BreakRecord m_limits;
};

class GroupBreakPlacementTest : public ::testing::Test {
protected:
    PlacementContext& Context() { return m_setup.m_context; }
    LinesElement* Lines(std::uint32_t lines, BreakRecord limits, iConstElement* previous) {
        return MakeElementIn<LinesElement>(m_manager, Context(), lines, limits, previous);
    }
    MutableElementGroup* Group(const iConstElement* first) {
        MutableElementGroup* group = Context().GetPools().Make<MutableElementGroup>(
            Context(), MutableElementGroup::Wrapper{}, eSeriesPlacementStart,
            eSeriesPlacementNextTo, first);
        // The break rules under test depend on this mode, so it is set for every group the fixture
        // makes.
        group->m_advanced_breaking = true;
        // Not the group that ends the page: what continues stays in its list.
        Context().m_primary_direction = eUpDir;
        return group;
    }

    LayoutProgress m_progress;
    // The set-up takes the address of m_progress, which therefore has to be declared before it. A
    // Cancel() on that object is how a test stops the run.
    TestFixtures::PlacementSetUp m_setup{nullptr, &m_progress};
    SpecificObjectPoolManager<LinesElement> m_manager;
    TestSupport::RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
};

TEST_F(GroupBreakPlacementTest, AHeadingKeptWithAParagraphThatCannotSplitMovesWithIt) {
    BreakRecord heading_limits;
    heading_limits.m_keep_with_next = true;
    BreakRecord paragraph_limits;
    paragraph_limits.m_keep_together = true;
    LinesElement* heading = Lines(1, heading_limits, nullptr);
    Lines(10, paragraph_limits, heading);
    MutableElementGroup* group = Group(heading);
    // Fifty units are room for five lines, while the heading and the paragraph hold eleven
    // together.
    Context().m_bounds = PaddingX4{0, 0, 1000, 50};
    ResultBox box(m_stream);
    group->PlaceContentImpl(Context(), box);
    EXPECT_EQ(box.m_overstack_next, group);
    const auto* moved = dynamic_cast<const LinesElement*>(group->m_overstack_node);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->m_first, 0u);
    EXPECT_EQ(moved->GetBreakRecord().m_lines, 1u);
    // Nothing of the page stays.
    EXPECT_EQ(box.Block().m_extents.m_bottom, 0);
}

TEST_F(GroupBreakPlacementTest, AParagraphIsPlacedAgainWithTheLinesTheChoiceLeavesIt) {
    BreakRecord limits;
    limits.m_orphan_limit = 1;
    limits.m_widow_limit = 8;
    LinesElement* paragraph = Lines(10, limits, nullptr);
    MutableElementGroup* group = Group(paragraph);
    // 45 units take 4 lines, so the first placement breaks with 6 lines left, fewer than the widow
    // limit of 8.
    Context().m_bounds = PaddingX4{0, 0, 1000, 45};
    ResultBox box(m_stream);
    group->PlaceContentImpl(Context(), box);
    EXPECT_EQ(box.m_overstack_next, group);
    // The copy of the snapshot was placed again with a limit of 4 lines, its last 6 continue.
    const auto* rest = dynamic_cast<const LinesElement*>(group->m_overstack_node);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest->m_first, 4u);
    EXPECT_EQ(box.Block().m_extents.m_bottom, 40);
    // The original keeps its single placement because the second one is made on a copy, which then
    // takes its place as the group's first child.
    EXPECT_EQ(paragraph->m_placements, 1);
    const auto* again = dynamic_cast<const LinesElement*>(group->FirstChild());
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, paragraph);
    // m_placed_limit is checked rather than m_limit, which the placement has already reset to 0.
    EXPECT_EQ(again->m_placed_limit, 4u);
    EXPECT_EQ(again->m_placements, 1);
}

TEST_F(GroupBreakPlacementTest, WhatFitsWholeStaysAsPlaced) {
    LinesElement* first = Lines(2, BreakRecord(), nullptr);
    Lines(2, BreakRecord(), first);
    MutableElementGroup* group = Group(first);
    Context().m_bounds = PaddingX4{0, 0, 1000, 100};
    ResultBox box(m_stream);
    group->PlaceContentImpl(Context(), box);
    EXPECT_FALSE(box.HasOverstackNext());
    EXPECT_EQ(box.Block().m_extents.m_bottom, 40);
    // Four lines need 40 of the 100 units, so nothing breaks and no second placement is made.
    EXPECT_EQ(first->m_placements, 1);
}

TEST_F(GroupBreakPlacementTest, ACancelStopsTheGroupAfterTheChildBeingPlaced) {
    LinesElement* first = Lines(2, BreakRecord(), nullptr);
    LinesElement* second = Lines(2, BreakRecord(), first);
    first->m_cancel = &m_progress;
    MutableElementGroup* group = Group(first);
    // Both children would fit here, so only the cancel can explain a second child that was never
    // placed.
    Context().m_bounds = PaddingX4{0, 0, 1000, 100};
    ResultBox box(m_stream);
    group->PlaceContentImpl(Context(), box);
    EXPECT_EQ(first->m_placements, 1);
    EXPECT_EQ(second->m_placements, 0);
    // What was placed stays.
    EXPECT_FALSE(box.HasOverstackNext());
    // The first child cancels in the middle of its own placement, yet its two lines still count: 2
    // x 10 units.
    EXPECT_EQ(box.Block().m_extents.m_bottom, 20);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
