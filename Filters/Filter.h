// The byte-stream interface of the library. A filter is an input filter (read from) or an output
// filter (written to) and owns the one filter attached to it: the source of an input filter, the
// sink of an output filter. Bytes move through a window: Begin() and Size() expose bytes of the
// filter's own buffer, the user takes (input) or fills (output) some of them and reports that
// with Consume(); when the window is used up the filter refills or drains it in Process().
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/UString.h"

namespace qel {
namespace Filters {

class Filter {
public:
    // The second argument of Seek. The type admits other values, which Seek refuses.
    enum SeekOrigin : int { e_begin = 0, e_cur = 1, e_end = 2 };

    explicit Filter(std::unique_ptr<Filter> attached = nullptr);
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;
    // Deletes the attached filter, and with it the rest of the chain. Nothing is flushed.
    virtual ~Filter();

    // Takes ownership of `filter`; the filter attached before is deleted unless it is `filter`.
    virtual void AttachFilter(std::unique_ptr<Filter> filter);
    // Hands the attached filter to the caller and keeps none.
    virtual std::unique_ptr<Filter> ReleaseAttachedFilter();
    virtual Filter* GetAttachedFilter();
    // The end of the chain that starts here (this filter when nothing is attached).
    virtual Filter* GetLastAttachedFilter();

    // A fixed text naming the filter (the PDF filter name for decoders).
    virtual const char* GetName() const = 0;
    // The name of the filter that undoes this one; GetName() by default.
    virtual const char* GetDecodeName() const;

    // The window: input, bytes to read; output, free bytes to write into. A size of 0 means
    // end of data (input) or that the sink takes nothing more (output).
    virtual std::uint8_t* Begin() = 0;
    virtual std::uint32_t Size() = 0;
    // Reports that the first n bytes of the window were taken or filled; returns n.
    virtual std::uint64_t Consume(std::uint64_t n) = 0;
    // Bytes consumed since construction or the last reset of the count.
    virtual std::uint64_t Count() = 0;
    // Replaces the count and returns the previous one.
    virtual std::uint64_t SetCount(std::uint64_t n) = 0;
    // Caps the bytes the filter may still deliver; all bits set means no limit. Ignored by
    // default.
    virtual void SetReadLimit(std::uint64_t limit);
    // Passes on bytes held in the filter's buffer (output filters).
    virtual void Flush() = 0;
    virtual bool IsInputFilter() const = 0;

    virtual bool CanSeek() const;
    virtual void Seek(std::int64_t offset, SeekOrigin origin);
    virtual std::int64_t Tell();
    // A new, independent input filter over the same bytes; the caller owns it.
    virtual std::unique_ptr<Filter> CreateInputIterator();
    // The path of the file behind the filter; empty when there is none.
    virtual UString GetFilePath() const;
    virtual std::uint64_t Truncate(std::uint64_t new_size);
    // The number of bytes of the stream, measured on an input iterator so that this filter
    // does not move; 0 when the iterator cannot seek.
    virtual std::uint64_t GetStreamSize();
    virtual bool CanSetReadMode() const;
    virtual void SetReadMode(bool read);

    // Refills (input) or drains (output) the buffer and returns the size of the new window;
    // an input filter returns 0 at the end of its data, and again on every later call.
    virtual std::uint32_t Process() = 0;

    // Flushes the filter, then its attached filter, and so on down the chain, so that each
    // encoder drains into the next before that one is flushed.
    static void FlushAll(Filter& filter);

private:
    std::unique_ptr<Filter> m_attached;
};

// The size of a seekable filter, measured by seeking to its end and back; 0 when it cannot seek.
std::uint64_t GetFilterSize(Filter& filter);

// n as the platform's size type; raises "stream out of range" when it does not fit (only possible
// where that type is 32 bits wide).
std::size_t VerifyMemSized(std::uint64_t n);

}  // namespace Filters
}  // namespace qel
