/*
 * Keeps a byte stream in one counted memory block and serves it through a window starting at
 * mp_window. Begin() and Size() go to Process() when the window is empty, which grows the block
 * for a writer; Consume() then moves the write offset and data size forward. Growth and resizing
 * go through Reallocate(), which switches to a new block, so pointers from an earlier Begin() must
 * be fetched again. SetAsInputFilter() turns the written data into the input.
 */
#include "Filters/MemoryFilter.h"

#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Common/MemCopy.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/SeekBase.h"

namespace qel {
namespace Filters {

namespace {

constexpr std::uint32_t kMinCapacity = 64;
// Room made after the write position when a write follows a seek past the end.
constexpr std::uint32_t kRoomAfterSeek = 1024;

// A counted buffer of `size` bytes, not initialised.
RefCountedPtr<RefCountedBuffer> AllocateShared(std::uint64_t size) {
    RefCountedPtr<RefCountedBuffer> buffer;
    // The size is checked while still 64 bits wide, since narrowing first would turn 2^32 + 16
    // into a request for 16 bytes.
    if (size <= kMaxBlockBytes) {
        buffer = RefCountedBuffer::Create(static_cast<std::uint32_t>(size));
    }
    if (!buffer) {
        AlignedBufferDetail::ThrowAllocationFailure(size);
    }
    return buffer;
}

[[noreturn]] void ThrowSeekFailed(const char* condition) {
    throw Common::FormatException(condition, 34, "Filters/MemoryFilter", "Seek",
                                  "File seek failed");
}

// The base of a seek from `origin`; an origin of none of the three raises.
std::int64_t SeekBaseOrThrow(Filter::SeekOrigin origin, std::int64_t current, std::int64_t end) {
    const std::optional<std::int64_t> base = SeekBase(origin, current, end);
    if (!base) {
        ThrowSeekFailed("mp_buf_begin<=new_pos");
    }
    return *base;
}

}  // namespace

MemoryFilter::MemoryFilter(std::uint32_t capacity, bool is_input) : BufFilter(is_input) {
    m_buf_size = capacity < kMinCapacity ? kMinCapacity : capacity;
    MemoryFilter::ResetBuffer();
}

MemoryFilter::MemoryFilter(const MemoryFilter& other)
    : BufFilter(other.m_is_input),
      m_shared(other.m_shared),
      m_read_limit(other.m_read_limit),
      m_write_offset(other.m_write_offset),
      m_data_size(other.m_data_size) {
    mp_buf_begin = other.mp_buf_begin;
    mp_buf_end = other.mp_buf_end;
    m_buf_size = other.m_buf_size;
    // mp_buf_begin already equals the start of the shared block, so this allocates nothing and
    // only rewinds. The write offset and data size copied above go back to 0, while the read limit
    // stays.
    MemoryFilter::ResetBuffer();
}

std::uint8_t* MemoryFilter::Begin() {
    if (m_window_size == 0) {
        m_window_size = Process();
    }
    return mp_window;
}

std::uint32_t MemoryFilter::Size() {
    if (m_window_size == 0) {
        m_window_size = Process();
    }
    return m_window_size;
}

std::uint64_t MemoryFilter::Consume(std::uint64_t n) {
    // With a 64-byte buffer sought to 100, mp_window stands at 64, and recomputing the offset from
    // it below would turn 100 into 64.
    if (n == 0) {
        // Nothing taken: in particular a write position past the end stays where it is.
        return 0;
    }
    BufFilter::Consume(n);
    if (!m_is_input) {
        m_write_offset = static_cast<std::uint64_t>(mp_window - mp_buf_begin);
        // Writing over earlier bytes leaves the size alone: with 50 bytes of data, 10 bytes
        // written at offset 20 end at 30 and the size stays 50.
        if (m_write_offset > m_data_size) {
            m_data_size = static_cast<std::uint32_t>(m_write_offset);
        }
    }
    return n;
}

std::uint64_t MemoryFilter::Count() {
    return m_is_input ? m_count : m_data_size;
}

void MemoryFilter::SetReadLimit(std::uint64_t limit) {
    m_read_limit = VerifyMemSized(limit);
    if (m_read_limit < static_cast<std::size_t>(mp_buf_end - mp_window)) {
        m_window_size = static_cast<std::uint32_t>(m_read_limit);
    }
}

void MemoryFilter::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t base;
    if (m_is_input) {
        // With length 100 and the window at 40, offsets from -40 to 60 pass for e_cur. Position
        // 100 itself is allowed and gives an empty window.
        const std::int64_t length = mp_buf_end - mp_buf_begin;
        base = SeekBaseOrThrow(origin, mp_window - mp_buf_begin, length);
        // Bounds are compared before adding, so that no offset can overflow the sum.
        if (offset > length - base) {
            ThrowSeekFailed("new_pos<=mp_buf_end");
        }
        if (offset < -base) {
            ThrowSeekFailed("mp_buf_begin<=new_pos");
        }
        mp_window = mp_buf_begin + (base + offset);
    } else {
        base = SeekBaseOrThrow(origin, static_cast<std::int64_t>(m_write_offset), m_data_size);
        if (offset < -base) {
            ThrowSeekFailed("mp_buf_begin<=new_pos");
        }
        if (offset > std::numeric_limits<std::int64_t>::max() - base) {
            ThrowSeekFailed("new_pos<=mp_buf_end");
        }
        // For a target past the buffer the offset keeps the real value while the window pointer
        // stops at the buffer end, so no pointer outside the block is formed. The window is then
        // empty, and the next Begin() or Size() grows the buffer through Process().
        m_write_offset = static_cast<std::uint64_t>(base + offset);
        mp_window = mp_buf_begin + static_cast<std::size_t>(
                                       m_write_offset < m_buf_size ? m_write_offset : m_buf_size);
    }
    m_window_size = WindowSizeAtPosition();
    m_count = 0;
}

std::int64_t MemoryFilter::Tell() {
    return m_is_input ? mp_window - mp_buf_begin : static_cast<std::int64_t>(m_write_offset);
}

std::unique_ptr<Filter> MemoryFilter::CreateInputIterator() {
    std::unique_ptr<Filter> iterator;
    if (m_is_input) {
        iterator.reset(new ExtSharedBufInputFilter(m_shared, m_buf_size));
    } else {
        RefCountedPtr<RefCountedBuffer> copy = AllocateShared(m_data_size);
        mem_copy(copy->Data(), mp_buf_begin, m_data_size);
        iterator.reset(new ExtSharedBufInputFilter(std::move(copy)));
    }
    if (m_read_limit < static_cast<std::size_t>(mp_buf_end - mp_window)) {
        iterator->SetReadLimit(m_read_limit);
    }
    return iterator;
}

std::uint64_t MemoryFilter::Truncate(std::uint64_t new_size) {
    if (m_is_input) {
        throw Common::FormatException("!m_is_input", 171, "Filters/MemoryFilter", "Truncate",
                                      "Truncate cannot be applied to read-only filters");
    }
    if (new_size > std::numeric_limits<std::size_t>::max()) {
        throw Common::FormatException(
            "new_size <= (UInt64)(size_t(-1))", 176, "Filters/MemoryFilter", "Truncate",
            "MemoryFilter cannot support buffers of greater than 2^32 bytes on this platform");
    }
    // Taken before Reallocate(), which may cut the write offset: with a 64-byte buffer sought to
    // 5000, extending to 100 makes 1124 bytes and would leave the position at 1124.
    const std::int64_t position = Tell();
    std::uint64_t result = new_size;
    if (new_size > m_buf_size) {
        // The room a write after a seek to the new size would make (a size beyond one block
        // raises as it is).
        Reallocate(new_size > kMaxBlockBytes ? new_size : new_size + kRoomAfterSeek);
    }
    // Cutting 50 bytes to 20 clears bytes 20 to 49; the result is 10 if the position was 10, and
    // 20 if it was 20 or more.
    if (new_size < m_data_size) {
        // The cut bytes read as zero should the data grow over them again.
        std::memset(mp_buf_begin + static_cast<std::size_t>(new_size), 0,
                    static_cast<std::size_t>(m_data_size - new_size));
        if (m_write_offset < new_size) {
            result = m_write_offset;
        }
    } else {
        // Bytes after the data may be old ones, since ResetBuffer() sets the data size to 0
        // without clearing the block.
        std::memset(mp_buf_begin + m_data_size, 0,
                    static_cast<std::size_t>(new_size - m_data_size));
    }
    m_data_size = static_cast<std::uint32_t>(new_size);
    Seek(position, e_begin);
    return result;
}

std::uint64_t MemoryFilter::GetStreamSize() {
    return m_is_input ? m_buf_size : Count();
}

void MemoryFilter::SetReadMode(bool read) {
    m_is_input = read;
    ResetBuffer();
}

std::uint32_t MemoryFilter::Process() {
    if (m_is_input) {
        return 0;
    }
    // From 64 bytes sought to 100, the new buffer has 1124 bytes, the data size becomes 100 and
    // 1024 bytes are free. The skipped bytes count as data from here on, even if nothing is then
    // consumed.
    if (m_write_offset > m_buf_size) {
        // A seek past the end came first: the data reach up to the write position, with room
        // after it.
        Reallocate(m_write_offset + kRoomAfterSeek);
        m_data_size = static_cast<std::uint32_t>(m_write_offset);
    } else if (m_write_offset == m_buf_size) {
        // The buffer size is 0 when SetAsInputFilter() ran with no data and SetReadMode(false)
        // followed; doubling it would give no room. A buffer already at the largest block passes
        // its doubled size on, so that AllocateShared() raises.
        const std::uint64_t doubled =
            m_buf_size == 0 ? kMinCapacity : 2 * static_cast<std::uint64_t>(m_buf_size);
        // The last doubling stops at the largest block.
        Reallocate(doubled > kMaxBlockBytes && m_buf_size < kMaxBlockBytes ? kMaxBlockBytes
                                                                           : doubled);
    }
    // Reallocate() keeps the window at its old offset, so it is set again from the write offset,
    // which a seek may have put further on.
    mp_window = mp_buf_begin + m_write_offset;
    return m_buf_size - static_cast<std::uint32_t>(m_write_offset);
}

void MemoryFilter::ResetBuffer() {
    // When the pointers already refer to the shared block this is a plain rewind that keeps the
    // buffer size, even one shortened by SetAsInputFilter().
    if (!m_shared || mp_buf_begin != m_shared->Data()) {
        FreeOwnedBuffer();
        if (!m_shared) {
            m_shared = AllocateShared(m_buf_size);
            std::memset(m_shared->Data(), 0, m_buf_size);
        }
        if (m_buf_size > m_shared->Size()) {
            m_buf_size = m_shared->Size();
        }
        mp_buf_begin = m_shared->Data();
        mp_buf_end = mp_buf_begin + m_buf_size;
    }
    mp_window = mp_buf_begin;
    m_write_offset = 0;
    m_window_size = WindowSizeAtPosition();
    m_count = 0;
    m_data_size = 0;
}

MemoryFilter& MemoryFilter::SetAsInputFilter() {
    if (m_is_input) {
        return *this;
    }
    m_is_input = true;
    m_read_limit = static_cast<std::size_t>(-1);
    // Capacity gives way to data length: with 10 bytes written in 64, the size, window and buffer
    // end all stand at 10, so reads and seeks stop at the end of the data.
    m_buf_size = m_window_size = m_data_size;
    mp_window = mp_buf_begin;
    mp_buf_end = mp_buf_begin + m_data_size;
    m_count = 0;
    return *this;
}

void MemoryFilter::Resize(std::uint32_t new_capacity) {
    Reallocate(new_capacity);
}

void MemoryFilter::Reallocate(std::uint64_t capacity) {
    // Allocated before any member changes, so that a failure leaves the filter intact.
    RefCountedPtr<RefCountedBuffer> fresh = AllocateShared(capacity);
    // AllocateShared raised unless the capacity fits one block.
    const std::uint32_t new_capacity = static_cast<std::uint32_t>(capacity);
    const std::uint32_t kept = m_buf_size < new_capacity ? m_buf_size : new_capacity;
    mem_copy(fresh->Data(), mp_buf_begin, kept);
    std::memset(fresh->Data() + kept, 0, new_capacity - kept);

    std::uint32_t window_offset = static_cast<std::uint32_t>(mp_window - mp_buf_begin);
    if (window_offset > new_capacity) {
        window_offset = new_capacity;
    }
    m_shared = std::move(fresh);
    mp_buf_begin = m_shared->Data();
    mp_buf_end = mp_buf_begin + new_capacity;
    m_buf_size = new_capacity;
    mp_window = mp_buf_begin + window_offset;
    // Growth does not widen the window here. From 128 bytes with a window of 28 at offset 100,
    // shrinking to 110 leaves 10, and shrinking to 50 leaves an empty window at 50.
    if (m_window_size > new_capacity - window_offset) {
        m_window_size = new_capacity - window_offset;
    }
    if (m_data_size > new_capacity) {
        m_data_size = new_capacity;
    }
    if (m_write_offset > new_capacity) {
        m_write_offset = new_capacity;
    }
}

std::uint32_t MemoryFilter::WindowSizeAtPosition() const {
    const std::size_t left = static_cast<std::size_t>(mp_buf_end - mp_window);
    return static_cast<std::uint32_t>(left < m_read_limit ? left : m_read_limit);
}

}  // namespace Filters
}  // namespace qel
