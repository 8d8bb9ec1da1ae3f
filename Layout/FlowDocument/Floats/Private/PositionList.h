// One row of covered positions under construction: ascending horizontal spans that merge when
// they touch, widened on both sides when the row is finished, and the set operations on rows.
// It is also the binary scanline that Anti-Grain Geometry's rasterizer sweeps into (the
// lower-case members).
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"

namespace qel {
namespace Layout {

class ScanlineRaster;
struct RasterRow;

// A span of positions x to x + |len| - 1. A position list stores the length negated (0 or
// negative, 0 marking its sentinel); a raster's span pool stores it positive.
struct RasterSpan {
    std::int32_t x = 0;
    std::int32_t len = 0;
};

inline bool operator==(const RasterSpan& a, const RasterSpan& b) {
    return a.x == b.x && a.len == b.len;
}

class PositionList {
public:
    using const_iterator = const RasterSpan*;

    // The last covered position after ClearSpans: no position can continue it.
    static constexpr std::int32_t kNoLastPosition = -2147483647;

    PositionList();

    // Forgets the spans: no last position, coverage 255, row cursor 0. The reserved items stay.
    void ClearSpans();
    // Appends the positions x to x + len - 1 (len > 0). A span starting right after the last
    // covered position extends the current span, unless the list has no span.
    void AddSpan(std::int32_t x, std::int32_t len);
    // Finishes the row: sets its coordinate and widens every span by the widening, a span
    // never starting before the end of the one before it.
    void Reset(std::int32_t row);
    void SetWidening(std::int32_t left, std::int32_t right);

    // Makes this list a copy of the source's spans finished at the source's row (with this
    // list's widening) and appends it to the raster as a new row. The source holds a span.
    void MoveFrom(const PositionList& source, ScanlineRaster& raster);

    // The output receives the union of the positions of the accumulated list and of a raster
    // row, in ascending spans (adjacent spans may stay apart).
    static void UniteRow(const ScanlineRaster& raster, const RasterRow& row,
                         const PositionList& accumulated, PositionList& output);
    // The output receives the positions of the query that the occupied list does not cover.
    static void Subtract(const PositionList& query, const PositionList& occupied,
                         PositionList& output);

    bool HasSpans() const { return m_current != 0; }
    std::uint32_t SpanCount() const { return m_current; }
    // The real spans, lengths negated; valid until the list changes.
    const RasterSpan* Spans() const { return m_items.GetData() + 1; }
    std::int32_t Row() const { return m_row; }
    std::int32_t LastPosition() const { return m_last; }
    std::uint32_t RowCursor() const { return m_row_cursor; }
    std::uint8_t Coverage() const { return m_coverage; }
    // Items reserved, the sentinel included.
    std::uint32_t ItemCapacity() const { return m_items.GetCount(); }
    std::int32_t RangeFirst() const { return m_range_first; }
    std::int32_t RangeLast() const { return m_range_last; }
    std::int32_t LeftWidening() const { return m_left_widening; }
    std::int32_t RightWidening() const { return m_right_widening; }

    // AGG's scanline interface, which the row walks also use: reset is
    // ScanlineRaster::ReserveRow, reset_spans ClearSpans, add_cell and add_span AddSpan (any
    // cover counts as covered), finalize Reset.
    void reset(int min_x, int max_x);
    void reset_spans() { ClearSpans(); }
    void add_cell(int x, unsigned) { AddSpan(x, 1); }
    void add_span(int x, unsigned len, unsigned) { AddSpan(x, static_cast<std::int32_t>(len)); }
    void finalize(int y) { Reset(y); }
    int y() const { return m_row; }
    unsigned num_spans() const { return m_current; }
    const_iterator begin() const { return Spans(); }

private:
    friend class ScanlineRaster;

    // Room for at least count items, the sentinel included.
    void EnsureItems(std::uint32_t count);

    std::int32_t m_last = kNoLastPosition;
    std::int32_t m_row = 0;
    std::uint32_t m_row_cursor = 0;
    // Item 0 is the sentinel; the count of the vector is the item capacity.
    FlexVector<RasterSpan> m_items;
    // Index of the last item written; 0 (the sentinel) when the list is empty.
    std::uint32_t m_current = 0;
    std::uint8_t m_coverage = 255;
    std::int32_t m_left_widening = 0;
    std::int32_t m_right_widening = 0;
    std::int32_t m_range_first = kNoLastPosition;
    std::int32_t m_range_last = 2147483647;
};

}  // namespace Layout
}  // namespace qel
