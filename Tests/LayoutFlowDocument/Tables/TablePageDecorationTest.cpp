// The backgrounds and borders of a table's rows on a page: equal backgrounds merged into
// rectangles, runs of equal edges drawn as one line, groups of touching rows, the border between
// repeated header rows and the body, mirrored styles of right-to-left tables and the pen that
// ends where it began.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/Private/TablePageDecoration.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;

SimpleBorder Edge(std::int32_t thickness, std::int32_t style, std::uint32_t color = 0xFF000000) {
    SimpleBorder edge;
    edge.SetThickness(thickness);
    edge.SetStyle(style);
    edge.SetColor(color);
    return edge;
}

Calls Matching(const Calls& calls, const std::string& prefix) {
    Calls found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
    return found;
}

// How far the recorded moves and lines take the current point.
std::pair<long, long> Displacement(const Calls& calls) {
    long x = 0;
    long y = 0;
    for (const std::string& call : calls) {
        std::istringstream in(call);
        std::string name;
        long dx = 0, dy = 0;
        in >> name >> dx >> dy;
        if (name == "MoveRelative" || name == "LineRelative") {
            x += dx;
            y += dy;
        }
    }
    return {x, y};
}

// The lines drawn, as absolute "x0 y0 x1 y1" from the pen's moves.
std::vector<std::string> Lines(const Calls& calls) {
    std::vector<std::string> lines;
    long x = 0;
    long y = 0;
    for (const std::string& call : calls) {
        std::istringstream in(call);
        std::string name;
        long dx = 0, dy = 0;
        in >> name >> dx >> dy;
        if (name == "LineRelative") {
            lines.push_back(std::to_string(x) + " " + std::to_string(y) + " " +
                            std::to_string(x + dx) + " " + std::to_string(y + dy));
        }
        if (name == "MoveRelative" || name == "LineRelative") {
            x += dx;
            y += dy;
        }
    }
    return lines;
}

std::string Line(long x0, long y0, long x1, long y1) {
    return std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " +
           std::to_string(y1);
}

class TablePageDecorationTest : public ::testing::Test {
protected:
    SimpleTable& NewTable(std::uint32_t columns, std::uint32_t rows) {
        SimpleTable& table = *m_doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
        for (std::uint32_t y = 0; y < rows; ++y) {
            SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
            for (std::uint32_t x = 0; x < columns; ++x) {
                row->AddCell(WidthValue());
            }
        }
        m_shared.m_column_widths.Resize(columns, 1000);
        m_shared.m_total_width = std::int32_t(1000 * columns);
        return table;
    }
    // Touching rows of 400 units from the top.
    void Rows(std::uint32_t count) {
        m_shared.m_row_records.Resize(0);
        for (std::int32_t i = 0; i < std::int32_t(count); ++i) {
            m_shared.m_row_records.PushBack({400 * i, 400 * (i + 1), 0});
        }
    }
    void SetRows(const std::vector<TableRowRecord>& rows) {
        m_shared.m_row_records.Resize(0);
        for (const TableRowRecord& row : rows) {
            m_shared.m_row_records.PushBack(row);
        }
    }
    Calls Draw(SimpleTable& table, std::int32_t header_count = 0, std::uint32_t first_body = 0,
               bool layout_mode_1 = false) {
        m_shared.m_record_mark = header_count;
        TestSupport::RecordingContentHandler handler;
        DrawTableDecoration(table, m_shared, first_body, layout_mode_1, handler, handler);
        const Calls calls = handler.Take();
        EXPECT_EQ(Displacement(calls), std::make_pair(0L, 0L));
        return calls;
    }
    void SetBackground(SimpleTable& table, std::uint32_t color) {
        for (std::uint32_t y = 0; y < table.NumRows(); ++y) {
            for (std::uint32_t x = 0; x < table.NumColumns(); ++x) {
                table.GetCell(x, y)->Border().SetBackground(color);
            }
        }
    }
    void SetEdges(SimpleTable& table, std::uint8_t side, const SimpleBorder& edge) {
        for (std::uint32_t y = 0; y < table.NumRows(); ++y) {
            for (std::uint32_t x = 0; x < table.NumColumns(); ++x) {
                table.GetCell(x, y)->Border().SetBorder(side, edge);
            }
        }
    }

    SimpleFlowDocument m_doc;
    SharedTableContext m_shared;
};

TEST_F(TablePageDecorationTest, EqualPlainBackgroundsAreFilledAsOneRectangle) {
    SimpleTable& table = NewTable(3, 2);
    SetBackground(table, 0xFF336699);
    Rows(2);
    EXPECT_EQ(Matching(Draw(table), "RectRelative"), Calls{"RectRelative 0 0 3000 800"});
    // A colour whose alpha is 0 paints nothing.
    SetBackground(table, 0x00336699);
    EXPECT_TRUE(Matching(Draw(table), "RectRelative").empty());
    // A cell with a gradient is not filled here and splits the region.
    SetBackground(table, 0xFF336699);
    GradientFill gradient;
    gradient.m_type = 1;
    gradient.m_stops = {{0, 0xFF000000}, {1, 0xFFFFFFFF}};
    table.GetCell(1, 0)->Border().SetBackgroundGradient(&gradient);
    EXPECT_EQ(Matching(Draw(table), "RectRelative"),
              (Calls{"RectRelative 0 0 1000 800", "RectRelative 2000 0 1000 800",
                     "RectRelative 1000 400 1000 400"}));
    // Rows that do not touch are filled apart; right to left mirrors the columns.
    table.GetCell(1, 0)->Border().SetBackgroundGradient(nullptr);
    table.SetRightToLeft(true);
    table.GetCell(0, 0)->Border().SetBackground(0xFF000000);
    SetRows({{0, 400, 0}, {500, 900, 0}});
    EXPECT_EQ(Matching(Draw(table), "RectRelative"),
              (Calls{"RectRelative 2000 0 1000 400", "RectRelative 0 0 2000 400",
                     "RectRelative 0 500 3000 400"}));
}

TEST_F(TablePageDecorationTest, BackgroundsGoToTheirOwnHandlerAndEdgesToTheMain) {
    SimpleTable& table = NewTable(2, 1);
    SetBackground(table, 0xFF336699);
    SetEdges(table, eLeftDir, Edge(8, 3));
    Rows(1);
    TestSupport::RecordingContentHandler main;
    TestSupport::RecordingContentHandler background;
    DrawTableDecoration(table, m_shared, 0, false, main, background);
    const Calls behind = background.Take();
    const Calls front = main.Take();
    EXPECT_EQ(Matching(behind, "RectRelative"), Calls{"RectRelative 0 0 2000 400"});
    EXPECT_TRUE(Matching(behind, "LineRelative").empty());
    EXPECT_TRUE(Matching(front, "RectRelative").empty());
    EXPECT_FALSE(Matching(front, "LineRelative").empty());
    EXPECT_EQ(Displacement(behind), std::make_pair(0L, 0L));
    EXPECT_EQ(Displacement(front), std::make_pair(0L, 0L));
}

TEST_F(TablePageDecorationTest, RepeatedHeaderRowsTakeTheFirstRowsBackgrounds) {
    SimpleTable& table = NewTable(1, 6);
    for (std::uint32_t y = 0; y < 6; ++y) {
        table.GetCell(0, y)->Border().SetBackground(0xFF000000 + y);
    }
    // One header record, then the source rows 4 and 5.
    Rows(3);
    EXPECT_EQ(Matching(Draw(table, 1, 4), "SetFillColor FF"),
              (Calls{"SetFillColor FF000000", "SetFillColor FF000004", "SetFillColor FF000005"}));
}

TEST_F(TablePageDecorationTest, EqualCollinearEdgesAreOneLineAndGapsMakeGroups) {
    SimpleTable& table = NewTable(1, 4);
    SetEdges(table, eLeftDir, Edge(8, 3));
    Rows(4);
    Calls calls = Draw(table);
    EXPECT_EQ(Matching(calls, "LineRelative"), Calls{"LineRelative 0 1600"});
    EXPECT_EQ(Matching(calls, "SetLineStartCap"), Calls{"SetLineStartCap 2"});
    // A gap between rows 1 and 2: two groups, each drawn as one line.
    SetRows({{0, 400, 0}, {400, 800, 0}, {900, 1300, 0}, {1300, 1700, 0}});
    calls = Draw(table);
    EXPECT_EQ(Matching(calls, "LineRelative"), (Calls{"LineRelative 0 800", "LineRelative 0 800"}));
    EXPECT_EQ(Matching(calls, "SetLineStartCap").size(), 2u);
    // A double horizontal edge crossing the column splits it into runs.
    table.GetCell(0, 2)->Border().SetBorder(eUpDir, Edge(8, 1));
    Rows(4);
    calls = Draw(table);
    const Calls vertical = Matching(calls, "LineRelative 0 ");
    EXPECT_EQ(vertical.size(), 2u);
}

TEST_F(TablePageDecorationTest, EdgesAtAGapAreNotComparedAcrossIt) {
    SimpleTable& table = NewTable(1, 2);
    table.GetCell(0, 0)->Border().SetBorder(eDownDir, Edge(10, 3, 0xFF0000FF));
    table.GetCell(0, 1)->Border().SetBorder(eUpDir, Edge(40, 3, 0xFFFF0000));
    // Touching, the stronger edge is drawn once; apart, each group keeps its own edge.
    Rows(2);
    EXPECT_EQ(Matching(Draw(table), "SetLineWidth"),
              (Calls{"SetLineWidth 0", "SetLineWidth 40", "SetLineWidth 0"}));
    SetRows({{0, 400, 0}, {500, 900, 0}});
    EXPECT_EQ(Matching(Draw(table), "SetLineWidth"),
              (Calls{"SetLineWidth 0", "SetLineWidth 10", "SetLineWidth 0", "SetLineWidth 0",
                     "SetLineWidth 40", "SetLineWidth 0"}));
}

TEST_F(TablePageDecorationTest, TheStrongerEdgeSeparatesHeaderRowsFromTheBody) {
    SimpleTable& table = NewTable(1, 6);
    table.GetCell(0, 0)->Border().SetBorder(eDownDir, Edge(10, 3, 0xFF0000FF));
    table.GetCell(0, 4)->Border().SetBorder(eUpDir, Edge(40, 3, 0xFFFF0000));
    table.GetCell(0, 1)->Border().SetBorder(eUpDir, Edge(20, 3, 0xFF00FF00));
    Rows(2);
    // Row 0 repeated above source row 4: the line between them takes row 4's stronger edge.
    Calls calls = Draw(table, 1, 4);
    EXPECT_EQ(Matching(calls, "SetLineWidth 40").size(), 1u);
    EXPECT_TRUE(Matching(calls, "SetLineWidth 20").empty());
    EXPECT_EQ(Matching(calls, "SetStrokeColor FFFF0000").size(), 1u);
}

TEST_F(TablePageDecorationTest, RightToLeftVerticalEdgesDrawTheMirrorStyle) {
    SimpleTable& table = NewTable(1, 1);
    table.SetRightToLeft(true);
    SetEdges(table, eLeftDir, Edge(12, 10));
    Rows(1);
    const SimpleBorder mirror = Edge(12, 11);
    const SimpleBorder own = Edge(12, 10);
    ASSERT_NE(own.GetLineOffset(0), mirror.GetLineOffset(0));
    // The line widths are sent as they change: 0 to start with, the mirror's lines, 0 at the end.
    Calls expected = {"SetLineWidth 0"};
    for (std::int32_t line = 0; line < 2; ++line) {
        const std::string width = "SetLineWidth " + std::to_string(mirror.GetLineWidth(line));
        if (expected.back() != width) {
            expected.push_back(width);
        }
    }
    expected.push_back("SetLineWidth 0");
    EXPECT_EQ(Matching(Draw(table), "SetLineWidth"), expected);
    // The line sits at the mirrored column edge, moved by the mirror style's offset.
    const Calls moves = Matching(Draw(table), "MoveRelative");
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[1], "MoveRelative " + std::to_string(1000 - mirror.GetLineOffset(0)) + " 0");
}

TEST_F(TablePageDecorationTest, SeparatedCellsDrawOnlyTheOuterLinesOfTheRowStyles) {
    SimpleTable& table = NewTable(2, 2);
    table.TableStyle().SetCellSpacing(1.0);
    table.TableStyle().MutableBorder(eLeftDir).CopyFrom(Edge(8, 3));
    table.TableStyle().MutableBorder(eRightDir).CopyFrom(Edge(8, 3));
    SetEdges(table, eRightDir, Edge(30, 3));
    Rows(2);
    // The last row reaches down by the whole spacing.
    EXPECT_EQ(Lines(Draw(table)),
              (std::vector<std::string>{Line(0, 0, 0, 840), Line(2000, 0, 2000, 840)}));
}

TEST_F(TablePageDecorationTest, DoubleLinesJoinAtTheCorners) {
    SimpleTable& table = NewTable(1, 1);
    const SimpleBorder edge = Edge(12, 1);
    for (std::uint8_t side = 0; side < 4; ++side) {
        SetEdges(table, side, edge);
    }
    Rows(1);
    const std::vector<std::string> lines = Lines(Draw(table));
    ASSERT_EQ(lines.size(), 8u);
    const auto offset = [&](std::int32_t k) { return long(edge.GetLineOffset(k)); };
    const auto half = [&](std::int32_t k) { return long(edge.GetLineWidth(k) / 2); };
    for (std::int32_t k = 0; k < 2; ++k) {
        // The left edge's line k runs from the top edge's line k to the bottom edge's other one.
        EXPECT_EQ(lines[std::size_t(k)], Line(offset(k), offset(k) + half(k), offset(k),
                                              400 + offset(1 - k) - half(1 - k)));
        // The top edge's line k runs from the left edge's line k to the right edge's other one.
        EXPECT_EQ(lines[std::size_t(4 + k)], Line(offset(k) - half(k), offset(k),
                                                  1000 + offset(1 - k) + half(1 - k), offset(k)));
    }
}

TEST_F(TablePageDecorationTest, LayoutModeOneDrawsHorizontalLinesBelowTheRowLine) {
    SimpleTable& table = NewTable(1, 1);
    SetEdges(table, eUpDir, Edge(10, 3));
    Rows(1);
    const Calls moves = Matching(Draw(table, 0, 0, true), "MoveRelative");
    ASSERT_GE(moves.size(), 2u);
    EXPECT_EQ(moves[1], "MoveRelative 0 5");
}

TEST_F(TablePageDecorationTest, NothingIsPaintedWithoutRowsOrColumnWidths) {
    SimpleTable& table = NewTable(2, 2);
    SetBackground(table, 0xFF000000);
    SetEdges(table, eLeftDir, Edge(8, 3));
    SetRows({});
    EXPECT_TRUE(Draw(table).empty());
    // Records past the table's rows and columns without a width are left out.
    Rows(4);
    m_shared.m_column_widths.Resize(1);
    EXPECT_EQ(Matching(Draw(table), "RectRelative"), Calls{"RectRelative 0 0 1000 800"});
}

}  // namespace
}  // namespace Layout
}  // namespace qel
