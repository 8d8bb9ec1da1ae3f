/*
 * Turns extents measured out from a point into a box relative to that point, its origin at the
 * negated left and top extents.
 */
#include "Layout/FlowDocument/Lines/Private/LineRegion.h"

#include <algorithm>
#include <cstdint>

namespace qel {
namespace Layout {

namespace {

// The least extent of a line along its inline direction.
constexpr std::int32_t kLeastLineExtent = 720;

std::int32_t Span(std::int32_t a, std::int32_t b) {
    const std::int64_t sum = std::int64_t(a) + b;
    // An inverted pair gives its magnitude: -500 and 200 make 300.
    return static_cast<std::int32_t>(std::min<std::int64_t>(sum < 0 ? -sum : sum, INT32_MAX));
}

std::int32_t Negated(std::int32_t value) {
    // INT32_MIN has no positive counterpart in 32 bits.
    return value == INT32_MIN ? INT32_MAX : -value;
}

}  // namespace

IntBox LineRegion(const PaddingX4& hard, std::uint8_t inline_direction) {
    PaddingX4 extents = hard;
    // Only the side the line runs towards is raised: left 100 and right 50, running right, give x
    // -100 and width 820.
    extents.At(inline_direction) = std::max(extents.At(inline_direction), kLeastLineExtent);
    IntBox region;
    region.x = Negated(extents.m_left);
    region.y = Negated(extents.m_top);
    region.width = Span(extents.m_left, extents.m_right);
    region.height = Span(extents.m_top, extents.m_bottom);
    return region;
}

}  // namespace Layout
}  // namespace qel
