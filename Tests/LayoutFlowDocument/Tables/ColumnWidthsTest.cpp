// The column widths of a table: the fixed algorithm from the width requests alone, the automatic
// one over cells of fixed measured widths, the table's own and available widths, and the growth
// and percentage steps they use.
#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Tables/ColumnWidths.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

std::vector<std::int32_t> Values(const ColumnLengths& lengths) {
    return std::vector<std::int32_t>(lengths.begin(), lengths.end());
}

// A layout-time table over a source table whose cells measure as the test sets them; it counts
// the measurements of each cell; it has no legacy insets.
class FixedSizeCellTable final : public iColumnWidthTable {
public:
    explicit FixedSizeCellTable(SimpleTable& table) : m_table(table) {}

    void SetSizes(const SimpleTableCell* cell, std::int32_t minimum, std::int32_t preferred) {
        m_sizes[cell] = {minimum, preferred};
    }
    std::int32_t Measurements(const SimpleTableCell* cell) const {
        const auto found = m_measured.find(cell);
        return found != m_measured.end() ? found->second : 0;
    }

    SimpleTable& SourceTable() const override { return m_table; }
    std::int32_t MeasureCellMinWidth(SimpleTableCell& cell, bool, bool, PlacementContext&,
                                     ResultBox&) override {
        ++m_measured[&cell];
        return m_sizes[&cell].first;
    }
    std::int32_t MeasureCellPreferredWidth(SimpleTableCell& cell, bool, bool, PlacementContext&,
                                           ResultBox&) override {
        ++m_measured[&cell];
        return m_sizes[&cell].second;
    }
    std::int32_t LegacyFirstCellInset(const PlacementContext&) const override { return 0; }
    std::int32_t LegacyLastCellInset(const PlacementContext&) const override { return 0; }

private:
    SimpleTable& m_table;
    std::map<const SimpleTableCell*, std::pair<std::int32_t, std::int32_t>> m_sizes;
    std::map<const SimpleTableCell*, std::int32_t> m_measured;
};

class ColumnWidthsTest : public ::testing::Test {
protected:
    ColumnWidthsTest() { SetAreaWidth(100000); }

    // A table of `rows` rows of `columns` single cells each.
    SimpleTable& NewTable(std::uint32_t columns, std::uint32_t rows) {
        SimpleTable& table =
            *m_setup.m_document.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
        for (std::uint32_t y = 0; y < rows; ++y) {
            SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
            for (std::uint32_t x = 0; x < columns; ++x) {
                row->AddCell(WidthValue());
            }
        }
        return table;
    }
    void SetAreaWidth(std::int32_t width) {
        Context().m_bounds.m_left = width / 4;
        Context().m_bounds.m_right = width - width / 4;
    }
    PlacementContext& Context() { return m_setup.m_context; }
    ColumnLengths Auto(FixedSizeCellTable& table) {
        ResultBox box;
        ColumnLengths widths;
        AutoColumnWidths(table, Context(), box, widths);
        return widths;
    }
    ColumnLengths Fixed(FixedSizeCellTable& table, bool spans_only = false) {
        ColumnLengths widths;
        FixedColumnWidths(table, Context(), spans_only, widths);
        return widths;
    }

    TestFixtures::PlacementSetUp m_setup;
};

TEST_F(ColumnWidthsTest, FixedWidthsComeFromTheRequestsAndTheTableWidth) {
    SimpleTable& table = NewTable(3, 1);
    FixedSizeCellTable host(table);
    table.SetPreferredWidth(WidthValue{2, 100});
    // No widths at all: equal shares of 4000 that sum exactly.
    EXPECT_EQ(Values(Fixed(host)), (std::vector<std::int32_t>{1333, 1334, 1333}));
    // Explicit widths scaled to the table width, the remainders carried.
    table.SetColumnWidth(0, WidthValue{2, 10});
    table.SetColumnWidth(1, WidthValue{2, 10});
    table.SetColumnWidth(2, WidthValue{2, 10});
    EXPECT_EQ(Values(Fixed(host)), (std::vector<std::int32_t>{1333, 1334, 1333}));
    // Automatic columns take the default column width.
    table.SetColumnWidth(2, WidthValue{});
    table.SetDefaultColumnWidth(20);
    EXPECT_EQ(Values(Fixed(host)), (std::vector<std::int32_t>{1000, 1000, 2000}));
    // Without a table width nothing is scaled.
    table.SetPreferredWidth(WidthValue{});
    EXPECT_EQ(Values(Fixed(host)), (std::vector<std::int32_t>{400, 400, 800}));

    SimpleTable& percent = NewTable(2, 1);
    FixedSizeCellTable percent_host(percent);
    percent.SetPreferredWidth(WidthValue{2, 200});
    percent.SetColumnWidth(0, WidthValue{1, 30});
    percent.SetColumnWidth(1, WidthValue{1, 70});
    EXPECT_EQ(Values(Fixed(percent_host)), (std::vector<std::int32_t>{2400, 5600}));
    // A percentage column of a table whose width is automatic gets 0.
    percent.SetPreferredWidth(WidthValue{});
    EXPECT_EQ(Values(Fixed(percent_host)), (std::vector<std::int32_t>{0, 0}));
}

TEST_F(ColumnWidthsTest, SpanningRequestsWidenTheLastColumnTheySpan) {
    SimpleTable& table = NewTable(0, 0);
    SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
    row->AddCell(WidthValue{2, 50});
    row->AddHMergedCell(2, WidthValue{2, 150});
    table.SetColumnWidth(1, WidthValue{2, 50});
    table.SetColumnWidth(2, WidthValue{2, 50});
    FixedSizeCellTable host(table);
    EXPECT_EQ(Values(Fixed(host)), (std::vector<std::int32_t>{2000, 2000, 4000}));

    // Over automatic columns still at 0, the request counts only without spans-only.
    SimpleTable& open = NewTable(0, 0);
    open.AddRow(ChildPosition::AtEnd())->AddHMergedCell(2, WidthValue{2, 100});
    FixedSizeCellTable open_host(open);
    EXPECT_EQ(Values(Fixed(open_host, true)), (std::vector<std::int32_t>{0, 0}));
    EXPECT_EQ(Values(Fixed(open_host)), (std::vector<std::int32_t>{0, 4000}));
}

TEST_F(ColumnWidthsTest, TableAndAvailableWidths) {
    SetAreaWidth(8000);
    SimpleTable& table = NewTable(2, 1);
    FixedSizeCellTable host(table);
    EXPECT_EQ(AvailableTableWidth(host, Context()), 8000);
    EXPECT_EQ(TableWidth(host, Context()), 0);
    table.SetPreferredWidth(WidthValue{1, 25});
    EXPECT_EQ(TableWidth(host, Context()), 2000);
    Context().m_axis_state[1] |= 0x800000;
    EXPECT_EQ(TableWidth(host, Context()), 8000);
    Context().m_axis_state[1] = 0;
    table.SetPreferredWidth(WidthValue{7, 25});
    EXPECT_EQ(TableWidth(host, Context()), 0) << "an unknown kind is automatic";

    // Layout mode 1 from compatibility level 15, or in a cell: less half the outer borders'
    // drawn widths (a single line is as wide as it is thick).
    SimpleBorder left;
    left.SetThickness(40);
    left.SetStyle(3);
    SimpleBorder right;
    right.SetThickness(20);
    right.SetStyle(3);
    table.GetCell(0, 0)->Border().SetBorder(eLeftDir, left);
    table.GetCell(1, 0)->Border().SetBorder(eRightDir, right);
    EXPECT_EQ(AvailableTableWidth(host, Context()), 8000);
    m_setup.m_document.EnterLayoutMode1();
    EXPECT_EQ(AvailableTableWidth(host, Context()), 8000);
    Context().m_axis_state[0] |= 0x4;
    EXPECT_EQ(AvailableTableWidth(host, Context()), 8000 - 30);
    Context().m_axis_state[0] = 0;
    m_setup.m_document.SetEmulationVersion(15);
    EXPECT_EQ(AvailableTableWidth(host, Context()), 8000 - 30);
    SetAreaWidth(30);
    EXPECT_EQ(AvailableTableWidth(host, Context()), 30) << "only where some width is left";
}

TEST_F(ColumnWidthsTest, AutomaticWidthsAreThePreferredWidthsWhenTheyFit) {
    SimpleTable& table = NewTable(2, 2);
    FixedSizeCellTable host(table);
    host.SetSizes(table.GetCell(0, 0), 100, 1000);
    host.SetSizes(table.GetCell(1, 0), 200, 800);
    host.SetSizes(table.GetCell(0, 1), 300, 600);
    host.SetSizes(table.GetCell(1, 1), 100, 2000);
    EXPECT_EQ(Values(Auto(host)), (std::vector<std::int32_t>{1000, 2000}));
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 2; ++x) {
            EXPECT_EQ(host.Measurements(table.GetCell(x, y)), 2) << x << "," << y;
        }
    }
}

TEST_F(ColumnWidthsTest, AutomaticWidthsShrinkTowardsTheMinimumsInANarrowRoom) {
    SimpleTable& table = NewTable(2, 1);
    FixedSizeCellTable host(table);
    host.SetSizes(table.GetCell(0, 0), 100, 1000);
    host.SetSizes(table.GetCell(1, 0), 200, 2000);
    SetAreaWidth(1500);
    EXPECT_EQ(Values(Auto(host)), (std::vector<std::int32_t>{500, 1000}));
    // Below the minimums: scaled to the room, unless flag 0x100 of the primary axis keeps them.
    SetAreaWidth(200);
    EXPECT_EQ(Values(Auto(host)), (std::vector<std::int32_t>{67, 133}));
    Context().m_axis_state[1] |= 0x100;
    EXPECT_EQ(Values(Auto(host)), (std::vector<std::int32_t>{100, 200}));
}

TEST_F(ColumnWidthsTest, SpanningCellsAreSpreadAndKeptWhenShrinking) {
    SimpleTable& table = NewTable(2, 1);
    SimpleTableCell* wide = table.AddRow(ChildPosition::AtEnd())->AddHMergedCell(2, WidthValue());
    FixedSizeCellTable host(table);
    host.SetSizes(table.GetCell(0, 0), 100, 500);
    host.SetSizes(table.GetCell(1, 0), 100, 500);
    host.SetSizes(wide, 2000, 3000);
    EXPECT_EQ(Values(Auto(host)), (std::vector<std::int32_t>{1500, 1500}));
    EXPECT_EQ(host.Measurements(wide), 2);
    SetAreaWidth(2200);
    EXPECT_EQ(Values(Auto(host)), (std::vector<std::int32_t>{1100, 1100}));
}

TEST_F(ColumnWidthsTest, ExplicitColumnsAndTheTableWidth) {
    SimpleTable& table = NewTable(2, 1);
    table.SetColumnWidth(0, WidthValue{2, 25});
    table.SetPreferredWidth(WidthValue{2, 100});
    FixedSizeCellTable host(table);
    host.SetSizes(table.GetCell(0, 0), 100, 9999);
    host.SetSizes(table.GetCell(1, 0), 100, 500);
    // Only the automatic column grows to the table's width.
    EXPECT_EQ(Values(Auto(host)), (std::vector<std::int32_t>{1000, 3000}));
    EXPECT_EQ(host.Measurements(table.GetCell(0, 0)), 1) << "an absolute column: minimum only";

    // Shrunk to the minimums: a cell that must not wrap keeps its absolute column's width as
    // its minimum.
    table.SetPreferredWidth(WidthValue{});
    SetAreaWidth(600);
    Context().m_axis_state[1] |= 0x100;
    EXPECT_EQ(Values(Auto(host)), (std::vector<std::int32_t>{500, 100}));
    table.GetCell(0, 0)->SetNoWrap(true);
    EXPECT_EQ(Values(Auto(host)), (std::vector<std::int32_t>{1000, 100}));
}

TEST_F(ColumnWidthsTest, WidthsWiderThanTheRoomAreScaledToIt) {
    // Five columns of 150 points in a room of 468: each becomes 93.6 points, with the rounding
    // carried so that they fill the room exactly.
    SimpleTable& table = NewTable(5, 1);
    FixedSizeCellTable host(table);
    for (std::uint32_t c = 0; c < 5; ++c) {
        table.SetColumnWidth(c, WidthValue{2, 150});
    }
    SetAreaWidth(18720);
    ColumnLengths widths = Fixed(host);
    EXPECT_TRUE(FitWidthsToRoom(host, Context(), widths));
    EXPECT_EQ(Values(widths), (std::vector<std::int32_t>(5, 3744)));
    // Widths that fit stay.
    EXPECT_FALSE(FitWidthsToRoom(host, Context(), widths));
    EXPECT_EQ(Values(widths), (std::vector<std::int32_t>(5, 3744)));
    // The indent takes its share of the room.
    table.TableStyle().SetIndent(18);
    EXPECT_TRUE(FitWidthsToRoom(host, Context(), widths));
    EXPECT_EQ(Values(widths), (std::vector<std::int32_t>{3600, 3600, 3600, 3600, 3600}));
    // Without room nothing is scaled.
    SetAreaWidth(0);
    EXPECT_FALSE(FitWidthsToRoom(host, Context(), widths));
    EXPECT_EQ(Values(widths), (std::vector<std::int32_t>(5, 3600)));
}

TEST(ColumnWidthSteps, GrowthAndPercentageColumns) {
    ColumnLengths widths(2);
    widths[0] = 1000;
    widths[1] = 3000;
    ColumnKinds absolute(2);
    absolute[0] = 2;
    absolute[1] = 2;
    GrowColumnsToWidth(0, 2, 8000, absolute, widths);
    EXPECT_EQ(Values(widths), (std::vector<std::int32_t>{2000, 6000}));
    GrowColumnsToWidth(0, 2, 100, absolute, widths);
    EXPECT_EQ(Values(widths), (std::vector<std::int32_t>{2000, 6000})) << "never narrower";

    ColumnLengths percent(3);
    percent[0] = 1000;
    percent[1] = 800;
    percent[2] = 5;
    NormalisePercentColumns({WidthValue{1, 20}, WidthValue{1, 40}, WidthValue{}}, percent);
    EXPECT_EQ(Values(percent), (std::vector<std::int32_t>{1000, 2000, 5}));
    ColumnLengths none(1);
    none[0] = 7;
    NormalisePercentColumns({WidthValue{1, 0}}, none);
    EXPECT_EQ(Values(none), (std::vector<std::int32_t>{7}));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
