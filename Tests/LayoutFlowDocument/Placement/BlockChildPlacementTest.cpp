// The placement of block children: a group's children in series, the release of the forced first
// child, cancellation and nesting depth, the growth of a group by its children, the alignment
// and centring of a box's child, and the positioning of saved children once a group is sized.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Common/ExceptionKinds.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/Blocks/Private/PaginationAlgorithms.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/LayoutProgress.h"
#include "Layout/FlowDocument/Model/Private/FloatEnumerations.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;
using TestFixtures::FixedShape;

// Runs the placement of groups and boxes on children of known shape and compares flags, extents
// and moves with numbers worked out by hand. Some tests place a whole group through
// PlaceGroupChildren; others call one step directly, such as positioning, growth, centring or the
// resizing of saved children. Many walk a table of cases, taking a fresh group or box from the
// pagination pools and setting the shared context before the call, since its values stay from one
// case to the next. Expected assertions are caught and compared as text.
template <class tRun>
std::string FailedCheck(tRun run) {
    try {
        run();
    } catch (const LayoutAssertException& e) {
        // Gives the condition and the function, so a test can tell which check failed. An
        // exception of another type is not caught here and fails the test.
        return e.GetCondition() + " in " + e.GetFunction();
    }
    return "no failure";
}

// The four sides, left, top, right, bottom.
std::string Sides(const PaddingX4& p) {
    return std::to_string(p.m_left) + " " + std::to_string(p.m_top) + " " +
           std::to_string(p.m_right) + " " + std::to_string(p.m_bottom);
}

// Holds the document, pagination and context that the tests place into. Members are built in
// declaration order, so the document, font library and progress have to stand before the
// pagination context that receives them, and that one before the placement context.
class BlockChildPlacementTest : public ::testing::Test {
protected:
    PlacementContext& Context() { return m_context; }

    // A group running down, then right, with the series placements across and down.
    MutableElementGroup* Group(std::uint8_t across, std::uint8_t down) {
        MutableElementGroup* group = m_pagination.GetPools().Make<MutableElementGroup>(
            m_context, nullptr, eDownDir, eRightDir);
        // Index 0 is the horizontal axis and index 1 the vertical one, as in the axis states,
        // moves and advances read further down.
        group->m_align[0] = across;
        group->m_align[1] = down;
        return group;
    }
    // `count` children of the same placing, linked one after another; gives the first.
    CountingElement* Children(std::int32_t count, const CountingElement::Placing& placing) {
        CountingElement* first = nullptr;
        CountingElement* last = nullptr;
        for (std::int32_t i = 0; i < count; ++i) {
            // Handing over the previous child links the new one behind it, so the group needs just
            // the first to reach the rest. A count of 0 gives null.
            last = CountingElement::Make(m_manager, m_context, nullptr, placing, last);
            if (first == nullptr) {
                first = last;
            }
        }
        return first;
    }
    // A placing of a fixed shape that counts its runs.
    CountingElement::Placing Counted(const PaddingX4& hard, const PaddingX4& margin = {}) {
        const CountingElement::Placing fixed = FixedShape(hard, margin);
        // The shape is captured by value because the placing runs long after this function has
        // returned. The counter is reached through the fixture.
        return [this, fixed](CountingElement& e, ResultBox& box) {
            ++m_placed;
            fixed(e, box);
        };
    }

    SimpleFlowDocument m_own_document;
    SimpleFlowDocument& m_document = TestFixtures::WithoutBuiltInFonts(m_own_document);
    FT::FreeTypeLibrary m_library{UString(""), nullptr};
    LayoutProgress m_progress;
    PaginationContext m_pagination{m_document, m_document.GetPaginationDescription(), nullptr,
                                   &m_progress,
                                   PaginationFontSources{nullptr, nullptr, &m_library}};
    PlacementContext m_context{m_pagination};
    SpecificObjectPoolManager<CountingElement> m_manager;
    TestSupport::RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    // Runs of placings made by Counted. It adds up over the cases of a test unless the test sets
    // it back.
    std::int32_t m_placed = 0;
};

TEST_F(BlockChildPlacementTest, ANextToGroupCompletesItsChildrenAtOnceAStartAlignedOneSavesThem) {
    struct Case {
        std::uint8_t m_across;
        std::int32_t m_saved;
        PaddingX4 m_extent;
    };
    // Across, next-to adds the widths, 3 * 100 = 300, while start keeps the widest child, 100.
    // Down is next-to in both cases, so the heights add up to 3 * 50 = 150.
    const Case cases[] = {
        {eSeriesPlacementNextTo, 0, PaddingX4{0, 0, 300, 150}},
        {eSeriesPlacementStart, 3, PaddingX4{0, 0, 100, 150}},
    };
    for (const Case& c : cases) {
        MutableElementGroup* group = Group(c.m_across, eSeriesPlacementNextTo);
        group->m_first_child = Children(3, Counted(PaddingX4{0, 0, 100, 50}));
        Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
        ResultBox box(m_stream);
        EXPECT_EQ(&PlaceGroupChildren(*group, Context(), box, StringRef()), &box);
        EXPECT_EQ(box.m_flags, 0u) << int(c.m_across);
        EXPECT_EQ(group->m_save_count, c.m_saved) << int(c.m_across);
        EXPECT_EQ(group->m_elements.size(), std::size_t(c.m_saved));
        // Saved children are completed once the group is sized.
        for (const auto& entry : group->m_elements) {
            EXPECT_FALSE(entry->m_box.HoldsHandle());
        }
        EXPECT_EQ(Sides(box.Block().m_extents), Sides(c.m_extent)) << int(c.m_across);
    }
    // Three children in each of the two cases, and none of them placed twice.
    EXPECT_EQ(m_placed, 6);
}

TEST_F(BlockChildPlacementTest, NestingPastTheDeepestPlacedOrTheNoPlacementBitIsAPaginationError) {
    struct Case {
        std::int32_t m_depth;
        std::uint32_t m_state;
        std::uint32_t m_flags;
        std::int32_t m_placed;
    };
    // Depth 256 is still placed and 257 is not. At depth 3 the bit in the axis state refuses by
    // itself. A refusal sets 0x100 in the box and the child's placing does not run.
    const Case cases[] = {{256, 0, 0u, 1}, {257, 0, 0x100u, 0}, {3, 0x80000, 0x100u, 0}};
    for (const Case& c : cases) {
        // Set back so that the count belongs to this case alone.
        m_placed = 0;
        MutableElementGroup* group = Group(eSeriesPlacementNextTo, eSeriesPlacementNextTo);
        group->m_first_child = Children(1, Counted(PaddingX4{0, 0, 10, 10}));
        Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
        // Depth and state are both written in every case, as the context would otherwise keep
        // those of the case before.
        Context().m_depth = c.m_depth;
        Context().m_axis_state[0] = c.m_state;
        ResultBox box(m_stream);
        PlaceGroupChildren(*group, Context(), box, StringRef());
        EXPECT_EQ(box.m_flags, c.m_flags) << c.m_depth;
        EXPECT_EQ(m_placed, c.m_placed) << c.m_depth;
    }
}

TEST_F(BlockChildPlacementTest, ACancelStopsTheGroupAfterTheChildBeingPlaced) {
    const CountingElement::Placing fixed = Counted(PaddingX4{0, 0, 100, 50});
    MutableElementGroup* group = Group(eSeriesPlacementNextTo, eSeriesPlacementNextTo);
    group->m_first_child = Children(3, [&](CountingElement& e, ResultBox& box) {
        // The cancel comes before the child sets its shape, which shows that a child already being
        // placed is finished and that the group looks at the cancel afterwards.
        m_progress.Cancel();
        fixed(e, box);
    });
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    ResultBox box(m_stream);
    PlaceGroupChildren(*group, Context(), box, StringRef());
    EXPECT_EQ(m_placed, 1);
    // What was placed stays.
    EXPECT_EQ(Sides(box.Block().m_extents), "0 0 100 50");
    // The cancel shows in the missing children, not in the flags.
    EXPECT_EQ(box.m_flags, 0u);
}

TEST_F(BlockChildPlacementTest, NeighboursNextToEachOtherAreSeparatedByTheLargerFacingMargin) {
    MutableElementGroup* group = Group(eSeriesPlacementStart, eSeriesPlacementNextTo);
    // The facing margins are 80 below this child and 120 above the next. They overlap instead of
    // adding up: a sum would give 10 + 80 + 120 + 10 = 220.
    CountingElement* first = CountingElement::Make(
        m_manager, m_context, nullptr, Counted(PaddingX4{0, 0, 100, 10}, PaddingX4{0, 0, 0, 80}));
    // The result is not needed, since the group reaches this child through the link from the
    // first.
    CountingElement::Make(m_manager, m_context, nullptr,
                          Counted(PaddingX4{0, 0, 100, 10}, PaddingX4{0, 120, 0, 0}), first);
    group->m_first_child = first;
    Context().m_bounds = PaddingX4{0, 0, 1000, 1000};
    ResultBox box(m_stream);
    PlaceGroupChildren(*group, Context(), box, StringRef());
    EXPECT_EQ(m_placed, 2);
    // 10 + 120 + 10, both in the group's extent and in the distance its children covered.
    EXPECT_EQ(box.Block().m_extents.m_bottom, 140);
    EXPECT_EQ(group->m_column_advance[1], 140);
}

TEST_F(BlockChildPlacementTest, AChildInSeriesIsPositionedByTheGroupsPlacementOfTheAxis) {
    struct Case {
        const char* m_name;
        std::uint8_t m_align;
        std::uint32_t m_flags;
        std::int32_t m_pre_move;
        std::int32_t m_shift;
        std::int32_t m_advance;
    };
    // The area is 1000 wide with a pending margin of 20 at the left; the child is 100 wide with
    // margins of 30 at the left and 40 at the right.
    const Case cases[] = {
        {"start", eSeriesPlacementStart, 0, 30, -30, 0},
        {"centred", eSeriesPlacementCentered, 0, 450, -450, 0},
        {"end", eSeriesPlacementEnd, 0, 860, -860, 0},
        {"baseline", eSeriesPlacementBaseline, 0, 0, 0, 0},
        {"next to", eSeriesPlacementNextTo, 0, 30, 100, 130},
        {"next to, discarded", eSeriesPlacementNextTo, ResultBox::kDiscardable, 30, 100, 0},
    };
    for (const Case& c : cases) {
        MutableElementGroup* group = Group(c.m_align, eSeriesPlacementStart);
        // A copy, so the narrower bounds and the pending margin do not reach the fixture's
        // context.
        PlacementContext room = Context();
        room.m_bounds = PaddingX4{0, 0, 1000, 500};
        room.m_margins = PaddingX4{20, 0, 0, 0};
        ResultBox child(m_stream);
        child.Block().m_extents = PaddingX4{0, 0, 100, 50};
        child.Block().m_padding_extents = PaddingX4{30, 0, 40, 0};
        child.m_flags = c.m_flags;
        // Start takes the larger of the pending margin 20 and the child's 30. Centred gives (1000
        // - 100) / 2 = 450, and end gives 1000 - 40 - 100 = 860, clear of the right margin.
        PositionChildInSeries(*group, eRightDir, room, child);
        EXPECT_EQ(child.Block().m_pre_move.m_value[0], c.m_pre_move) << c.m_name;
        // Where children share the axis, the shift undoes the pre-move, so the next child starts
        // from the same origin. Next to each other, it is the child's width of 100, which leaves
        // the position at its right edge.
        EXPECT_EQ(child.Block().m_post_move.m_value[0], c.m_shift) << c.m_name;
        // Next-to covers 30 + 100 = 130; the right margin is left out, as it still has to be
        // compared with the next child's. A discardable child is moved in the same way but adds
        // nothing to the distance.
        EXPECT_EQ(group->m_column_advance[0], c.m_advance) << c.m_name;
    }
}

TEST_F(BlockChildPlacementTest, AGroupGrowsByItsChildrenByTheSeriesPlacementOfTheAxis) {
    struct Case {
        const char* m_name;
        std::uint8_t m_align;
        bool m_take_margins;
        PaddingX4 m_hard;
        PaddingX4 m_margin;
        PaddingX4 m_child_hard;
        PaddingX4 m_child_margin;
        PaddingX4 m_grown_hard;
        PaddingX4 m_grown_margin;
    };
    // Next-to gives 10 + 120 + 10 = 140 and leaves the last child's margin of 30 open. Start
    // compares full extents: the child's 5 + 40 + 10 + 6 = 61 exceeds 50, and its margins become
    // part of the hard extent.
    const Case cases[] = {
        {"next to: the larger facing margin between",
         eSeriesPlacementNextTo,
         false,
         {0, 0, 0, 10},
         {0, 0, 0, 80},
         {0, 0, 0, 10},
         {0, 120, 0, 30},
         {0, 0, 0, 140},
         {0, 0, 0, 30}},
        {"start: the larger full extent",
         eSeriesPlacementStart,
         false,
         {0, 0, 0, 50},
         {0, 0, 0, 0},
         {0, 5, 0, 40},
         {0, 10, 0, 6},
         {0, 0, 0, 61},
         {0, 0, 0, 0}},
        {"overlay: a negative margin keeps the larger full extent",
         eSeriesPlacementOverlay,
         false,
         {0, 0, 0, 100},
         {0, 0, 0, 40},
         {0, 0, 0, 130},
         {0, 0, 0, -20},
         {0, 0, 0, 140},
         {0, 0, 0, -20}},
        {"overlay: margins reach the larger full extent",
         eSeriesPlacementOverlay,
         false,
         {0, 0, 0, 100},
         {0, 0, 0, 40},
         {0, 0, 0, 130},
         {0, 0, 0, 20},
         {0, 0, 0, 130},
         {0, 0, 0, 20}},
        {"overlay: the first child's shape",
         eSeriesPlacementOverlay,
         true,
         {0, 0, 0, 0},
         {0, 0, 0, 0},
         {0, 7, 0, 130},
         {0, 3, 0, 20},
         {0, 7, 0, 130},
         {0, 3, 0, 20}},
    };
    for (const Case& c : cases) {
        MutableElementGroup* group = Group(eSeriesPlacementStart, c.m_align);
        // When set, the group takes the child's extent and margins over side by side, 7 and 130
        // with 3 and 20, instead of comparing them with its own.
        group->m_take_padding = c.m_take_margins;
        // The function grows these two in place, so it works on copies of the case's values.
        PaddingX4 hard = c.m_hard;
        PaddingX4 margin = c.m_margin;
        // For the overlays the full extents decide. With the negative margin the group's 100 + 40
        // = 140 beats 130 - 20 = 110, so 140 stays as the hard extent. With the positive one the
        // child's 130 + 20 = 150 beats 140 and is kept as 130 and 20.
        AccumulateSeriesExtent(*group, eDownDir, hard, margin, c.m_child_hard, c.m_child_margin);
        EXPECT_EQ(Sides(hard), Sides(c.m_grown_hard)) << c.m_name;
        EXPECT_EQ(Sides(margin), Sides(c.m_grown_margin)) << c.m_name;
    }
}

TEST_F(BlockChildPlacementTest, InsideAndOutsideAlignmentFollowThePageParity) {
    struct Case {
        std::uint8_t m_alignment;
        std::int32_t m_page;
        std::uint8_t m_resolved;
    };
    // On the odd page inside is the begin side and outside the end side; on the even page they
    // change places. Other alignments come back unchanged, whatever the page.
    const Case cases[] = {
        {kAlignmentInside, 3, kAlignmentBegin},  {kAlignmentInside, 4, kAlignmentEnd},
        {kAlignmentOutside, 3, kAlignmentEnd},   {kAlignmentOutside, 4, kAlignmentBegin},
        {kAlignmentMiddle, 3, kAlignmentMiddle}, {kAlignmentNone, 4, kAlignmentNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ResolveAlignment(c.m_alignment, c.m_page), c.m_resolved)
            << int(c.m_alignment) << " on " << c.m_page;
    }
    // These two values match no alignment the function handles, so it raises an assertion instead
    // of falling back to one.
    for (const std::uint8_t bad : {0, 7}) {
        EXPECT_EQ(FailedCheck([&] { ResolveAlignment(bad, 1); }),
                  "(!\"unhandled case\") in ResolveAlignment");
    }
}

TEST_F(BlockChildPlacementTest, CentringLeavesTheOddUnitAtTheEndAndHonoursOverflowAndMargins) {
    struct Case {
        const char* m_name;
        std::int32_t m_area;
        std::int32_t m_size;
        std::int32_t m_start_margin;
        std::int32_t m_start_allowance;
        std::uint8_t m_overflow;
        std::int32_t m_start;
    };
    // 301 - 100 leaves 201: 100 before the child and 101 after it. A child one unit too large
    // starts at -1 when it overflows to the end setting or is centred, and at 0 with the begin
    // setting. A start margin of 60 wins over a centre of 50 but not over one of 450.
    const Case cases[] = {
        {"100 in 301", 301, 100, 0, 0, kAlignmentMiddle, 100},
        {"100 in 99, overflow end", 99, 100, 0, 0, kAlignmentEnd, -1},
        {"100 in 99, overflow begin", 99, 100, 0, 0, kAlignmentBegin, 0},
        {"100 in 99, centred", 99, 100, 0, 0, kAlignmentMiddle, -1},
        {"a start margin further than the centre", 200, 100, 60, 20, kAlignmentMiddle, 60},
        {"a start margin short of the centre", 1000, 100, 60, 20, kAlignmentMiddle, 450},
    };
    for (const Case& c : cases) {
        const PaddingX4 bounds{0, 0, c.m_area, 0};
        const PaddingX4 allowance{c.m_start_allowance, 0, 0, 0};
        const PaddingX4 hard{0, 0, c.m_size, 0};
        const PaddingX4 margin{c.m_start_margin, 0, 0, 0};
        EXPECT_EQ(CenterInArea(bounds, allowance, eRightDir, hard, margin, c.m_overflow), c.m_start)
            << c.m_name;
    }
}

TEST_F(BlockChildPlacementTest, ABoxAlignsItsChildByItsContentAlignment) {
    struct Case {
        const char* m_name;
        std::uint8_t m_direction;
        std::uint8_t m_alignment;
        std::uint8_t m_overflow;
        std::int32_t m_page;
        std::int32_t m_excess;
        std::int32_t m_pre_move;
    };
    // The area is 1000 wide and 500 high; the child is 200 wide and 600 high.
    const Case cases[] = {
        {"begin", eRightDir, kAlignmentBegin, kAlignmentEnd, 1, 0, 0},
        {"end", eRightDir, kAlignmentEnd, kAlignmentEnd, 1, 0, 800},
        {"end counting the excess", eRightDir, kAlignmentEnd, kAlignmentEnd, 1, 100, 700},
        {"middle short of the excess", eRightDir, kAlignmentMiddle, kAlignmentEnd, 1, 100, 350},
        {"inside on page 3", eRightDir, kAlignmentInside, kAlignmentEnd, 3, 0, 0},
        {"inside on page 4", eRightDir, kAlignmentInside, kAlignmentEnd, 4, 0, 800},
        {"end too high takes the overflow begin", eDownDir, kAlignmentEnd, kAlignmentBegin, 1, 0,
         0},
        {"end too high with overflow end", eDownDir, kAlignmentEnd, kAlignmentEnd, 1, 0, -100},
    };
    for (const Case& c : cases) {
        MutableBox* box = m_pagination.GetPools().Make<MutableBox>(m_context);
        const std::uint8_t axis = AxisOf(c.m_direction);
        box->m_justification[axis] = c.m_alignment;
        box->m_gravity[axis] = c.m_overflow;
        // Inside and outside are resolved by this page number, so it is set before the
        // positioning.
        m_pagination.m_page_number = c.m_page;
        // Set again for every case; the assertion check after the loop still relies on the height
        // of 500.
        Context().m_bounds = PaddingX4{0, 0, 1000, 500};
        ResultBox child(m_stream);
        child.Block().m_extents = PaddingX4{0, 0, 200, 600};
        // Room kept free at the far side: end becomes 1000 - 200 - 100 = 700 and middle (1000 -
        // 200 - 100) / 2 = 350.
        child.m_horizontal_reserve = c.m_excess;
        // Downwards the child is 600 in 500, so an end alignment would start at -100. The overflow
        // setting then decides: begin moves the start to 0, while end keeps -100.
        ContentBlock& block = PositionBoxForDirection(*box, c.m_direction, Context(), child);
        EXPECT_EQ(&block, &child.Block());
        EXPECT_EQ(block.m_pre_move.m_value[axis], c.m_pre_move) << c.m_name;
        EXPECT_TRUE(block.m_post_move.m_known[axis]) << c.m_name;
        // The post-move takes back the pre-move, so the box's own position is unchanged once the
        // child is written.
        EXPECT_EQ(block.m_post_move.m_value[axis], -c.m_pre_move) << c.m_name;
    }
    MutableBox* box = m_pagination.GetPools().Make<MutableBox>(m_context);
    box->m_justification[1] = kAlignmentEnd;
    // The child overflows the height left from the loop, which brings the overflow setting into
    // play, and inside is not a case handled there.
    box->m_gravity[1] = kAlignmentInside;
    ResultBox child(m_stream);
    child.Block().m_extents = PaddingX4{0, 0, 200, 600};
    EXPECT_EQ(FailedCheck([&] { PositionBoxForDirection(*box, eDownDir, Context(), child); }),
              "(!\"unhandled case\") in PositionBoxForDirection");
}

// A child that takes its width from its parent: 200 once resized across.
class WidthTaker final : public iPostSizer {
public:
    ResultBox& PostResizeNode(std::uint8_t direction, PlacementContext&, ResultBox& box) override {
        // Counted before the direction is looked at, so a call for either axis would show.
        ++m_calls;
        if (direction == eRightDir) {
            box.Block().m_extents.m_right = 200;
        }
        return box;
    }
    std::int32_t m_calls = 0;
};

TEST_F(BlockChildPlacementTest, SavedChildrenAreResizedPositionedAndCompletedOnceBothAxesAreKnown) {
    MutableElementGroup* group = Group(eSeriesPlacementEnd, eSeriesPlacementCentered);
    ResultBox box(m_stream);
    WidthTaker sizer;
    {
        // The inner block ends this box before the passes begin, so from then on the child lives
        // in the group's saved entry.
        ResultBox child(box, ResultBox::Detached{});
        child.Block().m_extents = PaddingX4{0, 0, 100, 50};
        // Entered for the horizontal axis alone, which is why the passes downwards leave the count
        // at 1.
        child.m_second_pass_acceptor[0] = &sizer;
        group->SaveChildBox(child, 0);
    }
    // The entry stays in the group's list after completion, so this reference can still be asked
    // whether it holds a handle.
    ResultBox& saved = group->m_elements[0]->m_box;
    // Resizing has to come before positioning: 1000 - 200 = 800 uses the new width, where the old
    // width of 100 would give 900.
    PostPositionSavedChildrenImpl(*group, eRightDir, Context(), box, 1000, 500);
    EXPECT_EQ(sizer.m_calls, 1);
    // End-aligned at its resized width; not known downwards yet, so still saved.
    ASSERT_TRUE(saved.HoldsHandle());
    EXPECT_EQ(saved.Block().m_pre_move.m_value[0], 800);
    EXPECT_FALSE(saved.Block().m_pre_move.m_known[1]);
    // The second axis is now known as well, and that is what lets the child be completed and its
    // handle given up.
    PostPositionSavedChildrenImpl(*group, eDownDir, Context(), box, 1000, 500);
    EXPECT_FALSE(saved.HoldsHandle());
    // A pass over completed children passes them over.
    PostPositionSavedChildrenImpl(*group, eDownDir, Context(), box, 1000, 500);
    EXPECT_EQ(sizer.m_calls, 1);
}

// A parent that positions every child at its origin, saves none and frees the forced first child
// once one is placed.
class ReleasingPlacer final : public iChildPlacer {
public:
    // Gives both axes at once, so a child never has to wait for the size of its parent.
    void PositionChild(PlacementState&, ResultBox& child) override { child.SetPreMove(0, 0); }
    void GrowByChild(PlacementState&, ResultBox&) override {}
    bool SavesChildren(const PlacementState&) const override { return false; }
    void SaveChildBox(ResultBox&, std::int32_t) override {}
    bool ReleasesForceFirst(std::uint8_t) const override { return true; }
};

TEST_F(BlockChildPlacementTest, OnlyAChildReallyPlacedFreesTheFollowingOnesFromForcing) {
    CountingElement* parent = CountingElement::Make(m_manager, m_context, nullptr);
    // Made without a placing, so it puts nothing into its box.
    CountingElement* passed_over = CountingElement::Make(m_manager, m_context, nullptr);
    CountingElement* placed =
        CountingElement::Make(m_manager, m_context, nullptr, FixedShape(PaddingX4{0, 0, 5, 5}));
    ResultBox parent_box(m_stream);
    PlacementState state(Context());
    state.m_result_box = &parent_box;
    // Both axes start out forced, so that a release along one of them can be told from a release
    // along both.
    state.m_child_ctx.m_axis_state[0] = PlacementContext::kForceFirst;
    state.m_child_ctx.m_axis_state[1] = PlacementContext::kForceFirst;
    ReleasingPlacer placer;
    state.m_next_child = passed_over;
    // True even though nothing was placed: the series goes on, and the forcing stays for the child
    // that follows.
    EXPECT_TRUE(PlaceContentForNodeChild(*parent, placer, state));
    EXPECT_EQ(state.m_child_ctx.m_axis_state[1], PlacementContext::kForceFirst);
    state.m_next_child = placed;
    EXPECT_TRUE(PlaceContentForNodeChild(*parent, placer, state));
    // Along the block direction (down) only.
    EXPECT_EQ(state.m_child_ctx.m_axis_state[1], 0u);
    EXPECT_EQ(state.m_child_ctx.m_axis_state[0], PlacementContext::kForceFirst);
}

TEST_F(BlockChildPlacementTest, ARefusedChildGoesToTheParentUnlessForcedOnBothAxes) {
    CountingElement* parent = CountingElement::Make(m_manager, m_context, nullptr);
    const CountingElement::Placing refused = [](CountingElement& e, ResultBox& box) {
        box.SetCannotPlace(0, 5);
        box.m_last_element = &e;
    };
    struct Case {
        std::uint32_t m_across;
        const char* m_failure;
    };
    // Forced downwards alone, the refusal is handed to the parent, and this parent raises its own
    // assertion because it handles none. Forced on both axes, a refusal is not allowed at all, and
    // the check in PlaceContentForNodeChild fails before the parent is asked.
    const Case cases[] = {
        {0, "(!\"This element does not handle non placement\") in HandleNonPlacement"},
        {PlacementContext::kForceFirst,
         "(!pctx.m_child_ctx.CheckState(eDownDir, eForceFirst) || "
         "!pctx.m_child_ctx.CheckState(eRightDir, eForceFirst)) in PlaceContentForNodeChild"},
    };
    for (const Case& c : cases) {
        ResultBox parent_box(m_stream);
        PlacementState state(Context());
        state.m_result_box = &parent_box;
        state.m_child_ctx.m_axis_state[0] = c.m_across;
        // Forced in both cases, so the state across alone decides which assertion is met.
        state.m_child_ctx.m_axis_state[1] = PlacementContext::kForceFirst;
        state.m_next_child = CountingElement::Make(m_manager, m_context, nullptr, refused);
        ReleasingPlacer placer;
        EXPECT_EQ(FailedCheck([&] { PlaceContentForNodeChild(*parent, placer, state); }),
                  c.m_failure);
        // Whichever way it fails, the refused child has not been attached to the parent's block.
        EXPECT_FALSE(parent_box.Block().m_child.IsValid());
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
