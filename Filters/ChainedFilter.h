// Input that reads several input filters one after the other, as one stream.
#pragma once

#include <cstdint>

#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

class ChainedFilter : public BufFilter {
public:
    // Reads filters[0] to filters[count - 1] in turn. The array and the filters are the
    // caller's and must outlive this filter.
    ChainedFilter(Filter* const* filters, std::uint32_t count);

    const char* GetName() const override { return "ChainedFilter"; }
    void Flush() override {}
    // Copies from the current filter, then the next ones, until the buffer is full or every
    // filter is exhausted; returns the number of bytes copied.
    std::uint32_t Process() override;

private:
    Filter* const* m_filters;
    std::uint32_t m_filter_count;
    std::uint32_t m_current = 0;
};

}  // namespace Filters
}  // namespace qel
