// Four edge distances in layout units, measured outward from an origin.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/SettableProperties.h"

namespace qel {
namespace Layout {

// Left, top, right and bottom. In box form a rectangle {x, y, width, height} is held as
// left = -x, top = -y, right = x + width, bottom = y + height. Read back by the property ids
// "Left" (11), "Up" (12), "Right" (13) and "Down" (14), whose numbers are taken as units.
struct PaddingX4 : iSettableProperties {
    PaddingX4() = default;
    PaddingX4(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom)
        : m_left(left), m_top(top), m_right(right), m_bottom(bottom) {}
    PaddingX4(const PaddingX4&) = default;
    PaddingX4& operator=(const PaddingX4&) = default;

    // Sets the side of ids 11 to 14 from the number's integer part (0 for a value that is no
    // number) and answers true; other ids answer false.
    bool SetProperty(std::uint16_t id, const PropertyValue& value) override;

    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
};

}  // namespace Layout
}  // namespace qel
