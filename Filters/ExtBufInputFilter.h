// Input filters over a span of memory: borrowed from the caller (ExtBufInputFilter) or held alive
// by a counted buffer (ExtSharedBufInputFilter). The whole span is the one window, delivered
// without copying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/RefCountedBuffer.h"
#include "Common/RefCountedPtr.h"
#include "Common/StringRef.h"
#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

class ExtBufInputFilter : public BufFilter {
public:
    // The caller keeps the bytes alive and unchanged while the filter (or an iterator) reads.
    ExtBufInputFilter(const std::uint8_t* data, std::uint32_t length);
    explicit ExtBufInputFilter(StringRef bytes);

    const char* GetName() const override { return "ExtBufFlt"; }
    // The span is never refilled, so an exhausted window stays where reading ended.
    std::uint8_t* Begin() override { return mp_window; }
    std::uint32_t Size() override { return m_window_size; }
    std::uint64_t Consume(std::uint64_t n) override;
    std::uint64_t SetCount(std::uint64_t n) override;
    void SetReadLimit(std::uint64_t limit) override;
    void Flush() override {}
    bool CanSeek() const override { return true; }
    void Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Tell() override { return mp_window - mp_buf_begin; }
    // A filter over the same span that stands where this one stands, with its count and limit.
    std::unique_ptr<Filter> CreateInputIterator() override;
    std::uint32_t Process() override { return 0; }

protected:
    // Gives the iterator this filter's position, count and read limit.
    void CopyPositionTo(ExtBufInputFilter& iterator);

private:
    // Bytes the filter may still deliver; all bits set means no limit.
    std::size_t m_read_limit = static_cast<std::size_t>(-1);
};

class ExtSharedBufInputFilter : public ExtBufInputFilter {
public:
    // All bytes of the buffer; an empty holder gives an empty stream.
    explicit ExtSharedBufInputFilter(RefCountedPtr<RefCountedBuffer> buffer);
    // The first `length` bytes of the buffer (at most its size).
    ExtSharedBufInputFilter(RefCountedPtr<RefCountedBuffer> buffer, std::uint32_t length);
    // All bytes of the buffer; one above 0xFFFFFFFF bytes raises, as a window cannot span it.
    explicit ExtSharedBufInputFilter(RefCountedPtr<RefCountedLargeBuffer> buffer);

    const char* GetName() const override { return "ExtSharedBufInputFilter"; }
    std::unique_ptr<Filter> CreateInputIterator() override;

private:
    ExtSharedBufInputFilter(RefCountedPtr<RefCountedObject> holder, const std::uint8_t* data,
                            std::uint32_t length);

    RefCountedPtr<RefCountedObject> m_holder;
};

}  // namespace Filters
}  // namespace qel
