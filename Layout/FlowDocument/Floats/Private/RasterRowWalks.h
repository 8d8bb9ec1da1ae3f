// The row walks shared by the raster set operations and the float rasterizing: copying a row
// into a raster, the union of two rows, and the row-by-row union of two shapes. A row is any
// scanline with begin(), num_spans() and y(), whose spans hold x and a length of either sign;
// a shape is a raster or AGG's rasterizer (rewind_scanlines(), min_x() to max_y(),
// sweep_scanline()).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "Layout/FlowDocument/Floats/Private/PositionList.h"
#include "Layout/FlowDocument/Floats/Private/ScanlineRaster.h"

namespace qel {
namespace Layout {

// A stored row of a raster read as a scanline.
class PooledRow {
public:
    using const_iterator = const RasterSpan*;

    PooledRow(const ScanlineRaster& raster, const RasterRow& row)
        : m_spans(raster.Spans() + row.first_span), m_count(row.span_count), m_row(row.row) {}

    int y() const { return m_row; }
    unsigned num_spans() const { return m_count; }
    const_iterator begin() const { return m_spans; }

private:
    const RasterSpan* m_spans;
    std::uint32_t m_count;
    std::int32_t m_row;
};

template <class tSpan>
std::int64_t SpanEnd(const tSpan& span) {
    return std::int64_t{span.x} + std::llabs(std::int64_t{span.len}) - 1;
}

// Appends the positions start to end to the list (as many as a 32-bit length holds).
inline void AddRun(PositionList& list, std::int64_t start, std::int64_t end) {
    const std::int64_t length = end - start + 1;
    list.AddSpan(static_cast<std::int32_t>(start),
                 static_cast<std::int32_t>(length < 2147483647 ? length : 2147483647));
}

// The target becomes a copy of the row's spans finished at the row's coordinate and is stored
// in the raster as a new row.
template <class tRow>
void CopyRowInto(const tRow& row, PositionList& target, ScanlineRaster& raster) {
    target.ClearSpans();
    auto span = row.begin();
    for (unsigned i = 0; i < row.num_spans(); ++i, ++span) {
        AddRun(target, span->x, SpanEnd(*span));
    }
    target.Reset(row.y());
    raster.AddRow(target);
}

// The output holds the union of the positions of both rows, touching runs joined. Its row
// coordinate is left to the caller.
template <class tRowA, class tRowB>
void UniteSpans(const tRowA& a, const tRowB& b, PositionList& output) {
    output.ClearSpans();
    auto span_a = a.begin();
    auto span_b = b.begin();
    unsigned left_a = a.num_spans();
    unsigned left_b = b.num_spans();
    bool open = false;
    std::int64_t run_start = 0;
    std::int64_t run_end = 0;
    while (left_a > 0 || left_b > 0) {
        std::int64_t start;
        std::int64_t end;
        if (left_b == 0 || (left_a > 0 && span_a->x <= span_b->x)) {
            start = span_a->x;
            end = SpanEnd(*span_a);
            ++span_a;
            --left_a;
        } else {
            start = span_b->x;
            end = SpanEnd(*span_b);
            ++span_b;
            --left_b;
        }
        if (open && start <= run_end + 1) {
            run_end = end > run_end ? end : run_end;
            continue;
        }
        if (open) {
            AddRun(output, run_start, run_end);
        }
        open = true;
        run_start = start;
        run_end = end;
    }
    if (open) {
        AddRun(output, run_start, run_end);
    }
}

// The output raster receives the row-by-row union of shapes a and b: rows only one of them has
// are copied, rows of the same coordinate united. Both shapes without rows empty the output;
// otherwise it is emptied, then written. Shape a sweeps into row_a (prepared with reset over
// its column range, which a FullRowScanline ignores), b into row_b, and united rows are built in
// row_o.
template <class tShapeA, class tShapeB, class tRowA>
void UniteShapes(tShapeA& a, const tShapeB& b, tRowA& row_a, PositionList& row_b,
                 PositionList& row_o, ScanlineRaster& output) {
    bool has_a = a.rewind_scanlines();
    bool has_b = b.rewind_scanlines();
    if (!has_a && !has_b) {
        output.Clear();
        return;
    }
    std::int32_t min_x = has_a ? a.min_x() : b.min_x();
    std::int32_t max_x = has_a ? a.max_x() : b.max_x();
    std::int32_t min_y = has_a ? a.min_y() : b.min_y();
    std::int32_t max_y = has_a ? a.max_y() : b.max_y();
    if (has_a && has_b) {
        min_x = b.min_x() < min_x ? b.min_x() : min_x;
        max_x = b.max_x() > max_x ? b.max_x() : max_x;
        min_y = b.min_y() < min_y ? b.min_y() : min_y;
        max_y = b.max_y() > max_y ? b.max_y() : max_y;
    }
    if (max_x < min_x || max_y < min_y) {
        return;
    }
    output.Clear();
    ScanlineRaster::ReserveRow(row_o, min_x, max_x);
    if (has_a) {
        row_a.reset(a.min_x(), a.max_x());
        has_a = a.sweep_scanline(row_a);
    }
    if (has_b) {
        ScanlineRaster::ReserveRow(row_b, b.min_x(), b.max_x());
        has_b = b.sweep_scanline(row_b);
    }
    while (has_a || has_b) {
        if (has_a && has_b && row_a.y() == row_b.y()) {
            UniteSpans(row_a, row_b, row_o);
            if (row_o.HasSpans()) {
                row_o.Reset(row_a.y());
                output.AddRow(row_o);
            }
            has_a = a.sweep_scanline(row_a);
            has_b = b.sweep_scanline(row_b);
        } else if (has_a && (!has_b || row_a.y() < row_b.y())) {
            CopyRowInto(row_a, row_o, output);
            has_a = a.sweep_scanline(row_a);
        } else {
            CopyRowInto(row_b, row_o, output);
            has_b = b.sweep_scanline(row_b);
        }
    }
}

}  // namespace Layout
}  // namespace qel
