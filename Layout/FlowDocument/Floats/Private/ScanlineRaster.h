// Many rows of covered positions stored compactly: one pool of spans shared by all rows, the
// row records, the bounding range, and the row walks and unions over them.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/Floats/Private/PositionList.h"

namespace qel {
namespace Layout {

// A stored row: its coordinate and its spans, span_count of them from first_span in the pool.
struct RasterRow {
    std::int32_t row = 0;
    std::uint32_t span_count = 0;
    std::uint32_t first_span = 0;
};

// A row of at most two spans (positive lengths) given in place, count 1 or 2.
struct SmallSpanRecord {
    std::int32_t row = 0;
    RasterSpan spans[2];
    std::uint8_t count = 1;
};

class ScanlineRaster {
public:
    // The bounding range of a raster without rows.
    static constexpr std::int32_t kEmptyLow = 2147483647;
    static constexpr std::int32_t kEmptyHigh = -2147483647;

    ScanlineRaster() = default;
    ScanlineRaster(const ScanlineRaster&) = delete;
    ScanlineRaster& operator=(const ScanlineRaster&) = delete;

    // No rows, no spans, the empty bounding range.
    void Clear();

    // Stores the list's spans as a row: appended when row_index is -1 (or past the rows), else
    // over the record at row_index. Returns the record, or none when the list has no span. A span
    // equal to the last one of the pool is shared, not stored again. Raises
    // StorageCapacityException when the pool or the rows would outgrow one block.
    const RasterRow* AddRow(const PositionList& list, std::int32_t row_index = -1);
    // Stores a row given by a small span record, built in the list as by AddRow.
    const RasterRow* AddRowFromSpans(const SmallSpanRecord& record, PositionList& list);
    // Loads the row at the list's row cursor into the list (finished at the row's coordinate)
    // and advances the cursor; false, the list untouched, when no row is left.
    bool ResetRowCursor(PositionList& list) const;

    // Prepares a list for a row from first to last (columns): room for its spans (at most
    // 65536 items set aside; more grow as they come), no span, row cursor 0, range (first,
    // last).
    static void ReserveRow(PositionList& list, std::int32_t first, std::int32_t last);
    // The output receives the row-by-row union of a and b, walked with list_a and list_b and
    // built in list_o. When neither raster has rows the output is emptied.
    static void Unite(const ScanlineRaster& a, const ScanlineRaster& b, PositionList& list_a,
                      PositionList& list_b, PositionList& list_o, ScanlineRaster& output);

    bool HasRows() const { return !m_rows.IsEmpty(); }
    std::uint32_t RowCount() const { return m_rows.GetCount(); }
    const RasterRow* Rows() const { return m_rows.GetData(); }
    std::uint32_t SpanCount() const { return m_spans.GetCount(); }
    // The pool of stored spans, lengths positive.
    const RasterSpan* Spans() const { return m_spans.GetData(); }
    std::int32_t MinStart() const { return m_min_start; }
    std::int32_t MinRow() const { return m_min_row; }
    std::int32_t MaxEnd() const { return m_max_end; }
    std::int32_t MaxRow() const { return m_max_row; }

    // The three working lists of row walks and unions that write this raster (index 0 to 2).
    PositionList& WorkList(std::uint32_t index) { return m_work_lists[index]; }

    // The shape interface of the row walks, named as AGG's rasterizer names its own:
    // rewind_scanlines answers HasRows, sweep_scanline is ResetRowCursor.
    bool rewind_scanlines() const { return HasRows(); }
    bool sweep_scanline(PositionList& list) const { return ResetRowCursor(list); }
    int min_x() const { return m_min_start; }
    int min_y() const { return m_min_row; }
    int max_x() const { return m_max_end; }
    int max_y() const { return m_max_row; }

private:
    FlexVector<RasterSpan> m_spans;
    FlexVector<RasterRow> m_rows;
    std::int32_t m_min_start = kEmptyLow;
    std::int32_t m_min_row = kEmptyLow;
    std::int32_t m_max_end = kEmptyHigh;
    std::int32_t m_max_row = kEmptyHigh;
    PositionList m_work_lists[3];
};

}  // namespace Layout
}  // namespace qel
