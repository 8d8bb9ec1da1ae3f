// Polygon sets of the metafile converter's regions and clips, and their Boolean operations on
// the Clipper library.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/Matrix2D.h"

namespace qel {
namespace PDF {
namespace EMF {

// A set of closed polygon contours in form units; its area is where the contours wind non-zero.
// No contours: an empty area.
struct RegionPolygon {
    std::vector<std::vector<Matrix2D::Point>> m_contours;

    bool IsEmpty() const { return m_contours.empty(); }
};

// The operations of ClipPolygons: subject minus clip, and the intersection, exclusive-or and
// union of both.
enum ClipOperation : std::int32_t {
    e_ClipDifference = 0,
    e_ClipIntersection = 1,
    e_ClipExclusiveOr = 2,
    e_ClipUnion = 3,
};

// Appends a copy of the contour; nothing for fewer than 3 points.
void AddPolygonContour(RegionPolygon& polygon, const std::vector<Matrix2D::Point>& contour);

// The union of the contours, each taken for its own area whichever way it runs. Raises as
// ClipPolygons does.
RegionPolygon UniteContours(const std::vector<std::vector<Matrix2D::Point>>& contours);

// The area where an odd number of the contours lie, the exclusive-or of them all. Raises as
// ClipPolygons does.
RegionPolygon EvenOddArea(const std::vector<std::vector<Matrix2D::Point>>& contours);

// `subject` op `clip` into `result`, which may be either operand. Each operand's area is where
// its contours wind non-zero; the result's contours are the outlines of its area (holes wound
// the other way) and none for an empty area. The coordinates are computed on a grid of 2^-20
// units. Raises "The polygon clipper failed" for coordinates that are not finite or beyond the
// grid's range and when the clipper runs out of memory; `result` then stays as it was.
void ClipPolygons(ClipOperation operation, const RegionPolygon& subject, const RegionPolygon& clip,
                  RegionPolygon& result);

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
