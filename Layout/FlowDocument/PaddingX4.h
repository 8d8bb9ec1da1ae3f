// Four edge distances in layout units, measured outward from an origin.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// Left, top, right and bottom. In box form a rectangle {x, y, width, height} is held as
// left = -x, top = -y, right = x + width, bottom = y + height.
struct PaddingX4 {
    std::int32_t m_left = 0;
    std::int32_t m_top = 0;
    std::int32_t m_right = 0;
    std::int32_t m_bottom = 0;
};

}  // namespace Layout
}  // namespace qel
