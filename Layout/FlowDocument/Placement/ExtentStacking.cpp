/*
 * Combines a child's hard and soft extents with those gathered so far, either overlaid at an
 * offset or stacked along one direction. Sums are made in 64 bits and then saturated.
 */
#include "Layout/FlowDocument/Placement/Private/ExtentStacking.h"

#include <algorithm>

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {

void MergeExtentsWithOffset(PaddingX4& hard, PaddingX4& soft, const PaddingX4& child_hard,
                            const PaddingX4& child_soft, std::int32_t dx, std::int32_t dy) {
    // Moving by dx = 30 takes 30 from side 0 and adds 30 to side 2.
    const std::int64_t offset[4] = {-std::int64_t(dx), -std::int64_t(dy), dx, dy};
    for (std::uint8_t d = 0; d < 4; ++d) {
        MergeExtentPair(hard, soft, d, SaturateUnits(child_hard.At(d) + offset[d]),
                        child_soft.At(d));
    }
}

void StackExtents(PaddingX4& hard, PaddingX4& soft, const PaddingX4& child_hard,
                  const PaddingX4& child_soft, std::uint8_t direction) {
    // The two sides across the stacking direction: for direction 3 these are 0 and 2.
    for (const std::uint8_t across :
         {std::uint8_t((direction + 1) & 3), std::uint8_t((direction + 3) & 3)}) {
        MergeExtentPair(hard, soft, across, child_hard.At(across), child_soft.At(across));
    }
    StackExtentsAlong(hard, soft, child_hard, child_soft, direction);
}

void StackExtentsAlong(PaddingX4& hard, PaddingX4& soft, const PaddingX4& child_hard,
                       const PaddingX4& child_soft, std::uint8_t direction) {
    const std::uint8_t behind = Opposite(direction);
    // Facing soft extents overlap, so only the larger counts: hard 100 and soft 10, with child
    // hard 5 behind and 20 ahead and child soft 15 behind, give 140. The old soft value must be
    // read before the next line replaces it.
    hard.At(direction) = SaturateUnits(std::int64_t(hard.At(direction)) + child_hard.At(behind) +
                                       child_hard.At(direction) +
                                       std::max(soft.At(direction), child_soft.At(behind)));
    soft.At(direction) = child_soft.At(direction);
}

}  // namespace Layout
}  // namespace qel
