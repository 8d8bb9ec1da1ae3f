// Stand-in for what the drawing of box borders needs of the layout output: the named clip of a
// rectangle, the styled line of one pass of an edge, and the unique names of clips and
// transformations of a layout run.
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class iBorder;
class iContentHandler;

// Opens a clip under `name` of the rectangle that the extents {Left, Up, Right, Down} give around
// the current point.
void PushRectangleClip(iContentHandler& handler, StringRef name, const PaddingX4& extents);

// One pass of an edge along (dx, dy) from the current point, which then ends at the line's end:
// when the edge is thicker than 0 and has that pass, its width, the colour of the side (0 left,
// 1 top, 2 right, 3 bottom), its dashes and its gradient are set and the line is drawn.
void DrawStyledEdgeLine(const iBorder& edge, std::int32_t dx, std::int32_t dy,
                        iContentHandler& handler, std::int32_t pass, std::int32_t side);

// A name never given before in this process: a counter's eight hexadecimal digits and the
// suffix ("_clip", "_tf").
std::string NextDrawingName(const char* suffix);

}  // namespace Layout
}  // namespace qel
