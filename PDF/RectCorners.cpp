/*
 * Maps rectangle corners through matrices and measures the bounding boxes of the results; a
 * separate routine intersects integer rectangles. The scale calculation sends both rectangles
 * through the corner mapping first, so a rotation counts towards the boxes it compares.
 */
#include "PDF/RectCorners.h"

#include <algorithm>

#include "PDF/Rect.h"

namespace qel {
namespace PDF {

namespace {

// Width and height of the bounding box of four points.
void BoundingSize(const Matrix2D::Point corners[4], double& width, double& height) {
    double x_min = corners[0].x, x_max = corners[0].x;
    double y_min = corners[0].y, y_max = corners[0].y;
    for (int i = 1; i < 4; ++i) {
        x_min = std::min(x_min, corners[i].x);
        x_max = std::max(x_max, corners[i].x);
        y_min = std::min(y_min, corners[i].y);
        y_max = std::max(y_max, corners[i].y);
    }
    width = x_max - x_min;
    height = y_max - y_min;
}

}  // namespace

void TransformRectCorners(const Rect& rect, const Matrix2D& matrix, Matrix2D::Point corners[4]) {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    rect.Get(x1, y1, x2, y2);
    corners[0] = {x1, y1};
    corners[1] = {x2, y1};
    corners[2] = {x2, y2};
    corners[3] = {x1, y2};
    for (int i = 0; i < 4; ++i) {
        matrix.Mult(corners[i].x, corners[i].y);
    }
}

ScaleFactors RectScaleBetween(const Matrix2D& m1, const Rect& r1, const Matrix2D& m2,
                              const Rect& r2) {
    Matrix2D::Point first[4];
    Matrix2D::Point second[4];
    TransformRectCorners(r1, m1, first);
    TransformRectCorners(r2, m2, second);
    double w1 = 0, h1 = 0, w2 = 0, h2 = 0;
    BoundingSize(first, w1, h1);
    BoundingSize(second, w2, h2);
    // A first box of 10 by 20 and a second of 25 by 10 give sx 2.5 and sy 0.5. The first box
    // supplies both divisors, so it needs a non-zero extent on each axis.
    return {w2 / w1, h2 / h1};
}

IntRect IntersectIntRects(const IntRect& a, const IntRect& b) {
    IntRect result;
    result.x = std::max(a.x, b.x);
    result.y = std::max(a.y, b.y);
    // The edges are summed in 64 bits because x + w may pass the 32-bit range. With x 0, w 10 and
    // x 6, w 10 the overlap runs from 6 to 10, so w is 4; with the second x at 12 the difference
    // is -2 and becomes 0.
    const std::int64_t right =
        std::min<std::int64_t>(std::int64_t(a.x) + a.w, std::int64_t(b.x) + b.w);
    const std::int64_t top =
        std::min<std::int64_t>(std::int64_t(a.y) + a.h, std::int64_t(b.y) + b.h);
    result.w = static_cast<std::int32_t>(std::max<std::int64_t>(0, right - result.x));
    result.h = static_cast<std::int32_t>(std::max<std::int64_t>(0, top - result.y));
    return result;
}

}  // namespace PDF
}  // namespace qel
