/*
 * Keeps the buffer and window bookkeeping that derived filters build on. Callers take the window
 * from Begin and Size and move past bytes with Consume; once the window is used up, the next Begin
 * or Size runs the derived Process to refill or drain the buffer. ResetBuffer and SetBuffer move
 * the window without calling Process.
 */
#include "Filters/BufFilter.h"

#include <utility>

namespace qel {
namespace Filters {

BufFilter::BufFilter(std::unique_ptr<Filter> attached, std::uint32_t buffer_size, bool is_input)
    : BufFilter(std::move(attached), buffer_size, is_input, nullptr) {}

BufFilter::BufFilter(std::unique_ptr<Filter> attached, std::uint32_t buffer_size, bool is_input,
                     std::uint8_t* caller_buffer)
    : Filter(std::move(attached)), m_is_input(is_input) {
    // A failed allocation raises here; the Filter part is already built and deletes the attached
    // filter as the exception leaves.
    if (caller_buffer != nullptr) {
        mp_buf_begin = caller_buffer;
    } else {
        AllocateOwnedBuffer(buffer_size);
    }
    m_buf_size = buffer_size;
    mp_buf_end = mp_buf_begin + buffer_size;
    // Needs both buffer pointers set. A derived override does not run here, since that part is not
    // built yet.
    BufFilter::ResetBuffer();
}

BufFilter::BufFilter(bool is_input) : m_is_input(is_input) {}

std::uint8_t* BufFilter::Begin() {
    if (m_window_size == 0) {
        m_window_size = Process();
        // Moved only after Process, because an output filter finds the end of the written bytes at
        // the old window start.
        mp_window = mp_buf_begin;
    }
    return mp_window;
}

std::uint32_t BufFilter::Size() {
    if (m_window_size == 0) {
        m_window_size = Process();
        mp_window = mp_buf_begin;
    }
    return m_window_size;
}

std::uint64_t BufFilter::Consume(std::uint64_t n) {
    m_count += n;
    // n must not exceed the window size, or the unsigned subtraction wraps.
    m_window_size -= static_cast<std::uint32_t>(n);
    mp_window += n;
    return n;
}

std::uint64_t BufFilter::SetCount(std::uint64_t n) {
    const std::uint64_t previous = m_count;
    m_count = n;
    return previous;
}

void BufFilter::ResetBuffer() {
    m_count = 0;
    if (m_is_input) {
        mp_window = mp_buf_end;
        m_window_size = 0;
    } else {
        mp_window = mp_buf_begin;
        m_window_size = static_cast<std::uint32_t>(mp_buf_end - mp_buf_begin);
    }
}

std::uint32_t BufFilter::SetBuffer(std::uint8_t* memory, std::uint32_t length,
                                   std::uint32_t window_size) {
    // Measured before the old buffer is freed. A window 100 bytes in, with a new length of 64,
    // gets offset 64 and size 0.
    std::uint32_t offset = static_cast<std::uint32_t>(mp_window - mp_buf_begin);
    if (offset > length) {
        offset = length;
    }
    FreeOwnedBuffer();
    mp_buf_begin = memory;
    mp_buf_end = memory + length;
    m_buf_size = length;
    mp_window = memory + offset;
    // A window reaching past the new buffer would let readers and writers leave it.
    m_window_size = window_size < length - offset ? window_size : length - offset;
    return m_window_size;
}

void BufFilter::AllocateOwnedBuffer(std::uint32_t buffer_size) {
    m_owned_buffer.Allocate(buffer_size);
    mp_buf_begin = m_owned_buffer.GetData();
}

}  // namespace Filters
}  // namespace qel
