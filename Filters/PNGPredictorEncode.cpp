/*
 * Collects plain rows in the buffer and sends each whole one to the sink as a type byte followed
 * by its filtered bytes. Producers write into the window given by Begin() and Size(); Process()
 * takes the whole rows out and opens a new window behind the remainder. As the buffer holds at
 * least one row, that window is not empty.
 */
#include "Filters/PNGPredictorEncode.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace qel {
namespace Filters {

PNGPredictorEncode::PNGPredictorEncode(std::unique_ptr<Filter> sink, std::int32_t columns,
                                       std::uint8_t type, std::int32_t colors,
                                       std::int32_t bits_per_component, std::uint32_t buffer_size)
    : BufFilter(
          std::move(sink),
          // A buffer shorter than a row could never pass a row on.
          std::max(buffer_size, PredictorRow(columns, colors, bits_per_component,
                                             "Filters/PNGPredictorEncode", "PNGPredictorEncode")
                                    .row_bytes),
          false),
      m_row(columns, colors, bits_per_component, "Filters/PNGPredictorEncode",
            "PNGPredictorEncode"),
      m_writer(GetAttachedFilter()),
      m_type(type) {
    m_rows.Allocate(2 * m_row.row_bytes);
    std::memset(m_rows.GetData(), 0, 2 * static_cast<std::size_t>(m_row.row_bytes));
    mp_prior = m_rows.GetData();
    mp_current = mp_prior + m_row.row_bytes;
}

std::uint8_t* PNGPredictorEncode::Begin() {
    // Process() moves mp_window, so a full buffer has to be emptied before the pointer is
    // returned, not after.
    if (m_window_size == 0) {
        m_window_size = Process();
    }
    return mp_window;
}

std::uint32_t PNGPredictorEncode::Size() {
    if (m_window_size == 0) {
        m_window_size = Process();
    }
    return m_window_size;
}

void PNGPredictorEncode::AttachFilter(std::unique_ptr<Filter> filter) {
    BufFilter::AttachFilter(std::move(filter));
    m_writer.AttachFilter(GetAttachedFilter());
}

void PNGPredictorEncode::Flush() {
    m_window_size = Process();
    m_writer.Flush();
}

std::uint32_t PNGPredictorEncode::Process() {
    const std::uint32_t row_bytes = m_row.row_bytes;
    std::uint8_t* row = mp_buf_begin;
    // With rows of 4 bytes and 10 bytes written, two rows go out and 2 bytes move to the front; a
    // buffer of 16 then has 14 free.
    while (static_cast<std::uint32_t>(mp_window - row) >= row_bytes) {
        std::swap(mp_prior, mp_current);
        std::memcpy(mp_current, row, row_bytes);
        // The row's place in the buffer takes the filtered bytes; the copy keeps the plain ones
        // for the next row's prediction.
        FilterPNGRow(m_type, row, mp_current, mp_prior, row_bytes, m_row.pixel_bytes);
        m_writer.WriteUChar(m_type);
        m_writer.WriteBuffer(row, row_bytes);
        row += row_bytes;
    }
    const std::size_t partial = static_cast<std::size_t>(mp_window - row);
    // When no whole row was there, source and destination are the same bytes, which memcpy does
    // not allow.
    std::memmove(mp_buf_begin, row, partial);
    mp_window = mp_buf_begin + partial;
    return static_cast<std::uint32_t>(mp_buf_end - mp_window);
}

}  // namespace Filters
}  // namespace qel
