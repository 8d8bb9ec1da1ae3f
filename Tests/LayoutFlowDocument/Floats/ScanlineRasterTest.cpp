// Position lists and scanline rasters: appending and merging spans, widening, storing rows in
// the shared pool, row walks, and the unions and subtraction of rows and rasters.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "Layout/FlowDocument/Floats/Private/PositionList.h"
#include "Layout/FlowDocument/Floats/Private/ScanlineRaster.h"

namespace qel {
namespace Layout {
namespace {

// Spans as (x, length), lengths positive.
using Spans = std::vector<std::pair<int, int>>;

PositionList ListOf(const Spans& spans, std::int32_t row = 0) {
    PositionList list;
    for (const auto& span : spans) {
        list.AddSpan(span.first, span.second);
    }
    list.Reset(row);
    return list;
}

Spans SpansOf(const PositionList& list) {
    Spans spans;
    for (std::uint32_t i = 0; i < list.SpanCount(); ++i) {
        spans.emplace_back(list.Spans()[i].x, -list.Spans()[i].len);
    }
    return spans;
}

// The rows of a raster as (row, spans).
std::vector<std::pair<int, Spans>> RowsOf(const ScanlineRaster& raster) {
    std::vector<std::pair<int, Spans>> rows;
    for (std::uint32_t r = 0; r < raster.RowCount(); ++r) {
        const RasterRow& row = raster.Rows()[r];
        Spans spans;
        for (std::uint32_t i = 0; i < row.span_count; ++i) {
            const RasterSpan& span = raster.Spans()[row.first_span + i];
            spans.emplace_back(span.x, span.len);
        }
        rows.emplace_back(row.row, spans);
    }
    return rows;
}

void AddRows(ScanlineRaster& raster, const std::vector<std::pair<int, Spans>>& rows) {
    for (const auto& row : rows) {
        const PositionList list = ListOf(row.second, row.first);
        raster.AddRow(list);
    }
}

TEST(PositionList, TouchingSpansMergeIntoOneItem) {
    const PositionList merged = ListOf({{10, 5}, {15, 3}});
    ASSERT_EQ(1u, merged.SpanCount());
    EXPECT_EQ((RasterSpan{10, -8}), merged.Spans()[0]);
    EXPECT_EQ(17, merged.LastPosition());
    EXPECT_EQ((Spans{{10, 5}, {16, 3}}), SpansOf(ListOf({{10, 5}, {16, 3}})));

    // Cleared, a list continues nothing: the sentinel never grows.
    PositionList list = ListOf({{0, 4}});
    list.ClearSpans();
    EXPECT_FALSE(list.HasSpans());
    EXPECT_EQ(255, list.Coverage());
    EXPECT_EQ(PositionList::kNoLastPosition, list.LastPosition());
    list.AddSpan(PositionList::kNoLastPosition + 1, 2);
    EXPECT_EQ((Spans{{PositionList::kNoLastPosition + 1, 2}}), SpansOf(list));
    // Non-positive lengths add nothing; a span reaching past the 32-bit range is cut there.
    list.AddSpan(5, 0);
    list.AddSpan(2147483600, 100);
    EXPECT_EQ((Spans{{PositionList::kNoLastPosition + 1, 2}, {2147483600, 48}}), SpansOf(list));
}

TEST(PositionList, WideningNeverLetsSpansOverlap) {
    struct Case {
        Spans spans;
        int left;
        int right;
        Spans widened;
    };
    const Case cases[] = {
        {{{10, 5}, {20, 5}}, 2, 3, {{8, 10}, {18, 10}}},
        // The second would start at 16, inside the first (which ends at 18).
        {{{10, 5}, {20, 5}}, 4, 4, {{6, 13}, {19, 10}}},
        {{{2, 3}, {6, 1}}, 1, 1, {{1, 5}, {6, 2}}},
        // A span swallowed by the one before it keeps what lies past its widened end.
        {{{0, 1}, {2, 1}, {4, 1}}, 0, 5, {{0, 6}, {6, 2}, {8, 2}}},
        {{{10, 5}, {20, 5}}, 0, 0, {{10, 5}, {20, 5}}},
        {{{-2147483640, 5}}, 100, 0, {{-2147483647, 12}}},
    };
    for (const Case& c : cases) {
        PositionList list = ListOf(c.spans);
        list.SetWidening(c.left, c.right);
        list.Reset(7);
        EXPECT_EQ(7, list.Row());
        EXPECT_EQ(c.widened, SpansOf(list)) << c.left << " " << c.right;
    }
}

TEST(ScanlineRaster, RowsShareTheirFirstSpanWithThePreviousRowsLast) {
    ScanlineRaster raster;
    EXPECT_EQ(nullptr, raster.AddRow(PositionList()));
    EXPECT_FALSE(raster.HasRows());
    EXPECT_EQ(ScanlineRaster::kEmptyLow, raster.MinStart());
    EXPECT_EQ(ScanlineRaster::kEmptyHigh, raster.MaxRow());

    AddRows(raster, {{3, {{0, 5}, {10, 2}}}, {4, {{10, 2}, {20, 1}}}, {6, {{-4, 2}}}});
    EXPECT_EQ(4u, raster.SpanCount());
    EXPECT_EQ((std::vector<std::pair<int, Spans>>{
                  {3, {{0, 5}, {10, 2}}}, {4, {{10, 2}, {20, 1}}}, {6, {{-4, 2}}}}),
              RowsOf(raster));
    EXPECT_EQ(1u, raster.Rows()[1].first_span);
    EXPECT_EQ(-4, raster.MinStart());
    EXPECT_EQ(20, raster.MaxEnd());
    EXPECT_EQ(3, raster.MinRow());
    EXPECT_EQ(6, raster.MaxRow());

    // A given record is written over; an index past the rows appends.
    const PositionList over = ListOf({{30, 3}}, 9);
    EXPECT_EQ(&raster.Rows()[0], raster.AddRow(over, 0));
    EXPECT_EQ(9, raster.Rows()[0].row);
    raster.AddRow(over, 17);
    EXPECT_EQ(4u, raster.RowCount());

    SmallSpanRecord record;
    record.row = 12;
    record.spans[0] = RasterSpan{1, 2};
    record.spans[1] = RasterSpan{3, 4};
    record.count = 2;
    PositionList scratch;
    const RasterRow* row = raster.AddRowFromSpans(record, scratch);
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(12, row->row);
    EXPECT_EQ((Spans{{1, 6}}), SpansOf(scratch));

    raster.Clear();
    EXPECT_FALSE(raster.HasRows());
    EXPECT_EQ(0u, raster.SpanCount());
    EXPECT_EQ(ScanlineRaster::kEmptyLow, raster.MinRow());
    EXPECT_EQ(ScanlineRaster::kEmptyHigh, raster.MaxEnd());
}

TEST(ScanlineRaster, RowWalkReadsEveryRowThenStops) {
    ScanlineRaster raster;
    AddRows(raster, {{0, {{0, 5}}}, {1, {{2, 2}, {8, 1}}}});
    PositionList walker;
    walker.SetWidening(1, 1);
    ASSERT_TRUE(raster.ResetRowCursor(walker));
    EXPECT_EQ(0, walker.Row());
    EXPECT_EQ((Spans{{-1, 7}}), SpansOf(walker));
    ASSERT_TRUE(raster.ResetRowCursor(walker));
    EXPECT_EQ(1, walker.Row());
    EXPECT_EQ((Spans{{1, 4}, {7, 3}}), SpansOf(walker));
    EXPECT_EQ(2u, walker.RowCursor());
    EXPECT_FALSE(raster.ResetRowCursor(walker));
    EXPECT_EQ(2u, walker.RowCursor());
    EXPECT_EQ((Spans{{1, 4}, {7, 3}}), SpansOf(walker));

    // A copy of a walked row goes into another raster as a new row.
    ScanlineRaster copy;
    PositionList target;
    target.MoveFrom(walker, copy);
    EXPECT_EQ((std::vector<std::pair<int, Spans>>{{1, {{1, 4}, {7, 3}}}}), RowsOf(copy));
}

TEST(ScanlineRaster, ReserveRowSizesTheListForItsRange) {
    PositionList list = ListOf({{0, 1}, {5, 1}}, 3);
    ScanlineRaster::ReserveRow(list, 0, 100);
    EXPECT_EQ(52u, list.ItemCapacity());
    EXPECT_FALSE(list.HasSpans());
    EXPECT_EQ(-2, list.LastPosition());
    EXPECT_EQ(0, list.RangeFirst());
    EXPECT_EQ(100, list.RangeLast());
    // Room enough already: the capacity stays.
    ScanlineRaster::ReserveRow(list, 10, 20);
    EXPECT_EQ(52u, list.ItemCapacity());
    // An empty range (a raster without rows) reserves nothing.
    ScanlineRaster::ReserveRow(list, ScanlineRaster::kEmptyLow, ScanlineRaster::kEmptyHigh);
    EXPECT_EQ(52u, list.ItemCapacity());
    EXPECT_EQ(ScanlineRaster::kEmptyLow - 2, list.LastPosition());
    // A range as wide as outside values may make it sets aside a bounded room.
    ScanlineRaster::ReserveRow(list, -2000000000, 2000000000);
    EXPECT_EQ(65536u, list.ItemCapacity());
    // More spans than reserved still fit: the list grows.
    ScanlineRaster::ReserveRow(list, 0, 0);
    for (int i = 0; i < 200; i += 2) {
        list.AddSpan(i, 1);
    }
    EXPECT_EQ(100u, list.SpanCount());
}

TEST(PositionList, SubtractKeepsWhatTheOccupiedRowLeavesFree) {
    struct Case {
        Spans query;
        Spans occupied;
        Spans free;
    };
    const Case cases[] = {
        {{{0, 100}}, {{10, 5}, {50, 10}}, {{0, 10}, {15, 35}, {60, 40}}},
        {{{0, 100}}, {}, {{0, 100}}},
        {{}, {{0, 10}}, {}},
        {{{10, 10}}, {{5, 10}}, {{15, 5}}},
        {{{10, 10}}, {{15, 10}}, {{10, 5}}},
        {{{10, 10}}, {{0, 50}}, {}},
        // One occupied span over the end of one query span and the start of the next.
        {{{0, 5}, {10, 5}}, {{3, 10}}, {{0, 3}, {13, 2}}},
        {{{0, 5}, {10, 5}}, {{20, 5}}, {{0, 5}, {10, 5}}},
        // Free parts on both sides of an occupied span merge with nothing.
        {{{0, 3}}, {{1, 1}}, {{0, 1}, {2, 1}}},
    };
    for (const Case& c : cases) {
        PositionList output;
        PositionList::Subtract(ListOf(c.query), ListOf(c.occupied), output);
        EXPECT_EQ(c.free, SpansOf(output));
    }
}

TEST(PositionList, UniteRowCoversThePositionsOfBoth) {
    struct Case {
        Spans accumulated;
        Spans row;
        Spans united;
    };
    const Case cases[] = {
        {{{0, 10}}, {{5, 10}}, {{0, 15}}},
        {{}, {{5, 10}, {20, 1}}, {{5, 10}, {20, 1}}},
        {{{5, 10}}, {}, {{5, 10}}},
        {{{0, 2}, {10, 2}}, {{4, 2}, {12, 3}}, {{0, 2}, {4, 2}, {10, 5}}},
        {{{0, 100}}, {{10, 5}, {50, 5}}, {{0, 100}}},
    };
    for (const Case& c : cases) {
        ScanlineRaster raster;
        if (!c.row.empty()) {
            AddRows(raster, {{0, c.row}});
        }
        const RasterRow empty_row;
        PositionList output;
        PositionList::UniteRow(raster, raster.HasRows() ? raster.Rows()[0] : empty_row,
                               ListOf(c.accumulated), output);
        EXPECT_EQ(c.united, SpansOf(output));
    }
}

TEST(ScanlineRaster, UniteCombinesRowsOfTheSameCoordinate) {
    ScanlineRaster a;
    ScanlineRaster b;
    AddRows(a, {{0, {{0, 10}}}, {2, {{0, 3}}}, {5, {{40, 2}}}});
    AddRows(b, {{1, {{7, 1}}}, {2, {{2, 4}, {20, 1}}}, {9, {{-5, 1}}}});
    ScanlineRaster output;
    PositionList lists[3];
    ScanlineRaster::Unite(a, b, lists[0], lists[1], lists[2], output);
    EXPECT_EQ(
        (std::vector<std::pair<int, Spans>>{
            {0, {{0, 10}}}, {1, {{7, 1}}}, {2, {{0, 6}, {20, 1}}}, {5, {{40, 2}}}, {9, {{-5, 1}}}}),
        RowsOf(output));
    EXPECT_EQ(-5, output.MinStart());
    EXPECT_EQ(41, output.MaxEnd());

    // With an empty raster, either way round, the other is copied row by row.
    const ScanlineRaster none;
    ScanlineRaster::Unite(a, none, lists[0], lists[1], lists[2], output);
    EXPECT_EQ(RowsOf(a), RowsOf(output));
    ScanlineRaster::Unite(none, b, lists[0], lists[1], lists[2], output);
    EXPECT_EQ(RowsOf(b), RowsOf(output));

    // Two rasters without rows leave no stale rows in the output.
    ScanlineRaster::Unite(none, none, lists[0], lists[1], lists[2], output);
    EXPECT_FALSE(output.HasRows());
    EXPECT_EQ(0u, output.SpanCount());
    EXPECT_EQ(ScanlineRaster::kEmptyLow, output.MinStart());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
