#include "PDF/PatchShadingBBox.h"

#include <cmath>

namespace qel {
namespace PDF {
namespace Shd {

namespace {

// The extent below which, on both axes, a shading's box counts as tiny.
constexpr double kTinyExtent = 0.5;

}  // namespace

bool ClipShadingBBox(Rect bbox, const Rect& clip, bool* is_tiny) {
    if (is_tiny != nullptr) {
        *is_tiny = std::fabs(bbox.m_x1 - bbox.m_x2) < kTinyExtent &&
                   std::fabs(bbox.m_y1 - bbox.m_y2) < kTinyExtent;
    }
    return bbox.Intersect(bbox, clip);
}

bool PatchBoxOverlapsClip(const Matrix2D::Point (&points)[4], const Matrix2D& matrix,
                          const Rect& clip) {
    const Matrix2D::Point first = matrix.MultPoint(points[0]);
    Rect box(first.x, first.y, first.x, first.y);
    for (const Matrix2D::Point& point : points) {
        box.IncludePointAt(matrix.MultPoint(point));
    }
    return box.Intersect(box, clip);
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
