// The older table layout's search for a row position clear of the page's floats, over a
// scripted float layout, and the withdrawal of a row that finds none.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/Private/TableCompatibility.h"
#include "Layout/FlowDocument/Tables/Private/TableRowPositioning.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/LayoutFlowDocument/ScriptedFloats.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::ScriptedFloats;
using Spans = std::map<std::int32_t, std::vector<FreeInterval>>;

// A two-column table 4000 wide in the older layout on a page 10000 by 20000, whose row cursor
// holds two saved cells 500 and 800 high.
class TableRowFloatClearanceTest : public ::testing::Test {
protected:
    TableRowFloatClearanceTest() {
        m_setup.m_document.EnterLayoutMode1();
        SimpleTable* table = m_table =
            m_setup.m_document.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
        SimpleTableRow* row = table->AddRow(ChildPosition::AtEnd());
        row->AddCell(WidthValue());
        row->AddCell(WidthValue());
        MutableTable* element =
            m_setup.m_context.GetPools().Make<MutableTable>(m_setup.m_context, *table);
        element->Shared().m_total_width = 4000;
        m_row = element->m_row_cursor;
        m_setup.m_context.m_bounds = PaddingX4(0, 0, 10000, 20000);
        const std::int32_t heights[2] = {500, 800};
        for (std::uint32_t i = 0; i < 2; ++i) {
            ResultBox cell(m_stream);
            cell.Block().m_extents = PaddingX4(0, 0, 2000, heights[i]);
            m_row->SaveChildBox(cell, i);
        }
    }

    // The stream outlives the boxes that the elements of the pools hold.
    TestSupport::RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
    TestFixtures::PlacementSetUp m_setup;
    SimpleTable* m_table = nullptr;
    MutableTableRow* m_row = nullptr;
};

TEST_F(TableRowFloatClearanceTest, TheRowMovesAsideOrDownToClearTheFloats) {
    const std::vector<FreeInterval> whole{FreeInterval{0, 10000}};
    struct Case {
        const char* m_name;
        Spans m_spans;
        bool m_clear;
        std::int32_t m_horizontal;
        std::int32_t m_vertical;
    };
    const Case cases[] = {
        {"no float meets the row", {}, true, 0, 0},
        {"beside a float at the left", {{0, {{5000, 5000}}}}, true, 5000, 0},
        {"below a float wider than the room beside it",
         {{0, {{3000, 1000}}}, {1200, whole}},
         true,
         0,
         1200},
        {"the row would reach past the page below the float",
         {{0, {{3000, 1000}}}, {19500, whole}},
         false,
         0,
         19500},
        {"floats down the whole page", {{0, {{3000, 1000}}}}, false, 0, 20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        ScriptedFloats floats(c.m_spans);
        m_row->m_float_search = false;
        m_row->m_horizontal_cell_shift = m_row->m_vertical_cell_shift = 0;
        EXPECT_EQ(FindRowFloatClearance(*m_row, floats, m_setup.m_context), c.m_clear);
        EXPECT_EQ(m_row->m_horizontal_cell_shift, c.m_horizontal);
        EXPECT_EQ(m_row->m_vertical_cell_shift, c.m_vertical);
        EXPECT_TRUE(m_row->m_float_search);
        // The band is as high as the tallest cell.
        EXPECT_EQ(floats.m_queries.front(), 0);
    }
}

// The cells' context starts at the row's top: a row far down its area (row offset 15000) with
// 5000 of room left clears a float that ends 3000 below its top, the offset counted once.
TEST_F(TableRowFloatClearanceTest, TheRowOffsetIsNotCountedAgainstTheRoomBelowTheRowsTop) {
    const std::vector<FreeInterval> whole{FreeInterval{0, 10000}};
    ScriptedFloats floats({{0, {{3000, 1000}}}, {3000, whole}});
    m_setup.m_context.m_bounds = PaddingX4(0, 0, 10000, 5000);
    m_row->m_row_offset = 15000;
    m_row->m_float_search = false;
    m_row->m_horizontal_cell_shift = m_row->m_vertical_cell_shift = 0;
    EXPECT_TRUE(FindRowFloatClearance(*m_row, floats, m_setup.m_context));
    EXPECT_EQ(m_row->m_vertical_cell_shift, 3000);
}

// The first cell's inset of the older layout (5 points, 200 units) is where the band starts:
// a float at the far right leaves a span from the band's start, and the cells stay in place.
TEST_F(TableRowFloatClearanceTest, TheBandStartsAfterTheFirstCellsInset) {
    m_table->GetCell(0, 0)->SetInnerPadding(eLeftDir, 5.0);
    m_setup.m_pagination.m_table_depth = 1;
    ASSERT_EQ(LegacyFirstCellInset(*m_table, m_setup.m_context), 200);
    ScriptedFloats floats({{0, {{0, 6000}}}});
    m_row->m_float_search = false;
    m_row->m_horizontal_cell_shift = m_row->m_vertical_cell_shift = 0;
    EXPECT_TRUE(FindRowFloatClearance(*m_row, floats, m_setup.m_context));
    EXPECT_EQ(m_row->m_horizontal_cell_shift, 0);
    EXPECT_EQ(m_row->m_vertical_cell_shift, 0);
}

// The band is as high as the tallest cell: a cell block whose extents sum below zero is no
// height, and the 800 of the other cell is what must fit below the float.
TEST_F(TableRowFloatClearanceTest, ACellOfNoHeightDoesNotRaiseTheBand) {
    m_row->m_saved_elements[0]->m_box.Block().m_extents = PaddingX4(0, 0, 2000, -3000);
    const std::vector<FreeInterval> whole{FreeInterval{0, 10000}};
    ScriptedFloats floats({{0, {{3000, 1000}}}, {1000, whole}});
    m_setup.m_context.m_bounds = PaddingX4(0, 0, 10000, 2000);
    m_row->m_float_search = false;
    m_row->m_horizontal_cell_shift = m_row->m_vertical_cell_shift = 0;
    EXPECT_TRUE(FindRowFloatClearance(*m_row, floats, m_setup.m_context));
    EXPECT_EQ(m_row->m_vertical_cell_shift, 1000);
}

TEST_F(TableRowFloatClearanceTest, TheSearchRunsOncePerRowAndOnlyInTheOlderLayout) {
    ScriptedFloats floats({{0, {{3000, 1000}}}});
    m_row->m_float_search = true;
    EXPECT_TRUE(FindRowFloatClearance(*m_row, floats, m_setup.m_context));
    m_row->m_float_search = false;
    m_setup.m_document.LeaveLayoutMode1();
    EXPECT_TRUE(FindRowFloatClearance(*m_row, floats, m_setup.m_context));
    EXPECT_TRUE(floats.m_queries.empty());
}

TEST_F(TableRowFloatClearanceTest, ARowThatClearsNoFloatIsWithdrawnUnlessForced) {
    ScriptedFloats floats({{0, {{3000, 1000}}}});
    ResultBox parent(m_stream);
    PostPositionRowAxis(*m_row, floats, eDownDir, m_setup.m_context, parent, 4000, 800);
    EXPECT_TRUE(m_row->m_withdrawn);
    EXPECT_EQ(m_row->m_saved_count, 0);
    EXPECT_TRUE(m_row->m_saved_elements.empty());
}

TEST_F(TableRowFloatClearanceTest, AForcedRowThatWouldPassThePageStaysAtTheTop) {
    ScriptedFloats floats({{0, {{3000, 1000}}}});
    ResultBox parent(m_stream);
    m_setup.m_context.m_axis_state[1] |= PlacementContext::kForceFirst;
    PostPositionRowAxis(*m_row, floats, eDownDir, m_setup.m_context, parent, 4000, 800);
    EXPECT_FALSE(m_row->m_withdrawn);
    EXPECT_EQ(m_row->m_vertical_cell_shift, 0);
    ASSERT_EQ(m_row->m_saved_count, 2);
    const ContentBlock& cell = m_row->m_saved_elements[1]->m_box.Block();
    EXPECT_TRUE(cell.m_pre_move.m_known[1]);
    EXPECT_EQ(cell.m_pre_move.m_value[1], 0);
    EXPECT_EQ(cell.m_post_move.m_value[1], 0);
}

TEST_F(TableRowFloatClearanceTest, OnlyTheOuterTableOfTheOlderLayoutTakesTheCellInsets) {
    m_table->GetCell(0, 0)->SetInnerPadding(eLeftDir, 5.0);
    m_table->GetCell(1, 0)->SetInnerPadding(eRightDir, 2.5);
    PlacementContext& context = m_setup.m_context;
    std::int32_t& depth = m_setup.m_pagination.m_table_depth;
    depth = 1;
    EXPECT_TRUE(IsCompactPlacement(context));
    EXPECT_EQ(LegacyFirstCellInset(*m_table, context), 200);
    EXPECT_EQ(LegacyLastCellInset(*m_table, context), 100);
    depth = 2;
    EXPECT_EQ(LegacyFirstCellInset(*m_table, context), 0);
    depth = 1;
    m_setup.m_document.SetEmulationVersion(15.0);
    EXPECT_FALSE(IsCompactPlacement(context));
    EXPECT_EQ(LegacyFirstCellInset(*m_table, context), 0);
    m_setup.m_document.SetEmulationVersion(14.0);
    context.m_axis_state[0] |= 0x20;
    EXPECT_FALSE(IsCompactPlacement(context));
    EXPECT_EQ(LegacyFirstCellInset(*m_table, context), 200);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
