// The placement of a layout-time table on pages: the grid signals inside its structure element,
// repeated header rows on every page, kept rows that move on together, the room it finds beside
// the floats of a page (its lower retry positions and, in the older layout, rows placed again
// below a float), and the indent with the older layout's cell insets.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Pagination/Private/GroupBreakPlacement.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/Private/MutableTableCellWithFloats.h"
#include "Layout/FlowDocument/Tables/Private/TableFloatRoom.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/Tables/TableGrid.h"
#include "Tests/LayoutFlowDocument/FloatFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// A float at (0, `y`) of the given size, placed on a fresh page 10000 wide and 100000 high.
void AddPageFloat(FloatManager& floats, std::int32_t y, std::int32_t width, std::int32_t height) {
    floats.m_float_handling = true;
    floats.m_page_width = 10000;
    floats.m_page_height = 100000;
    floats.BeginPage(10000, 100000);
    floats.PushPlacedBox(TestFixtures::RectFloat(1, {0, y, width, height}), 0);
    floats.m_floats_present = true;
}

// Rows of 10 pt (400 units) with one fixed-width column per given width (points).
struct TableSetUp {
    TableSetUp(const std::vector<double>& widths, std::uint32_t rows) {
        for (std::uint32_t r = 0; r < rows; ++r) {
            SimpleTableRow* row = m_table.AddRow(ChildPosition::AtEnd());
            for (double width : widths) {
                row->AddCell(WidthValue{2, width});
            }
            row->SetHeight(10);
        }
        for (std::uint32_t c = 0; c < widths.size(); ++c) {
            m_table.SetColumnWidth(c, WidthValue{2, widths[c]});
        }
    }

    MutableTable& Table() {
        if (m_element == nullptr) {
            m_element = static_cast<MutableTable*>(m_table.AsMutable(nullptr, &Context()));
        }
        return *m_element;
    }
    PlacementContext& Context() { return m_setup.m_context; }

    // A float at (0, `y`) of the given size on a page 10000 wide.
    void AddFloat(std::int32_t y, std::int32_t width, std::int32_t height) {
        AddPageFloat(m_setup.m_pagination.GetPageLayoutContext(), y, width, height);
    }
    // Places the table on a page 10000 wide and `height` high; gives the extents of its box.
    PaddingX4 PlaceBeside(std::int32_t height) {
        m_placed_rows = PlaceInto(PaddingX4(0, 0, 10000, height), true);
        return m_extents;
    }

    // Places the table on a page of the given height; the rows it placed there, by source row.
    std::vector<std::uint32_t> PlacePage(std::int32_t height) {
        return PlaceInto(PaddingX4(0, 0, 100000, height), false);
    }
    // The same in `bounds`, the box's position known first when `positioned`.
    std::vector<std::uint32_t> PlaceInto(const PaddingX4& bounds, bool positioned) {
        ++m_setup.m_pagination.m_page_number;
        Context().m_bounds = bounds;
        ResultBox box(m_setup.m_pagination.GetOutputHead());
        if (positioned) {
            box.SetPreMove(0, 0);
        }
        const std::uint32_t first = Table().m_row_cursor->m_current_row;
        Table().PlaceContentImpl(Context(), box);
        m_continued = box.m_overstack_next == &Table();
        m_extents = box.Block().m_extents;
        m_margins = box.Block().m_padding_extents;
        const SharedTableContext& shared = Table().Shared();
        std::vector<std::uint32_t> rows;
        for (std::uint32_t i = 0; i < shared.m_row_records.GetCount(); ++i) {
            const auto mark = static_cast<std::uint32_t>(shared.m_record_mark);
            rows.push_back(i < mark ? i : first + i - mark);
        }
        return rows;
    }

    TestFixtures::PlacementSetUp m_setup;
    SimpleTable& m_table =
        *m_setup.m_document.GetCurrentSection().Create<SimpleTable>(ChildPosition::AtEnd());
    MutableTable* m_element = nullptr;
    bool m_continued = false;
    PaddingX4 m_extents;
    PaddingX4 m_margins;
    std::vector<std::uint32_t> m_placed_rows;
};

std::vector<std::uint32_t> Range(std::uint32_t first, std::uint32_t end) {
    std::vector<std::uint32_t> rows;
    for (std::uint32_t r = first; r < end; ++r) {
        rows.push_back(r);
    }
    return rows;
}

// The calls a placement of the whole table on one roomy page makes on the page's handler, and
// the width of the table's box.
Calls RecordPlacement(TableSetUp& setup, std::int32_t* width = nullptr) {
    RecordingContentHandler output;
    PromiseStream stream(output, nullptr);
    setup.Context().m_bounds = PaddingX4(0, 0, 100000, 100000);
    {
        ResultBox box(stream);
        box.SetPreMove(0, 0);
        setup.Table().PlaceContentImpl(setup.Context(), box);
        if (width != nullptr) {
            *width = box.Block().m_extents.m_right;
        }
        box.FinalizeContent(false);
    }
    return output.Take();
}

TEST(TablePlacement, GridSignalsOpenTheTableBeforeItsFirstRow) {
    struct Case {
        std::vector<double> widths;
        std::uint32_t rows;
        const char* cell_widths;
        const char* row_count;
    };
    const Case cases[] = {
        {{100, 100, 50}, 5, "{{CellWidths:4000,4000,2000,}}", "{{RowCount5}}"},
        {{}, 0, "{{CellWidths:}}", "{{RowCount0}}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell_widths);
        TableSetUp setup(c.widths, c.rows);
        const Calls calls = RecordPlacement(setup);
        const std::string tag = setup.m_table.StructTagText();
        const auto at = [&calls](const std::string& call) {
            return std::find(calls.begin(), calls.end(), call) - calls.begin();
        };
        const auto open = at("BeginTag \"" + tag + "\"");
        ASSERT_LT(open, static_cast<std::ptrdiff_t>(calls.size()));
        EXPECT_EQ(at(std::string("HandleSignal \"") + c.cell_widths + "\""), open + 1);
        EXPECT_EQ(at(std::string("HandleSignal \"") + c.row_count + "\""), open + 2);
        const auto close = at("EndTag \"" + tag + "\"");
        EXPECT_LT(open + 2, close);
        EXPECT_LT(close, static_cast<std::ptrdiff_t>(calls.size()));
        // Every row went onto the page and the table ends there.
        EXPECT_EQ(setup.Table().m_row_cursor->m_current_row, c.rows);
        EXPECT_EQ(setup.Table().Shared().m_total_width, c.rows == 0 ? 0 : 10000);
    }
}

TEST(TablePlacement, MeasuringReportsTheWidthWithHalfTheOuterBordersAndPlacesNoRow) {
    TableSetUp setup({25, 50}, 1);
    SimpleBorder left;
    left.SetThickness(30);
    SimpleBorder right;
    right.SetThickness(31);
    setup.m_table.TableStyle().SetBorder(eLeftDir, left);
    setup.m_table.TableStyle().SetBorder(eRightDir, right);
    setup.Context().m_axis_state[0] |= 0x400000;
    std::int32_t width = 0;
    const Calls calls = RecordPlacement(setup, &width);
    EXPECT_EQ(width, 15 + 3000 + 15);
    // No tag and no signal: only the box's own report reaches the page.
    for (const std::string& call : calls) {
        EXPECT_NE(call.rfind("BeginTag", 0), 0u) << call;
        EXPECT_NE(call.rfind("HandleSignal", 0), 0u) << call;
    }
    EXPECT_EQ(setup.Table().m_row_cursor->m_current_row, 0u);
    ASSERT_EQ(setup.m_setup.m_pagination.m_width_cache.size(), 1u);

    // Another element of the same table measured in the same context takes the cached widths.
    const std::int32_t cached[] = {7, 8};
    setup.m_setup.m_pagination.m_width_cache.begin()->second =
        std::make_shared<const FlexVector<std::int32_t, 16>>(cached, cached + 2);
    ResultBox box(setup.m_setup.m_pagination.GetOutputHead());
    setup.Context().m_bounds = PaddingX4(0, 0, 100000, 100000);
    auto* again = static_cast<MutableTable*>(setup.m_table.AsMutable(nullptr, &setup.Context()));
    ASSERT_NE(again, &setup.Table());
    again->PlaceContentImpl(setup.Context(), box);
    EXPECT_EQ(box.Block().m_extents.m_right, 15 + 15 + 15);
}

TEST(TablePlacement, CentredTableStandsInTheMiddleOfItsRoom) {
    TableSetUp setup({100}, 2);
    setup.m_table.TableStyle().SetHorizontalJustification(2);
    ResultBox box(setup.m_setup.m_pagination.GetOutputHead());
    setup.Context().m_bounds = PaddingX4(0, 0, 10001, 100000);
    setup.Table().PlaceContentImpl(setup.Context(), box);
    // Half of the 6001 units left, truncated, before the table's 4000.
    const ContentBlock& block = box.Block();
    EXPECT_EQ(block.m_padding_extents.m_left, 3000);
    EXPECT_EQ(block.m_extents.m_left, -3000);
    EXPECT_EQ(block.m_extents.m_right, 7000);
    EXPECT_EQ(block.m_extents.m_bottom, 800);
}

TEST(TablePlacement, RepeatedHeaderRowsStartEveryPage) {
    TableSetUp setup({100, 100}, 43);
    for (std::uint32_t r = 0; r < 3; ++r) {
        setup.m_table.GetRow(r)->SetRowFlag(eRowIsRepeatedHeader);
    }
    // Room for twenty rows of 400 units a page.
    std::vector<std::uint32_t> expected = Range(0, 20);
    EXPECT_EQ(setup.PlacePage(8100), expected);
    EXPECT_TRUE(setup.m_continued);
    expected = Range(0, 3);
    for (std::uint32_t r : Range(20, 37)) {
        expected.push_back(r);
    }
    EXPECT_EQ(setup.PlacePage(8100), expected);
    EXPECT_TRUE(setup.m_continued);
    expected = Range(0, 3);
    for (std::uint32_t r : Range(37, 43)) {
        expected.push_back(r);
    }
    EXPECT_EQ(setup.PlacePage(8100), expected);
    EXPECT_FALSE(setup.m_continued);
    EXPECT_EQ(setup.Table().m_row_cursor->m_current_row, 43u);
}

TEST(TablePlacement, AttachedRowMovesOnWithTheUnsplittableRowAfterIt) {
    TableSetUp setup({100}, 8);
    setup.m_table.GetRow(5)->SetRowFlag(eRowAttachedToNext);
    setup.m_table.GetRow(6)->SetRowFlag(eRowCantSplit);
    // Room for six rows: rows 5 and 6 do not both fit after rows 0 to 4.
    EXPECT_EQ(setup.PlacePage(2500), Range(0, 5));
    EXPECT_TRUE(setup.m_continued);
    EXPECT_EQ(setup.PlacePage(2500), Range(5, 8));
    EXPECT_FALSE(setup.m_continued);
}

TEST(TablePlacement, ATablesBreakRecordCountsItsRowsAndTheAttachedOnes) {
    TableSetUp setup({100}, 10);
    setup.m_table.GetRow(4)->SetRowFlag(eRowAttachedToNext);
    setup.m_table.GetRow(5)->SetRowFlag(eRowAttachedToNext);
    struct Case {
        TableStart start;
        std::uint32_t cursor;
        bool first_record;
        bool older;
        BreakRecord expected;
    };
    const auto record = [](std::uint32_t lines, std::uint32_t orphans, std::uint32_t widows,
                           bool together, bool with_next) {
        BreakRecord r;
        r.m_lines = lines;
        r.m_orphan_limit = orphans;
        r.m_widow_limit = widows;
        r.m_keep_together = together;
        r.m_keep_with_next = with_next;
        return r;
    };
    const Case cases[] = {
        // Rows 2 to 5 on the page: row 3 is the last one free of the next.
        {{2, 0}, 6, false, false, record(8, 2, 6, false, true)},
        // Rows 4 and 5 only, both attached: kept together.
        {{4, 0}, 6, false, false, record(6, 2, 4, true, true)},
        // Ending at the row limit keeps an older document's first record together.
        {{2, 6}, 6, true, true, record(8, 2, 6, true, true)},
        {{2, 6}, 6, true, false, record(8, 2, 6, false, true)},
        {{2, 6}, 6, false, true, record(8, 2, 6, false, true)},
        // Rows 6 to 9, to the table's end.
        {{6, 0}, 10, false, false, record(4, 4, 0, false, false)},
        // A start past the cursor counts from the cursor.
        {{9, 0}, 7, false, false, record(3, 0, 3, true, false)},
    };
    for (const Case& c : cases) {
        setup.Table().m_row_cursor->m_current_row = c.cursor;
        const BreakRecord r = TableBreakRecord(setup.Table(), c.start, c.first_record, c.older);
        const std::string label = std::to_string(c.start.m_first_row) + "-" +
                                  std::to_string(c.cursor) + " " + std::to_string(c.older);
        EXPECT_EQ(r.m_lines, c.expected.m_lines) << label;
        EXPECT_EQ(r.m_orphan_limit, c.expected.m_orphan_limit) << label;
        EXPECT_EQ(r.m_widow_limit, c.expected.m_widow_limit) << label;
        EXPECT_EQ(r.m_keep_together, c.expected.m_keep_together) << label;
        EXPECT_EQ(r.m_keep_with_next, c.expected.m_keep_with_next) << label;
        EXPECT_EQ(r.m_break_line, -1) << label;
    }
}

TEST(TablePlacement, AWholeTableMayMissItsRoomByLessThanOnePerCent) {
    struct Case {
        std::int32_t width;
        std::uint32_t flag;
    };
    // Cell spacing 12.5 pt: the table's smallest box is 1000 units wide.
    const Case cases[] = {{995, ResultBox::kAcceptedOverflow}, {980, ResultBox::kCannotPlace}};
    for (const Case& c : cases) {
        TableSetUp setup({10}, 2);
        setup.m_table.TableStyle().SetCellSpacing(12.5);
        setup.Context().m_bounds = PaddingX4(0, 0, c.width, 100000);
        ResultBox box(setup.m_setup.m_pagination.GetOutputHead());
        box.SetPreMove(0, 0);
        setup.Table().PlaceContentImpl(setup.Context(), box);
        EXPECT_EQ(box.m_flags & (ResultBox::kAcceptedOverflow | ResultBox::kCannotPlace), c.flag)
            << c.width;
        // Refused, the table itself is what its parent places next, from its first row.
        if (c.flag == ResultBox::kCannotPlace) {
            EXPECT_EQ(box.m_last_element, &setup.Table());
            EXPECT_EQ(box.m_next_element, &setup.Table());
            EXPECT_EQ(setup.Table().m_row_cursor->m_current_row, 0u);
            EXPECT_EQ(setup.PlacePage(100000), Range(0, 2));
        } else {
            EXPECT_EQ(box.m_next_element, setup.Table().Next());
        }
    }
}

TEST(TablePlacement, InTheOlderLayoutACellWithAFloatIsPlacedAsAnAreaOfItsOwn) {
    TableSetUp setup({100, 100}, 1);
    setup.m_setup.m_document.EnterLayoutMode1();
    SimpleTableCell* cell = setup.m_table.GetCell(0, 0);
    ASSERT_NE(cell, nullptr);
    SimpleFloatingBox::Create(*cell, ChildPosition::AtEnd());
    FloatManager* page = &setup.m_setup.m_pagination.GetPageLayoutContext();
    EXPECT_EQ(setup.PlacePage(100000), Range(0, 1));
    EXPECT_FALSE(setup.m_continued);
    EXPECT_EQ(&setup.m_setup.m_pagination.GetPageLayoutContext(), page);
    const MutableTableRow& rows = *setup.Table().m_row_cursor;
    ASSERT_EQ(rows.m_continuation_boxes.GetCount(), 2u);
    const MutableBox* floating = rows.m_continuation_boxes[0];
    const MutableBox* plain = rows.m_continuation_boxes[1];
    ASSERT_NE(floating, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(floating->m_child != nullptr
                  ? floating->m_child->AsConst<MutableTableCellWithFloats>()
                  : nullptr,
              nullptr);
    EXPECT_EQ(
        plain->m_child != nullptr ? plain->m_child->AsConst<MutableTableCellWithFloats>() : nullptr,
        nullptr);
}

// A float of a coloured 40 by 30 point box in `node` with the given obstruction mode (1: text
// runs over it).
SimpleFloatingBox& BoxFloat(iContentNode& node, std::int32_t mode) {
    SimpleFloatingBox* made = SimpleFloatingBox::Create(node, ChildPosition::AtEnd());
    made->SetSpaceFillingMode(mode);
    SimpleBox* content = made->AddBox(ChildPosition::AtEnd());
    content->SetWidth(40);
    content->SetHeight(30);
    content->SetBackgroundColor(0xFFFFCC00);
    return *made;
}

// How often the calls open and close the clip of a float in a table cell.
std::pair<std::size_t, std::size_t> CellClips(const Calls& calls) {
    std::pair<std::size_t, std::size_t> found;
    for (const std::string& call : calls) {
        if (call.rfind("PushClipPath \"cell_float_clipping\"", 0) == 0) {
            ++found.first;
        } else if (call == "PopClipPath \"cell_float_clipping\"") {
            ++found.second;
        }
    }
    return found;
}

TEST(TablePlacement, InTheOlderLayoutAFloatThatTextAvoidsIsDrawnInsideItsClippingCell) {
    struct Case {
        const char* m_name;
        bool m_clipping;
        std::int32_t m_mode;
        std::size_t m_clips;
    };
    const Case cases[] = {
        {"text avoids it", true, 2, 1},
        {"the cell does not clip", false, 2, 0},
        {"text runs over it", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.m_name);
        // The stream outlives the set-up, whose floats keep boxes on it.
        RecordingContentHandler output;
        PromiseStream stream(output, nullptr);
        TableSetUp setup({100}, 1);
        setup.m_setup.m_document.EnterLayoutMode1();
        SimpleTableCell* cell = setup.m_table.GetCell(0, 0);
        ASSERT_NE(cell, nullptr);
        cell->SetClipping(c.m_clipping);
        BoxFloat(*cell, c.m_mode);
        setup.Context().m_bounds = PaddingX4(0, 0, 100000, 100000);
        {
            ResultBox box(stream);
            box.SetPreMove(0, 0);
            setup.Table().PlaceContentImpl(setup.Context(), box);
            box.FinalizeContent(false);
        }
        const Calls calls = output.Take();
        EXPECT_EQ(CellClips(calls), std::make_pair(c.m_clips, c.m_clips));
        // The float is drawn with the cell, inside the clip when there is one.
        const auto fill = std::find(calls.begin(), calls.end(), "SetFillColor FFFFCC00");
        ASSERT_NE(fill, calls.end());
        if (c.m_clips != 0) {
            EXPECT_EQ(CellClips(Calls(calls.begin(), fill)),
                      std::make_pair(c.m_clips, std::size_t(0)));
        }
    }

    // A float of the body that text avoids is drawn without the cell's clip.
    RecordingContentHandler output;
    PromiseStream stream(output, nullptr);
    TableSetUp setup({100}, 1);
    setup.m_setup.m_document.EnterLayoutMode1();
    PlacementContext& context = setup.Context();
    context.m_bounds = PaddingX4(0, 0, 100000, 100000);
    iMutableElement* made =
        BoxFloat(setup.m_setup.m_document.GetCurrentSection(), 2).AsMutable(nullptr, &context);
    ASSERT_NE(made, nullptr);
    ResultBox box(stream);
    box.SetPreMove(0, 0);
    made->PlaceContentImpl(context, box);
    box.Block().PlaceFloatingContent(context);
    RecordingContentHandler layer;
    layer.AddElements(setup.m_setup.m_pagination.GetPageLayoutContext()
                          .CurrentFloatBuffer()
                          .GetRecording()
                          .SavedStream(false));
    const Calls drawn = layer.Take();
    EXPECT_NE(std::find(drawn.begin(), drawn.end(), "SetFillColor FFFFCC00"), drawn.end());
    EXPECT_EQ(CellClips(drawn), std::make_pair(std::size_t(0), std::size_t(0)));
}

TEST(TablePlacement, ATableStandsBesideAFloatWhereItFitsElseBelowIt) {
    struct Case {
        std::int32_t float_y;
        std::int32_t float_width;
        std::int32_t float_height;
        std::int32_t left;
        std::int32_t right;
        std::int32_t bottom;
    };
    // A float at the page's left edge; the table is 2000 wide, its three rows 1200 high, on a page
    // 10000 wide.
    const Case cases[] = {
        // Beside the float.
        {0, 3000, 3000, -3000, 5000, 1200},
        // Too little room beside it: below it.
        {0, 9000, 3000, 0, 2000, 4200},
        // A float met by the third row, or the second: the attempt is undone and the whole
        // table starts again below the float.
        {1000, 9000, 500, 0, 2000, 2700},
        {500, 9000, 500, 0, 2000, 2200},
    };
    for (const Case& c : cases) {
        TableSetUp setup({50}, 3);
        AddPageFloat(setup.m_setup.m_pagination.GetPageLayoutContext(), c.float_y, c.float_width,
                     c.float_height);
        ++setup.m_setup.m_pagination.m_page_number;
        setup.Context().m_bounds = PaddingX4(0, 0, 10000, 100000);
        ResultBox box(setup.m_setup.m_pagination.GetOutputHead());
        box.SetPreMove(0, 0);
        setup.Table().PlaceContentImpl(setup.Context(), box);
        EXPECT_EQ(box.m_flags, 0u) << c.float_y << " " << c.float_width;
        EXPECT_EQ(setup.Table().m_row_cursor->m_current_row, 3u)
            << c.float_y << " " << c.float_width;
        const ContentBlock& block = box.Block();
        EXPECT_EQ(block.m_extents.m_left, c.left) << c.float_y << " " << c.float_width;
        EXPECT_EQ(block.m_extents.m_top, 0) << c.float_y << " " << c.float_width;
        EXPECT_EQ(block.m_extents.m_right, c.right) << c.float_y << " " << c.float_width;
        EXPECT_EQ(block.m_extents.m_bottom, c.bottom) << c.float_y << " " << c.float_width;
    }
}

std::string Sides(const PaddingX4& p) {
    return std::to_string(p.m_left) + " " + std::to_string(p.m_top) + " " +
           std::to_string(p.m_right) + " " + std::to_string(p.m_bottom);
}

TEST(TablePlacement, ARetryFromALowerPositionKeepsTheRowsOnThePage) {
    // Three rows of 400 on a page 3000 high; a float from 1000 to 2500 leaves too little room
    // beside it. Once the third row meets it, the table is tried again below it, where only the
    // first row fits before the page ends: that row stays, the others go on the next page.
    TableSetUp setup({50}, 3);
    setup.AddFloat(1000, 9000, 1500);
    EXPECT_EQ(Sides(setup.PlaceBeside(3000)), "0 0 2000 2900");
    EXPECT_EQ(setup.m_placed_rows, Range(0, 1));
    EXPECT_TRUE(setup.m_continued);
    EXPECT_EQ(setup.Table().m_row_cursor->m_current_row, 1u);
    // The retry counters raised while rows were placed from a lower position are back.
    EXPECT_TRUE(IsRetryFree(setup.Context()));
}

TEST(TablePlacement, WithoutFloatRetriesTheTableStaysAtItsFirstPosition) {
    // The float would put the table below it (at 3000); with float retries off the rows are
    // placed where the table starts, in either layout.
    for (const bool older : {false, true}) {
        TableSetUp setup({50}, 3);
        if (older) {
            setup.m_setup.m_document.EnterLayoutMode1();
        }
        setup.AddFloat(0, 9000, 3000);
        setup.Context().m_axis_state[0] |= 0x20;
        EXPECT_EQ(Sides(setup.PlaceBeside(100000)), "0 0 2000 1200") << older;
        EXPECT_EQ(setup.m_placed_rows, Range(0, 3)) << older;
        EXPECT_FALSE(setup.m_continued) << older;
    }
}

TEST(TablePlacement, InTheOlderLayoutARowThatMeetsAFloatIsPlacedBelowItOrWithdrawn) {
    struct Case {
        const char* m_name;
        std::int32_t m_page;
        std::int32_t m_float_height;
        const char* m_extents;
        std::vector<std::uint32_t> m_rows;
        std::int32_t m_last_top;
        bool m_continued;
    };
    // A float across the page from 1000 meets the third row of 400 (800 to 1200).
    const Case cases[] = {
        // Its cells move below the float, and the table's box reaches them.
        {"room below", 100000, 500, "0 0 2000 1900", Range(0, 3), 1500, false},
        // No room below the float on this page: the row is withdrawn, placed again lower
        // down, where it does not fit, and goes on the next page; nothing of it stays.
        {"no room below", 2000, 5000, "0 0 2000 800", Range(0, 2), 400, true},
    };
    for (const Case& c : cases) {
        TableSetUp setup({50}, 3);
        setup.m_setup.m_document.EnterLayoutMode1();
        setup.AddFloat(1000, 10000, c.m_float_height);
        EXPECT_EQ(Sides(setup.PlaceBeside(c.m_page)), c.m_extents) << c.m_name;
        EXPECT_EQ(setup.m_placed_rows, c.m_rows) << c.m_name;
        const SharedTableContext& shared = setup.Table().Shared();
        ASSERT_EQ(shared.m_row_records.GetCount(), c.m_rows.size()) << c.m_name;
        EXPECT_EQ(shared.m_row_records[shared.m_row_records.GetCount() - 1].m_top, c.m_last_top)
            << c.m_name;
        EXPECT_EQ(setup.m_continued, c.m_continued) << c.m_name;
        EXPECT_EQ(setup.Table().m_row_cursor->m_current_row, c.m_rows.size()) << c.m_name;
    }
}

TEST(TablePlacement, TheIndentLessTheOlderLayoutsFirstCellInsetOffsetsTheTable) {
    struct Case {
        const char* m_name;
        bool m_older_mode;
        double m_level;
        bool m_nested;
        std::int32_t m_offset;
    };
    // Indent 10 pt, the first cell's left padding 5 pt and the last one's right padding 3 pt.
    const Case cases[] = {
        {"newer mode", false, 0, false, 400},
        {"older mode, level 14", true, 14, false, 200},
        {"older mode, level 15", true, 15, false, 400},
        {"older mode, nested table", true, 14, true, 400},
    };
    for (const Case& c : cases) {
        TableSetUp setup({50, 50}, 1);
        setup.m_table.TableStyle().SetIndent(10);
        setup.m_table.GetCell(0, 0)->SetInnerPadding(eLeftDir, 5);
        setup.m_table.GetCell(1, 0)->SetInnerPadding(eRightDir, 3);
        if (c.m_older_mode) {
            setup.m_setup.m_document.EnterLayoutMode1();
        }
        setup.m_setup.m_document.SetEmulationVersion(c.m_level);
        // A table placed while another one is: inside its cell.
        setup.m_setup.m_pagination.m_table_depth = c.m_nested ? 1 : 0;
        setup.PlaceBeside(100000);
        EXPECT_EQ(setup.Table().Shared().m_indent_offset, c.m_offset) << c.m_name;
        // The table's box keeps the offset as its margin at the start side.
        EXPECT_EQ(setup.m_margins.m_left, c.m_offset) << c.m_name;
    }
}

TEST(TablePlacement, TheOlderLayoutsCellInsetsWidenTheRoomATableFindsBesideAFloat) {
    // Beside a float 5800 wide there are 4200 units; the table is 4000 wide with an indent of
    // 400. The insets of its outer cells (200 and 120) let it stand beside the float below
    // level 15; at level 15 it is placed below the float.
    struct Case {
        double m_level;
        std::int32_t m_bottom;
    };
    for (const Case& c : {Case{14, 400}, Case{15, 3400}}) {
        TableSetUp setup({100}, 1);
        setup.m_table.TableStyle().SetIndent(10);
        setup.m_table.GetCell(0, 0)->SetInnerPadding(eLeftDir, 5);
        setup.m_table.GetCell(0, 0)->SetInnerPadding(eRightDir, 3);
        setup.m_setup.m_document.EnterLayoutMode1();
        setup.m_setup.m_document.SetEmulationVersion(c.m_level);
        setup.AddFloat(0, 5800, 3000);
        EXPECT_EQ(setup.PlaceBeside(100000).m_bottom, c.m_bottom) << c.m_level;
        EXPECT_EQ(setup.m_placed_rows, Range(0, 1)) << c.m_level;
    }
}

TEST(TablePlacement, ATableThatWouldMovePastThePageToClearTheFloatsStaysAtItsFirstPosition) {
    // A float down the whole page leaves 1000 units beside it for a table 2000 wide: the table
    // would start below the page, so it is placed at its first position and its rows are not
    // checked against the float. Its top and bottom borders (20 each) make the band it probes.
    TableSetUp setup({50}, 3);
    SimpleBorder edge;
    edge.SetThickness(20);
    setup.m_table.TableStyle().SetBorder(eUpDir, edge);
    setup.m_table.TableStyle().SetBorder(eDownDir, edge);
    setup.AddFloat(0, 9000, 100000);
    EXPECT_EQ(setup.PlaceBeside(100000).m_top, 0);
    EXPECT_EQ(setup.m_placed_rows, Range(0, 3));
    EXPECT_FALSE(setup.m_continued);
    const SharedTableContext& shared = setup.Table().Shared();
    ASSERT_EQ(shared.m_row_records.GetCount(), 3u);
    EXPECT_EQ(shared.m_row_records[0].m_top, 0);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
