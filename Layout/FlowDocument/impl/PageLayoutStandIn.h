// Stand-in for what the pagination context keeps of page placement until placement comes: the
// page layout context with its float handling switch, its per-page table and the element it
// carries over to the next page.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace qel {
namespace Layout {

class iMutableElement;
class PaginationContext;

// The page layout context of a pagination: its page size, state word and float handling.
struct PageLayoutContext {
    // Flag of the state word: the page has floats.
    static constexpr std::uint32_t kFloatsPresent = 0x8;

    void Initialize(PaginationContext& context) { m_context = &context; }
    void ReleaseHandlers() { m_context = nullptr; }
    // The float raster covers the page.
    void SetRasterSize(std::int32_t width, std::int32_t height) {
        m_raster_width = width;
        m_raster_height = height;
    }

    PaginationContext* m_context = nullptr;
    std::int32_t m_page_width = 0;
    std::int32_t m_page_height = 0;
    std::uint32_t m_state = 0;
    bool m_float_handling = false;
    std::int32_t m_raster_width = 0;
    std::int32_t m_raster_height = 0;
    // The per-page table: two values and a list of value pairs.
    std::int32_t m_page_values[2] = {0, 0};
    std::vector<std::pair<std::int32_t, std::int32_t>> m_page_entries;
    // The element carried over to the next page, or none.
    iMutableElement* m_carried = nullptr;
};

}  // namespace Layout
}  // namespace qel
