// The bounding boxes ("BBox") of form XObjects, soft masks, shadings and tiling patterns, all
// read the same way: a rectangle bound to the "BBox" array.
#pragma once

#include "PDF/Rect.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

// A form XObject's box; true when "BBox" is an array of four entries.
bool GetFormBBox(const SDF::Obj* form, Rect& box);
// The box of a soft mask's group form ("G"); true when that form has "BBox".
bool GetSoftMaskBBox(const SDF::Obj* soft_mask, Rect& box);
// A shading's box; the all-zero unbound rectangle without "BBox".
Rect GetShadingBBox(const SDF::Obj* shading);
// A tiling pattern's box (coloured or uncoloured); any other pattern raises "GetBBox() can't
// be applied to this type of pattern.".
Rect GetPatternBBox(const SDF::Obj* pattern);

}  // namespace PDF
}  // namespace qel
