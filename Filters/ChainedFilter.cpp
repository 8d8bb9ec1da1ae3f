#include "Filters/ChainedFilter.h"

#include "Common/MemCopy.h"

namespace qel {
namespace Filters {

namespace {
constexpr std::uint32_t kBufferSize = 2048;
}

ChainedFilter::ChainedFilter(Filter* const* filters, std::uint32_t count)
    : BufFilter(nullptr, kBufferSize, true), m_filters(filters), m_filter_count(count) {}

std::uint32_t ChainedFilter::Process() {
    std::uint32_t filled = 0;
    while (m_current < m_filter_count && filled < m_buf_size) {
        Filter& source = *m_filters[m_current];
        const std::uint32_t available = source.Size();
        if (available == 0) {
            ++m_current;
            continue;
        }
        const std::uint32_t room = m_buf_size - filled;
        const std::uint32_t piece = available < room ? available : room;
        mem_copy(mp_buf_begin + filled, source.Begin(), piece);
        source.Consume(piece);
        filled += piece;
    }
    return filled;
}

}  // namespace Filters
}  // namespace qel
