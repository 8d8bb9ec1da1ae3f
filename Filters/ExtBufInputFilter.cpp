#include "Filters/ExtBufInputFilter.h"

#include <limits>
#include <optional>
#include <utility>

#include "Common/Exception.h"
#include "Filters/SeekBase.h"

namespace qel {
namespace Filters {

namespace {

[[noreturn]] void ThrowSeekFailed() {
    throw Common::FormatException(
        "offset <= (mp_buf_end - mp_buf_begin) && new_pos<=mp_buf_end && mp_buf_begin<=new_pos", 15,
        "Filters/ExtBufInputFilter", "Seek", "seek failed");
}

// The first `length` bytes of the buffer, at most all of them; none without a buffer.
std::uint32_t SpanLength(const RefCountedPtr<RefCountedBuffer>& buffer, std::uint32_t length) {
    if (!buffer) {
        return 0;
    }
    return length < buffer->Size() ? length : buffer->Size();
}

// The size of a large buffer as the length of one window.
std::uint32_t WindowLength(const RefCountedPtr<RefCountedLargeBuffer>& buffer) {
    if (!buffer) {
        return 0;
    }
    if (buffer->Size() > std::numeric_limits<std::uint32_t>::max()) {
        throw Common::FormatException("size <= 0xFFFFFFFF", 33, "Filters/ExtBufInputFilter",
                                      "ExtSharedBufInputFilter", "buffer too large for one window");
    }
    return static_cast<std::uint32_t>(buffer->Size());
}

}  // namespace

ExtBufInputFilter::ExtBufInputFilter(const std::uint8_t* data, std::uint32_t length)
    : BufFilter(true) {
    // Input filters never write into their window.
    SetBuffer(const_cast<std::uint8_t*>(data), length, length);
}

ExtBufInputFilter::ExtBufInputFilter(StringRef bytes)
    : ExtBufInputFilter(reinterpret_cast<const std::uint8_t*>(bytes.Data()), bytes.Length()) {}

std::uint64_t ExtBufInputFilter::Consume(std::uint64_t n) {
    m_read_limit -= VerifyMemSized(n);
    return BufFilter::Consume(n);
}

std::uint64_t ExtBufInputFilter::SetCount(std::uint64_t n) {
    if (n >= std::numeric_limits<std::size_t>::max()) {
        throw Common::FormatException("new_count < Size_Max", 57, "Filters/ExtBufInputFilter",
                                      "SetCount", "Count out of range");
    }
    const std::uint64_t previous = BufFilter::SetCount(n);
    // The limit and the count move together: what was counted again may be delivered again.
    m_read_limit += static_cast<std::size_t>(previous) - static_cast<std::size_t>(n);
    return previous;
}

void ExtBufInputFilter::SetReadLimit(std::uint64_t limit) {
    m_read_limit = VerifyMemSized(limit);
    const std::size_t left = static_cast<std::size_t>(mp_buf_end - mp_window);
    m_window_size = static_cast<std::uint32_t>(left < m_read_limit ? left : m_read_limit);
}

void ExtBufInputFilter::Seek(std::int64_t offset, SeekOrigin origin) {
    const std::int64_t length = mp_buf_end - mp_buf_begin;
    const std::optional<std::int64_t> base = SeekBase(origin, mp_window - mp_buf_begin, length);
    if (!base) {
        ThrowSeekFailed();
    }
    // The offset is bounded before it is added, so that the sum cannot overflow.
    if (offset > length || offset < -length || *base + offset < 0 || *base + offset > length) {
        ThrowSeekFailed();
    }
    const std::int64_t target = *base + offset;
    m_count = 0;
    mp_window = mp_buf_begin + target;
    const std::size_t left = static_cast<std::size_t>(length - target);
    m_window_size = static_cast<std::uint32_t>(left < m_read_limit ? left : m_read_limit);
}

std::unique_ptr<Filter> ExtBufInputFilter::CreateInputIterator() {
    std::unique_ptr<ExtBufInputFilter> iterator(new ExtBufInputFilter(mp_buf_begin, m_buf_size));
    CopyPositionTo(*iterator);
    return iterator;
}

void ExtBufInputFilter::CopyPositionTo(ExtBufInputFilter& iterator) {
    iterator.Seek(Tell(), e_begin);
    iterator.SetCount(Count());
    iterator.SetReadLimit(m_read_limit);
}

ExtSharedBufInputFilter::ExtSharedBufInputFilter(RefCountedPtr<RefCountedBuffer> buffer)
    : ExtSharedBufInputFilter(buffer, buffer ? buffer->Size() : 0) {}

ExtSharedBufInputFilter::ExtSharedBufInputFilter(RefCountedPtr<RefCountedBuffer> buffer,
                                                 std::uint32_t length)
    : ExtSharedBufInputFilter(RefCountedPtr<RefCountedObject>(buffer),
                              buffer ? buffer->Data() : nullptr, SpanLength(buffer, length)) {}

ExtSharedBufInputFilter::ExtSharedBufInputFilter(RefCountedPtr<RefCountedLargeBuffer> buffer)
    : ExtSharedBufInputFilter(RefCountedPtr<RefCountedObject>(buffer),
                              buffer ? buffer->Data() : nullptr, WindowLength(buffer)) {}

ExtSharedBufInputFilter::ExtSharedBufInputFilter(RefCountedPtr<RefCountedObject> holder,
                                                 const std::uint8_t* data, std::uint32_t length)
    : ExtBufInputFilter(data, length), m_holder(std::move(holder)) {}

std::unique_ptr<Filter> ExtSharedBufInputFilter::CreateInputIterator() {
    std::unique_ptr<ExtSharedBufInputFilter> iterator(
        new ExtSharedBufInputFilter(m_holder, mp_buf_begin, m_buf_size));
    CopyPositionTo(*iterator);
    return iterator;
}

}  // namespace Filters
}  // namespace qel
