// What a table's fixed column widths give the table as a whole: the width it reports when it is
// only measured, and where it stands in the horizontal room it is placed in.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// The columns' total with half of each outer border's drawn width (each half truncated toward
// zero) on either side.
std::int32_t MeasuredTableWidth(std::int32_t left_border, std::int32_t total,
                                std::int32_t right_border);

// The table's left edge in the room (x, width) by the table style's alignment: centre (2) the
// room's middle, the half truncated toward zero; the end side flush with the room's end (a
// right-to-left table also less the indent offset); else the room's start. A left-to-right
// table takes the end for 3, a right-to-left one for 1.
std::int32_t AlignedTablePosition(std::int32_t x, std::int32_t width, std::int32_t total,
                                  std::int32_t indent_offset, std::uint8_t alignment,
                                  bool right_to_left);

}  // namespace Layout
}  // namespace qel
