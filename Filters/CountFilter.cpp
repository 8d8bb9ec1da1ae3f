#include "Filters/CountFilter.h"

namespace qel {
namespace Filters {

namespace {
constexpr std::uint32_t kBufferSize = 2048;
}

CountFilter::CountFilter() : BufFilter(nullptr, kBufferSize, false) {}

std::uint64_t CountFilter::Consume(std::uint64_t n) {
    m_count += n;
    return n;
}

}  // namespace Filters
}  // namespace qel
