// One straight segment of one line of a border edge: the line's width, colour, dashes and
// gradient and the line itself when the border has that line, else a bare move.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iBorder;
class iContentHandler;

// Draws line `line` of `border` from (x0, y0) to (x1, y1) on `handler`, whose current point is
// expected at (x0, y0) and is at (x1, y1) afterwards. When the border is thicker than 0 and has
// that line, the line's width, the colour of `side` (0 left, 1 up, 2 right, 3 down), its dash
// pattern (at most 6 dashes) and the border's gradient, when it has one, are sent before the
// line; otherwise only the move is. Nothing is remembered between calls.
void DrawBorderLine(const iBorder& border, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                    std::int32_t y1, iContentHandler& handler, std::int32_t line,
                    std::int32_t side);

}  // namespace Layout
}  // namespace qel
