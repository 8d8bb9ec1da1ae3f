// The colours of a soft-mask dictionary that the graphics state reads: the backdrop colour
// (BC) and the matte colour of a soft-mask image (Matte).
#pragma once

#include "Common/ColorComponents.h"
#include "PDF/Color/ColorSpace.h"

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {

// BC of the soft mask into `out` (as many components as the array has); zeros when the group
// colour space is known (a non-empty handle) and has another component count. False, leaving
// `out`, when BC is absent or not an array.
bool GetBackdropColor(const SDF::Obj& soft_mask, const ColorSpace& group_space,
                      ColorComponents& out);
// Matte into `out`; false, leaving it, when absent or not an array.
bool GetMatte(const SDF::Obj& soft_mask, ColorComponents& out);

}  // namespace PDF
}  // namespace qel
