// Stand-in for the device colour-space table of the colour subsystem until it exists: the
// shared DeviceGray, DeviceRGB and DeviceCMYK spaces that image creation hands out.
#pragma once

#include "PDF/Color/ColorSpace.h"

namespace qel {
namespace PDF {

// A new handle on the process-wide space of `family` (e_device_gray, e_device_rgb or
// e_device_cmyk; any other family gives DeviceRGB), made on first use and kept until the
// process ends. Its object is a free-standing name of no document.
ColorSpace DeviceColorSpace(ColorSpace::Type family);

}  // namespace PDF
}  // namespace qel
