// Tables: sizes and their distribution, rows and columns with the default cell, the grid's
// ranges and spans, open vertical merges, width requests, merging and splitting, copies.
#include <gtest/gtest.h>

#include <string>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

// The table belongs to the document's current section, so the reference holds only as long as the
// document lives and the table is not deleted from it.
SimpleTable& NewTable(SimpleFlowDocument& doc) {
    return *doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
}

// A table of `rows` rows of `columns` single cells each.
SimpleTable& NewFilledTable(SimpleFlowDocument& doc, std::uint32_t columns, std::uint32_t rows) {
    SimpleTable& table = NewTable(doc);
    for (std::uint32_t y = 0; y < rows; ++y) {
        SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
        for (std::uint32_t x = 0; x < columns; ++x) {
            // The columns come from the cells added here, not from a column count set beforehand,
            // so every position has a cell of its own and none holds the default cell.
            row->AddCell(WidthValue());
        }
    }
    return table;
}

// The message of the layout check that `action` fails, empty when it passes.
template <typename tAction>
std::string FailureOf(tAction action) {
    // Only failed layout checks are turned into text. Other exceptions, such as Common::Exception
    // from a refused allocation, pass through to the caller.
    try {
        action();
    } catch (const LayoutAssertException& e) {
        return e.GetMessage();
    }
    return std::string();
}

TEST(TableRange2D, ComparesAndWritesBothAxes) {
    TableRange2D range(TableRange(1, 2), TableRange(3, 4));
    EXPECT_FALSE(range.Equals(TableRange2D(TableRange(1, 2), TableRange(3, 5))));
    TableRange2D copy;
    // A default range is empty on both axes, with index 0 and size 0.
    EXPECT_EQ(copy, TableRange2D(TableRange(0, 0), TableRange(0, 0)));
    copy.CopyFrom(range);
    EXPECT_TRUE(copy.Equals(range));
    TestFixtures::RecordingSerializer recording;
    range.Serialize(recording);
    EXPECT_EQ(recording.Joined(),
              "S Type TableRange2D\n{ X\nS Type TableRange\nU Index 1\nU Size 2\n}\n"
              "{ Y\nS Type TableRange\nU Index 3\nU Size 4\n}\n");
}

// A size of 10.0 is 400 units of 0.025, which three rows cannot share evenly. Rounding the running
// totals 133.3, 266.7 and 400 gives 133, 267 and 400, hence the shares 133, 134 and 133. Rounding
// each share by itself would give 399.
TEST(SimpleTable, DistributedHeightsAndWidthsSumExactly) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 3, 3);
    table.DistributeRows(10.0, 0, 3);
    EXPECT_EQ(table.HeightEntries(), (std::vector<std::int32_t>{133, 134, 133}));
    table.DistributeColumns(10.0, 0, 3);
    EXPECT_EQ(table.ColumnWidth(0), (WidthValue{2, 133 * 0.025}));
    EXPECT_EQ(table.ColumnWidth(1), (WidthValue{2, 134 * 0.025}));
    EXPECT_EQ(table.ColumnWidth(2), (WidthValue{2, 133 * 0.025}));

    // A count of 0 changes nothing when the first index is valid. With index 3 in a table of three
    // rows, the same count fails on the index.
    table.DistributeRows(5.0, 1, 0);
    EXPECT_EQ(table.HeightEntries(), (std::vector<std::int32_t>{133, 134, 133}));
    EXPECT_EQ(FailureOf([&] { table.DistributeRows(1.0, 3, 0); }), "row index out of range");
    EXPECT_EQ(FailureOf([&] { table.DistributeRows(1.0, 2, 2); }), "too many rows specified");
    // A count whose sum with the first index wraps in 32 bits is still too many.
    EXPECT_EQ(FailureOf([&] { table.DistributeRows(1.0, 1, 0xFFFFFFFFu); }),
              "too many rows specified");
    EXPECT_EQ(FailureOf([&] { table.DistributeColumns(1.0, 3, 1); }), "column index out of range");
    EXPECT_EQ(FailureOf([&] { table.DistributeColumns(1.0, 1, 0xFFFFFFFFu); }),
              "too many columns specified");
    EXPECT_EQ(FailureOf([&] { table.ColumnWidth(3); }),
              "Cannot get column width. Outside of range");
    EXPECT_EQ(FailureOf([&] { table.RowHeight(3); }), "Cannot get row height. Outside of range");
}

TEST(SimpleTable, AppendedRowsTakeTheDefaultHeightAndKeepASpareGridRow) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    table.AddRow(ChildPosition::AtEnd());
    // The grid holds one row more than the table has, so the counts are 2 after the first row and
    // 3 after the second.
    EXPECT_EQ(table.GetCellArray().NumRows(), 2u);
    table.AddRow(ChildPosition::AtEnd());
    EXPECT_EQ(table.GetCellArray().NumRows(), 3u);
    // An appended row stores -1 in place of a height. The default is looked up when the height is
    // read, so a default set later also applies to rows that already exist.
    EXPECT_EQ(table.HeightEntries()[1], -1);
    EXPECT_EQ(table.RowHeight(1), 0.0);
    table.SetDefaultRowHeight(12.0);
    EXPECT_EQ(table.RowHeight(1), 12.0);
    // Halves go to the even unit.
    table.SetDefaultRowHeight(0.0125);
    EXPECT_EQ(table.DefaultRowHeightUnits(), 0);
    // At 0.025 per unit this is 1.5 units and goes up to 2, while the 0.0125 before it is 0.5
    // units and goes down to 0.
    table.SetDefaultRowHeight(0.0375);
    EXPECT_EQ(table.DefaultRowHeightUnits(), 2);
}

TEST(SimpleTable, RowsInsertedBeforeOthersRenumberThemAndTheirCells) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 2, 2);
    SimpleTableRow* second = table.GetRow(1);
    SimpleTableRow* inserted = table.AddRow(ChildPosition::Before(second));
    // The pointer is used further down, so a failed insertion has to stop the test here.
    ASSERT_NE(inserted, nullptr);
    EXPECT_EQ(table.GetRow(1), inserted);
    EXPECT_EQ(table.GetRow(2), second);
    EXPECT_EQ(second->Index(), 2u);
    // Cells carry their own row number, so an insertion must renumber the cells of every later row
    // and not just the rows.
    EXPECT_EQ(second->GetCell(1)->GetY(), 2);
    EXPECT_EQ(inserted->NumCells(), 0u);
    // The inserted row stores a height of 0, unlike appended rows, which store -1 and follow the
    // default.
    EXPECT_EQ(table.HeightEntries(), (std::vector<std::int32_t>{-1, 0, -1}));
    // The child list has to keep the same order as the row index, since both are ways to reach a
    // row.
    EXPECT_EQ(table.FirstChild()->Next(), inserted);
}

TEST(SimpleTable, RowAndColumnCountsFillWithTheDefaultCell) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    table.SetNumColumns(2);
    table.SetNumRows(3);
    EXPECT_EQ(table.NumRows(), 3u);
    // Three rows make four grid rows because of the spare one, and the spare row is filled with
    // the default cell as well.
    ASSERT_EQ(table.GetCellArray().NumRows(), 4u);
    for (std::uint32_t y = 0; y < 4; ++y) {
        for (std::uint32_t x = 0; x < 2; ++x) {
            EXPECT_EQ(table.GetCellArray().At(x, y).m_status, 257u);
            EXPECT_EQ(table.GetCellArray().At(x, y).m_cell, table.DefaultCell());
        }
    }
    // A smaller row count does not remove rows: the table keeps its three.
    table.SetNumRows(2);
    EXPECT_EQ(table.NumRows(), 3u);

    table.SetColumnWidth(1, WidthValue{2, 30});
    // Columns, unlike rows, do shrink, and the width of a dropped column goes with it. When the
    // count grows again, the column has an unset width instead of the old 30, and its positions
    // hold the default cell once more.
    table.SetNumColumns(1);
    EXPECT_EQ(table.ColumnWidths().size(), 1u);
    table.SetNumColumns(2);
    EXPECT_EQ(table.ColumnWidth(1), WidthValue());
    EXPECT_EQ(table.GetCellArray().At(1, 0).m_status, 257u);
}

TEST(SimpleTable, GridsPastTheContainerLimitAreRefusedUnchanged) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 2, 2);
    // The exception is caught by hand because both its message and its condition are compared,
    // which EXPECT_THROW cannot do.
    try {
        table.SetNumColumns(0x40000000u);
        FAIL() << "no refusal";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ(e.GetMessage(), "Bad Allocation");
        EXPECT_EQ(e.GetCondition(), "new_size is over the maximum capacity of AlignedBuffer.");
    }
    // The column count and the width list must still agree after the refusal, so neither may have
    // been resized before the other failed.
    EXPECT_EQ(table.NumColumns(), 2u);
    EXPECT_EQ(table.ColumnWidths().size(), 2u);
    // The refused cell must not stay behind in the row either. The row had two children, so the
    // third link below has to be null.
    EXPECT_THROW(table.GetRow(0)->AddHMergedCell(0xFFFFFFFFu, WidthValue()), Common::Exception);
    EXPECT_EQ(table.NumColumns(), 2u);
    EXPECT_EQ(table.GetRow(0)->FirstChild()->Next()->Next(), nullptr);
    // A column count read back from a tree beyond what a table takes is refused unchanged.
    EXPECT_THROW(table.SetProperty(kPropNumColumns, PropertyValue::Number(kMaxReadColumns + 1.0)),
                 Common::Exception);
    // The row takes the same property through its own setter, so the limit is checked there too.
    EXPECT_THROW(
        table.GetRow(0)->SetProperty(kPropNumColumns, PropertyValue::Number(kMaxReadColumns + 1.0)),
        Common::Exception);
    EXPECT_EQ(table.NumColumns(), 2u);
    EXPECT_EQ(table.GetRow(0)->FirstChild()->Next()->Next(), nullptr);
}

TEST(SimpleTable, CellRunsAreFoundFromTheHint) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
    SimpleTableCell* a = row->AddCell(WidthValue());
    SimpleTableCell* b = row->AddHMergedCell(2, WidthValue());
    using Run = std::pair<std::uint32_t, std::uint32_t>;
    // A run is given as its first column and the column past its last, so the cell on columns 1
    // and 2 is {1, 3}. The hint may lie inside the run, before it, or be absent, and the result is
    // the same.
    EXPECT_EQ(table.FindCellHorzRange(0, b, 2), (Run{1, 3}));
    EXPECT_EQ(table.FindCellHorzRange(0, b, 0), (Run{1, 3}));
    EXPECT_EQ(table.FindCellHorzRange(0, a, SimpleTable::kNoHint), (Run{0, 1}));
    SimpleTableRow* other = table.AddRow(ChildPosition::AtEnd());
    SimpleTableCell* elsewhere = other->AddCell(WidthValue());
    // This cell sits in row 1, so a search for it in row 0 finds no run and fails a check instead
    // of returning an empty one.
    EXPECT_EQ(FailureOf([&] { table.FindCellHorzRange(0, elsewhere, 0); }), "row_start > 0");

    EXPECT_EQ(table.HorizontalCellSpan(0, 0), TableRange(0, 1));
    // A span is an index and a size, not a start and an end: the same cell is (1, 2) here and {1,
    // 3} as a run. Asking from its second column still gives the whole span.
    EXPECT_EQ(table.HorizontalCellSpan(2, 0), TableRange(1, 2));
    EXPECT_EQ(b->HorizontalSpan(), 2u);
    EXPECT_EQ(b->GetRange2D(), TableRange2D(TableRange(1, 2), TableRange(0, 1)));
}

TEST(SimpleTable, AnOpenVerticalMergeGrowsWithAppendedRowsUntilClosed) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 1, 4);
    SimpleTableRow* fifth = table.AddRow(ChildPosition::AtEnd());
    // The merge starts in the row with index 4 and stays open while two more rows are appended, so
    // it comes to cover rows 4 to 6.
    SimpleTableCell* merged = fifth->BeginVMergedCell(1, WidthValue());
    EXPECT_EQ(merged->GetX(), 0);
    table.AddRow(ChildPosition::AtEnd());
    table.AddRow(ChildPosition::AtEnd());
    table.SetDefaultRowHeight(1.0);
    table.GetRow(5)->SetHeight(2.0);
    // The span of an open merge has no end yet, so asking for it is a failed check until the merge
    // is finalized.
    EXPECT_EQ(FailureOf([&] { table.VerticalCellSpan(0, 5); }), "row_end > row_start");
    EXPECT_EQ(table.GetRow(6)->FinalizeVMergedCell(0), merged);
    EXPECT_EQ(table.VerticalCellSpan(0, 5), TableRange(4, 3));
    // The rows are 1.0, 2.0 and 1.0 high, or 40, 80 and 40 units. The top row of the merge reports
    // the sum of 160, and the other rows report 0, so adding up the column does not count the cell
    // twice.
    EXPECT_EQ(table.CellHeight(0, 4), 40 + 80 + 40);
    EXPECT_EQ(table.CellHeight(0, 5), 0);
    EXPECT_EQ(table.CellHeight(0, 6), 0);
    EXPECT_EQ(merged->VerticalSpan(), 3u);
    // 160 units of 0.025 are 4.0.
    EXPECT_EQ(merged->GetHeight(), 4.0);
    // The merge is closed by now, so a second call finds nothing to finalize and returns null.
    EXPECT_EQ(table.GetRow(6)->FinalizeVMergedCell(0), nullptr);
}

TEST(SimpleTable, DefaultPositionsGetCellsOfTheirOwnOnRequest) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    table.SetNumColumns(2);
    table.SetNumRows(2);
    // The position shows the shared default cell until this call puts a separate cell there.
    // Asking again returns that same cell and does not make another.
    SimpleTableCell* made = table.GetOrCreateCell(1, 1);
    ASSERT_NE(made, nullptr);
    EXPECT_FALSE(table.IsDefaultCell(made));
    EXPECT_EQ(made->GetX(), 1);
    EXPECT_EQ(made->GetY(), 1);
    EXPECT_EQ(table.GetCellArray().At(1, 1).m_status, std::uint32_t(eValid));
    EXPECT_EQ(table.GetOrCreateCell(1, 1), made);
    EXPECT_EQ(made->GetParent(), table.GetRow(1));
    // A position outside the table gives null, and the grid is not grown to reach it. Row 2 in the
    // next check is the grid's spare row, which does not count as part of the table.
    EXPECT_EQ(table.GetOrCreateCell(2, 0), nullptr);
    EXPECT_EQ(table.GetCell(0, 2), nullptr);

    // Deleting the shared default cell has no effect: the positions that show it keep both the
    // cell and their status.
    table.DeleteCell(table.DefaultCell());
    EXPECT_EQ(table.GetCellArray().At(0, 0).m_status, 257u);
    EXPECT_EQ(FailureOf([&] { table.DeleteCell(nullptr); }), "cell");
}

TEST(SimpleTable, DeletingAMergedCellEmptiesItsPositions) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    table.AddRow(ChildPosition::AtEnd());
    table.AddRow(ChildPosition::AtEnd());
    SimpleTableCell* big = table.GetRow(0)->AddVMergedCell(2, 2, WidthValue());
    // Deletion clears all four positions to status 0 and a null cell. They do not fall back to the
    // default cell, so readers of the grid must expect null there.
    table.DeleteCell(big);
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 2; ++x) {
            EXPECT_EQ(table.GetCellArray().At(x, y).m_status, 0u);
            EXPECT_EQ(table.GetCellArray().At(x, y).m_cell, nullptr);
        }
    }
    EXPECT_EQ(table.GetRow(0)->FirstChild(), nullptr);
}

TEST(SimpleTable, WidthRequestsRankPercentageAboveAbsoluteAboveAuto) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 2, 1);
    const SimpleTableCell* cell = table.GetCell(0, 0);
    // The steps build on each other, so their order matters. Kind 2 is absolute and kind 1 a
    // percentage. Within one kind the larger value stays: 30 does not replace 50, and 10 does not
    // replace 20. A percentage of 20 replaces the absolute 50, and an absolute 80 cannot take it
    // back. The last request comes from a spanning cell, so it leaves the column alone and is kept
    // for the cell.
    const struct {
        bool m_spanning;
        WidthValue m_request;
        WidthValue m_column;
    } steps[] = {
        {false, {2, 50}, {2, 50}}, {false, {2, 30}, {2, 50}}, {false, {1, 20}, {1, 20}},
        {false, {2, 80}, {1, 20}}, {false, {1, 10}, {1, 20}}, {true, {2, 90}, {1, 20}},
    };
    for (const auto& step : steps) {
        table.ApplyCellWidth(cell, step.m_spanning, step.m_request);
        EXPECT_EQ(table.ColumnWidth(0), step.m_column);
    }
    ASSERT_NE(table.SpanningWidth(cell), nullptr);
    EXPECT_EQ(*table.SpanningWidth(cell), (WidthValue{2, 90}));
}

// Whether every grid position of the range holds one cell anchored at its corner.
bool CoveredByOne(const SimpleTable& table, const TableRange2D& range) {
    const SimpleTableCell* cell = table.GetCell(range.X().Index(), range.Y().Index());
    for (std::uint32_t y = range.Y().Index(); y < range.Y().End(); ++y) {
        for (std::uint32_t x = range.X().Index(); x < range.X().End(); ++x) {
            if (table.GetCell(x, y) != cell) {
                return false;
            }
        }
    }
    // The loop alone would also accept a range full of null positions, or a cell that reaches
    // beyond the range. Both are ruled out here.
    return cell != nullptr && cell->GetRange2D() == range;
}

TEST(SimpleTable, SpansSplitAndMergeWithinTheGrid) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 3, 3);
    SimpleTableCell* corner = table.GetCell(0, 0);
    const TableRange2D two_by_two(TableRange(0, 2), TableRange(0, 2));
    table.SplitOrMergeCells(corner, two_by_two);
    EXPECT_TRUE(CoveredByOne(table, two_by_two));
    // Row 0 had three children. The merged neighbour is gone from the child list as well as from
    // the grid, which leaves the corner cell and the one in column 2.
    EXPECT_EQ(table.GetRow(0)->FirstChild()->Next()->Next(), nullptr);

    // One column by the cell's height splits it into single cells.
    table.SplitOrMergeCells(corner, TableRange2D(TableRange(0, 1), TableRange(0, 2)));
    // After the split each of the four positions has a cell of size one, and each new cell is a
    // child of the row it lies in, not of the row that held the merged cell.
    for (std::uint32_t y = 0; y < 2; ++y) {
        for (std::uint32_t x = 0; x < 2; ++x) {
            const SimpleTableCell* cell = table.GetCell(x, y);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->GetRange2D(), TableRange2D(TableRange(x, 1), TableRange(y, 1)));
            EXPECT_EQ(cell->GetParent(), table.GetRow(y));
        }
    }
    // The original cell survives the split and keeps the top left position, so pointers to it stay
    // valid.
    EXPECT_EQ(table.GetCell(0, 0), corner);

    table.SplitOrMergeCells(corner, two_by_two);
    // The range grows from an already merged cell here, taking in column 2 on both rows.
    table.SplitOrMergeCells(corner, TableRange2D(TableRange(0, 3), TableRange(0, 2)));
    EXPECT_TRUE(CoveredByOne(table, TableRange2D(TableRange(0, 3), TableRange(0, 2))));

    // Spans reaching past the grid are clipped to it.
    SimpleTableCell* last_row = table.GetCell(0, 2);
    // The cell starts in column 0 of three, so a value of 5 is cut to 3. The table does not gain
    // columns from it.
    last_row->SetProperty(154, PropertyValue::Number(5));
    EXPECT_TRUE(CoveredByOne(table, TableRange2D(TableRange(0, 3), TableRange(2, 1))));
    EXPECT_EQ(table.NumColumns(), 3u);
    // A value of 0 does not empty the cell: it still covers its one row.
    last_row->SetProperty(155, PropertyValue::Number(0));
    EXPECT_TRUE(CoveredByOne(table, TableRange2D(TableRange(0, 3), TableRange(2, 1))));

    // A shrink on both axes leaves no position of the old range holding the cell.
    table.SplitOrMergeCells(corner, TableRange2D(TableRange(0, 2), TableRange(0, 1)));
    EXPECT_TRUE(CoveredByOne(table, TableRange2D(TableRange(0, 2), TableRange(0, 1))));
    // The cell covered three columns by two rows and now covers two by one. The positions it gave
    // up, all of row 1 and column 2 of row 0, must each hold some other cell and not null.
    for (std::uint32_t x = 0; x < 3; ++x) {
        EXPECT_NE(table.GetCell(x, 1), corner);
        EXPECT_NE(table.GetCell(x, 1), nullptr);
    }
    EXPECT_NE(table.GetCell(2, 0), corner);

    // The range has to start at the cell's own position. The corner lies in column 0 and the range
    // starts in column 1, so the call fails.
    EXPECT_EQ(FailureOf([&] {
                  table.SplitOrMergeCells(corner, TableRange2D(TableRange(1, 1), TableRange(0, 1)));
              }),
              "cell/range mismatch");
}

TEST(SimpleTable, PreMergeChecksClipAndRefuseRangesTheCellsDoNotFit) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 3, 2);
    SimpleTableCell* first = table.GetCell(0, 0);
    // Nine by nine is cut to the three columns and two rows there are, and the cut range comes
    // back in the result. Callers have to go on with that range, not with the one they passed in.
    const PreMergeResult clipped =
        table.DoPreMergeChecks(first, TableRange2D(TableRange(0, 9), TableRange(0, 9)));
    EXPECT_TRUE(clipped.m_ok);
    EXPECT_EQ(clipped.m_range, TableRange2D(TableRange(0, 3), TableRange(0, 2)));
    // Clipping shortens a range but does not move its start: column 3 is outside a three-column
    // table, so there is no cell to begin from.
    EXPECT_EQ(FailureOf([&] {
                  table.DoPreMergeChecks(first, TableRange2D(TableRange(3, 1), TableRange(0, 1)));
              }),
              "Cannot find cell (3, 0)");
    EXPECT_EQ(FailureOf([&] {
                  table.DoPreMergeChecks(table.GetCell(1, 1),
                                         TableRange2D(TableRange(0, 1), TableRange(0, 1)));
              }),
              "Merge range must fully contain the source cell");
    // Row 1 now has a cell on columns 1 and 2. A range over columns 0 and 1 would cut that cell in
    // half, which the next check refuses, while a range over exactly columns 1 and 2 passes the
    // edge check.
    table.GetCell(1, 1)->MergeWithCell(*table.GetCell(2, 1), WidthValue());
    EXPECT_EQ(FailureOf([&] {
                  table.DoPreMergeChecks(first, TableRange2D(TableRange(0, 2), TableRange(0, 2)));
              }),
              "Merge range must end at the far limit of an existing cell");
    EXPECT_TRUE(table.CheckRangeEdges(TableRange2D(TableRange(1, 2), TableRange(1, 1))));
    // A walk along the top edge that steps over the range's end is a failed check.
    EXPECT_EQ(
        FailureOf([&] { table.CheckRangeEdges(TableRange2D(TableRange(0, 2), TableRange(1, 1))); }),
        "!result || x == range.X().Index() + range.X().Size()");
    // A vertical merge crossing the top edge is reported.
    first->MergeWithRange(TableRange2D(TableRange(0, 1), TableRange(0, 2)), WidthValue());
    EXPECT_EQ(first->GetRange2D(), TableRange2D(TableRange(0, 1), TableRange(0, 2)));
    EXPECT_FALSE(table.CheckRangeEdges(TableRange2D(TableRange(0, 1), TableRange(1, 1))));
    // The grid bounds are checked even on this path: four columns from column 0 do not fit into
    // three.
    EXPECT_EQ(FailureOf([&] {
                  table.MergeCellsSkipChecks(
                      first, TableRange2D(TableRange(0, 4), TableRange(0, 1)), WidthValue());
              }),
              "range.X().Index() + range.X().Size() <= m_cell_array.NumColumns() && "
              "range.Y().Index() + range.Y().Size() <= m_cell_array.NumRows()");
}

TEST(SimpleTable, CopiesHoldTheirOwnCellsAndDefaultCell) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    table.SetNumColumns(3);
    table.SetNumRows(2);
    SimpleTableCell* wide = table.GetOrCreateCell(0, 0);
    table.SplitOrMergeCells(wide, TableRange2D(TableRange(0, 2), TableRange(0, 2)));
    // The width of a spanning cell is stored in the table for that cell. The copy must therefore
    // hold it under its own cell, which is looked up further down.
    table.ApplyCellWidth(wide, true, WidthValue{2, 40});
    table.SetPreferredWidth(WidthValue{1, 50});

    auto* copy = static_cast<SimpleTable*>(
        table.CloneInto(doc.GetCurrentSection(), 0, ChildPosition::AtEnd()));
    ASSERT_NE(copy, nullptr);
    // The original is deleted before the copy is examined, so nothing the copy holds may still
    // point into it. From here on the references to the original table and its wide cell must not
    // be used.
    doc.GetCurrentSection().DeleteChild(&table);

    EXPECT_EQ(copy->NumRows(), 2u);
    EXPECT_EQ(copy->NumColumns(), 3u);
    EXPECT_EQ(copy->PreferredWidth(), (WidthValue{1, 50}));
    SimpleTableCell* copied = copy->GetCell(0, 0);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetParent(), copy->GetRow(0));
    EXPECT_TRUE(CoveredByOne(*copy, TableRange2D(TableRange(0, 2), TableRange(0, 2))));
    // A position without a cell of its own refers to the copy's default cell, not to that of the
    // deleted table.
    EXPECT_EQ(copy->GetCell(2, 1), copy->DefaultCell());
    ASSERT_NE(copy->SpanningWidth(copied), nullptr);
    EXPECT_EQ(*copy->SpanningWidth(copied), (WidthValue{2, 40}));

    // With 2 in place of 0 the rows are left out, while the column count and the preferred width
    // are still copied. The source is the first copy, since the original no longer exists.
    auto* bare = static_cast<SimpleTable*>(
        copy->CloneInto(doc.GetCurrentSection(), 2, ChildPosition::AtEnd()));
    EXPECT_EQ(bare->NumRows(), 0u);
    EXPECT_EQ(bare->NumColumns(), 3u);
    EXPECT_EQ(bare->PreferredWidth(), (WidthValue{1, 50}));
}

TEST(SimpleTable, TablePropertiesParseWidthsAndCounts) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewFilledTable(doc, 2, 2);
    // Plain numbers are in units of 0.025, so 400 becomes an absolute width of 10. A string with a
    // percent sign becomes kind 1, "auto" gives the unset width, and a boolean gives an absolute
    // width of 0.
    const struct {
        PropertyValue m_value;
        WidthValue m_width;
    } widths[] = {
        {PropertyValue::String("auto"), {0, 0}},
        {PropertyValue::String("50%"), {1, 50}},
        {PropertyValue::Number(400), {2, 10}},
        {PropertyValue::Bool(true), {2, 0}},
    };
    for (const auto& w : widths) {
        EXPECT_TRUE(table.SetProperty(144, w.m_value));
        EXPECT_EQ(table.PreferredWidth(), w.m_width);
    }
    // The property is accepted, yet the table keeps its two rows.
    EXPECT_TRUE(table.SetProperty(142, PropertyValue::Number(9)));
    EXPECT_EQ(table.NumRows(), 2u);
    EXPECT_TRUE(table.SetPropertyAt(145, PropertyValue::String("25%"), 1));
    EXPECT_EQ(table.ColumnWidth(1), (WidthValue{1, 25}));
    // A width past the column count raises, and the widths stay.
    for (const std::int32_t index : {2, 7, -1}) {
        // The index 2 is the first past the two columns, and -1 must not wrap round to a valid
        // one.
        EXPECT_EQ(FailureOf([&] { table.SetPropertyAt(145, PropertyValue::Number(80), index); }),
                  "Cannot set column width Outside of range")
            << index;
    }
    EXPECT_EQ(table.ColumnWidths().size(), 2u);
    EXPECT_EQ(table.ColumnWidth(1), (WidthValue{1, 25}));
    // 480 units of 0.025 are 12.0.
    EXPECT_TRUE(table.SetPropertyAt(146, PropertyValue::Number(480), 1));
    EXPECT_EQ(table.RowHeight(1), 12.0);
    // A row height for an index past the rows is accepted without a failed check, unlike a column
    // width.
    EXPECT_TRUE(table.SetPropertyAt(146, PropertyValue::Number(480), 5));
    // The fraction is cut off and not rounded: 81.9 becomes 81 units.
    EXPECT_TRUE(table.SetProperty(63, PropertyValue::Number(81.9)));
    EXPECT_EQ(table.SpaceBefore(), 81 * 0.025);
    // The number 1 is accepted for this property but does not turn the table right to left.
    EXPECT_TRUE(table.SetProperty(33, PropertyValue::Number(1)));
    EXPECT_FALSE(table.IsRightToLeft());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
