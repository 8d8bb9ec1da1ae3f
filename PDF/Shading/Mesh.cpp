/*
 * Compares device boxes by their normalised edges, so neither method depends on which corners were
 * given; PatchShading recognises an unchanged clip with IsAlmostEqual.
 */
#include "PDF/Shading/Mesh.h"

#include <algorithm>

#include "Common/Tolerance.h"

namespace qel {
namespace PDF {
namespace Shd {

bool DeviceBox::Meets(const DeviceBox& other) const {
    const double left = std::max(std::min(x1, x2), std::min(other.x1, other.x2));
    const double right = std::min(std::max(x1, x2), std::max(other.x1, other.x2));
    const double bottom = std::max(std::min(y1, y2), std::min(other.y1, other.y2));
    const double top = std::min(std::max(y1, y2), std::max(other.y1, other.y2));
    // The strict tests refuse boxes that share just an edge: x ranges 0 to 2 and 2 to 5 give left
    // 2 and right 2.
    return left < right && bottom < top;
}

bool DeviceBox::IsAlmostEqual(const DeviceBox& other) const {
    return AreAlmostEqual(std::min(x1, x2), std::min(other.x1, other.x2)) &&
           AreAlmostEqual(std::min(y1, y2), std::min(other.y1, other.y2)) &&
           AreAlmostEqual(std::max(x1, x2), std::max(other.x1, other.x2)) &&
           AreAlmostEqual(std::max(y1, y2), std::max(other.y1, other.y2));
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
