// A byte stream that appends to the tail of a FlexVector it does not own.
#pragma once

#include <cstdint>
#include <limits>

#include "Common/BufferStream.h"
#include "Common/FlexVector.h"
#include "Common/StringRef.h"

namespace qel {

template <class tVector>
class AppendingByteStream;

// The stream's bytes begin at item `start` of the target and run for `written` bytes; the
// vector always ends with the item that holds the stream's last byte, so its count is
// ceil((start x item bytes + written) / item bytes). Items added to the vector are zero. The
// target must outlive the stream; spans and views stay valid until the stream grows or the
// vector is changed another way. Unlike a string stream, no writable byte follows the contents.
template <class T, std::uint32_t N, class tBlockAllocator>
class AppendingByteStream<FlexVector<T, N, tBlockAllocator>> final : public iBufferStream {
public:
    using Vector = FlexVector<T, N, tBlockAllocator>;

    // Every user passes the vector's current count as start, appending after its items.
    AppendingByteStream(Vector& target, std::uint32_t start) : m_target(&target), m_start(start) {}

    // n = 0 returns (null, 0) and changes nothing.
    WritableSpan<unsigned char> ExtendBytes(std::uint32_t n) override {
        if (n == 0) {
            return {nullptr, 0};
        }
        ResizeTarget(StartByte() + m_written + n);
        const std::uint32_t old_written = m_written;
        m_written += n;
        return {Bytes() + StartByte() + old_written, n};
    }
    void DropBack(std::uint32_t n) override {
        const std::uint32_t remaining = n < m_written ? m_written - n : 0;
        ResizeTarget(StartByte() + remaining);
        m_written = remaining;
    }
    StringRef GetContents() const override {
        const char* first = reinterpret_cast<const char*>(m_target->GetData()) + StartByte();
        return StringRef(first, first + m_written);
    }
    void Clear() override {
        m_target->Resize(m_start);
        m_written = 0;
    }

private:
    static constexpr std::uint64_t kItemBytes = sizeof(T);

    std::uint64_t StartByte() const { return m_start * kItemBytes; }
    unsigned char* Bytes() { return reinterpret_cast<unsigned char*>(m_target->GetData()); }
    // Cuts or grows the vector (with zero items) to the items holding `end` bytes. A count
    // beyond 32 bits becomes the largest count, which the vector refuses as over its maximum.
    void ResizeTarget(std::uint64_t end) {
        const std::uint64_t items = (end + kItemBytes - 1) / kItemBytes;
        const std::uint64_t largest = std::numeric_limits<std::uint32_t>::max();
        m_target->Resize(static_cast<std::uint32_t>(items < largest ? items : largest));
    }

    Vector* m_target;
    std::uint32_t m_written = 0;
    std::uint32_t m_start;
};

}  // namespace qel
