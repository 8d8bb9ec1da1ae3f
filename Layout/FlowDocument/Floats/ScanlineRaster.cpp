// Storing rows of spans in a shared pool, and walking them back row by row.
#include "Layout/FlowDocument/Floats/Private/ScanlineRaster.h"

#include <algorithm>

namespace qel {
namespace Layout {

namespace {

// The most items ReserveRow sets aside for one row (half a megabyte).
constexpr std::int64_t kMaxReservedItems = 0x10000;

}  // namespace

void ScanlineRaster::Clear() {
    m_spans.Resize(0);
    m_rows.Resize(0);
    m_min_start = kEmptyLow;
    m_min_row = kEmptyLow;
    m_max_end = kEmptyHigh;
    m_max_row = kEmptyHigh;
}

const RasterRow* ScanlineRaster::AddRow(const PositionList& list, std::int32_t row_index) {
    if (!list.HasSpans()) {
        return nullptr;
    }
    // A first span equal to the pool's last one (the previous row's) is shared; the row's
    // spans stay contiguous in the pool.
    const RasterSpan* spans = list.Spans();
    const RasterSpan first{spans[0].x, -spans[0].len};
    const bool share = !m_spans.IsEmpty() && m_spans[m_spans.GetCount() - 1] == first;
    const std::uint32_t first_span = share ? m_spans.GetCount() - 1 : m_spans.GetCount();
    for (std::uint32_t i = share ? 1 : 0; i < list.SpanCount(); ++i) {
        m_spans.PushBack(RasterSpan{spans[i].x, -spans[i].len});
    }
    const bool append = row_index < 0 || static_cast<std::uint32_t>(row_index) >= RowCount();
    const RasterRow record{list.Row(), list.SpanCount(), first_span};
    RasterRow& row = append ? m_rows.PushBack(record) : (m_rows[row_index] = record);
    m_min_row = std::min(m_min_row, list.Row());
    m_max_row = std::max(m_max_row, list.Row());
    for (std::uint32_t i = 0; i < list.SpanCount(); ++i) {
        m_min_start = std::min(m_min_start, spans[i].x);
        const std::int64_t end = std::int64_t{spans[i].x} - spans[i].len - 1;
        m_max_end = std::max(m_max_end, static_cast<std::int32_t>(end));
    }
    return &row;
}

const RasterRow* ScanlineRaster::AddRowFromSpans(const SmallSpanRecord& record,
                                                 PositionList& list) {
    list.ClearSpans();
    const std::uint32_t count = std::min<std::uint32_t>(record.count, 2);
    for (std::uint32_t i = 0; i < count; ++i) {
        list.AddSpan(record.spans[i].x, record.spans[i].len);
    }
    list.Reset(record.row);
    return AddRow(list);
}

bool ScanlineRaster::ResetRowCursor(PositionList& list) const {
    const std::uint32_t cursor = list.RowCursor();
    if (cursor >= RowCount()) {
        return false;
    }
    const RasterRow& row = m_rows[cursor];
    list.ClearSpans();
    for (std::uint32_t i = 0; i < row.span_count; ++i) {
        const RasterSpan& span = m_spans[row.first_span + i];
        list.AddSpan(span.x, span.len);
    }
    list.Reset(row.row);
    list.m_row_cursor = cursor + 1;
    return true;
}

void ScanlineRaster::ReserveRow(PositionList& list, std::int32_t first, std::int32_t last) {
    const std::int64_t width = std::int64_t{last} - first + 3;
    if (std::int64_t{list.ItemCapacity()} < width) {
        // A range made wide by outside values (a float's margins widen its rows) reserves no
        // more than kMaxReservedItems; the list grows past them as spans come.
        list.m_items.Resize(
            static_cast<std::uint32_t>(std::min<std::int64_t>(width / 2 + 1, kMaxReservedItems)));
    }
    list.m_last = static_cast<std::int32_t>(std::max<std::int64_t>(
        std::int64_t{first} - 2, std::int64_t{PositionList::kNoLastPosition}));
    list.m_current = 0;
    list.m_items[0].len = 0;
    list.m_row_cursor = 0;
    list.m_range_first = first;
    list.m_range_last = last;
}

}  // namespace Layout
}  // namespace qel
