/*
 * Does the spacing and room arithmetic of placement and moves a context past each placed piece.
 * Sums are formed in 64 bits and saturated when they are stored as 32-bit units. Collapsing two
 * spacings is the shared rule: it serves the room calculation as well as the advance, so a piece
 * is measured and stepped over with the same margins.
 */
#include "Layout/FlowDocument/Placement/PlacementContext.h"

#include <algorithm>
#include <cstdint>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"

namespace qel {
namespace Layout {

namespace {

// Collapse(10, 4) is min(14, 10) = 10, Collapse(10, -4) is min(6, 10) = 6, and Collapse(-3, -5) is
// min(-8, -3) = -8.
std::int64_t Collapse(std::int32_t a, std::int32_t b) {
    return std::min<std::int64_t>(std::int64_t(a) + b, std::max(a, b));
}

}  // namespace

std::int32_t CollapseSpacing(std::int32_t a, std::int32_t b) {
    return SaturateUnits(Collapse(a, b));
}

RoomSize ApplyPaddingToSize(const PaddingX4& bounds, const PaddingX4& margins,
                            const PaddingX4& padding) {
    return RoomSize{SaturateUnits(std::int64_t(bounds.m_left) + bounds.m_right -
                                  Collapse(margins.m_left, padding.m_left) -
                                  Collapse(margins.m_right, padding.m_right)),
                    SaturateUnits(std::int64_t(bounds.m_top) + bounds.m_bottom -
                                  Collapse(margins.m_top, padding.m_top) -
                                  Collapse(margins.m_bottom, padding.m_bottom))};
}

std::pair<std::int32_t, std::int32_t> PlacementContext::AdvanceOver(std::uint8_t direction,
                                                                    const PaddingX4& hard,
                                                                    const PaddingX4& soft) {
    const std::uint8_t behind = Opposite(direction);
    // Moving down with soft 6 against a pending margin of 10, hard 2 and room 5 above, the lead is
    // 10 + 2 - 5 = 7. With a hard extent of 20 below, the step is 27: room ahead of 100 becomes 73
    // and y grows by 27. The lead must be computed before the room and margin behind are
    // overwritten.
    const std::int32_t lead = SaturateUnits(Collapse(soft.At(behind), m_margins.At(behind)) +
                                            hard.At(behind) - m_bounds.At(behind));
    const std::int32_t extent = hard.At(direction);
    const std::int64_t step = std::int64_t(lead) + extent;
    m_bounds.At(behind) = 0;
    m_margins.At(behind) = soft.At(direction);
    m_bounds.At(direction) = SaturateUnits(m_bounds.At(direction) - step);
    const std::uint8_t axis = AxisOf(direction);
    m_position[axis] = SaturateUnits(m_position[axis] + step * SignOf(direction));
    return {lead, extent};
}

MutableElementPools& PlacementContext::GetPools() const {
    return m_pagination->GetPools();
}

PaginationState& PlacementContext::GetPagination() const {
    return m_pagination->GetPaginationState();
}

const SimplePaginationOptions& PlacementContext::GetPaginationOptions() const {
    return m_pagination->GetPaginationOptions();
}

}  // namespace Layout
}  // namespace qel
