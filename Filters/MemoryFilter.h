// The growable in-memory byte stream: written as an output filter while its buffer doubles as
// needed, then read back as an input filter or through independent input iterators. Its bytes
// live in a counted buffer, so an iterator keeps them alive after the filter has grown or gone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/RefCountedBuffer.h"
#include "Common/RefCountedPtr.h"
#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

// The buffer size is the capacity while the filter is an output filter and the data length once
// it is an input filter. Bytes that were never written (the buffer of a new filter, room added by
// growth, data cut by Truncate) read as zero. One buffer holds at most kMaxBlockBytes;
// growth beyond that, or a failed allocation, raises Common::BadAllocException and leaves the
// filter as it was.
class MemoryFilter : public BufFilter {
public:
    // A filter of max(capacity, 64) bytes. An input filter made so reads the whole capacity; the
    // usual pattern is an output filter followed by SetAsInputFilter().
    MemoryFilter(std::uint32_t capacity, bool is_input);
    // Shares the other's bytes (not copied) and starts at their beginning with count 0 and no
    // data written.
    MemoryFilter(const MemoryFilter& other);

    const char* GetName() const override { return "MemoryFilter"; }
    std::uint8_t* Begin() override;
    std::uint32_t Size() override;
    std::uint64_t Consume(std::uint64_t n) override;
    // Input: the bytes consumed; output: the data size, the largest write offset reached.
    std::uint64_t Count() override;
    void SetReadLimit(std::uint64_t limit) override;
    void Flush() override {}
    bool CanSeek() const override { return true; }
    // An output filter may be sought past its end: the next write extends the data there.
    void Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Tell() override;
    // An input filter over the data from its beginning: sharing the bytes of an input filter, a
    // copy of the data of an output filter (later writes do not show through).
    std::unique_ptr<Filter> CreateInputIterator() override;
    // Cuts the data of an output filter to new_size bytes, or extends them with zero bytes.
    // Returns the position cut to the new size when cutting, else the new size; the position
    // itself stays.
    std::uint64_t Truncate(std::uint64_t new_size) override;
    std::uint64_t GetStreamSize() override;
    bool CanSetReadMode() const override { return true; }
    // Switches direction through ResetBuffer(): reading covers the whole buffer, writing starts
    // over with no data.
    void SetReadMode(bool read) override;
    // Input: 0, the buffer is the only window. Output: grows the buffer and returns the free
    // space from the write position on.
    std::uint32_t Process() override;
    // Back to the start with count 0 and no data written; the bytes stay.
    void ResetBuffer() override;

    // The first byte; valid until the buffer grows or is replaced.
    std::uint8_t* GetBuffer() { return mp_buf_begin; }
    // Makes the written bytes the input, from position 0. Nothing when already an input filter.
    MemoryFilter& SetAsInputFilter();
    // Replaces the buffer by one of new_capacity bytes holding the old bytes that fit, then zero
    // bytes. The window and the write position keep their offsets, cut to the new capacity.
    void Resize(std::uint32_t new_capacity);

private:
    // Resize() to a capacity that may be beyond one block, which raises.
    void Reallocate(std::uint64_t capacity);
    // Window size for a window at mp_window: the bytes up to the buffer end, cut to the limit.
    std::uint32_t WindowSizeAtPosition() const;

    RefCountedPtr<RefCountedBuffer> m_shared;
    // Bytes a window may hold; all bits set means no limit.
    std::size_t m_read_limit = static_cast<std::size_t>(-1);
    // Offset of the next written byte; may lie beyond the buffer after a seek.
    std::uint64_t m_write_offset = 0;
    std::uint32_t m_data_size = 0;
};

}  // namespace Filters
}  // namespace qel
