// Stand-in for what the drawing of box borders needs of the layout output: the named clip of a
// rectangle and the unique names of clips and transformations of a layout run.
#pragma once

#include <cstdint>
#include <string>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class iContentHandler;

// Opens a clip under `name` of the rectangle that the extents {Left, Up, Right, Down} give around
// the current point.
void PushRectangleClip(iContentHandler& handler, StringRef name, const PaddingX4& extents);

// A name never given before in this process: a counter's eight hexadecimal digits and the
// suffix ("_clip", "_tf").
std::string NextDrawingName(const char* suffix);

}  // namespace Layout
}  // namespace qel
