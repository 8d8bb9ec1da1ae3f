// Small rectangle computations shared by the appearance and layout code: the corners of a
// rectangle through a matrix, the scale between two transformed rectangles, and the
// intersection of integer rectangles.
#pragma once

#include <cstdint>

#include "Common/Matrix2D.h"

namespace qel {
namespace PDF {

class Rect;

// An integer rectangle: origin, width and height.
struct IntRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t w = 0;
    std::int32_t h = 0;
};

struct ScaleFactors {
    double sx = 1;
    double sy = 1;
};

// The corners (x1, y1), (x2, y1), (x2, y2), (x1, y2) of `rect`, each multiplied by `matrix`.
void TransformRectCorners(const Rect& rect, const Matrix2D& matrix, Matrix2D::Point corners[4]);
// How much wider and higher the bounding box of R2's corners under M2 is than that of R1's
// corners under M1.
ScaleFactors RectScaleBetween(const Matrix2D& m1, const Rect& r1, const Matrix2D& m2,
                              const Rect& r2);
// The overlap of two rectangles; width or height 0 (never negative) when they do not meet.
IntRect IntersectIntRects(const IntRect& a, const IntRect& b);

}  // namespace PDF
}  // namespace qel
