// Quadrilaterals of text-markup annotations (four points, as in /QuadPoints): made from a
// rectangle or eight numbers, bounded, transformed and brought into drawing order.
#pragma once

#include "Common/Matrix2D.h"
#include "PDF/Rect.h"

namespace qel {
namespace PDF {

struct QuadPoint {
    double x = 0;
    double y = 0;
};

struct Quad {
    QuadPoint p[4];
};

// (x1, y1), (x2, y1), (x2, y2), (x1, y2): lower-left, lower-right, upper-right, upper-left of a
// normalised rectangle.
Quad QuadFromRect(const Rect& rect);
// The four points x0 y0 ... x3 y3 in the given order.
Quad QuadFromPoints(const double (&values)[8]);
// The smallest rectangle holding the four points.
Rect QuadBoundingRect(const Quad& quad);
// Each point transformed by the matrix.
Quad TransformQuad(const Quad& quad, const Matrix2D& matrix);
// Whether x and y are each almost equal (x first).
bool PointsEqual(const QuadPoint& p, const QuadPoint& q);
// Whether the sides p1-p2 and p3-p0 cross (each pair of ends on different sides of the line
// through the other pair); then the points become p2, p3, p1, p0. Nothing changes otherwise.
bool FixQuadOrder(Quad& quad);

}  // namespace PDF
}  // namespace qel
