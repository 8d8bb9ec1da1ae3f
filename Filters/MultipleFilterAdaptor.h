// One logical, seekable stream over a list of filters laid end to end: the input over a file
// and its increments, or, with an output filter (the sink) pushed last, the output of an
// incremental save whose offsets continue after the bytes of the file it extends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Filters/Filter.h"

namespace qel {
namespace Filters {

// Filter i covers [offset i, offset i + 1) of the logical stream; the last offset is the total
// length. An input filter's length is measured when it is added (0 for one that cannot seek)
// and read windows never reach past it. The adaptor owns its filters and always holds at least
// one. Single-threaded.
class MultipleFilterAdaptor : public Filter {
public:
    // Takes ownership of first (not null).
    explicit MultipleFilterAdaptor(std::unique_ptr<Filter> first);
    ~MultipleFilterAdaptor() override;

    // Appends filter (not null), taking ownership.
    void AddFilter(std::unique_ptr<Filter> filter);
    // Inserts filter (not null) before filter index (at the end for an index beyond it); the
    // later filters move up by its length and the current filter stays current.
    void InsertFilter(std::uint32_t index, std::unique_ptr<Filter> filter);
    // Appends an output filter that receives what is written from the current total on, and
    // makes it current; the total then grows with every byte written. Raises "Expected an
    // output filter" for a null filter.
    void PushBackSinkFilter(std::unique_ptr<Filter> sink);
    // Deletes filter index; nothing for an invalid index or when it is the only filter. When
    // the position is no longer within the stream it moves to the end.
    void RemoveFilter(std::uint32_t index);
    // Hands the last filter to the caller; null when it is the only one. When it was current,
    // the position moves to the new end.
    std::unique_ptr<Filter> ReleaseLastFilter();
    // Sets the recorded length of filter index (at most its real length); the later filters
    // move accordingly. When index is at or after the current filter, the position returns to
    // the start. Nothing for an invalid index.
    void SetFilterSize(std::uint32_t index, std::uint64_t length);

    Filter* GetFirstFilter() const { return m_filters.front().get(); }
    Filter* GetLastFilter() const { return m_filters.back().get(); }
    std::uint32_t GetFilterCount() const { return static_cast<std::uint32_t>(m_filters.size()); }
    // Null beyond the end.
    Filter* GetFilter(std::uint32_t index) const;
    // 0 beyond the end.
    std::uint64_t GetFilterLength(std::uint32_t index) const;
    std::uint64_t GetTotalLength() const { return m_offsets.back(); }

    const char* GetName() const override { return "MultipleFilterAdaptor"; }
    std::uint8_t* Begin() override;
    std::uint32_t Size() override;
    std::uint64_t Consume(std::uint64_t n) override;
    // The counts of the filters up to the current one, as adjusted by SetCount; never negative.
    std::uint64_t Count() override;
    std::uint64_t SetCount(std::uint64_t n) override;
    // A limit of 0 delivers nothing; all bits set removes the limit.
    void SetReadLimit(std::uint64_t limit) override;
    void Flush() override;
    bool IsInputFilter() const override;
    bool CanSeek() const override { return true; }
    // Raises "invalid seek" for a target outside [0, total length].
    void Seek(std::int64_t offset, SeekOrigin origin) override;
    std::int64_t Tell() override;
    // An adaptor over iterators of every filter, with the same lengths and read limit, at the
    // start.
    std::unique_ptr<Filter> CreateInputIterator() override;
    UString GetFilePath() const override;
    // Cuts the stream to new_size bytes by removing the filters after the one that holds the
    // new end and shortening that one; nothing when new_size is not below the total length.
    // The filters' own data are not cut. Returns new_size.
    std::uint64_t Truncate(std::uint64_t new_size) override;
    std::uint32_t Process() override;

private:
    // An adaptor with copies of the other's offsets and read limit, without filters.
    MultipleFilterAdaptor(const std::vector<std::uint64_t>& offsets, std::int64_t read_limit);

    // The window of the current filter, cut to its recorded length (input filters).
    std::uint32_t CurrentWindow();
    // Makes filter index current at offset within it.
    void Enter(std::uint32_t index, std::uint64_t offset);
    // The index of the filter that holds target: the last one that starts at or before it.
    std::uint32_t FindFilter(std::int64_t target) const;

    std::vector<std::unique_ptr<Filter>> m_filters;
    std::vector<std::uint64_t> m_offsets;
    std::vector<std::uint64_t> m_positions;
    std::uint32_t m_current = 0;
    // -1: no limit.
    std::int64_t m_read_limit = -1;
    std::int64_t m_count_adjustment = 0;
};

// The adaptor itself when filter already is one, else a new adaptor over filter; a null filter
// gives an adaptor over an empty stream.
std::unique_ptr<MultipleFilterAdaptor> CreateMultipleFilterAdaptor(std::unique_ptr<Filter> filter);

}  // namespace Filters
}  // namespace qel
