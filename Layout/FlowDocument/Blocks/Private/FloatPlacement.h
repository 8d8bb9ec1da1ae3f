// The arithmetic that puts a floating box where its settings say: the reference kind of a page
// area, the offset of an alignment, the move that keeps a box inside the page, the move of a
// box anchored to a paragraph back into the body area, the test of a box well beside the body
// area, the record bits of its registration and the turn of its outline.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
namespace Layout {

// The reference-rectangle kind that a page area (a relative-to value) stands for on an axis
// (0 horizontal, 1 vertical); 0 for an invalid area.
std::int32_t ReferenceKindOf(std::int32_t page_area, std::uint8_t axis);

// The offset that aligns content of origin `origin` and extent `extent` in a reference extent
// `area`: 1 begin, 2 middle (integer division), 3 end, 4 inside and 5 outside by the page's
// parity; 0 for any other value.
std::int32_t AlignmentOffset(std::uint8_t alignment, std::int32_t area, std::int32_t origin,
                             std::int32_t extent, bool odd_page);

// The move along one axis that brings a box of `start` and `size` inside an area: its start to
// the area's start when it begins before it or is larger than it, else its end to the area's end
// when it sticks out there; 0 when it lies inside.
std::int32_t KeepInsideArea(std::int32_t start, std::int32_t size, std::int32_t area_start,
                            std::int32_t area_size);

// The vertical move of a box (y, height) into an area (y, height): when the box is shorter and
// starts at or below the area's top, the amount its bottom sticks out below the area, upwards
// (0 when it does not); otherwise the distance from its top to the area's top.
std::int32_t AnchorAdjustment(std::int32_t y, std::int32_t height, std::int32_t area_y,
                              std::int32_t area_height);

// Whether a box lies well beside the body area (more than 320 units, 8 points, to its left or
// right); with `hugs` (obstruction mode 4) also when the area is narrower and shorter than the
// box and starts at or right of and at or below the box's corner.
bool IsOutsideTextArea(const IntBox& box, const IntBox& area, bool hugs);

// The record bits of a float's registration: 0x4 for a negative vertical offset, 0x20 for the
// first node answer, 0x80 when anchored in a section; obstruction mode 5 adds 0x100, and 0x1000
// unless the context flags have 0x4; mode 6 adds 0x2000.
std::uint32_t RegistrationBits(std::int32_t obstruction_mode, std::int32_t vertical_offset,
                               bool first_answer, bool anchored_in_section,
                               std::uint32_t context_flags);

// The move bits of a registration: the low byte for horizontal moves (relative-to 4, 5 or 7),
// the second byte for vertical ones (5 or 7).
std::uint32_t MoveBits(std::int32_t horizontal_relative_to, std::int32_t vertical_relative_to);

// The turn of an outline for a rotation in degrees, in radians within half a turn of 0: 450
// degrees turn by a quarter, 180 by minus a half turn.
double OutlineTurn(double degrees);

}  // namespace Layout
}  // namespace qel
