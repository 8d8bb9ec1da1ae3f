/*
 * Joins several filters into one stream by keeping a table of start offsets, with one entry more
 * than there are filters, and a position for each filter. Size() finds the window of the current
 * filter and, when an input filter has no more to give, steps to the next through Process();
 * Begin() does not step, so it should follow Size(). Consume() moves the position and, when
 * writing without a limit to the last filter, the total. Seek() picks the filter for a logical
 * offset and Enter() makes it current. Filters, offsets and positions must change together.
 */
#include "Filters/MultipleFilterAdaptor.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"

namespace qel {
namespace Filters {

namespace {

[[noreturn]] void RaiseInvalidSeek(const char* condition, std::int32_t line) {
    throw Common::FormatException(condition, line, "Filters/MultipleFilterAdaptor", "Seek",
                                  "invalid seek");
}

constexpr const char* kRangeCondition = "from_start >= 0 && from_start <= (Int64)m_offsets.back()";

}  // namespace

MultipleFilterAdaptor::MultipleFilterAdaptor(std::unique_ptr<Filter> first) {
    m_offsets.reserve(16);
    // InsertFilter() reads the offset at the insertion index, so the leading 0 must exist before
    // the first filter is added.
    m_offsets.push_back(0);
    AddFilter(std::move(first));
}

MultipleFilterAdaptor::MultipleFilterAdaptor(const std::vector<std::uint64_t>& offsets,
                                             std::int64_t read_limit)
    : m_offsets(offsets), m_read_limit(read_limit) {}

MultipleFilterAdaptor::~MultipleFilterAdaptor() = default;

void MultipleFilterAdaptor::AddFilter(std::unique_ptr<Filter> filter) {
    InsertFilter(GetFilterCount(), std::move(filter));
}

void MultipleFilterAdaptor::InsertFilter(std::uint32_t index, std::unique_ptr<Filter> filter) {
    index = std::min(index, GetFilterCount());
    const std::uint64_t length = GetFilterSize(*filter);
    // Room first, so that the three arrays change together or not at all.
    m_filters.reserve(m_filters.size() + 1);
    m_offsets.reserve(m_offsets.size() + 1);
    m_positions.reserve(m_positions.size() + 1);
    const bool moves_current = !m_filters.empty() && index <= m_current;
    m_filters.insert(m_filters.begin() + index, std::move(filter));
    // Inserting 30 bytes at index 1 into offsets 0, 100, 150 first repeats the 100, giving 0, 100,
    // 100, 150; the loop then adds 30 from index 2 on, giving 0, 100, 130, 180.
    m_offsets.insert(m_offsets.begin() + index + 1, m_offsets[index]);
    for (std::size_t i = index + 1; i < m_offsets.size(); ++i) {
        m_offsets[i] += length;
    }
    m_positions.insert(m_positions.begin() + index, 0);
    if (moves_current) {
        ++m_current;
    }
}

void MultipleFilterAdaptor::PushBackSinkFilter(std::unique_ptr<Filter> sink) {
    if (!sink) {
        throw Common::FormatException("filt.get()", 57, "Filters/MultipleFilterAdaptor",
                                      "PushBackSinkFilter", "Expected an output filter");
    }
    m_filters.reserve(m_filters.size() + 1);
    m_offsets.reserve(m_offsets.size() + 1);
    m_positions.reserve(m_positions.size() + 1);
    m_filters.push_back(std::move(sink));
    // The sink starts with length 0 at the current total: 0, 100 becomes 0, 100, 100, and
    // Consume() raises the last entry.
    m_offsets.push_back(m_offsets.back());
    m_positions.push_back(0);
    m_current = GetFilterCount() - 1;
    // With a positive limit Consume() would count it down instead of extending the total, and with
    // 0 Begin() would return null.
    m_read_limit = -1;
}

void MultipleFilterAdaptor::RemoveFilter(std::uint32_t index) {
    if (index >= GetFilterCount() || GetFilterCount() == 1) {
        return;
    }
    const std::int64_t previous_position = Tell();
    const std::uint64_t length = GetFilterLength(index);
    const bool removes_current = index == m_current;
    m_filters.erase(m_filters.begin() + index);
    m_positions.erase(m_positions.begin() + index);
    m_offsets.erase(m_offsets.begin() + index + 1);
    for (std::size_t i = index + 1; i < m_offsets.size(); ++i) {
        m_offsets[i] -= length;
    }
    if (index < m_current) {
        --m_current;
    }
    // m_current is one past the end when the current filter was the last. Seek(0, e_end) chooses
    // the last filter without reading the offsets at m_current, so it works in that state.
    if (m_current >= GetFilterCount() ||
        previous_position > static_cast<std::int64_t>(GetTotalLength())) {
        Seek(0, e_end);
    } else if (removes_current) {
        // The filter that takes the removed one's place is read from its start.
        Enter(m_current, 0);
    }
}

std::unique_ptr<Filter> MultipleFilterAdaptor::ReleaseLastFilter() {
    if (GetFilterCount() == 1) {
        return nullptr;
    }
    std::unique_ptr<Filter> last = std::move(m_filters.back());
    m_filters.pop_back();
    m_offsets.pop_back();
    m_positions.pop_back();
    if (m_current == GetFilterCount()) {
        --m_current;
        Seek(0, e_end);
    }
    return last;
}

void MultipleFilterAdaptor::SetFilterSize(std::uint32_t index, std::uint64_t length) {
    if (index >= GetFilterCount()) {
        return;
    }
    const std::uint64_t recorded = GetFilterLength(index);
    if (length > recorded) {
        length = std::min(length, GetFilterSize(*m_filters[index]));
    }
    // Unsigned arithmetic: a shorter length moves the later offsets down.
    const std::uint64_t difference = length - recorded;
    // From 50 to 20 the difference is 2^64 - 30, and adding it wraps each later offset down by 30.
    for (std::size_t i = index + 1; i < m_offsets.size(); ++i) {
        m_offsets[i] += difference;
    }
    // When an earlier filter changes, the current one keeps its own position, and only its place
    // in the logical stream shifts.
    if (index >= m_current) {
        Seek(0, e_begin);
    }
}

Filter* MultipleFilterAdaptor::GetFilter(std::uint32_t index) const {
    return index < GetFilterCount() ? m_filters[index].get() : nullptr;
}

std::uint64_t MultipleFilterAdaptor::GetFilterLength(std::uint32_t index) const {
    return index < GetFilterCount() ? m_offsets[index + 1] - m_offsets[index] : 0;
}

std::uint8_t* MultipleFilterAdaptor::Begin() {
    return m_read_limit == 0 ? nullptr : m_filters[m_current]->Begin();
}

std::uint32_t MultipleFilterAdaptor::Size() {
    if (m_read_limit == 0) {
        return 0;
    }
    std::uint32_t n = CurrentWindow();
    if (n == 0) {
        n = Process();
    }
    if (m_read_limit > 0 &&
        static_cast<std::uint64_t>(n) > static_cast<std::uint64_t>(m_read_limit)) {
        n = static_cast<std::uint32_t>(m_read_limit);
    }
    return n;
}

std::uint64_t MultipleFilterAdaptor::Consume(std::uint64_t n) {
    m_positions[m_current] += n;
    if (m_read_limit <= 0) {
        // With a total of 140 and the sink starting at 100, 10 bytes written from 110 end at 120,
        // so the total stays 140.
        if (!IsInputFilter() && m_current == GetFilterCount() - 1) {
            // Writing extends the total; bytes written over after a seek back do not.
            m_offsets.back() =
                std::max(m_offsets.back(), m_offsets[m_current] + m_positions[m_current]);
        }
    } else {
        // Stops at 0, since falling to -1 would mean no limit.
        m_read_limit = static_cast<std::uint64_t>(m_read_limit) > n
                           ? m_read_limit - static_cast<std::int64_t>(n)
                           : 0;
    }
    return m_filters[m_current]->Consume(n);
}

std::uint64_t MultipleFilterAdaptor::Count() {
    // Signed, because SetCount() may store a negative adjustment.
    std::int64_t count = m_count_adjustment;
    for (std::uint32_t i = 0; i <= m_current; ++i) {
        count += static_cast<std::int64_t>(m_filters[i]->Count());
    }
    return count < 0 ? 0 : static_cast<std::uint64_t>(count);
}

std::uint64_t MultipleFilterAdaptor::SetCount(std::uint64_t n) {
    const std::uint64_t previous = Count();
    std::int64_t filters_count = 0;
    for (std::uint32_t i = 0; i <= m_current; ++i) {
        filters_count += static_cast<std::int64_t>(m_filters[i]->Count());
    }
    // Replaces any earlier adjustment: filter counts summing to 30 with n = 100 store 70, so
    // Count() gives 100 now and goes on following the filters.
    m_count_adjustment = static_cast<std::int64_t>(n) - filters_count;
    return previous;
}

void MultipleFilterAdaptor::SetReadLimit(std::uint64_t limit) {
    m_read_limit = limit > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? -1
                       : static_cast<std::int64_t>(limit);
}

void MultipleFilterAdaptor::Flush() {
    m_filters[m_current]->Flush();
}

bool MultipleFilterAdaptor::IsInputFilter() const {
    // The last filter decides, so an adaptor with a sink is an output filter even while an earlier
    // input filter is current.
    return m_filters.back()->IsInputFilter();
}

void MultipleFilterAdaptor::Seek(std::int64_t offset, SeekOrigin origin) {
    const std::int64_t total = static_cast<std::int64_t>(GetTotalLength());
    const std::uint32_t last = GetFilterCount() - 1;
    std::int64_t target = offset;
    if ((origin == e_end && __builtin_add_overflow(total, offset, &target)) ||
        (origin == e_cur && __builtin_add_overflow(Tell(), offset, &target))) {
        RaiseInvalidSeek(kRangeCondition, 228);
    }
    std::uint32_t index;
    if (offset == 0 && origin == e_end) {
        index = last;
    } else if (offset == 0 && origin != e_cur) {
        // Leading empty filters are passed over.
        index = 0;
        while (index < last && m_offsets[index + 1] == 0) {
            ++index;
        }
    } else if (target >= static_cast<std::int64_t>(m_offsets[m_current]) &&
               target < static_cast<std::int64_t>(m_offsets[m_current + 1])) {
        index = m_current;
    } else if (target == total) {
        // FindFilter() would return the filter count for the total, one past the last index, so
        // the end is handled here.
        index = last;
    } else {
        if (target < 0 || target > total) {
            RaiseInvalidSeek(kRangeCondition, 228);
        }
        index = FindFilter(target);
        if (index >= GetFilterCount()) {
            RaiseInvalidSeek("index < m_filters.size()", 238);
        }
    }
    Enter(index, static_cast<std::uint64_t>(target) - m_offsets[index]);
}

std::int64_t MultipleFilterAdaptor::Tell() {
    return static_cast<std::int64_t>(m_offsets[m_current]) + m_filters[m_current]->Tell();
}

std::unique_ptr<Filter> MultipleFilterAdaptor::CreateInputIterator() {
    std::unique_ptr<MultipleFilterAdaptor> iterator(
        new MultipleFilterAdaptor(m_offsets, m_read_limit));
    iterator->m_filters.reserve(m_filters.size());
    for (const std::unique_ptr<Filter>& filter : m_filters) {
        iterator->m_filters.push_back(filter->CreateInputIterator());
    }
    // Enter() writes to m_positions, so the array must be filled before the seek below.
    iterator->m_positions.assign(m_filters.size(), 0);
    // An iterator of a filter may stand where that filter stands.
    iterator->Seek(0, e_begin);
    return iterator;
}

UString MultipleFilterAdaptor::GetFilePath() const {
    return m_filters.front()->GetFilePath();
}

std::uint64_t MultipleFilterAdaptor::Truncate(std::uint64_t new_size) {
    if (new_size >= GetTotalLength()) {
        return new_size;
    }
    // Looks for the filter holding the last kept byte: cutting 0, 100, 150 to 100 looks up 99 and
    // finds filter 0, so filter 1 is removed and not kept empty. The test for 0 keeps new_size - 1
    // from wrapping.
    const std::uint32_t index =
        new_size == 0 ? 0 : FindFilter(static_cast<std::int64_t>(new_size - 1));
    while (GetFilterCount() - 1 > index) {
        RemoveFilter(GetFilterCount() - 1);
    }
    // This filter is now the last, so it cannot come before the current one, and SetFilterSize()
    // also returns the position to the start.
    SetFilterSize(index, new_size - m_offsets[index]);
    return new_size;
}

std::uint32_t MultipleFilterAdaptor::Process() {
    for (;;) {
        const std::uint32_t n = CurrentWindow();
        // Zero is returned only for an output filter or the last one; after another filter,
        // reading goes on in the next.
        if (n != 0 || !m_filters[m_current]->IsInputFilter() || m_current == GetFilterCount() - 1) {
            return n;
        }
        // Empty filters are passed over, so that one does not end the stream early.
        Enter(m_current + 1, 0);
    }
}

std::uint32_t MultipleFilterAdaptor::CurrentWindow() {
    Filter& filter = *m_filters[m_current];
    if (!filter.IsInputFilter()) {
        return filter.Size();
    }
    const std::uint64_t length = GetFilterLength(m_current);
    const std::uint64_t position = m_positions[m_current];
    // Tested before the subtraction below, which would wrap for a position past the length.
    if (position >= length) {
        return 0;
    }
    // With length 50, position 45 and a filter window of 20, 5 bytes are offered.
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(length - position, filter.Size()));
}

void MultipleFilterAdaptor::Enter(std::uint32_t index, std::uint64_t offset) {
    m_current = index;
    // This and the filter's own position have to agree: CurrentWindow() uses the first and Tell()
    // the second.
    m_positions[index] = offset;
    // A filter that cannot seek has length 0 and nothing to position.
    if (m_filters[index]->CanSeek()) {
        m_filters[index]->Seek(static_cast<std::int64_t>(offset), e_begin);
    }
}

std::uint32_t MultipleFilterAdaptor::FindFilter(std::int64_t target) const {
    // For offsets 0, 100, 100, 150 and target 100, the first larger entry is 150 at index 3, so
    // the result is 2 and the empty filter 1 is passed over. The target must not be negative, as
    // the cast would make it huge.
    const auto after =
        std::upper_bound(m_offsets.begin(), m_offsets.end(), static_cast<std::uint64_t>(target));
    return static_cast<std::uint32_t>(after - m_offsets.begin()) - 1;
}

std::unique_ptr<MultipleFilterAdaptor> CreateMultipleFilterAdaptor(std::unique_ptr<Filter> filter) {
    if (!filter) {
        filter = std::make_unique<ExtBufInputFilter>(nullptr, 0);
    }
    if (auto* const adaptor = dynamic_cast<MultipleFilterAdaptor*>(filter.get())) {
        // Ownership passes to the returned pointer; without the release two owners would delete
        // the same object.
        filter.release();
        return std::unique_ptr<MultipleFilterAdaptor>(adaptor);
    }
    return std::make_unique<MultipleFilterAdaptor>(std::move(filter));
}

}  // namespace Filters
}  // namespace qel
