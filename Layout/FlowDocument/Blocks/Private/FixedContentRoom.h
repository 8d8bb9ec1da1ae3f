// The room that fixed content leaves in the bounds it is placed in, which a box that measures
// its room checks before it keeps its content.
#pragma once

#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"

namespace qel {
namespace Layout {

// The room left along both axes by content of the extents in the bounds; negative where the
// content does not fit.
RoomSize MeasureFixedContentRoom(const PaddingX4& bounds, const PaddingX4& extents);

}  // namespace Layout
}  // namespace qel
