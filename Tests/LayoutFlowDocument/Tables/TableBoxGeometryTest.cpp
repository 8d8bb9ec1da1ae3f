// The shapes of a table's boxes: its smallest box against the room, the rows' positions and the
// growth of the table by its rows.
#include <gtest/gtest.h>

#include <string>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Tables/Private/TableBoxGeometry.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;

// Calls the box functions directly on hand-made bounds and extents, without laying out a document.
// Each test fills a ResultBox or placement context, runs one step and reads back extents, moves
// and flags. Broken preconditions are checked through FailedCheck, which turns a layout assertion
// into its text, so a test can tell which condition stopped the call. Boxes are given as left,
// top, right, bottom, and axis 0 is horizontal, axis 1 vertical.
template <class tRun>
std::string FailedCheck(tRun run) {
    try {
        run();
    } catch (const LayoutAssertException& e) {
        return e.GetMessage();
    }
    // Reached when run returns normally; exceptions of other types pass through and fail the test.
    return "no failure";
}

class TableBoxGeometryTest : public ::testing::Test {
protected:
    // Has to stay declared before m_stream, which is built with a reference to it: members are
    // constructed in declaration order and destroyed in reverse.
    TestSupport::RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    TestFixtures::PlacementSetUp m_setup;
};

TEST_F(TableBoxGeometryTest, TheSmallestBoxMayMissTheRoomByLessThanOnePerCent) {
    SpecificObjectPoolManager<CountingElement> manager;
    CountingElement* table = CountingElement::Make(manager, m_setup.m_context, nullptr);
    struct Case {
        const char* m_name;
        std::int32_t m_width;
        std::int32_t m_indent;
        bool m_right_to_left;
        bool m_fits;
        std::uint32_t m_flags;
    };
    // Cell spacing 500: the smallest box is 1000 wide and high.
    const Case cases[] = {
        {"room to spare", 2000, 0, false, true, 0},
        {"a miss of 0.5 per cent", 995, 0, false, true, ResultBox::kAcceptedOverflow},
        {"a miss of 2 per cent", 980, 0, false, false, ResultBox::kCannotPlace},
        {"the indent fills the room", 1200, 200, false, true, 0},
        {"the indent of a right-to-left table", 1200, 200, true, true, 0},
        {"the indent misses by 2 per cent", 1176, 200, true, false, ResultBox::kCannotPlace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        // A new box for each case, since the flags are compared as a whole and must not carry
        // over.
        ResultBox box(m_stream);
        m_setup.m_context.m_bounds = PaddingX4{0, 0, c.m_width, 5000};
        EXPECT_EQ(FitMinimalTableBox(*table, m_setup.m_context, true, true, c.m_indent, 500,
                                     c.m_right_to_left, box),
                  c.m_fits);
        EXPECT_EQ(box.m_flags, c.m_flags);
        if (c.m_fits) {
            const ContentBlock& block = box.Block();
            // The box keeps its full 1000 even where the room is 995: an accepted miss overflows
            // and is not squeezed.
            EXPECT_EQ(block.m_extents.m_right, 1000);
            EXPECT_EQ(block.m_extents.m_bottom, 1000);
            // The indent lies on the side where the table starts, left normally and right for a
            // right-to-left table.
            EXPECT_EQ(block.m_padding_extents.m_left, c.m_right_to_left ? 0 : c.m_indent);
            EXPECT_EQ(block.m_padding_extents.m_right, c.m_right_to_left ? c.m_indent : 0);
        } else {
            EXPECT_GT(box.m_shortfall[0], 0);
            // On refusal both pointers name the table itself, so none of it counts as placed.
            EXPECT_EQ(box.m_last_element, table);
            EXPECT_EQ(box.m_next_element, table);
        }
    }
    // An axis not tested never refuses.
    ResultBox box(m_stream);
    // Half of the 1000 needed on both axes, which would be refused if either were tested.
    m_setup.m_context.m_bounds = PaddingX4{0, 0, 500, 500};
    EXPECT_TRUE(FitMinimalTableBox(*table, m_setup.m_context, false, false, 0, 500, false, box));
}

TEST_F(TableBoxGeometryTest, ARowStartsAtTheCollapsedSpacingOfTheRowsArea) {
    PlacementContext rows = m_setup.m_context;
    rows.m_bounds = PaddingX4{0, 0, 10000, 20000};
    rows.m_margins = PaddingX4{30, 30, 30, 30};
    ResultBox row(m_stream);
    row.Block().m_extents = PaddingX4{0, 0, 4000, 500};
    row.Block().m_padding_extents = PaddingX4{0, 50, 0, 0};
    const bool both[2] = {true, true};
    PositionRowBox(both, eDownDir, eRightDir, rows, row);
    const ContentBlock& block = row.Block();
    // The area's margin of 30 and the row's top spacing of 50 collapse to the larger, 50, rather
    // than adding up to 80. The move after the row takes the same 50 back.
    EXPECT_EQ(block.m_pre_move.m_value[1], 50);
    EXPECT_EQ(block.m_post_move.m_value[1], -50);
    EXPECT_EQ(block.m_pre_move.m_value[0], 0);
    // A move of zero that is known differs from one never set, so the flag is checked along with
    // the value.
    EXPECT_TRUE(block.m_post_move.m_known[0]);
    EXPECT_EQ(block.m_post_move.m_value[0], 0);

    const bool no_vertical[2] = {true, false};
    const bool no_horizontal[2] = {false, true};
    ResultBox other(m_stream);
    // Both axes must be marked for adjusting; the message shows which one was missing. The box can
    // serve both calls, as each stops at its check.
    EXPECT_EQ(FailedCheck([&] { PositionRowBox(no_vertical, eDownDir, eRightDir, rows, other); }),
              "should_adjust[m_directions.sd]");
    EXPECT_EQ(FailedCheck([&] { PositionRowBox(no_horizontal, eDownDir, eRightDir, rows, other); }),
              "should_adjust[m_directions.fd]");
}

TEST_F(TableBoxGeometryTest, TheTableGrowsToItsRowsAndTheSpacingBelowThem) {
    ResultBox table(m_stream);
    table.Block().m_extents = PaddingX4{0, 0, 60, 60};
    ResultBox first(m_stream);
    first.Block().m_extents = PaddingX4{0, 0, 4000, 500};
    // The width becomes the larger of 60 and 4000. The height is the row's 500 plus twice the
    // spacing of 30, giving 560. By the same sum the second row reaches 260, below what the table
    // already has.
    GrowTableBoxByRow(table, first, 30);
    EXPECT_EQ(table.Block().m_extents.m_right, 4000);
    EXPECT_EQ(table.Block().m_extents.m_bottom, 560);
    // A narrower and shorter row changes nothing.
    ResultBox second(m_stream);
    second.Block().m_extents = PaddingX4{0, 0, 3000, 200};
    GrowTableBoxByRow(table, second, 30);
    EXPECT_EQ(table.Block().m_extents.m_right, 4000);
    EXPECT_EQ(table.Block().m_extents.m_bottom, 560);

    ResultBox left(m_stream);
    // A row's extents must start at 0 on the left; the 10 here breaks that rule and stops the
    // call.
    left.Block().m_extents = PaddingX4{10, 0, 100, 100};
    EXPECT_EQ(FailedCheck([&] { GrowTableBoxByRow(table, left, 30); }),
              "child_box.Shape().HardExtent()[eLeftDir] == 0");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
