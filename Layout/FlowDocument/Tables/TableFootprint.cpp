/*
 * Computes a table's outer width from its columns and borders, and its position within the
 * available width.
 */
#include "Layout/FlowDocument/Tables/Private/TableFootprint.h"

#include "Layout/FlowDocument/LayoutUnits.h"

namespace qel {
namespace Layout {

std::int32_t MeasuredTableWidth(std::int32_t left_border, std::int32_t total,
                                std::int32_t right_border) {
    // Each half is truncated by itself: borders of 5 around 100 give 2 + 100 + 2 = 104.
    return SaturateUnits(std::int64_t(left_border / 2) + total + right_border / 2);
}

std::int32_t AlignedTablePosition(std::int32_t x, std::int32_t width, std::int32_t total,
                                  std::int32_t indent_offset, std::uint8_t alignment,
                                  bool right_to_left) {
    if (alignment == 2) {
        // Width 500 and total 300 move x by 100; a wider table moves the other way.
        return SaturateUnits(x + (std::int64_t(width) - total) / 2);
    }
    const bool at_end = right_to_left ? alignment == 1 : alignment == 3;
    if (!at_end) {
        return x;
    }
    const std::int64_t end = std::int64_t(x) + width - total;
    return SaturateUnits(right_to_left ? end - indent_offset : end);
}

}  // namespace Layout
}  // namespace qel
