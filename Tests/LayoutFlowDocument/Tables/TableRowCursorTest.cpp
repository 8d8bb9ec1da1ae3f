// The row cursor of a layout-time table: how it is made from the table, the cells it prepares
// for a row (widths less spacing, the walk over missing and merged entries, the chain order),
// its row tag, its row queries, its saved cells, and the pre-move and growth by each placed cell.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Blocks/MutableMetaNode.h"
#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/Tables/TableGrid.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

// A table of one row with a cell per given column width (points), in a document of its own.
struct RowSetUp {
    // Row flags, heights, merges and style are left at their defaults here. Tests set them
    // afterwards, and what the cursor reads when it is made, such as the repeated header rows, has
    // to be set before the first call of Cursor().
    explicit RowSetUp(const std::vector<double>& widths, std::uint32_t rows = 1) {
        for (std::uint32_t r = 0; r < rows; ++r) {
            SimpleTableRow* row = m_table.AddRow(ChildPosition::AtEnd());
            for (double width : widths) {
                row->AddCell(WidthValue{2, width});
            }
        }
    }

    MutableTableRow& Cursor() {
        // The cursor is made on the first call and kept, so later calls return the same object
        // with the state a test has written into it. Prepare() and PreparedColumns() come through
        // here too, so either can be the call that makes it.
        if (m_cursor == nullptr) {
            auto* table = static_cast<MutableTable*>(m_table.AsMutable(nullptr, &Context()));
            m_cursor = table->m_row_cursor;
        }
        return *m_cursor;
    }
    PlacementContext& Context() { return m_setup.m_context; }
    std::vector<CellArrayEntry> Entries(std::uint32_t row = 0) const {
        // The result is a copy of the grid row. A test can clear or merge entries in it and hand
        // them to Prepare() while the table's own grid stays as it was; tests that need the grid
        // itself changed write through GridRow() instead.
        const CellArrayEntry* first = m_table.GetCellArray().Row(row);
        return std::vector<CellArrayEntry>(first, first + m_table.NumColumns());
    }
    // The entries are taken by value, so one list can be used for several calls. The box lives
    // only for this call; what the tests look at afterwards is the state left in the cursor.
    void Prepare(std::vector<CellArrayEntry> entries, std::int32_t kind = 1) {
        ResultBox box(m_setup.m_pagination.GetOutputHead());
        Cursor().PrepareCells(Context(), box, entries.data(), kind);
    }
    // The columns come in the order in which the walk over the entries added them, not sorted. A
    // right-to-left row of three columns with the middle one missing therefore gives 2, 0.
    std::vector<std::int32_t> PreparedColumns() {
        std::vector<std::int32_t> columns;
        for (const RowCellEntry& entry : Cursor().m_pending_columns) {
            columns.push_back(entry.m_column);
        }
        return columns;
    }

    // This member must stay declared before m_table: members are initialised in declaration order,
    // and the initialiser of m_table creates the table in this set-up's document. The constructor
    // body adds rows only after both exist.
    TestFixtures::PlacementSetUp m_setup;
    SimpleTable& m_table =
        *m_setup.m_document.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
    MutableTableRow* m_cursor = nullptr;
};

// Only the unbroken run of repeated headers from row 0 counts. Rows 0, 1 and 3 carry the flag, row
// 2 does not, so the count is 2 and the flag on row 3 has no effect.
TEST(MutableTableRow, MadeWithTwoBoxesPerColumnAndCountsLeadingRepeatedHeaders) {
    RowSetUp rows({100, 50, 25}, 4);
    rows.m_table.GetRow(0)->SetRowFlag(eRowIsRepeatedHeader);
    rows.m_table.GetRow(1)->SetRowFlag(eRowIsRepeatedHeader);
    rows.m_table.GetRow(3)->SetRowFlag(eRowIsRepeatedHeader);
    MutableTableRow& cursor = rows.Cursor();
    ASSERT_EQ(cursor.m_cell_boxes.GetCount(), 3u);
    ASSERT_EQ(cursor.m_continuation_boxes.GetCount(), 3u);
    EXPECT_EQ(cursor.m_header_row_count, 2u);
    EXPECT_TRUE(cursor.m_prepare_row);
    EXPECT_EQ(cursor.m_cell_boxes[0]->m_scalability[1], 7);
    EXPECT_NE(cursor.m_continuation_boxes[0]->GetFlags() & 0x20, 0u);
    EXPECT_NE(cursor.Shared(), nullptr);

    // Inside a table cell no header rows repeat.
    RowSetUp nested({100}, 2);
    nested.m_table.GetRow(0)->SetRowFlag(eRowIsRepeatedHeader);
    // The state has to be in the context before Cursor() is first called, since the header count
    // is checked on the newly made cursor. The flagged row 0 would otherwise count as one header
    // row.
    nested.Context().m_axis_state[1] |= 0x4;
    EXPECT_EQ(nested.Cursor().m_header_row_count, 0u);
}

// The cursor made from a row node starts at that row's own index, here 2, and has no shared
// context. The one taken from the table has one, so code that uses Shared() must allow for both
// origins.
TEST(MutableTableRow, RowNodeGivesACursorAtItsIndexWithoutSharedContext) {
    RowSetUp rows({100}, 3);
    auto* cursor =
        static_cast<MutableTableRow*>(rows.m_table.GetRow(2)->AsMutable(nullptr, &rows.Context()));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(cursor->m_current_row, 2u);
    EXPECT_EQ(cursor->Shared(), nullptr);
}

// A copy goes on from the same place in the table: row limit and offset are carried over and the
// shared context is the same object. What belongs to one placement attempt, the withdrawn and
// deferred marks, starts again as false.
TEST(MutableTableRow, CopySharesTheContextAndCopiesTheRowState) {
    RowSetUp rows({100, 50});
    MutableTableRow& cursor = rows.Cursor();
    cursor.m_current_row = 0;
    cursor.m_row_limit = 7;
    cursor.m_row_offset = 120;
    cursor.m_withdrawn = true;
    cursor.m_row_deferred = true;
    auto* copy = static_cast<MutableTableRow*>(cursor.Clone(rows.Context(), nullptr));
    EXPECT_EQ(copy->Shared(), cursor.Shared());
    EXPECT_EQ(copy->m_row_limit, 7u);
    EXPECT_EQ(copy->m_row_offset, 120);
    EXPECT_FALSE(copy->m_withdrawn);
    EXPECT_FALSE(copy->m_row_deferred);
    ASSERT_EQ(copy->m_cell_boxes.GetCount(), 2u);
    // The cell boxes are the copy's own. If they were shared, chaining or splitting cells through
    // one cursor would change the children of the other.
    EXPECT_NE(copy->m_cell_boxes[0], cursor.m_cell_boxes[0]);
    EXPECT_EQ(copy->m_header_cursor, nullptr);
}

TEST(MutableTableRow, PreparedWidthsLoseTheCellSpacing) {
    // Columns of 100 and 50 points are 4000 and 2000 units. Spacing 1 unit makes half and full
    // spacing 0; 10 points (400 units) takes the full spacing at the table's outer sides and
    // half of it between cells.
    struct Case {
        double spacing;
        std::int32_t first;
        std::int32_t second;
    } cases[] = {{0, 4000, 2000}, {0.025, 4000, 2000}, {10, 3400, 1400}};
    for (const Case& c : cases) {
        RowSetUp rows({100, 50});
        // With 10 points each column has one outer side and one inner side, so it loses 400 + 200
        // = 600 units: 4000 becomes 3400 and 2000 becomes 1400.
        rows.m_table.TableStyle().SetCellSpacing(c.spacing);
        rows.Prepare(rows.Entries());
        MutableTableRow& cursor = rows.Cursor();
        EXPECT_EQ(cursor.m_continuation_boxes[0]->m_declared.m_right, c.first) << c.spacing;
        EXPECT_EQ(cursor.m_continuation_boxes[1]->m_declared.m_right, c.second) << c.spacing;
        // The second cell's slot starts after the first one's whole span.
        const std::int32_t left = c.spacing >= 10 ? 200 : 0;
        EXPECT_EQ(cursor.m_cell_boxes[1]->m_inner_padding.m_left, 4000 + left) << c.spacing;
        // The two boxes of a column are nested: the row places the cell box, and the cell box
        // holds the continuation box, which in turn holds the cell's content.
        EXPECT_EQ(cursor.m_cell_boxes[0]->FirstChild(), cursor.m_continuation_boxes[0]);
    }
}

// A column of 1 point is 40 units and the spacing would take 600, leaving -560. The prepared width
// is held at 2 instead, so it never becomes zero or negative.
TEST(MutableTableRow, WidthNeverFallsBelowTwoUnits) {
    RowSetUp rows({1, 1});
    rows.m_table.TableStyle().SetCellSpacing(10);
    rows.Prepare(rows.Entries());
    EXPECT_EQ(rows.Cursor().m_continuation_boxes[0]->m_declared.m_right, 2);
}

// Left to right, the gap at column 1 stops the walk and column 2 is not prepared, which leaves 0
// alone. Right to left, the walk starts at column 2, steps over the gap and still reaches column
// 0.
TEST(MutableTableRow, EntryWithoutCellEndsTheWalkOnlyLeftToRight) {
    for (bool rtl : {false, true}) {
        RowSetUp rows({10, 20, 30});
        rows.m_table.SetRightToLeft(rtl);
        std::vector<CellArrayEntry> entries = rows.Entries();
        entries[1] = CellArrayEntry();
        rows.Prepare(entries);
        const std::vector<std::int32_t> expected =
            rtl ? std::vector<std::int32_t>{2, 0} : std::vector<std::int32_t>{0};
        EXPECT_EQ(rows.PreparedColumns(), expected) << rtl;
    }
}

TEST(MutableTableRow, EntriesInsideAHorizontalMergeArePassedOver) {
    RowSetUp rows({10, 20, 30});
    std::vector<CellArrayEntry> entries = rows.Entries();
    // The merge bits are added with |= so that whatever status the grid gave the entry is kept.
    // Columns 0 and 1 form one merged cell, which is prepared once, under its starting column 0.
    entries[0].m_status |= eHMerged | eHStart;
    entries[1].m_status |= eHMerged | eHEnd;
    rows.Prepare(entries);
    EXPECT_EQ(rows.PreparedColumns(), (std::vector<std::int32_t>{0, 2}));
}

TEST(MutableTableRow, FirstRowOfVerticalMergeStandsInAsEmptyMetaNode) {
    RowSetUp rows({10, 20});
    std::vector<CellArrayEntry> entries = rows.Entries();
    entries[0].m_status |= eVMerged | eVStart;
    // With kind 1 the starting row of a vertical merge keeps its column in the pending list, but
    // its cell box holds an empty meta node in place of the cell's content.
    rows.Prepare(entries, 1);
    MutableTableRow& cursor = rows.Cursor();
    ASSERT_EQ(cursor.m_pending_columns.GetCount(), 2u);
    EXPECT_EQ(cursor.m_pending_columns[0], (RowCellEntry{0, 1}));
    const iConstElement* stand_in = cursor.m_cell_boxes[0]->FirstChild();
    ASSERT_NE(stand_in, nullptr);
    EXPECT_NE(stand_in->AsConst<MutableMetaNode>(), nullptr);
    // Its span still advances the running offset.
    EXPECT_EQ(cursor.m_cell_boxes[1]->m_inner_padding.m_left, 400);
    EXPECT_TRUE(cursor.m_has_vstart);

    // Kind 2 sets the same entry up instead; kind 3 stands in for it again.
    struct Case {
        std::int32_t kind;
        bool set_up;
    } kinds[] = {{2, true}, {3, false}};
    for (const Case& c : kinds) {
        // A new table with the same two widths is made for each kind, so that no boxes or pending
        // columns from an earlier call remain. The changed entries of the first table are used
        // again as they are.
        RowSetUp again({10, 20});
        again.Prepare(entries, c.kind);
        const iConstElement* child = again.Cursor().m_cell_boxes[0]->FirstChild();
        EXPECT_EQ(child == again.Cursor().m_continuation_boxes[0], c.set_up) << c.kind;
    }
}

// The chain order differs from the column order. Only column 0 has text, so the row's children run
// 1, 2, 0; code that walks the chain must not take the position of a child for its column number.
TEST(MutableTableRow, ChainPlacesCellsWithoutTextFirst) {
    RowSetUp rows({10, 20, 30});
    SimpleTableCell& cell = *rows.m_table.GetCell(0, 0);
    const iConstElement* text =
        cell.InsertTextRun("text", cell.GetStyleHandle(), ChildPosition::AtEnd());
    rows.Prepare(rows.Entries());
    MutableTableRow& cursor = rows.Cursor();
    cursor.ChainCells(rows.Context());
    ASSERT_EQ(cursor.FirstChild(), cursor.m_cell_boxes[1]);
    EXPECT_EQ(cursor.m_cell_boxes[1]->Next(), cursor.m_cell_boxes[2]);
    EXPECT_EQ(cursor.m_cell_boxes[2]->Next(), cursor.m_cell_boxes[0]);
    // Without carried columns the cells keep their content.
    EXPECT_EQ(cursor.m_continuation_boxes[0]->FirstChild(), text);
    // Clearing also undoes the chain, both the row's first child and the links between the cell
    // boxes. A box that kept its old Next() would bring stale neighbours into the next chain.
    cursor.ClearSavedChildren();
    EXPECT_EQ(cursor.FirstChild(), nullptr);
    EXPECT_EQ(cursor.m_cell_boxes[1]->Next(), nullptr);
}

// Both cells have text, so the carried list alone makes the difference. Once it has an entry, a
// column missing from it counts as finished and gets an empty node, so that its text is not placed
// a second time.
TEST(MutableTableRow, CarriedColumnsKeepTheirContentOthersGetAnEmptyNode) {
    RowSetUp rows({10, 20});
    for (std::uint32_t x : {0u, 1u}) {
        SimpleTableCell& cell = *rows.m_table.GetCell(x, 0);
        cell.InsertTextRun("text", cell.GetStyleHandle(), ChildPosition::AtEnd());
    }
    rows.Prepare(rows.Entries());
    MutableTableRow& cursor = rows.Cursor();
    cursor.m_continued_columns.PushBack({1, 1});
    cursor.ChainCells(rows.Context());
    EXPECT_NE(cursor.m_continuation_boxes[0]->FirstChild()->AsConst<MutableMetaNode>(), nullptr);
    EXPECT_EQ(cursor.m_continuation_boxes[1]->FirstChild()->AsConst<MutableMetaNode>(), nullptr);
    // ChainCells uses the list up. A second call would find it empty and treat the row as one with
    // nothing carried over, so anything that still needs the list has to copy it first.
    EXPECT_TRUE(cursor.m_continued_columns.IsEmpty());
}

TEST(MutableTableRow, RowTagListsSpacerAndEmptyColumns) {
    RowSetUp rows({10, 10, 10, 10}, 5);
    MutableTableRow& cursor = rows.Cursor();
    cursor.m_current_row = 4;
    EXPECT_EQ(cursor.MakeRowTag(), "<<TR::4>>");
    rows.m_table.GetCell(0, 4)->SetSpacer(true);
    // An entry without a cell is listed along with the real spacer cells. Column 0 is a spacer and
    // column 3 is empty, which gives 0;3; in rising order with a semicolon after each number, the
    // last one included.
    rows.m_table.GridRow(4)[3] = CellArrayEntry();
    EXPECT_EQ(cursor.MakeRowTag(), "<<TR::4>>{spacer_cols:[0;3;]}");
}

TEST(MutableTableRow, RowQueriesReadTheRowFlags) {
    RowSetUp rows({10}, 3);
    rows.m_table.GetRow(0)->SetRowFlag(eRowAttachedToNext);
    rows.m_table.GetRow(1)->SetRowFlag(eRowCantSplit);
    rows.m_table.GetRow(2)->SetRowFlag(eRowAttachedToNext);
    MutableTableRow& cursor = rows.Cursor();
    EXPECT_TRUE(cursor.CurrentRowAttachedToNext());
    // Row 0 has no row before it, so the query has to answer false without reading the flags of a
    // row at index -1.
    EXPECT_FALSE(cursor.PreviousRowAttachedToCurrent());
    cursor.m_current_row = 1;
    EXPECT_TRUE(cursor.PreviousRowAttachedToCurrent());
    EXPECT_TRUE(cursor.CurrentRowCantSplit());
    // The last row is attached to nothing; grouping off ends all attachment.
    cursor.m_current_row = 2;
    EXPECT_FALSE(cursor.CurrentRowAttachedToNext());
    cursor.m_current_row = 1;
    cursor.m_grouping_off = true;
    EXPECT_FALSE(cursor.PreviousRowAttachedToCurrent());
    // Index 3 is one past the last row, a position the cursor reaches once all three rows are
    // placed. The query answers false there and does not fail.
    cursor.m_current_row = 3;
    EXPECT_FALSE(cursor.CurrentRowCantSplit());
}

TEST(MutableTableRow, CellTopsMoveOnlyForCellsEndingInTheRow) {
    RowSetUp rows({10, 10}, 2);
    MutableTableRow& cursor = rows.Cursor();
    // This writes to the table's own grid, which the cursor reads. The cell in column 1 now goes
    // on into row 1, so its top of 50 must outlast row 0.
    rows.m_table.GridRow(0)[1].m_status |= eVMerged | eVStart;
    cursor.m_cell_tops[1] = 50;
    cursor.SetCellTops(30);
    EXPECT_EQ(cursor.m_cell_tops[0], 30);
    EXPECT_EQ(cursor.m_cell_tops[1], 50);
    // Only column 0 ends in this row, so the maximum is 30. The larger top of 50 is left out
    // because its cell does not end here.
    EXPECT_EQ(cursor.MaxEndingCellTop(), 30);
}

// Saved boxes are kept by index, and the count tells how many slots are filled, not how many
// exist. Saving at index 2 first gives a count of 1 and leaves slot 0 present but empty.
TEST(MutableTableRow, SavedCellSlotsMustBeEmptyAndValid) {
    RowSetUp rows({10});
    MutableTableRow& cursor = rows.Cursor();
    ResultBox parent(rows.m_setup.m_pagination.GetOutputHead());
    ResultBox child(parent, ResultBox::Detached{});
    cursor.SaveChildBox(child, 2);
    EXPECT_EQ(cursor.m_saved_count, 1);
    EXPECT_TRUE(cursor.GetSavedChild(2).IsValid());
    ResultBox again(parent, ResultBox::Detached{});
    try {
        cursor.SaveChildBox(again, 2);
        FAIL() << "saved twice";
    } catch (const LayoutAssertException& e) {
        // The check compares the text of the failed condition, so renaming m_saved_elements or
        // m_box inside that assertion also changes the string expected here.
        EXPECT_EQ(e.GetCondition(), "(!m_saved_elements[index].m_box.IsValid())");
    }
    try {
        cursor.GetSavedChild(0);
        FAIL() << "empty slot read";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(m_saved_elements[index].m_box.IsValid())");
    }
    cursor.ClearSavedChildren();
    EXPECT_EQ(cursor.m_saved_count, 0);
    EXPECT_TRUE(cursor.m_saved_elements.empty());
}

// Room for the rows below the context's origin, in layout units.
void GiveRoom(PlacementContext& context, std::int32_t width, std::int32_t height) {
    // The four values are left, top, right and bottom. With an origin of 0, 0 the right and bottom
    // edges are equal to the width and height given.
    context.m_bounds = PaddingX4(0, 0, width, height);
}

TEST(MutableTableRow, PlacingPastTheLastRowFails) {
    RowSetUp rows({10});
    MutableTableRow& cursor = rows.Cursor();
    // The table has one row, so index 1 equals NumRows(), the first value the precondition
    // rejects.
    cursor.m_current_row = 1;
    ResultBox box(rows.m_setup.m_pagination.GetOutputHead());
    try {
        cursor.PlaceContentInner(rows.Context(), box, nullptr, 0);
        FAIL() << "placed past the last row";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(m_current_row < m_table.NumRows())");
    }
}

// One row already stands on the page, so the header row is not placed below it. It leaves the box
// as out-of-band content, with no next element, and the row index stays 1 so that the same row
// comes first on the next page.
TEST(MutableTableRow, HeaderRowAfterOtherRowsStartsTheNextPage) {
    RowSetUp rows({10}, 2);
    rows.m_table.GetRow(1)->SetRowFlag(eRowIsHeader);
    MutableTableRow& cursor = rows.Cursor();
    cursor.m_current_row = 1;
    cursor.m_rows_placed_on_page = 1;
    // The preparation mark and the offset start with values opposite to those expected at the end.
    // This shows that moving to the next page resets them: the row is prepared afresh and starts
    // at offset 0.
    cursor.m_prepare_row = false;
    cursor.m_row_offset = 300;
    GiveRoom(rows.Context(), 10000, 10000);
    ResultBox box(rows.m_setup.m_pagination.GetOutputHead());
    cursor.PlaceContentInner(rows.Context(), box, nullptr, 0);
    EXPECT_EQ(box.m_overstack_next, &cursor);
    EXPECT_NE(box.m_flags & ResultBox::kOOBContent, 0u);
    EXPECT_EQ(box.m_next_element, nullptr);
    EXPECT_EQ(cursor.m_current_row, 1u);
    EXPECT_EQ(cursor.m_row_offset, 0);
    EXPECT_TRUE(cursor.m_prepare_row);
}

TEST(MutableTableRow, RowTallerThanTheRoomIsDeferredUnlessForced) {
    for (bool forced : {false, true}) {
        RowSetUp rows({10}, 2);
        // A height of 10 points is 400 units against a room of 100. Unforced, the row is handed on
        // whole and the row index stays 0. Forced, it is placed although it overflows, and the
        // index moves to 1.
        rows.m_table.GetRow(0)->SetHeight(10);
        MutableTableRow& cursor = rows.Cursor();
        GiveRoom(rows.Context(), 10000, 100);
        if (forced) {
            rows.Context().m_axis_state[0] |= 0x100;
        }
        ResultBox box(rows.m_setup.m_pagination.GetOutputHead());
        cursor.PlaceContentInner(rows.Context(), box, nullptr, 0);
        EXPECT_EQ(cursor.m_row_deferred, !forced);
        EXPECT_EQ(box.m_overstack_next == &cursor, !forced);
        EXPECT_EQ(cursor.m_current_row, forced ? 1u : 0u);
        // A deferred row writes no row record.
        EXPECT_EQ(cursor.Shared()->m_row_records.GetCount(), forced ? 1u : 0u);
    }
}

// The cells have no content, so the set height alone moves the offset: 10 points are 400 units,
// recorded as top 0 and bottom 400. Row 1 remains, so the cursor names itself as the next element
// on the same page.
TEST(MutableTableRow, EmptyRowAdvancesByItsHeightAndRecordsIt) {
    RowSetUp rows({10, 10}, 2);
    rows.m_table.GetRow(0)->SetHeight(10);
    MutableTableRow& cursor = rows.Cursor();
    GiveRoom(rows.Context(), 10000, 10000);
    ResultBox box(rows.m_setup.m_pagination.GetOutputHead());
    cursor.PlaceContentImpl(rows.Context(), box);
    EXPECT_EQ(cursor.m_current_row, 1u);
    EXPECT_EQ(cursor.m_row_offset, 400);
    EXPECT_EQ(cursor.m_rows_placed_on_page, 1u);
    EXPECT_EQ(box.m_next_element, &cursor);
    ASSERT_EQ(cursor.Shared()->m_row_records.GetCount(), 1u);
    EXPECT_EQ(cursor.Shared()->m_row_records[0].m_top, 0);
    EXPECT_EQ(cursor.Shared()->m_row_records[0].m_bottom, 400);
}

TEST(MutableTableRow, RowLimitStopsTheCursorOnThePage) {
    RowSetUp rows({10}, 3);
    MutableTableRow& cursor = rows.Cursor();
    // The limit stops the cursor after row 0 although there is ample room for the other two. It
    // leaves through m_overstack_next, as at a page end, and the limit goes back to 0 so that it
    // does not stop the next placement too.
    cursor.m_row_limit = 1;
    GiveRoom(rows.Context(), 10000, 10000);
    ResultBox box(rows.m_setup.m_pagination.GetOutputHead());
    cursor.PlaceContentImpl(rows.Context(), box);
    EXPECT_EQ(cursor.m_current_row, 1u);
    EXPECT_EQ(box.m_overstack_next, &cursor);
    EXPECT_EQ(box.m_next_element, nullptr);
    EXPECT_EQ(cursor.m_row_limit, 0u);
}

TEST(MutableTableRow, OutOfBandHookNeedsAnOutOfBandChild) {
    RowSetUp rows({10});
    MutableTableRow& cursor = rows.Cursor();
    PlacementState state(rows.Context());
    ResultBox parent(rows.m_setup.m_pagination.GetOutputHead());
    ResultBox child(parent, ResultBox::Detached{});
    try {
        cursor.HandleOOBContent(state, parent, child, 0);
        FAIL() << "no out-of-band element";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(child.HasOverstackNext())");
    }
}

// Row 0 has no merge here, so the overflowing cell is not split. The whole row is deferred, its
// offset and preparation are reset, and the parent carries only the discardable flag, without the
// out-of-band one.
TEST(MutableTableRow, OverflowingCellWithoutLineMovesTheWholeRow) {
    RowSetUp rows({10});
    MutableTableRow& cursor = rows.Cursor();
    PlacementState state(rows.Context());
    ResultBox parent(rows.m_setup.m_pagination.GetOutputHead());
    ResultBox child(parent, ResultBox::Detached{});
    child.m_overstack_next = &cursor;
    child.Block().m_extents = PaddingX4(1, 2, 3, 4);
    cursor.m_row_offset = 120;
    cursor.m_prepare_row = false;
    cursor.HandleOOBContent(state, parent, child, 0);
    EXPECT_EQ(parent.m_flags, ResultBox::kDiscardable);
    EXPECT_EQ(parent.m_overstack_next, &cursor);
    EXPECT_TRUE(cursor.m_row_deferred);
    EXPECT_TRUE(cursor.m_prepare_row);
    EXPECT_EQ(cursor.m_row_offset, 0);
    // The bottom extent of the child was 4 and is set to 0, so the discarded cell adds no height.
    EXPECT_EQ(child.Block().m_extents.m_bottom, 0);
}

TEST(MutableTableRow, NewPageRepeatsTheHeaderRowsBeforeTheNextRow) {
    RowSetUp rows({10}, 5);
    for (std::uint32_t r = 0; r < 5; ++r) {
        rows.m_table.GetRow(r)->SetHeight(10);
    }
    for (std::uint32_t r = 0; r < 3; ++r) {
        rows.m_table.GetRow(r)->SetRowFlag(eRowIsRepeatedHeader);
    }
    MutableTableRow& cursor = rows.Cursor();
    ASSERT_EQ(cursor.m_header_row_count, 3u);
    cursor.m_current_row = 3;
    // The identity of the last page is set to one that differs from the current page, which makes
    // the cursor treat this as a new page and place the header rows first.
    cursor.m_page_identity = -1;
    GiveRoom(rows.Context(), 10000, 10000);
    ResultBox box(rows.m_setup.m_pagination.GetOutputHead());
    cursor.PlaceContentImpl(rows.Context(), box);
    EXPECT_EQ(cursor.m_current_row, 4u);
    EXPECT_EQ(cursor.m_rows_placed_on_page, 4u);
    // Three repeated headers and row 3 make four rows of 400 units, so the offset ends at 1600.
    // Row 3 has the record at index 3, with its top at 3 * 400 = 1200, and the record mark of 3
    // stands just behind the header records.
    EXPECT_EQ(cursor.m_row_offset, 1600);
    SharedTableContext& shared = *cursor.Shared();
    EXPECT_EQ(shared.m_record_mark, 3);
    ASSERT_EQ(shared.m_row_records.GetCount(), 4u);
    EXPECT_EQ(shared.m_row_records[3].m_top, 1200);
    // A table inside a table cell repeats nothing.
    EXPECT_EQ(cursor.m_header_cursor->m_header_row_count, 0u);
}

TEST(MutableTableRow, AttachedGroupThatDoesNotFitMovesOnWhole) {
    RowSetUp rows({10}, 3);
    for (std::uint32_t r = 0; r < 3; ++r) {
        rows.m_table.GetRow(r)->SetHeight(10);
    }
    // Rows 0 and 1 form one group. Row 0 alone would fit, 400 of 500 units, but the group needs
    // 800. So row 0 may not stay behind: the index and the count of placed rows are 0 and no row
    // record is left.
    rows.m_table.GetRow(0)->SetRowFlag(eRowAttachedToNext);
    rows.m_table.GetRow(1)->SetRowFlag(eRowCantSplit);
    MutableTableRow& cursor = rows.Cursor();
    // Room for one row of 400 units only.
    GiveRoom(rows.Context(), 10000, 500);
    ResultBox box(rows.m_setup.m_pagination.GetOutputHead());
    cursor.PlaceContentImpl(rows.Context(), box);
    EXPECT_EQ(cursor.m_current_row, 0u);
    EXPECT_EQ(cursor.m_rows_placed_on_page, 0u);
    EXPECT_TRUE(cursor.m_prepare_row);
    EXPECT_EQ(box.m_overstack_next, &cursor);
    EXPECT_EQ(cursor.Shared()->m_row_records.GetCount(), 0u);

    // With room for both the group is placed and the cursor goes on with row 2.
    RowSetUp roomy({10}, 3);
    roomy.m_table.GetRow(0)->SetRowFlag(eRowAttachedToNext);
    MutableTableRow& next = roomy.Cursor();
    GiveRoom(roomy.Context(), 10000, 10000);
    ResultBox placed(roomy.m_setup.m_pagination.GetOutputHead());
    // A single call places the whole group, rows 0 and 1, and not just one row. Row 2 then follows
    // as the next element on the same page.
    next.PlaceContentImpl(roomy.Context(), placed);
    EXPECT_EQ(next.m_current_row, 2u);
    EXPECT_EQ(placed.m_overstack_next, nullptr);
    EXPECT_EQ(placed.m_next_element, &next);
}

TEST(MutableTableRow, FixedRowWithoutHeightPreparesNoCells) {
    RowSetUp rows({10, 20});
    rows.m_table.GetRow(0)->SetRowFlag(1);
    rows.Prepare(rows.Entries());
    MutableTableRow& cursor = rows.Cursor();
    EXPECT_TRUE(cursor.m_pending_columns.IsEmpty());
    ASSERT_EQ(cursor.m_spanned_widths.GetCount(), 2u);
    // The widths are still filled in for a row that prepares no cells: column 1 has 20 points,
    // which are 800 units. Code that reads them can rely on one entry per column even when the
    // pending list is empty.
    EXPECT_EQ(cursor.m_spanned_widths[1], 800);
}

TEST(MutableTableRow, OverflowingCellOfAMergedRowSplitsTheRow) {
    RowSetUp rows({10, 10}, 2);
    rows.m_table.GridRow(0)[1].m_status |= eVMerged | eVStart;
    MutableTableRow& cursor = rows.Cursor();
    // The only pending entry names column 1. The rest of the content is therefore stored under
    // column 1 although the call below passes 0, so the result depends on this list being filled.
    cursor.m_pending_columns.PushBack({1, 1});
    PlacementState state(rows.Context());
    ResultBox parent(rows.m_setup.m_pagination.GetOutputHead());
    ResultBox child(parent, ResultBox::Detached{});
    MutableBox* rest = rows.Context().GetPools().Make<MutableBox>(rows.Context());
    child.m_overstack_next = rest;
    cursor.HandleOOBContent(state, parent, child, 0);
    EXPECT_EQ(parent.m_overstack_next, &cursor);
    EXPECT_NE(parent.m_flags & ResultBox::kOOBContent, 0u);
    EXPECT_EQ(child.m_overstack_next, nullptr);
    // The rest takes the place of the column's cell box and is removed from the child. The column
    // is noted as continued, so the next ChainCells() keeps its content, and the row counts as
    // split, not deferred.
    EXPECT_EQ(cursor.m_cell_boxes[1], rest);
    ASSERT_EQ(cursor.m_continued_columns.GetCount(), 1u);
    EXPECT_EQ(cursor.m_continued_columns[0], (RowCellEntry{1, 1}));
    EXPECT_FALSE(cursor.m_row_deferred);
}

// A row of a vertical merge split at the page end: column 0 goes on with the rest of its content,
// column 1 ended on the page. Placed again from a copy of the cursor (a table placed again from
// where its attempt began), each column goes on with what it goes on with without the copy.
TEST(MutableTableRow, ACopyOfASplitRowGoesOnWithTheSameContent) {
    RowSetUp rows({10, 10}, 2);
    for (std::uint32_t x : {0u, 1u}) {
        SimpleTableCell& cell = *rows.m_table.GetCell(x, 1);
        cell.InsertTextRun("text", cell.GetStyleHandle(), ChildPosition::AtEnd());
    }
    rows.m_table.GridRow(0)[0].m_status |= eVMerged | eVStart;
    rows.m_table.GridRow(1)[0].m_status |= eVMerged | eVEnd;
    MutableTableRow& cursor = rows.Cursor();
    cursor.m_current_row = 1;
    rows.Prepare(rows.Entries(1));
    // The cells have just been prepared by hand. Clearing the mark records that, so the row goes
    // on with these boxes and the split below changes the boxes the test looks at.
    cursor.m_prepare_row = false;
    cursor.ChainCells(rows.Context());

    // The split as placement reports it: the content's rest goes into the inner box, the inner
    // box into the cell box, and the cell box leaves the row out of band.
    SpecificObjectPoolManager<TestFixtures::CountingElement> rests;
    TestFixtures::CountingElement* rest =
        TestFixtures::CountingElement::Make(rests, rows.Context(), nullptr);
    PlacementState state(rows.Context());
    ResultBox row(rows.m_setup.m_pagination.GetOutputHead());
    MutableBox* inner = cursor.m_continuation_boxes[0];
    MutableBox* outer = cursor.m_cell_boxes[0];
    const struct {
        iMutableElement* m_parent;
        iMutableElement* m_rest;
    } splits[] = {{inner, rest}, {outer, inner}, {&cursor, outer}};
    // The order runs from the inside out, each step handing its rest to the box around it. The
    // cursor comes last, since only its own hook notes the column as continued.
    for (const auto& split : splits) {
        ResultBox parent(row, ResultBox::Detached{});
        ResultBox child(parent, ResultBox::Detached{});
        child.m_overstack_next = split.m_rest;
        split.m_parent->HandleOOBContent(state, parent, child, 0);
        child.DiscardContentBlock();
        parent.DiscardContentBlock();
    }
    ASSERT_EQ(cursor.m_continued_columns.GetCount(), 1u);
    cursor.ClearSavedChildren();

    // The copy must be made before either cursor chains its cells. Chaining the original empties
    // its list of continued columns, and a copy made after that would no longer know which column
    // goes on.
    auto* copy = static_cast<MutableTableRow*>(cursor.Clone(rows.Context(), nullptr));
    for (MutableTableRow* placed : {&cursor, copy}) {
        SCOPED_TRACE(placed == copy ? "the copy" : "the cursor");
        placed->ChainCells(rows.Context());
        // What each cell box places: the box the cursor gives the column's content, and in it
        // the rest of column 0 and nothing more of column 1.
        const iConstElement* content[2] = {};
        for (std::uint32_t x : {0u, 1u}) {
            const auto* held =
                dynamic_cast<const MutableBox*>(placed->m_cell_boxes[x]->FirstChild());
            EXPECT_EQ(held, placed->m_continuation_boxes[x]) << x;
            ASSERT_NE(held, nullptr) << x;
            content[x] = held->FirstChild();
            ASSERT_NE(content[x], nullptr) << x;
        }
        EXPECT_NE(dynamic_cast<const TestFixtures::CountingElement*>(content[0]), nullptr);
        EXPECT_NE(content[1]->AsConst<MutableMetaNode>(), nullptr);
    }
    // The copy holds an element of the same type as the rest but not the same object, so placing
    // it does not use up what the original cursor still holds.
    EXPECT_NE(copy->m_continuation_boxes[0]->FirstChild(), rest);
}

TEST(MutableTableRow, ARowGrowsToACellsFullExtentOnBothAxesMarginsIncluded) {
    RowSetUp rows({100});
    MutableTableRow& cursor = rows.Cursor();
    ResultBox row(rows.m_setup.m_pagination.GetOutputHead());
    row.Block().m_extents = PaddingX4(0, 0, 500, 100);
    struct Case {
        PaddingX4 m_hard;
        PaddingX4 m_margin;
        std::int32_t m_cell_top;
        std::int32_t m_right;
        std::int32_t m_bottom;
    };
    // The cases run in order on the same row, so each starts from the extents the one before left.
    // In the last case the cell is only 100 wide and the right side stays 690, while 400 + 200
    // moves the bottom to 600.
    const Case cases[] = {
        // Smaller than the row on both axes: nothing changes.
        {PaddingX4(0, 0, 300, 50), PaddingX4(), 0, 500, 100},
        // Both sides of each axis count, margins included: 40 + 600 + 10 + 20 + 30 across,
        // 5 + 200 + 7 + 8 down.
        {PaddingX4(40, 5, 600, 200), PaddingX4(20, 7, 30, 8), 0, 690, 220},
        // Down from the cell's column cell top.
        {PaddingX4(0, 0, 100, 200), PaddingX4(), 400, 690, 600},
    };
    for (const Case& c : cases) {
        ResultBox cell(row, ResultBox::Detached{});
        cell.Block().m_extents = c.m_hard;
        cell.Block().m_padding_extents = c.m_margin;
        GrowRowToCell(row, cell, c.m_cell_top);
        EXPECT_EQ(row.Block().m_extents.m_right, c.m_right) << c.m_cell_top;
        EXPECT_EQ(row.Block().m_extents.m_bottom, c.m_bottom) << c.m_cell_top;
        // The row grows only towards right and down.
        EXPECT_EQ(row.Block().m_extents.m_left, 0);
        EXPECT_EQ(row.Block().m_extents.m_top, 0);
        cell.DiscardContentBlock();
    }

    // The pre-move of a cell on the flagged axes, the way back set to its negative.
    cursor.m_horizontal_cell_shift = 70;
    cursor.m_vertical_cell_shift = 25;
    // This is a copy of the context, so the bounds and margins set below do not reach the cursor's
    // own context.
    PlacementContext room = rows.Context();
    room.m_bounds = PaddingX4(0, 10, 1000, 1000);
    room.m_margins = PaddingX4(0, 12, 0, 0);
    struct Move {
        bool m_axes[2];
        bool m_known[2];
        std::int32_t m_value[2];
    };
    // Down: 25 + collapse(12, 8) + 30 - 10 = 25 + 12 + 20.
    const Move moves[] = {
        {{true, false}, {true, false}, {70, 0}},
        {{false, true}, {false, true}, {0, 57}},
        {{true, true}, {true, true}, {70, 57}},
    };
    for (const Move& m : moves) {
        ResultBox cell(row, ResultBox::Detached{});
        cell.Block().m_extents = PaddingX4(0, 30, 100, 100);
        cell.Block().m_padding_extents = PaddingX4(0, 8, 0, 0);
        cursor.ApplyRowPreMove(m.m_axes, room, cell);
        const ContentBlock& block = cell.Block();
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_EQ(block.m_pre_move.m_known[axis], m.m_known[axis]) << axis;
            // Both moves must be known on the same axes. With the post-move the negative of the
            // pre-move, the two add up to 0 and the cell's shift does not carry over to what
            // follows it.
            EXPECT_EQ(block.m_post_move.m_known[axis], m.m_known[axis]) << axis;
            if (m.m_known[axis]) {
                EXPECT_EQ(block.m_pre_move.m_value[axis], m.m_value[axis]) << axis;
                EXPECT_EQ(block.m_post_move.m_value[axis], -m.m_value[axis]) << axis;
            }
        }
        cell.DiscardContentBlock();
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
