/*
 * Holds a text-markup quadrilateral as four corners whose index order matters to drawing, and
 * returns new values from every operation except FixQuadOrder, which reorders the caller's quad in
 * place.
 */
#include "PDF/Quad.h"

#include <algorithm>

#include "Common/Tolerance.h"

namespace qel {
namespace PDF {

namespace {

// Whether the point lies on the negative side of the line through `from` in direction
// `to - from` (on the line counts as the other side).
bool OnNegativeSide(const QuadPoint& point, const QuadPoint& from, const QuadPoint& to) {
    const double dx = to.x - from.x;
    const double dy = to.y - from.y;
    // The sign of this cross product tells the side; a point on the line gives 0 and so counts as
    // not negative.
    return (point.x - from.x) * dy - (point.y - from.y) * dx < 0;
}

}  // namespace

Quad QuadFromRect(const Rect& rect) {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    rect.Get(x1, y1, x2, y2);
    Quad quad;
    quad.p[0] = {x1, y1};
    quad.p[1] = {x2, y1};
    quad.p[2] = {x2, y2};
    quad.p[3] = {x1, y2};
    return quad;
}

Quad QuadFromPoints(const double (&values)[8]) {
    Quad quad;
    for (int i = 0; i < 4; ++i) {
        quad.p[i] = {values[2 * i], values[2 * i + 1]};
    }
    return quad;
}

Rect QuadBoundingRect(const Quad& quad) {
    // Starting from a corner and not from 0 keeps the origin out of the box, and the result is
    // normalised.
    double x1 = quad.p[0].x;
    double y1 = quad.p[0].y;
    double x2 = x1;
    double y2 = y1;
    for (int i = 1; i < 4; ++i) {
        x1 = std::min(x1, quad.p[i].x);
        y1 = std::min(y1, quad.p[i].y);
        x2 = std::max(x2, quad.p[i].x);
        y2 = std::max(y2, quad.p[i].y);
    }
    return Rect(x1, y1, x2, y2);
}

Quad TransformQuad(const Quad& quad, const Matrix2D& matrix) {
    Quad result = quad;
    for (QuadPoint& point : result.p) {
        matrix.Mult(point.x, point.y);
    }
    return result;
}

bool PointsEqual(const QuadPoint& p, const QuadPoint& q) {
    return AreAlmostEqual(p.x, q.x) && AreAlmostEqual(p.y, q.y);
}

// Turns a Z-shaped order into one that runs round the outline. With (0,1), (1,1), (0,0), (1,0) the
// sides p1-p2 and p3-p0 are the diagonals of the square, so the points become (0,0), (1,0), (1,1),
// (0,1).
bool FixQuadOrder(Quad& quad) {
    const QuadPoint* p = quad.p;
    const bool ends_of_p3_p0_split =
        OnNegativeSide(p[0], p[2], p[1]) != OnNegativeSide(p[3], p[2], p[1]);
    const bool ends_of_p1_p2_split =
        OnNegativeSide(p[2], p[0], p[3]) != OnNegativeSide(p[1], p[0], p[3]);
    if (!ends_of_p3_p0_split || !ends_of_p1_p2_split) {
        return false;
    }
    // The copy is needed because p[0] is overwritten before its old value goes into p[3].
    const Quad old = quad;
    quad.p[0] = old.p[2];
    quad.p[1] = old.p[3];
    quad.p[2] = old.p[1];
    quad.p[3] = old.p[0];
    return true;
}

}  // namespace PDF
}  // namespace qel
