// The covered cells of a rectangle quadtree as a list of rectangles.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
namespace Layout {

class RectQuadtree;

// Where CollectGridCells put its rectangles in the output list.
struct CollectedCells {
    std::uint32_t first = 0;
    std::uint32_t count = 0;
};

// Appends the rectangles that make up the grid's union (stored leaf rectangles and full
// quadrants) to the output, depth first. Raises StorageCapacityException when the output
// outgrows one block and Common::BadAllocException when the walk's stack does.
CollectedCells CollectGridCells(const RectQuadtree& grid, FlexVector<IntBox>& output);

}  // namespace Layout
}  // namespace qel
