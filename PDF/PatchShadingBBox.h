// The clipped bounding boxes of patch-mesh shadings (Coons and tensor-product patches).
#pragma once

#include "Common/Matrix2D.h"
#include "PDF/Rect.h"

namespace qel {
namespace PDF {
namespace Shd {

// Clips the bounding box of a whole shading to the shading's clip rectangle and tells whether
// anything with an area is left (Rect::Intersect). When `is_tiny` is given it is set to whether
// the unclipped box is smaller than 0.5 on both axes.
bool ClipShadingBBox(Rect bbox, const Rect& clip, bool* is_tiny);

// Maps four control points of a patch by the shading's matrix and tells whether the box of the
// mapped points overlaps the clip rectangle with an area (Rect::Intersect).
bool PatchBoxOverlapsClip(const Matrix2D::Point (&points)[4], const Matrix2D& matrix,
                          const Rect& clip);

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
