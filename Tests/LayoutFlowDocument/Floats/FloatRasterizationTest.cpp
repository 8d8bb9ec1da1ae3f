// The footprint of a float in the float raster: outlines rasterized at the raster scale, and
// the plain, widened and full-row unions with the raster built so far.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/Private/BoundingPolyFinder.h"
#include "Layout/FlowDocument/Floats/Private/FloatRasterization.h"
#include "Layout/FlowDocument/Floats/Private/ScanlineRaster.h"

namespace qel {
namespace Layout {
namespace {

// One cell spans 10 units, so a coordinate in units divided by 10 gives its cell: x 100 to 400
// becomes cells 10 to 39.
constexpr double kRasterScale = 0.1;

using Spans = std::vector<std::pair<int, int>>;
using Rows = std::vector<std::pair<int, Spans>>;

// The raster keeps the spans of its rows in one shared array, and first_span and span_count mark
// each row's slice of it. Nesting them makes two rasters comparable by value. A row is identified
// by its own number, not its index, so gaps between rows show up in a comparison.
Rows RowsOf(const ScanlineRaster& raster) {
    Rows rows;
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

// Every row from first to last holding the same spans.
Rows SameRows(int first, int last, const Spans& spans) {
    Rows rows;
    for (int row = first; row <= last; ++row) {
        rows.emplace_back(row, spans);
    }
    return rows;
}

// A filled rectangle of 300 x 100 units at (100, 200): cells 10 to 39 of rows 20 to 29.
ElementSpan FilledRectangle(ContentBufferSink& sink) {
    sink.SetFillColor(0xFF000000u);
    sink.MoveRelative(100, 200);
    sink.LineRelative(300, 0);
    sink.LineRelative(0, 100);
    sink.LineRelative(-300, 0);
    sink.ClosePath();
    // The sink belongs to the caller. Each test declares it before the finder, so it is destroyed
    // after the finder that was given its stream.
    return std::as_const(sink).SavedStream(false);
}

struct RasterizedFloat {
    // The clip box is in cells, not units: 100 cells at this scale cover 1000 units each way.
    RasterizedFloat() { rasterizer.clip_box(0, 0, 100, 100); }
    FloatRasterizer rasterizer;
    ScanlineRaster current;
    ScanlineRaster result;
};

TEST(FloatRasterization, FilledOutlineBlocksItsCells) {
    ContentBufferSink sink;
    BoundingPolyFinder finder(FilledRectangle(sink));
    RasterizedFloat raster;
    const IntBox reach =
        RasterizeFinderOutlines(finder, raster.rasterizer, 0, 0, kRasterScale, kRasterScale);
    // The reach is in unscaled units, as position and size: the third number is the width 300, not
    // the right edge 400.
    EXPECT_EQ((IntBox{100, 200, 300, 100}), reach);
    UniteRasterized(raster.rasterizer, raster.current, raster.result);
    EXPECT_EQ(SameRows(20, 29, {{10, 30}}), RowsOf(raster.result));
}

TEST(FloatRasterization, OffsetMovesTheOutlineAndItsReach) {
    ContentBufferSink sink;
    BoundingPolyFinder finder(FilledRectangle(sink));
    RasterizedFloat raster;
    const IntBox reach =
        RasterizeFinderOutlines(finder, raster.rasterizer, 55, 0, kRasterScale, kRasterScale);
    // Moved by 55, the outline runs from 155 to 455, which is 15.5 to 45.5 in cells. It touches
    // cells 15 to 45, hence 31 of them.
    EXPECT_EQ((IntBox{155, 200, 300, 100}), reach);
    UniteRasterized(raster.rasterizer, raster.current, raster.result);
    // A cell partly covered is blocked whole.
    EXPECT_EQ(SameRows(20, 29, {{15, 31}}), RowsOf(raster.result));
}

TEST(FloatRasterization, UnionFormsKeepTheRasterBuiltSoFar) {
    struct Case {
        int form;
        Rows rows;
    };
    Rows plain = SameRows(20, 29, {{10, 30}});
    // Index 5 is row 25, the one row the current raster already holds, with cells 50 to 54.
    plain[5].second.emplace_back(50, 5);
    // Widening by 2 to the left and 3 to the right turns cells 10 to 39 into 8 to 42. The span
    // already in the raster is not widened.
    Rows widened = SameRows(20, 29, {{8, 35}});
    widened[5].second = {{8, 35}, {50, 5}};
    Rows full = SameRows(20, 29, {{0, 100}});
    // Row 3 lies outside the outline, so it keeps its own span and is not filled.
    full.insert(full.begin(), {3, {{60, 2}}});
    const Case cases[] = {{0, plain}, {1, widened}, {2, full}};
    for (const Case& c : cases) {
        ContentBufferSink sink;
        BoundingPolyFinder finder(FilledRectangle(sink));
        RasterizedFloat raster;
        PositionList row;
        row.AddSpan(50, 5);
        row.Reset(25);
        raster.current.AddRow(row);
        if (c.form == 2) {
            raster.current.Clear();
            // Reset sets the row number but leaves the spans, so without this the span at 50 would
            // carry over into row 3.
            row.ClearSpans();
            row.AddSpan(60, 2);
            row.Reset(3);
            raster.current.AddRow(row);
        }
        RasterizeFinderOutlines(finder, raster.rasterizer, 0, 0, kRasterScale, kRasterScale);
        if (c.form == 0) {
            UniteRasterized(raster.rasterizer, raster.current, raster.result);
        } else if (c.form == 1) {
            UniteRasterizedWidened(raster.rasterizer, raster.current, raster.result, 2, 3);
            // The widening must not linger in the result's work list once the union is done.
            EXPECT_EQ(0, raster.result.WorkList(0).LeftWidening());
        } else {
            UniteRasterizedFullRows(raster.rasterizer, raster.current, raster.result, 100);
        }
        EXPECT_EQ(c.rows, RowsOf(raster.result)) << c.form;
    }
}

TEST(FloatRasterization, StrokeBlocksItsBandOnly) {
    // A square outline of 300 units at (100, 400), stroked 20 units wide: cells 9 to 10 and 39
    // to 40 beside it, its inside free.
    ContentBufferSink sink;
    sink.SetStrokeColor(0xFF000000u);
    sink.SetLineWidth(20);
    sink.MoveRelative(100, 400);
    sink.LineRelative(300, 0);
    sink.LineRelative(0, 300);
    sink.LineRelative(-300, 0);
    sink.ClosePath();
    BoundingPolyFinder finder(std::as_const(sink).SavedStream(false));
    RasterizedFloat raster;
    RasterizeFinderOutlines(finder, raster.rasterizer, 0, 0, kRasterScale, kRasterScale);
    UniteRasterized(raster.rasterizer, raster.current, raster.result);
    const Rows rows = RowsOf(raster.result);
    // The stroke reaches 10 units to either side of the path, from 390 to 710 vertically, which is
    // rows 39 to 70. A wrong count ends the test here, before front and back are read.
    ASSERT_EQ(32u, rows.size());
    EXPECT_EQ((std::pair<int, Spans>{39, {{9, 32}}}), rows.front());
    EXPECT_EQ((std::pair<int, Spans>{70, {{9, 32}}}), rows.back());
    // The first two and last two rows belong to the horizontal bands. Rows 41 to 68 cross only the
    // two sides.
    for (std::size_t i = 2; i + 2 < rows.size(); ++i) {
        EXPECT_EQ((Spans{{9, 2}, {39, 2}}), rows[i].second) << rows[i].first;
    }
}

TEST(FloatRasterization, NothingDrawnReachesOnlyTheOffset) {
    ContentBufferSink sink;
    sink.MoveRelative(100, 200);
    sink.LineRelative(300, 0);
    BoundingPolyFinder finder(std::as_const(sink).SavedStream(false));
    RasterizedFloat raster;
    // The path has neither colour, yet its points still count towards the reach, with no height.
    EXPECT_EQ((IntBox{100, 200, 300, 0}),
              RasterizeFinderOutlines(finder, raster.rasterizer, 0, 0, kRasterScale, kRasterScale));
    BoundingPolyFinder empty{ElementSpan()};
    EXPECT_EQ((IntBox{7, 9, 0, 0}),
              RasterizeFinderOutlines(empty, raster.rasterizer, 7, 9, kRasterScale, kRasterScale));
    UniteRasterized(raster.rasterizer, raster.current, raster.result);
    EXPECT_FALSE(raster.result.HasRows());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
