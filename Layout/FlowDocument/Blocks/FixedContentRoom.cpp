/*
 * Computes the room left on each axis when extents are taken out of bounds, adding both sides in
 * 64 bits; bounds of 300 and 700 with extents of 0 and 1200 leave -200.
 */
#include "Layout/FlowDocument/Blocks/Private/FixedContentRoom.h"

#include <cstdint>

#include "Layout/FlowDocument/LayoutUnits.h"

namespace qel {
namespace Layout {

RoomSize MeasureFixedContentRoom(const PaddingX4& bounds, const PaddingX4& extents) {
    const auto left = [](std::int64_t room, std::int64_t used) {
        return SaturateUnits(room - used);
    };
    return RoomSize{left(std::int64_t(bounds.m_left) + bounds.m_right,
                         std::int64_t(extents.m_left) + extents.m_right),
                    left(std::int64_t(bounds.m_top) + bounds.m_bottom,
                         std::int64_t(extents.m_top) + extents.m_bottom)};
}

}  // namespace Layout
}  // namespace qel
