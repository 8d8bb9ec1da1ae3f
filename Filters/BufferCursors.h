// A reader and a writer over plain memory spans, for code that handles bytes already in memory
// the way the filter cursors handle streams.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace Filters {

class BufferReader {
public:
    // Reads the `length` bytes that start at *span_start, from the first.
    void Init(const std::uint8_t* const* span_start, std::size_t length);

    // Copies min(n, remaining) bytes, advances and returns their number (0 at the end).
    std::size_t Read(void* destination, std::size_t n);
    // One, two or four bytes as they lie in memory (no byte-order change).
    std::size_t Read1(void* destination) { return Read(destination, 1); }
    std::size_t Read2(void* destination) { return Read(destination, 2); }
    std::size_t Read4(void* destination) { return Read(destination, 4); }
    // Advances by min(n, remaining) and returns that number; the count is not changed.
    std::size_t Skip(std::size_t n);

    // Bytes delivered by Read so far.
    std::size_t Count() const { return m_count; }

private:
    std::size_t m_count = 0;
    const std::uint8_t* m_current = nullptr;
    const std::uint8_t* m_end = nullptr;
};

class BufferWriter {
public:
    // Writes into the span of `capacity` bytes at span_start after the `written` bytes already
    // there (a span that is full when written exceeds the capacity).
    void Init(std::uint8_t* span_start, std::size_t capacity, std::size_t written);

    // Copies the bytes only when they leave at least one byte of the span free (a write that
    // would fill the span exactly is refused); false, writing nothing, otherwise.
    bool Write(const void* bytes, std::size_t length);
    void Clear() { *this = BufferWriter(); }

    // Bytes in the span, those given to Init included.
    std::size_t Count() const { return m_count; }

private:
    std::size_t m_count = 0;
    std::uint8_t* m_current = nullptr;
    std::uint8_t* m_end = nullptr;
};

}  // namespace Filters
}  // namespace qel
