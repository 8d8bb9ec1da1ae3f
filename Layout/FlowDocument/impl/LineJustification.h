// The spreading of a justified line segment's room over its stretchable positions.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace Layout {

// Appends one extra width per position to `widths`: each gets room / positions (toward zero)
// and the first |room mod positions| one unit more, or one less when the room is negative.
// Without positions nothing is appended.
void DistributeJustification(std::int32_t room, std::int32_t positions,
                             std::vector<std::int32_t>& widths);

}  // namespace Layout
}  // namespace qel
