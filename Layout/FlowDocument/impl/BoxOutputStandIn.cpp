/*
 * Answers three independent questions about a box without keeping any state: which matrix applies,
 * whether it exchanges width and height, and how much room is left.
 */
#include "Layout/FlowDocument/impl/BoxOutputStandIn.h"

#include <algorithm>
#include <cmath>

#include "Layout/FlowDocument/impl/SimpleTransformation.h"

namespace qel {
namespace Layout {

bool ComputeBoxTransformation(const iTransformation* transformation, Matrix2D& matrix) {
    matrix = Matrix2D();
    if (transformation == nullptr || transformation->GetMatrix().IsIdentity()) {
        return false;
    }
    matrix = transformation->GetMatrix();
    return true;
}

bool TurnsRoom(const Matrix2D& matrix) {
    double degrees = std::atan2(matrix.m_b, matrix.m_a) * 180.0 / M_PI;
    // atan2 gives negative angles for turns the other way; a turn of -90 degrees becomes 270 and
    // so falls into the second range.
    if (degrees < 0) {
        degrees += 360.0;
    }
    return (degrees >= 45 && degrees < 135) || (degrees >= 225 && degrees < 315);
}

RoomSize MeasureFixedContentRoom(const PaddingX4& bounds, const PaddingX4& extents) {
    // The sums are taken in 64 bits and clamped at the end, so that large distances cannot
    // overflow: bounds 100 + 200 with extents 50 + 300 leave -50.
    const auto left = [](std::int64_t room, std::int64_t used) {
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(room - used, INT32_MIN, INT32_MAX));
    };
    return RoomSize{left(std::int64_t(bounds.m_left) + bounds.m_right,
                         std::int64_t(extents.m_left) + extents.m_right),
                    left(std::int64_t(bounds.m_top) + bounds.m_bottom,
                         std::int64_t(extents.m_top) + extents.m_bottom)};
}

}  // namespace Layout
}  // namespace qel
