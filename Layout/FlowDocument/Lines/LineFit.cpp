/*
 * Decides whether a line is committed to the room left, first by measured space, then by the
 * paragraph's own state bits, and reports the leading space whichever way that goes.
 */
#include "Layout/FlowDocument/Lines/Private/LineFit.h"

#include <algorithm>

#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {

namespace {

constexpr std::uint32_t kForceLines = 0x200;
constexpr std::uint32_t kOverflowAllowed = 0x1 | 0x100;
constexpr std::uint32_t kOverflowInsisted = 0x4000000;
constexpr std::uint32_t kWaitForRoom = 0x4;

}  // namespace

LineFitDecision DecideLineFit(const PlacementContext& lines, const PlacementContext& paragraph,
                              const PaddingX4& hard, const PaddingX4& soft, std::int32_t reserved,
                              bool forced, std::int32_t emulation_mode) {
    const std::uint8_t down = lines.m_primary_direction;
    const std::uint8_t up = Opposite(down);
    LineFitDecision decision;
    // A collapsed spacing of 100 with hard padding 20 and 50 in the upper bound gives 70.
    const std::int64_t leading =
        std::int64_t(CollapseSpacing(lines.m_margins.At(up), soft.At(up))) + hard.At(up) -
        lines.m_bounds.At(up);
    decision.m_leading =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(leading, INT32_MIN, INT32_MAX));
    const std::int64_t room =
        std::int64_t(lines.m_bounds.At(down)) - lines.m_margins.At(down) - reserved;
    // An exact fit passes, tested with the unclamped leading; forcing counts only when nothing is
    // reserved.
    if (room >= leading + hard.At(down) || lines.CheckState(down, kForceLines) ||
        (forced && reserved == 0)) {
        decision.m_commit = true;
        return decision;
    }
    const std::uint32_t word = paragraph.m_axis_state[AxisOf(paragraph.m_primary_direction)];
    // Both bits are needed; one alone refuses the line.
    if ((word & kOverflowAllowed) != kOverflowAllowed) {
        return decision;
    }
    // With the wait bit set, a positive lower bound still commits, margin and reserve ignored.
    decision.m_commit = (word & kOverflowInsisted) != 0 || emulation_mode == 3 ||
                        (word & kWaitForRoom) == 0 || lines.m_bounds.At(down) > 0;
    return decision;
}

}  // namespace Layout
}  // namespace qel
