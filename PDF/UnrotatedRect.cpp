/*
 * Solves for the unrotated width and centres the result on the box, working on a normalised copy.
 */
#include "PDF/UnrotatedRect.h"

#include <cmath>

namespace qel {
namespace PDF {

Rect UnrotatedRect(const Rect& box, double angle, double ratio) {
    Rect bounds = Rect::FromCoordinates(box);
    bounds.Normalize();
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double width = bounds.m_x2 - bounds.m_x1;
    const double height = bounds.m_y2 - bounds.m_y1;
    // For a box 100 by 50 at the origin, a quarter turn and ratio 2, w is -50 / -1 = 50, giving
    // (25, -25, 75, 75).
    const double w = (c * width - s * height) / (c * c - s * s);
    const double x1 = (width - w) / 2 + bounds.m_x1;
    const double y1 = (height - ratio * w) / 2 + bounds.m_y1;
    Rect result(x1, y1, x1 + w, y1 + ratio * w);
    // At a half turn w is negative, which leaves the corners swapped until this call.
    result.Normalize();
    return result;
}

}  // namespace PDF
}  // namespace qel
