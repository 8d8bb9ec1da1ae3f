// Byte cursors over filters. A cursor keeps a copy of the filter's current window and talks to
// the filter only when that window is used up, so that one byte costs a comparison and an
// increment. Neither cursor owns its filter, and neither commits in its destructor: the owner
// calls Flush() first, otherwise the filter's count and position miss the last bytes.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Filters/Filter.h"

namespace qel {
namespace Filters {

// The state shared by the reader and the writer: the bytes from start to current are used but
// not yet committed to the filter; end closes the window as last taken from it.
class FilterRWBase {
public:
    explicit FilterRWBase(Filter* filter = nullptr) : m_filter(filter) {}

    // Uses `filter` from now on; the first access takes its window. Nothing is committed to the
    // previous filter.
    void AttachFilter(Filter* filter);
    Filter* GetFilter() const { return m_filter; }
    // Forgets the filter and the window without committing.
    void Clear();

    // Commits the bytes used so far (Consume), takes the filter's next window and returns its
    // size: for a reader 0 means end of data, for a writer it is the free space to write into.
    std::uint32_t FillBuffer();

protected:
    // Commits the bytes used so far and forgets the window; the filter stays.
    void Commit();

    Filter* m_filter;
    std::uint8_t* m_current = nullptr;
    std::uint8_t* m_start = nullptr;
    std::uint8_t* m_end = nullptr;
};

// Reads bytes, characters and blocks from an input filter. Reading never raises by itself: the
// end of data shows as -1, 0 or false.
class FilterReader : public FilterRWBase {
public:
    using FilterRWBase::FilterRWBase;

    // The reader's name for Clear().
    void Reset() { Clear(); }

    // The next byte (0 to 255), consumed; -1 at the end of data.
    int Get() {
        if (m_current == m_end && FillBuffer() == 0) {
            return -1;
        }
        return *m_current++;
    }
    // The next byte without consuming it; -1 at the end of data.
    int Peek() {
        if (m_current == m_end && FillBuffer() == 0) {
            return -1;
        }
        return *m_current;
    }

    // The next n bytes when the current window (refilled once if used up) holds them, else null;
    // windows are never joined. Nothing is consumed.
    const std::uint8_t* PeekBuffer(std::uint32_t n);
    // Copies and consumes the next n bytes when the current window (refilled once if used up)
    // holds them; else takes nothing and returns false.
    bool ReadIfBuffered(void* destination, std::uint32_t n);
    // Copies and consumes the bytes up to the first one whose flag is set (flags as for
    // SkipChars), across windows, appending them to `out`; returns that byte without consuming
    // it, or -1 at the end of data.
    int AppendUntil(const std::uint8_t* flags, FlexVector<std::uint8_t>& out);
    // Copies up to n bytes across windows; fewer only at the end of data.
    std::uint32_t Read(void* destination, std::uint32_t n);
    // Skips the bytes whose flag is set (flags: 256 entries, one per byte value, non-zero for
    // set) and returns the first other byte without consuming it; -1 at the end of data.
    int SkipChars(const std::uint8_t* flags);

    // Commits the bytes read so far and forgets the window; the filter stays.
    void Flush() { Commit(); }
    // The filter's position and count after Flush().
    std::int64_t Tell();
    std::uint64_t Count();
};

// Reads the rest of reader into vector (from index 0) in pieces of at least 128 bytes and returns
// the number of bytes read, which is then the vector's count.
template <class T, std::uint32_t N, class tBlockAllocator>
std::uint32_t ReadFilterToVector(FilterReader& reader, FlexVector<T, N, tBlockAllocator>& vector,
                                 std::uint32_t step) {
    return FlexVector<T, N, tBlockAllocator>::ReadAllFromFilter(reader, vector, step);
}

}  // namespace Filters
}  // namespace qel
