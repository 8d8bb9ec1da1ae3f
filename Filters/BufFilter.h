// The base of almost every filter: the window protocol over one contiguous buffer, which the
// filter allocates itself or borrows from its caller.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/AlignedBuffer.h"
#include "Filters/Filter.h"

namespace qel {
namespace Filters {

// Invariant: buffer begin <= window <= window + window size <= buffer end. A window size of 0
// means there is no window yet: the next Begin() or Size() calls Process(), whose result becomes
// the window size with the window at the buffer begin. A derived Process() fills (input) or
// drains (output) the buffer; an input filter starts with an empty window at the buffer end, an
// output filter with the whole buffer as its window.
class BufFilter : public Filter {
public:
    // A buffer of buffer_size bytes owned by the filter. The attached filter is deleted when the
    // allocation fails.
    BufFilter(std::unique_ptr<Filter> attached, std::uint32_t buffer_size, bool is_input = true);
    // The caller's memory of buffer_size bytes as the buffer (not owned); an own buffer when
    // caller_buffer is null.
    BufFilter(std::unique_ptr<Filter> attached, std::uint32_t buffer_size, bool is_input,
              std::uint8_t* caller_buffer);
    // No buffer at all (a derived filter provides one).
    explicit BufFilter(bool is_input);

    std::uint8_t* Begin() override;
    std::uint32_t Size() override;
    std::uint64_t Consume(std::uint64_t n) override;
    std::uint64_t Count() override { return m_count; }
    std::uint64_t SetCount(std::uint64_t n) override;
    bool IsInputFilter() const override { return m_is_input; }

    // Count 0 and the window of a new filter: empty at the buffer end (input) or the whole
    // buffer (output). Bytes not yet passed on are dropped; the attached filter is untouched.
    virtual void ResetBuffer();

    // Makes the caller's memory of `length` bytes the buffer (not owned; an own buffer is freed).
    // The window keeps its distance from the buffer begin, cut to the new length; its size
    // becomes window_size, cut to the bytes after it. Returns the window size.
    std::uint32_t SetBuffer(std::uint8_t* memory, std::uint32_t length, std::uint32_t window_size);

protected:
    // Frees a buffer the filter allocated itself; the buffer pointers are left to the caller.
    void FreeOwnedBuffer() { m_owned_buffer.Free(); }

    bool m_is_input;
    std::uint8_t* mp_buf_begin = nullptr;
    std::uint8_t* mp_buf_end = nullptr;
    std::uint32_t m_buf_size = 0;
    std::uint8_t* mp_window = nullptr;
    std::uint32_t m_window_size = 0;
    std::uint64_t m_count = 0;

private:
    void AllocateOwnedBuffer(std::uint32_t buffer_size);

    AlignedBuffer<16> m_owned_buffer;
};

}  // namespace Filters
}  // namespace qel
