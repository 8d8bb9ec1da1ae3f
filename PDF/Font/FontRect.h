// The rectangle of font metrics (bounding boxes), in the units the operation gives: two corners.
#pragma once

#include <algorithm>

namespace qel {
namespace PDF {
namespace Fnt {

struct FontRect {
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;

    double Width() const { return x2 - x1; }
    double Height() const { return y2 - y1; }
    bool HasZeroArea() const { return Width() * Height() == 0; }
    // The same box with x1 <= x2 and y1 <= y2.
    FontRect Normalized() const {
        return FontRect{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
    }
    bool operator==(const FontRect& other) const {
        return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
    }
};

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
