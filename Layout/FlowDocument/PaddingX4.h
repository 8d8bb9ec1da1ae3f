// Four edge distances in layout units, measured outward from an origin.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

// Left, top, right and bottom: the directions 0 left, 1 up, 2 right and 3 down. In box form a
// rectangle {x, y, width, height} is held as left = -x, top = -y, right = x + width,
// bottom = y + height. Read back under 11 "Left", 12 "Up", 13 "Right" and 14 "Down".
struct PaddingX4 : public iSettableProperties {
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;

    PaddingX4() = default;
    PaddingX4(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}
    PaddingX4(const PaddingX4&) = default;
    PaddingX4& operator=(const PaddingX4&) = default;

    // The value of a direction 0 to 3 (taken modulo 4).
    std::int32_t& At(std::uint8_t direction);
    std::int32_t At(std::uint8_t direction) const;

    // 11 to 14 set that direction from a number truncated toward zero to signed 32 bits (0 for
    // another tag) and answer true; other ids answer false.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;
};

// Merges the pair (a, b) into direction `direction` of two records that describe one extent
// together, with c = first[direction], d = second[direction] and m = max(a + b, c + d): when b
// or d is negative, first becomes m and second min(d, b); otherwise first becomes max(a, c) and
// second m - first. Values past the signed 32-bit range stay at its ends.
void MergeExtentPair(PaddingX4& first, PaddingX4& second, std::uint8_t direction, std::int32_t a,
                     std::int32_t b);

}  // namespace Layout
}  // namespace qel
