// Table rows and cells: adding plain and merged cells, inserting and removing cells, heights,
// styles and flags, neighbours, merging with neighbours, copies of cells and rows, moving a row
// to another table, removing and hiding rows and cells, the positions of a table's children, what
// rows and cells write and what a table reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Common/BinaryKeyValueSerializer.h"
#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/JsonSerializer.h"
#include "Layout/FlowDocument/InliningTreeSerializer.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/TreeDeserializer.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/TreeSerializer.h"
#include "Tests/LayoutFlowDocument/DocumentFixtures.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::PropertiesOf;
using TestFixtures::TopLevelKeysOf;

// The table is linked at the end of the document's current section, so the caller gets a reference
// and must not free it. Two calls on one document give two sibling tables, which the row-moving
// and read-back tests rely on.
SimpleTable& NewTable(SimpleFlowDocument& doc) {
    return *doc.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
}

// Runs the action and returns the message of the layout assertion it raises. When nothing is
// raised the result is an empty string, so comparing it with a non-empty message also fails if the
// refusal is missing. Exceptions of other types are not caught here and end the test.
template <typename tAction>
std::string FailureOf(tAction action) {
    try {
        action();
    } catch (const LayoutAssertException& e) {
        return e.GetMessage();
    }
    return std::string();
}

bool Contains(const std::vector<std::string>& keys, const std::string& key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

TEST(SimpleTableRow, SpansOfZeroAreRefused) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
    try {
        row->AddHMergedCell(0, WidthValue());
        FAIL() << "no refusal";
    } catch (const LayoutAssertException& e) {
        EXPECT_STREQ(e.GetMessage(), "horizontal span must be at least 1");
        // Condition, function, line and file name are compared literally, so a change to any value
        // this check reports has to be matched here.
        EXPECT_EQ(e.GetCondition(), "num > 0");
        EXPECT_EQ(e.GetFunction(), "AddHMergedCell");
        EXPECT_EQ(e.GetLine(), 94);
        EXPECT_EQ(e.GetFileName(), "SimpleTableRow");
    }
    // One zero span is enough for a refusal: the horizontal span is a valid 1 here and only the
    // vertical one is 0.
    EXPECT_EQ(FailureOf([&] { row->AddVMergedCell(1, 0, WidthValue()); }),
              "x and y spans must be at least 1");
    EXPECT_EQ(FailureOf([&] { row->BeginVMergedCell(0, WidthValue()); }),
              "x and y spans must be at least 1");
    // The refusals come before any change: after three failed calls the row has no child and the
    // table has not gained a column.
    EXPECT_EQ(row->FirstChild(), nullptr);
    EXPECT_EQ(table.NumColumns(), 0u);
}

// Ranges are written as start and count. Row 0 holds single in column 0, tall in columns 1 and 2
// and one_row in column 3. Row 1 holds below in column 0, then tall again, after in column 3 and
// begun in columns 4 and 5.
TEST(SimpleTableRow, MergedCellsTakeTheirColumnsAndRows) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* first = table.AddRow(ChildPosition::AtEnd());
    SimpleTableRow* second = table.AddRow(ChildPosition::AtEnd());
    SimpleTableCell* single = first->AddHMergedCell(1, WidthValue());
    // A horizontal merge of one column is a plain cell: its grid entry carries the valid bit
    // alone, without any start or end bits of a merge.
    EXPECT_EQ(table.GetCellArray().At(0, 0).m_status, std::uint32_t(eValid));
    SimpleTableCell* tall = first->AddVMergedCell(2, 2, WidthValue());
    SimpleTableCell* one_row = first->AddVMergedCell(1, 1, WidthValue());
    // Columns 1 and 2, rows 0 and 1. The entry in row 1 exists before the second row has been
    // given a cell, and that row's later cells have to step over it.
    EXPECT_EQ(tall->GetRange2D(), TableRange2D(TableRange(1, 2), TableRange(0, 2)));
    EXPECT_EQ(one_row->VerticalSpan(), 1u);
    EXPECT_EQ(table.VerticalCellSpan(3, 0), TableRange(0, 1));
    // The second row fills around the cell coming from above.
    SimpleTableCell* below = second->AddCell(WidthValue());
    EXPECT_EQ(below->GetX(), 0);
    SimpleTableCell* after = second->AddCell(WidthValue());
    EXPECT_EQ(after->GetX(), 3);
    // Directions are numbers: 0 is left, 1 is up, 2 is right and 3 is down, in a table that runs
    // left to right.
    EXPECT_EQ(single->Neighbour(2), tall);
    EXPECT_EQ(after->Neighbour(0), tall);
    // The merged cell to the right covers both of its rows.
    EXPECT_EQ(below->Neighbour(2), tall);
    // The left side of tall touches two cells, single in row 0 and below in row 1. No one cell
    // covers that side, so there is no single neighbour to return.
    EXPECT_EQ(tall->Neighbour(0), nullptr);

    SimpleTableCell* begun = second->BeginHMergedCell(WidthValue{2, 30});
    // Each continuation widens the cell begun before it by one column: begun starts in column 4
    // with one column and ends with two, which takes the table from 4 to 6 columns.
    second->ContinueHMergedCell();
    EXPECT_EQ(begun->GetRange2D(), TableRange2D(TableRange(4, 2), TableRange(1, 1)));
    EXPECT_EQ(table.NumColumns(), 6u);
    EXPECT_EQ(begun->WidthRequest(), (WidthValue{2, 30}));
    // The count is of grid columns, not of cells: 1 for below, 2 for tall, 1 for after and 2 for
    // begun make 6, although the row itself owns only three cells.
    EXPECT_EQ(second->NumCells(), 6u);
}

// Before the insertion a is in column 0, b in columns 1 and 2 and c in column 3, so the four
// columns are full.
TEST(SimpleTableRow, InsertedAndRemovedCellsMoveTheirNeighbours) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
    SimpleTableCell* a = row->AddCell(WidthValue());
    SimpleTableCell* b = row->AddHMergedCell(2, WidthValue());
    SimpleTableCell* c = row->AddCell(WidthValue());
    // Inserting does not widen the table. The new cell takes column 1, b moves to columns 2 and 3,
    // and c would need a column 4 that does not exist.
    SimpleTableCell* inserted = row->InsertCell(ChildPosition::Before(b), WidthValue());
    EXPECT_EQ(inserted->GetX(), 1);
    EXPECT_EQ(b->GetX(), 2);
    EXPECT_EQ(a->Next(), inserted);
    EXPECT_EQ(b->GetRange2D().X(), TableRange(2, 2));
    // The row was full: its last entry dropped out of the grid.
    EXPECT_EQ(table.NumColumns(), 4u);

    row->DeleteChild(b);
    EXPECT_EQ(row->GetCell(0), a);
    EXPECT_EQ(row->GetCell(1), inserted);
    // With b gone columns 2 and 3 have nothing to close up with, because c lost its grid entry at
    // the insertion.
    EXPECT_EQ(row->GetCell(2), nullptr);
    // The child list and the grid are separate: c has no entry in the grid any more but is still
    // linked as the row's last child.
    EXPECT_EQ(inserted->Next(), c);
}

TEST(SimpleTableRow, HeightsStylesAndFlags) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
    // Emptying the list first shows that setting a height creates the missing entry by itself.
    // Heights are stored as integers with 40 steps to the unit, so 3.0 becomes 120 and reads back
    // as 3.0.
    table.HeightEntries().clear();
    row->SetHeight(3.0);
    EXPECT_EQ(table.HeightEntries(), (std::vector<std::int32_t>{120}));
    EXPECT_EQ(row->Height(), 3.0);

    // A row without settings of its own shares the table's default row style by address. Asking
    // for a mutable style gives the row its own object, so later changes do not reach other rows
    // through the shared one.
    EXPECT_EQ(&row->Style(), &table.RowDefaultStyle());
    SimpleTableStyle& own = row->MutableStyle();
    EXPECT_EQ(&row->Style(), &own);
    // The row's own style still looks up what it does not set itself: the spacing is changed on
    // the table after the style was made, and the row's style reports it.
    table.TableStyle().SetCellSpacing(2);
    EXPECT_EQ(own.GetCellSpacing(), 2.0);

    // Flag numbers start at 1, so flag 3 is bit value 1 << 2 = 4.
    row->SetRowFlag(3);
    EXPECT_TRUE(row->HasRowFlag(3));
    EXPECT_EQ(row->RowFlags(), 4u);
    // Property 147 replaces the whole flag word instead of adding to it: after 4 the value is 9,
    // where combining the two would give 13.
    EXPECT_TRUE(row->SetProperty(147, PropertyValue::Number(9)));
    EXPECT_EQ(row->RowFlags(), 9u);
    // Property 143 is the number of cells. The slots it opens are filled with the table's shared
    // default cell, not with new cells owned by the row.
    EXPECT_TRUE(row->SetProperty(143, PropertyValue::Number(2)));
    EXPECT_EQ(row->NumCells(), 2u);
    EXPECT_EQ(row->GetCell(1), table.DefaultCell());
    // A count past the containers' limit is refused before anything grows.
    EXPECT_THROW(row->SetProperty(143, PropertyValue::Number(4294967295.0)), Common::Exception);
    // The column count and the list of column widths must keep the same length, so both are
    // checked to be still 2 after the refused count.
    EXPECT_EQ(table.NumColumns(), 2u);
    EXPECT_EQ(table.ColumnWidths().size(), 2u);
}

// Keys are property numbers as text. The second argument of the key helper selects the amount
// written: 0 leaves out values equal to the defaults, 1 writes them as well.
TEST(SimpleTableRow, WritesWhatDiffersFromTheTable) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    table.SetNumColumns(2);
    table.SetDefaultRowHeight(10);
    SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
    row->EnsureCells(2);
    // The height equals the table's default of 10 and the cell count equals its two columns, so
    // neither key 37 nor key 143 is needed to restore the row.
    row->SetHeight(10);
    EXPECT_FALSE(Contains(TopLevelKeysOf(*row, 0), "37"));
    EXPECT_FALSE(Contains(TopLevelKeysOf(*row, 0), "143"));
    EXPECT_TRUE(Contains(TopLevelKeysOf(*row, 1), "37"));
    row->SetHeight(11);
    row->SetRowFlags(1);
    const std::vector<std::string> keys = TopLevelKeysOf(*row, 0);
    EXPECT_TRUE(Contains(keys, "37"));
    EXPECT_TRUE(Contains(keys, "147"));
}

TEST(SimpleTableRow, CopiesOpenTheirGridRowAndKeepTheSourceShifted) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* first = table.AddRow(ChildPosition::AtEnd());
    first->AddCell(WidthValue{2, 20});
    first->AddCell(WidthValue());
    first->SetHeight(7);
    first->MutableStyle().SetIndent(3);
    // The copy goes in front of its own source, the case where opening the grid row moves the
    // source from index 0 to 1 while its cells still have to be copied.
    auto* copy =
        static_cast<SimpleTableRow*>(first->CloneInto(table, 0, ChildPosition::Before(first)));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(table.NumRows(), 2u);
    EXPECT_EQ(table.GetRow(0), copy);
    EXPECT_EQ(table.GetRow(1), first);
    EXPECT_EQ(first->Index(), 1u);
    EXPECT_EQ(copy->Height(), 7.0);
    EXPECT_EQ(copy->Style().GetIndent(), 3.0);
    ASSERT_NE(copy->GetCell(0), nullptr);
    // The copy holds cells of its own with itself as parent. Sharing them would leave one cell
    // with two owners.
    EXPECT_NE(copy->GetCell(0), first->GetCell(0));
    EXPECT_EQ(copy->GetCell(0)->GetParent(), copy);
    EXPECT_EQ(copy->GetCell(1)->GetY(), 0);
    // The cells of the source follow their row: the same cell that was in row 0 now reports row 1.
    EXPECT_EQ(first->GetCell(1)->GetY(), 1);
}

TEST(SimpleTableRow, ACopyNextToItsRowLiesWithinTheMergesRunningThrough) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* top = table.AddRow(ChildPosition::AtEnd());
    SimpleTableRow* bottom = table.AddRow(ChildPosition::AtEnd());
    // The merged cell fills column 0 of both rows, and the plain cells of both rows are in column
    // 1. The steps below build on each other, so each expected range includes the rows added
    // before it.
    SimpleTableCell* tall = top->AddVMergedCell(1, 2, WidthValue());
    top->AddCell(WidthValue());
    bottom->AddCell(WidthValue());
    // Reads the grid anew at each call, since every cloned row shifts or replaces the entries of
    // column 0.
    const auto status = [&](std::uint32_t y) { return table.GetCellArray().At(0, y).m_status; };

    // Below the row the merge ends in: the merge ends in the copy.
    bottom->CloneInto(table, 0, ChildPosition::After(bottom));
    EXPECT_EQ(tall->VerticalRange(), TableRange(0, 3));
    // The end bit has to move with the merge: row 1 was its last row and is now an inner one, and
    // row 2 carries the end. Two end bits in one merge would contradict its range of three rows.
    EXPECT_EQ(status(1) & eVEnd, 0u);
    EXPECT_NE(status(2) & eVEnd, 0u);
    // Above the row the merge goes on in: the copy continues it.
    bottom->CloneInto(table, 0, ChildPosition::Before(bottom));
    EXPECT_EQ(tall->VerticalRange(), TableRange(0, 4));
    // An inner row of a merge has neither a start nor an end bit. Rows 1 and 2 are now the new
    // copy and the row it was made from.
    EXPECT_EQ(status(1) & (eVStart | eVEnd), 0u);
    EXPECT_EQ(status(2) & (eVStart | eVEnd), 0u);
    // Below the row the merge starts in: the copy of the merged cell is not kept.
    auto* copy = static_cast<SimpleTableRow*>(top->CloneInto(table, 0, ChildPosition::After(top)));
    EXPECT_EQ(tall->VerticalRange(), TableRange(0, 5));
    // Column 0 of the copied row shows the original merged cell, which is still owned by the top
    // row.
    EXPECT_EQ(table.GetCell(0, 1), tall);
    // First and last child being the same means exactly one child, the plain cell of column 1. A
    // kept copy of the merged cell would make it two.
    EXPECT_EQ(copy->FirstChild(), copy->LastChild());
    EXPECT_EQ(copy->GetCell(1)->GetParent(), copy);
    for (std::uint32_t y = 1; y < 4; ++y) {
        EXPECT_EQ(status(y) & (eVStart | eVEnd), 0u) << y;
    }
    EXPECT_NE(status(4) & eVEnd, 0u);
    // Elsewhere a copy holds its own cells only.
    table.GetRow(4)->CloneInto(table, 0, ChildPosition::AtIndex(0));
    EXPECT_EQ(table.GetCellArray().At(0, 0).m_cell, nullptr);
    // A row placed above the merge does not lengthen it: the range keeps its five rows and only
    // its start moves from 0 to 1.
    EXPECT_EQ(tall->VerticalRange(), TableRange(1, 5));
}

TEST(SimpleTableRow, AMovedRowTakesItsEntriesAndWidthsAlong) {
    SimpleFlowDocument doc;
    SimpleTable& source = NewTable(doc);
    SimpleTable& target = NewTable(doc);
    SimpleTableRow* row = source.AddRow(ChildPosition::AtEnd());
    SimpleTableCell* wide = row->AddHMergedCell(2, WidthValue{1, 40});
    row->SetHeight(4);
    // Moving the child and attaching the row to the target belong together here. The checks that
    // follow describe the state after both calls, with the same table passed to each.
    source.MoveChild(row, &target, ChildPosition::AtEnd());
    row->AttachToTable(&target);
    EXPECT_EQ(source.NumRows(), 0u);
    EXPECT_EQ(target.NumRows(), 1u);
    // The second column of the span leads to the same cell, so the whole range arrived in the
    // target, not just its first entry.
    EXPECT_EQ(target.GetCell(1, 0), wide);
    EXPECT_EQ(wide->Table(), &target);
    // The width requested for a spanning cell is held by the table and looked up by the cell. It
    // must leave the source, which would otherwise keep an entry for a cell it no longer contains.
    EXPECT_EQ(source.SpanningWidth(wide), nullptr);
    ASSERT_NE(target.SpanningWidth(wide), nullptr);
    EXPECT_EQ(row->Height(), 4.0);
    // Deleting the old table and then asking the cell for its range shows that the moved row no
    // longer depends on the source.
    doc.GetCurrentSection().DeleteChild(&source);
    EXPECT_EQ(wide->GetRange2D().X(), TableRange(0, 2));
}

TEST(SimpleTableRow, DeletedRowsLeaveNoEntryOfTheirCells) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* top = table.AddRow(ChildPosition::AtEnd());
    SimpleTableRow* bottom = table.AddRow(ChildPosition::AtEnd());
    // The merged cell takes column 0 in both rows but belongs to the top row, so deleting that row
    // destroys a cell which the bottom row's grid entries also point to.
    top->AddVMergedCell(1, 2, WidthValue());
    SimpleTableCell* kept = bottom->AddCell(WidthValue());
    table.DeleteChild(top);
    EXPECT_EQ(table.NumRows(), 1u);
    EXPECT_EQ(table.GetRow(0), bottom);
    EXPECT_EQ(bottom->Index(), 0u);
    // The merge reached into the remaining row: its entry is empty now.
    EXPECT_EQ(table.GetCellArray().At(0, 0).m_cell, nullptr);
    // The kept cell stays in column 1 although column 0 beside it became empty: deleting a row
    // closes up rows, not columns.
    EXPECT_EQ(table.GetCell(1, 0), kept);
    EXPECT_EQ(kept->GetY(), 0);
    // A row deleted as any child is leaves the table too.
    table.AddRow(ChildPosition::AtEnd())->AddCell(WidthValue());
    table.DeleteChild(bottom);
    EXPECT_EQ(table.NumRows(), 1u);
    EXPECT_EQ(table.GetRow(0)->Index(), 0u);
    EXPECT_EQ(table.GetCell(0, 0)->GetY(), 0);
    // Heights are looked up by row index, so the entry has to go with its row. A leftover one
    // would put the heights of later rows out of step.
    EXPECT_EQ(table.HeightEntries().size(), 1u);
}

TEST(SimpleTableCell, PositionsSpansAndRangesOfUnplacedAndDefaultCells) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    table.SetNumColumns(1);
    table.SetNumRows(1);
    // The default cell stands in for slots without a cell of their own and can fill several at
    // once. It therefore has a size of one by one but no range, and asking for its range is an
    // assertion.
    SimpleTableCell* fallback = table.DefaultCell();
    EXPECT_EQ(fallback->HorizontalSpan(), 1u);
    EXPECT_EQ(fallback->VerticalSpan(), 1u);
    EXPECT_EQ(FailureOf([&] { fallback->GetRange2D(); }), "!m_parent->IsDefaultCell(this)");
    table.SetDefaultColumnWidth(15);
    table.SetDefaultRowHeight(5);
    // Without a column or row of its own it takes its size from the table's default column width
    // and row height.
    EXPECT_EQ(fallback->GetWidth(), 15.0);
    EXPECT_EQ(fallback->GetHeight(), 5.0);
    // Built directly on the table and not placed in a row. It reports -1 for both positions, which
    // cannot be mistaken for column 0 or row 0, and names no table.
    SimpleTableCell over_table(table);
    EXPECT_EQ(over_table.GetX(), -1);
    EXPECT_EQ(over_table.GetY(), -1);
    EXPECT_EQ(over_table.Table(), nullptr);
    EXPECT_EQ(table.GetRow(0)->AddCell(WidthValue())->GetVerticalScalability(), 9);
}

// Row 0 holds left in column 0, a plain cell in column 1, middle in columns 2 to 4 and right in
// column 5. Below them, under spans all six columns.
TEST(SimpleTableCell, NeighboursFollowTheDirectionOfTheTable) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* top = table.AddRow(ChildPosition::AtEnd());
    SimpleTableRow* bottom = table.AddRow(ChildPosition::AtEnd());
    SimpleTableCell* left = top->AddCell(WidthValue());
    top->AddCell(WidthValue());
    SimpleTableCell* middle = top->AddHMergedCell(3, WidthValue());
    SimpleTableCell* right = top->AddCell(WidthValue());
    SimpleTableCell* under = bottom->AddHMergedCell(6, WidthValue());
    EXPECT_EQ(middle->Neighbour(2), right);
    EXPECT_EQ(middle->Neighbour(3), under);
    EXPECT_EQ(middle->Neighbour(1), nullptr);
    EXPECT_EQ(middle->Neighbours(3), (std::vector<SimpleTableCell*>{under}));
    // Six columns lie above under, but middle fills three of them and is listed once, which leaves
    // 4 cells.
    EXPECT_EQ(under->Neighbours(1).size(), 4u);
    // Turning the table round swaps the meaning of 0 and 2 without moving a grid entry: right of
    // middle is now column 1, left of it is column 5, and column 0 has become the outer right
    // edge.
    table.SetRightToLeft(true);
    EXPECT_EQ(middle->Neighbour(2), top->GetCell(1));
    EXPECT_EQ(middle->Neighbour(0), right);
    EXPECT_EQ(left->Neighbour(2), nullptr);
}

TEST(SimpleTableCell, MergingWithANeighbourIsRefusedForEachReason) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* top = table.AddRow(ChildPosition::AtEnd());
    SimpleTableRow* bottom = table.AddRow(ChildPosition::AtEnd());
    SimpleTableCell* wide = top->AddHMergedCell(2, WidthValue());
    SimpleTableCell* narrow = bottom->AddCell(WidthValue());
    bottom->AddCell(WidthValue());
    // Nothing lies above row 0, so the upward merge fails on the edge of the table. The downward
    // one fails on size: two cells of one column each lie under a cell of two columns.
    EXPECT_EQ(FailureOf([&] { wide->MergeWithNeighbour(1); }),
              "Invalid cell merge: target is outside the table");
    EXPECT_EQ(FailureOf([&] { wide->MergeWithNeighbour(3); }),
              "Invalid cell merge: target has a different size");
    EXPECT_EQ(FailureOf([&] { narrow->MergeWithNeighbour(2); }),
              "!\"Not implemented! Control flow should not come here\"");
}

TEST(SimpleTableCell, PropertiesCopyAndCloneAsListed) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
    SimpleTableCell* source = row->AddHMergedCell(2, WidthValue{2, 50});
    SimpleTableCell* target = row->AddCell(WidthValue());
    source->SetSpacer(true);
    source->SetClipping(false);
    source->SetNoWrap(true);
    source->SetTextDirection(1);
    source->SetBorderHidden(2, true);
    source->SetInnerPadding(1, 2);
    source->Border().SetThickness(3, 40);
    target->SetBorderHidden(0, true);
    // Copying properties is selective. Spacer, clipping, text direction and border thickness are
    // taken over, while the no-wrap setting and the hidden borders are not: the target keeps its
    // own border 0 hidden and does not gain border 2.
    target->CopyCellPropertiesFrom(*source);
    EXPECT_TRUE(target->IsSpacer());
    EXPECT_FALSE(target->Clipping());
    EXPECT_FALSE(target->NoWrap());
    EXPECT_EQ(target->TextDirection(), 1);
    EXPECT_TRUE(target->IsBorderHidden(0));
    EXPECT_FALSE(target->IsBorderHidden(2));
    EXPECT_EQ(target->Border().GetThickness(3), 40);

    // A clone takes over more than the property copy does, including the no-wrap setting, the
    // hidden borders and the inner padding.
    auto* clone = static_cast<SimpleTableCell*>(source->CloneInto(*row, 0, ChildPosition::AtEnd()));
    ASSERT_NE(clone, nullptr);
    EXPECT_TRUE(clone->NoWrap());
    EXPECT_TRUE(clone->IsBorderHidden(2));
    EXPECT_EQ(clone->GetInnerPadding(1), 2.0);
    // The clone is linked at the end of the row but reports the column of its source, 0, and not
    // 3, the first column after the target.
    EXPECT_EQ(clone->GetX(), source->GetX());
    ASSERT_NE(table.SpanningWidth(clone), nullptr);
    // The clone has a width entry of its own in the table with the same value, so the request of
    // the source stays in place beside it.
    EXPECT_EQ(*table.SpanningWidth(clone), (WidthValue{2, 50}));
    EXPECT_EQ(source->WidthRequest(), (WidthValue{2, 50}));
    EXPECT_EQ(source->GetWidth(), 50.0);
    EXPECT_EQ(FailureOf([&] { source->GetOrCreateTransformation(); }),
              "a table cell has no transformation");
}

TEST(SimpleTableCell, WritesPositionSpansAndSettings) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    table.AddRow(ChildPosition::AtEnd());
    table.AddRow(ChildPosition::AtEnd());
    // The cell is one column wide and two rows high. With defaults left out, key 155 for the
    // vertical span of 2 is written and key 154 for the horizontal span of 1 is not.
    SimpleTableCell* cell = table.GetRow(0)->AddVMergedCell(1, 2, WidthValue());
    std::vector<std::string> keys = TopLevelKeysOf(*cell, 0);
    EXPECT_TRUE(Contains(keys, "156"));
    EXPECT_TRUE(Contains(keys, "157"));
    EXPECT_TRUE(Contains(keys, "155"));
    EXPECT_FALSE(Contains(keys, "154"));
    EXPECT_FALSE(Contains(keys, "107"));
    EXPECT_FALSE(Contains(keys, "151"));
    // Both settings differ from their defaults from here on, which is what brings keys 107 and 151
    // into the output.
    cell->SetClipping(false);
    cell->SetBorderHidden(1, true);
    keys = TopLevelKeysOf(*cell, 0);
    EXPECT_TRUE(Contains(keys, "107"));
    EXPECT_TRUE(Contains(keys, "151"));
    keys = TopLevelKeysOf(*cell, 1);
    for (const char* key : {"154", "148", "149", "150"}) {
        EXPECT_TRUE(Contains(keys, key)) << key;
    }
}

TEST(SimpleTableCell, SpanPropertiesReshapeTheCell) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    for (int y = 0; y < 3; ++y) {
        SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
        row->AddCell(WidthValue());
        row->AddCell(WidthValue());
    }
    SimpleTableCell* cell = table.GetCell(0, 0);
    // The spans are set one after the other, and the second must keep the first: 2 columns, then 3
    // rows, end in a range that covers the whole grid of 2 by 3 and takes the place of the other
    // cells.
    EXPECT_TRUE(cell->SetProperty(154, PropertyValue::Number(2)));
    EXPECT_TRUE(cell->SetProperty(155, PropertyValue::Number(3)));
    EXPECT_EQ(cell->GetRange2D(), TableRange2D(TableRange(0, 2), TableRange(0, 3)));
    cell->SetHeight(2.0);
    // The height of a cell over three rows goes into the entry of its first row, 2.0 * 40 = 80.
    EXPECT_EQ(table.HeightEntries()[0], 80);
    // The table's default cell stands in no range of its own to reshape: a span read for it
    // is refused, as its range is.
    table.GetRow(2)->AddDefaultCell(2);
    SimpleTableCell* fallback = table.DefaultCell();
    for (const std::uint16_t id : {std::uint16_t(154), std::uint16_t(155)}) {
        EXPECT_EQ(FailureOf([&] { fallback->SetProperty(id, PropertyValue::Number(2)); }),
                  "!m_parent->IsDefaultCell(this)");
    }
}

TEST(SimpleTable, ChildrenAtPositionsAreTheRowsOfTheRowList) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* rows[4];
    for (SimpleTableRow*& row : rows) {
        row = table.AddRow(ChildPosition::AtEnd());
    }
    // A hidden row stays a child but leaves the row list, which the positions count.
    HideTableRow(*rows[1]);
    iContentNodeBase& node = table;
    // After the hiding the row list is rows 0, 2 and 3. Index 1 is thus rows[2], -1 counts from
    // the end to rows[3], and 3 and -4 fall outside and give null. Positions relative to an
    // element follow the sibling links instead and still reach the hidden row.
    const struct {
        ChildPosition position;
        iContentElement* child;
    } cases[] = {
        {ChildPosition::AtIndex(0), rows[0]},      {ChildPosition::AtIndex(1), rows[2]},
        {ChildPosition::AtIndex(2), rows[3]},      {ChildPosition::AtIndex(3), nullptr},
        {ChildPosition::AtIndex(-1), rows[3]},     {ChildPosition::AtIndex(-3), rows[0]},
        {ChildPosition::AtIndex(-4), nullptr},     {ChildPosition::After(rows[0]), rows[1]},
        {ChildPosition::Before(rows[2]), rows[1]},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(node.ChildAt(c.position), c.child)
            << c.position.m_mode << " " << c.position.m_index;
    }
    // Insertion by index still counts the child list.
    node.InsertChildAt(MakeRootElement<SimpleTableRow>(table.GetAllocator(), table, &table, 9u), 2);
    // Index 2 lies behind the hidden row because the child list still contains it; counted in the
    // row list it would lie behind rows[2]. The row index 9 merely serves to recognise the new
    // element.
    EXPECT_EQ(rows[1]->Next()->As<SimpleTableRow>()->Index(), 9u);
}

TEST(HideTableRow, HidesTheElementAndDropsOnlyARowsOwnGridRow) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* rows[3];
    for (SimpleTableRow*& row : rows) {
        row = table.AddRow(ChildPosition::AtEnd());
        row->AddCell(WidthValue());
    }
    SimpleTableCell* last_cell = table.GetCell(0, 2);
    HideTableRow(*rows[1]);
    EXPECT_NE(rows[1]->GetFlags() & iContentElement::kHidden, 0);
    // The row stays linked to its parent; what it loses is its place in the grid, so the row after
    // it moves up from index 2 to 1.
    EXPECT_EQ(rows[1]->GetParent(), &table);
    EXPECT_EQ(table.NumRows(), 2u);
    EXPECT_EQ(rows[2]->Index(), 1u);
    EXPECT_EQ(last_cell->GetY(), 1);
    // Hidden again, or deleted, the row no longer names a grid row of its own.
    HideTableRow(*rows[1]);
    // The index 1 that the hidden row once had now belongs to rows[2]. Using it again on the
    // second hiding or on deletion would remove the wrong grid row.
    table.DeleteChild(rows[1]);
    EXPECT_EQ(table.NumRows(), 2u);
    EXPECT_EQ(table.GetRow(1), rows[2]);
    // Any other element only takes the flag.
    SimpleTableCell* cell = table.GetCell(0, 0);
    HideTableRow(*cell);
    EXPECT_NE(cell->GetFlags() & iContentElement::kHidden, 0);
    EXPECT_EQ(table.GetCell(0, 0), cell);
}

TEST(SimpleTableRow, RemovedChildrenLeaveTheGridAndAreGivenBackUnlessNotOwned) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
    SimpleTableCell* a = row->AddCell(WidthValue());
    SimpleTableCell* b = row->AddHMergedCell(2, WidthValue());
    SimpleTableCell* c = row->AddCell(WidthValue());
    // Through the node interface, as any caller removes a child.
    iContentNodeBase& node = *row;
    node.DeleteChild(a);
    // The cells behind the removed one close up by its one column: b moves from columns 1 and 2 to
    // 0 and 1, c from 3 to 2, and column 3 is left empty.
    EXPECT_EQ(row->GetCell(0), b);
    EXPECT_EQ(row->GetCell(2), c);
    EXPECT_EQ(row->GetCell(3), nullptr);
    EXPECT_EQ(b->GetX(), 0);
    EXPECT_EQ(c->GetX(), 2);
    // A child the row does not own is unlinked but not destroyed.
    c->SetFlags(iContentElement::kNotOwned);
    // The flag has to be set before the deletion. Without it the row would destroy the cell, and
    // the following check on c would read freed memory.
    node.DeleteChild(c);
    EXPECT_EQ(c->GetParent(), nullptr);
    EXPECT_EQ(row->LastChild(), b);
    EXPECT_EQ(row->GetCell(2), nullptr);
    // The row has given up the cell without destroying it, so the test releases it, using the
    // allocator of the table.
    FreeElement(c, table.GetAllocator());
}

TEST(SimpleTableCell, WritesItsStructureEntryWhateverItsContent) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
    row->AddCell(WidthValue());
    SimpleTableCell* wide = row->AddHMergedCell(2, WidthValue());
    // Writes one element under a root entry, which makes the element's own entry the only child
    // and lets the text be compared as a whole.
    const auto tree_of = [](const iContentElement& element) {
        JsonSerializer json(false, false, true);
        SerializeAsTree("Document", json,
                        [&](iTreeSerializer& tree, std::uint8_t) { element.SerializeTree(tree); });
        return json.GetText().ToString();
    };
    // The cell range is written as column, row, columns, rows: the wide cell starts in column 1 of
    // row 0 and covers 2 columns and 1 row.
    EXPECT_EQ(tree_of(*wide), R"({"Type":"Document","Children":[)"
                              R"({"Type":"TableCell","CellRange":[1,0,2,1],"Children":[]}]})");
    SimpleParagraph* paragraph = wide->InsertParagraph(StyleHandle(), ChildPosition::AtEnd());
    paragraph->AddTextRun("text");
    // The search covers the whole text, so it passes only if no entry has an empty child list,
    // that of the cell included.
    EXPECT_EQ(tree_of(*wide).find(R"("Children":[]})"), std::string::npos);
}

TEST(SimpleTable, PositionalPrototypesStandForPositionClassesNotForCells) {
    SimpleFlowDocument doc;
    SimpleTable& table = NewTable(doc);
    SimpleTableRow* row = table.AddRow(ChildPosition::AtEnd());
    row->AddCell(WidthValue());
    row->AddCell(WidthValue());
    // The first request makes all 13, once; none is in use.
    SimpleTableCell* last = table.GetPositionalPrototype(12).m_cell;
    SimpleTableCell* first = table.GetPositionalPrototype(0).m_cell;
    ASSERT_NE(first, nullptr);
    // A repeated request returns the same cell, so pointers taken earlier stay usable.
    EXPECT_EQ(table.GetPositionalPrototype(12).m_cell, last);
    for (std::uint32_t i = 0; i < 13; ++i) {
        EXPECT_NE(table.GetPositionalPrototype(i).m_cell, nullptr) << i;
        EXPECT_FALSE(table.GetPositionalPrototype(i).m_used) << i;
    }

    SimpleTableCell& prototype = *table.GetPositionalPrototype(4).m_cell;
    // A prototype spans 0 by 0, unlike the default cell with its 1 by 1, and its range is empty
    // where that of the default cell is an assertion.
    EXPECT_EQ(prototype.HorizontalSpan(), 0u);
    EXPECT_EQ(prototype.VerticalSpan(), 0u);
    EXPECT_EQ(prototype.GetRange2D(), TableRange2D(TableRange(0, 0), TableRange(0, 0)));
    EXPECT_EQ(prototype.RangeAlong(1), TableRange(0, 0));
    EXPECT_EQ(prototype.GetX(), 0);
    EXPECT_EQ(prototype.GetY(), 0);
    // Setting a position has no effect, so a prototype keeps reporting 0 and cannot take on the
    // place of a real cell.
    prototype.SetX(1);
    prototype.SetY(1);
    EXPECT_EQ(prototype.GetX(), 0);
    EXPECT_EQ(prototype.GetY(), 0);
    for (std::uint8_t direction = 0; direction < 4; ++direction) {
        EXPECT_EQ(prototype.Neighbour(direction), nullptr);
        EXPECT_TRUE(prototype.Neighbours(direction).empty());
    }
    // Merges change neither the prototype nor the grid.
    EXPECT_EQ(&prototype.MergeWithCell(*table.GetCell(0, 0), WidthValue()), &prototype);
    EXPECT_EQ(
        &prototype.MergeWithRange(TableRange2D(TableRange(0, 2), TableRange(0, 1)), WidthValue()),
        &prototype);
    // The range passed above covers both cells of the row. Had the merge been carried out, columns
    // 0 and 1 would show one cell with a span of 2.
    EXPECT_NE(table.GetCell(0, 0), table.GetCell(1, 0));
    EXPECT_EQ(table.GetCell(1, 0)->HorizontalSpan(), 1u);
    // It writes no properties, and its tree entry is its empty range.
    BinaryKeyValueSerializer recording;
    {
        InliningTreeSerializer serializer;
        serializer.SetImpl(&recording);
        prototype.SerializeProperties(serializer, 1);
    }
    // Nothing is written even at level 1, the level at which ordinary cells write their defaults
    // too.
    EXPECT_TRUE(recording.GetBuffer().IsEmpty());
    JsonSerializer json(false, false, true);
    SerializeAsTree("Document", json,
                    [&](iTreeSerializer& tree, std::uint8_t) { prototype.SerializeTree(tree); });
    EXPECT_EQ(json.GetText().ToString(),
              R"({"Type":"Document","Children":[{"Type":"TableCell","CellRange":[0,0,0,0],)"
              R"("Children":[]}]})");
    // Its paragraph style is its own, whatever the table's becomes.
    iParagraphStyle* own = prototype.ParagraphStyle();
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own, table.ParagraphStyle());
    const StyleHandle other = doc.GetStyleManager().CreateParagraphStyle();
    table.SetParagraphStyle(other.Resolve());
    // The style is offered to the prototype directly as well as set on its table, and neither
    // replaces its own. The ordinary cell checked last does follow the table.
    prototype.SetParagraphStyle(other.Resolve());
    EXPECT_EQ(prototype.ParagraphStyle(), own);
    EXPECT_EQ(table.GetCell(0, 0)->ParagraphStyle(), table.ParagraphStyle());
}

TEST(SimpleTable, WidthsAndHeightsReadBackFromItsTree) {
    SimpleFlowDocument doc;
    SimpleTable& source = NewTable(doc);
    // Column 1 gets no width, so the comparison of the width lists also covers an untouched column
    // between two that are set.
    source.SetNumColumns(3);
    source.SetNumRows(2);
    source.SetColumnWidth(0, WidthValue{1, 25});
    source.SetColumnWidth(2, WidthValue{2, 72});
    source.SetPreferredWidth(WidthValue{2, 10});
    source.SetDefaultRowHeight(5);
    source.GetRow(0)->SetHeight(3);
    BinaryKeyValueSerializer recording;
    {
        InliningTreeSerializer serializer;
        serializer.SetImpl(&recording);
        source.SerializeProperties(serializer, 0);
    }
    SimpleTable& read = NewTable(doc);
    // The rows are made by hand but the columns are not, so the 3 columns expected below can only
    // come from the replayed recording.
    read.SetNumRows(2);
    TreeDeserializer reader(&read);
    recording.Replay(reader);
    EXPECT_EQ(read.NumColumns(), 3u);
    EXPECT_EQ(read.ColumnWidths(), source.ColumnWidths());
    EXPECT_EQ(read.PreferredWidth(), (WidthValue{2, 10}));
    EXPECT_EQ(read.RowHeight(0), 3.0);
    // The row of the default height wrote the default.
    EXPECT_EQ(read.RowHeight(1), 5.0);

    // A row writes its own height and flags and reads them back.
    source.GetRow(1)->SetHeight(7);
    source.GetRow(1)->SetRowFlag(3);
    BinaryKeyValueSerializer row_recording;
    {
        InliningTreeSerializer serializer;
        serializer.SetImpl(&row_recording);
        source.GetRow(1)->SerializeProperties(serializer, 0);
    }
    // This reader works on the row, not on the table. The row's height was 5.0 until now, so
    // reading 7.0 shows that the row's own recording was applied.
    TreeDeserializer row_reader(read.GetRow(1));
    row_recording.Replay(row_reader);
    EXPECT_EQ(read.GetRow(1)->Height(), 7.0);
    EXPECT_TRUE(read.GetRow(1)->HasRowFlag(3));
    EXPECT_EQ(read.GetRow(1)->NumCells(), 3u);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
