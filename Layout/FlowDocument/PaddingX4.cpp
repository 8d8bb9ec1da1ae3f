/*
 * Reads and writes the four edge distances by direction number, and merges two records that split
 * one extent between them. Property reading and merging both reach the fields through At.
 */
#include "Layout/FlowDocument/PaddingX4.h"

#include <algorithm>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/PropertyIds.h"

namespace qel {
namespace Layout {

std::int32_t& PaddingX4::At(std::uint8_t direction) {
    switch (direction & 3) {
        case 0:
            return m_left;
        case 1:
            return m_top;
        case 2:
            return m_right;
        default:
            return m_bottom;
    }
}

std::int32_t PaddingX4::At(std::uint8_t direction) const {
    return const_cast<PaddingX4*>(this)->At(direction);
}

bool PaddingX4::SetProperty(std::uint16_t id, const PropertyValue& value) {
    if (id < kPropLeft || id > kPropDown) {
        return false;
    }
    // The four ids are consecutive and in direction order: 13 - 11 = 2, the right edge.
    At(static_cast<std::uint8_t>(id - kPropLeft)) = value.Int32OrZero();
    return true;
}

void MergeExtentPair(PaddingX4& first, PaddingX4& second, std::uint8_t direction, std::int32_t a,
                     std::int32_t b) {
    // Sums are taken in 64 bits so they cannot overflow before being saturated.
    const std::int64_t c = first.At(direction);
    const std::int64_t d = second.At(direction);
    const std::int64_t m = std::max<std::int64_t>(std::int64_t(a) + b, c + d);
    if (b < 0 || d < 0) {
        first.At(direction) = SaturateUnits(m);
        second.At(direction) = static_cast<std::int32_t>(std::min<std::int64_t>(d, b));
        return;
    }
    // With a = 5, b = 1, c = 3 and d = 4, m is 7, so first becomes 5 and second 2.
    const std::int64_t f = std::max<std::int64_t>(a, c);
    first.At(direction) = static_cast<std::int32_t>(f);
    second.At(direction) = SaturateUnits(m - f);
}

}  // namespace Layout
}  // namespace qel
