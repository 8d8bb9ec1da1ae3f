#include "Filters/ThreadSafeFilter.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"

namespace qel {
namespace Filters {

namespace {

constexpr const char* kNamePrefix = "ThreadSafeFilter: ";

}  // namespace

ThreadSafeFilter::ThreadSafeFilter(std::unique_ptr<Filter> base, RefCountedPtr<FilterPool> pool)
    : BufFilter(nullptr, kBufferSize, true),
      m_base(nullptr),
      m_pool(pool ? std::move(pool) : RefCountedPtr<FilterPool>(new FilterPool)),
      m_mutex(std::make_shared<boost::mutex>()) {
    m_base = m_pool->AddFilter(std::move(base));
    if (!(m_base->CanSeek() && m_base->IsInputFilter())) {
        throw Common::FormatException("m_base_filter->CanSeek() && m_base_filter->IsInputFilter()",
                                      27, "Filters/ThreadSafeFilter", "ThreadSafeFilter",
                                      "Provided filter is not a seekable input filter");
    }
    m_base->Seek(0, e_end);
    m_base_size = static_cast<std::uint64_t>(m_base->Tell());
    m_base->Seek(0, e_begin);
    const char* const base_name = m_base->GetName();
    m_name = std::string(kNamePrefix) + (base_name != nullptr ? base_name : "");
}

ThreadSafeFilter::ThreadSafeFilter(const ThreadSafeFilter& other)
    : BufFilter(nullptr, kBufferSize, true),
      m_base(other.m_pool->AcquireFilter(*other.m_base)),
      m_pool(other.m_pool),
      m_mutex(other.m_mutex),
      m_base_size(other.m_base_size),
      m_name(other.m_name) {}

ThreadSafeFilter::~ThreadSafeFilter() {
    // Copies may go on several threads at once.
    const std::lock_guard<boost::mutex> lock(*m_mutex);
    m_pool->ReleaseFilter(m_base);
}

std::uint64_t ThreadSafeFilter::Consume(std::uint64_t n) {
    m_position += n;
    return BufFilter::Consume(n);
}

void ThreadSafeFilter::SetReadLimit(std::uint64_t limit) {
    m_read_limit = limit;
    if (m_window_size == 0) {
        return;
    }
    // The window may reach as far as the bytes the buffer holds; it counts against the limit,
    // as a window that Process makes does.
    const std::uint32_t held = static_cast<std::uint32_t>(mp_buf_begin + m_buffer_fill - mp_window);
    m_window_size = static_cast<std::uint32_t>(std::min<std::uint64_t>(held, limit));
    m_read_limit -= m_window_size;
}

void ThreadSafeFilter::Seek(std::int64_t offset, SeekOrigin origin) {
    std::int64_t target;
    bool overflow = false;
    switch (origin) {
        case e_cur:
            overflow =
                __builtin_add_overflow(static_cast<std::int64_t>(m_position), offset, &target);
            break;
        case e_end:
            overflow =
                __builtin_add_overflow(static_cast<std::int64_t>(m_base_size), offset, &target);
            break;
        case e_begin:
            target = offset;
            break;
        default:
            target = static_cast<std::int64_t>(m_position);
            break;
    }
    if (overflow || target < 0 || static_cast<std::uint64_t>(target) > m_base_size) {
        throw Common::FormatException("tmp_offset >= 0 && tmp_offset <= (Int64)m_base_size", 96,
                                      "Filters/ThreadSafeFilter", "Seek", "Seek failed");
    }
    m_position = static_cast<std::uint64_t>(target);
    m_window_size = 0;
    m_count = 0;
    m_buffer_fill = 0;
}

std::unique_ptr<Filter> ThreadSafeFilter::CreateInputIterator() {
    const std::lock_guard<boost::mutex> lock(*m_mutex);
    return std::unique_ptr<Filter>(new ThreadSafeFilter(*this));
}

UString ThreadSafeFilter::GetFilePath() const {
    return m_base->GetFilePath();
}

std::uint64_t ThreadSafeFilter::Truncate(std::uint64_t new_size) {
    const std::lock_guard<boost::mutex> lock(*m_mutex);
    std::uint64_t result = 0;
    for (std::uint32_t i = 0; i < m_pool->GetFilterCount(); ++i) {
        result = m_pool->GetFilter(i)->Truncate(new_size);
    }
    return result;
}

std::uint32_t ThreadSafeFilter::Process() {
    if (m_read_limit == 0) {
        return 0;
    }
    {
        const std::lock_guard<boost::mutex> lock(*m_mutex);
        m_base->Seek(static_cast<std::int64_t>(m_position), e_begin);
        FilterReader reader(m_base);
        m_buffer_fill = reader.Read(
            mp_buf_begin,
            static_cast<std::uint32_t>(std::min<std::uint64_t>(kBufferSize, m_read_limit)));
        reader.Flush();
    }
    m_read_limit -= m_buffer_fill;
    return m_buffer_fill;
}

}  // namespace Filters
}  // namespace qel
