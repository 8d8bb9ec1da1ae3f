/*
 * Copies bytes out of or into a span held as a current and an end pointer, with a count kept
 * beside them. Neither class owns its span, so the memory must outlive the cursor's use of it.
 */
#include "Filters/BufferCursors.h"

#include "Common/MemCopy.h"

namespace qel {
namespace Filters {

void BufferReader::Init(const std::uint8_t* const* span_start, std::size_t length) {
    m_count = 0;
    m_current = *span_start;
    m_end = m_current + length;
}

std::size_t BufferReader::Read(void* destination, std::size_t n) {
    const std::size_t remaining = static_cast<std::size_t>(m_end - m_current);
    const std::size_t taken = n < remaining ? n : remaining;
    mem_copy(destination, m_current, taken);
    m_current += taken;
    m_count += taken;
    return taken;
}

std::size_t BufferReader::Skip(std::size_t n) {
    const std::size_t remaining = static_cast<std::size_t>(m_end - m_current);
    const std::size_t skipped = n < remaining ? n : remaining;
    m_current += skipped;
    return skipped;
}

void BufferWriter::Init(std::uint8_t* span_start, std::size_t capacity, std::size_t written) {
    if (written > capacity) {
        written = capacity;
    }
    m_count = written;
    m_current = span_start + written;
    m_end = span_start + capacity;
}

bool BufferWriter::Write(const void* bytes, std::size_t length) {
    // With 6 bytes left, 5 fit and 6 are refused. A cleared writer has no room, so even an empty
    // write returns false.
    if (length >= static_cast<std::size_t>(m_end - m_current)) {
        return false;
    }
    mem_copy(m_current, bytes, length);
    m_current += length;
    m_count += length;
    return true;
}

}  // namespace Filters
}  // namespace qel
