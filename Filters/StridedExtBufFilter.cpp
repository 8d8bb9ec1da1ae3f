/*
 * Presents rows in memory as successive windows without copying them: the position is a row index
 * and an offset in that row. Consume() moves only the offset, and Size() steps on through
 * Process() once the row is used up. A row index equal to the row count marks the end.
 */
#include "Filters/StridedExtBufFilter.h"

#include <cstddef>
#include <utility>

namespace qel {
namespace Filters {

StridedExtBufFilter::StridedExtBufFilter(const std::uint8_t* rows, std::uint32_t stride,
                                         std::uint32_t row_length, std::uint32_t row_count)
    : m_rows(const_cast<std::uint8_t*>(rows)),  // input filters never write into their window
      m_stride(stride),
      m_row_length(row_length),
      m_current_row(0),
      m_row_count(row_count) {}

StridedExtBufFilter::StridedExtBufFilter(std::unique_ptr<Filter> attached)
    : Filter(std::move(attached)) {}

std::uint8_t* StridedExtBufFilter::Begin() {
    if (m_rows == nullptr || m_current_row < 0 ||
        static_cast<std::uint32_t>(m_current_row) >= m_row_count) {
        // No row to show: there is no window, and no address past the rows is formed.
        return m_rows;
    }
    // With a stride of 16, row 2 and offset 3 lie 35 bytes from the start.
    return m_rows + static_cast<std::size_t>(m_stride) * static_cast<std::uint32_t>(m_current_row) +
           m_offset_in_row;
}

std::uint32_t StridedExtBufFilter::Size() {
    // At the end the offset is 0 again, so without this test the next one would offer a row past
    // the last.
    if (m_current_row >= 0 && static_cast<std::uint32_t>(m_current_row) == m_row_count) {
        return 0;
    }
    if (m_rows != nullptr && m_offset_in_row < m_row_length) {
        return m_row_length - m_offset_in_row;
    }
    return Process();
}

std::uint64_t StridedExtBufFilter::Consume(std::uint64_t n) {
    m_offset_in_row += static_cast<std::uint32_t>(n);
    return n;
}

std::uint64_t StridedExtBufFilter::Count() {
    // In rows of 10 bytes, row 2 and offset 3 count as 23; SetCount(5) then makes the adjustment
    // -18.
    std::int64_t count = m_count_adjustment + m_offset_in_row;
    if (m_current_row >= 0) {
        count += static_cast<std::int64_t>(m_current_row) * m_row_length;
    }
    return static_cast<std::uint64_t>(count);
}

std::uint64_t StridedExtBufFilter::SetCount(std::uint64_t n) {
    const std::uint64_t previous = Count();
    m_count_adjustment +=
        static_cast<std::int64_t>(VerifyMemSized(n)) - static_cast<std::int64_t>(previous);
    return previous;
}

std::uint32_t StridedExtBufFilter::Process() {
    m_offset_in_row = 0;
    ++m_current_row;
    if (static_cast<std::uint32_t>(m_current_row) < m_row_count) {
        return m_row_length;
    }
    // Held at the row count, so repeated calls stay at the end and Count() stops growing.
    m_current_row = static_cast<std::int32_t>(m_row_count);
    return 0;
}

void StridedExtBufFilter::ResetBuffer() {
    m_offset_in_row = 0;
    m_current_row = 0;
}

}  // namespace Filters
}  // namespace qel
