// A colour as CSS text, for the default style strings of annotations.
#pragma once

#include <cstdint>
#include <string>

#include "Common/ColorComponents.h"

namespace qel {
namespace PDF {

class ColorSpace;

// The colour converted to RGB through the space, each component times 255 truncated (not
// clamped), as "rgb(r,g,b)"; with `names`, white, black, red, green and blue by their names.
// Errors of the conversion pass.
std::string ColorToCSS(const ColorComponents& colour, const ColorSpace& space, bool names);
// The same in the device space of the component count: 1 DeviceGray, 4 DeviceCMYK, any other
// DeviceRGB.
std::string ColorToCSS(const ColorComponents& colour, std::int32_t components, bool names);

}  // namespace PDF
}  // namespace qel
