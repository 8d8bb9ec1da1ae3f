// An output sink that only counts what is written into it, to measure output without storing it.
#pragma once

#include <cstdint>

#include "Filters/BufFilter.h"

namespace qel {
namespace Filters {

// Writers fill the same 2048-byte buffer over and over; only the count grows.
class CountFilter : public BufFilter {
public:
    CountFilter();

    const char* GetName() const override { return "CountFilter"; }
    // Counts n bytes; the window stays the whole buffer.
    std::uint64_t Consume(std::uint64_t n) override;
    void Flush() override {}
    std::int64_t Tell() override { return static_cast<std::int64_t>(m_count); }
    std::uint32_t Process() override { return m_window_size; }
};

}  // namespace Filters
}  // namespace qel
