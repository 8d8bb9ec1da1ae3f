// The positioning of a table row's saved cells once the row is sized, with the older table
// layout's search for a position of the row clear of the page's floats and the row's withdrawal
// when there is none.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Tables/Private/TableFloatRoom.h"

namespace qel {
namespace Layout {

class MutableTableRow;
class PlacementContext;
class ResultBox;

// Whether the row's cells may stay where they are, shifted sideways into a span free of floats,
// or lower down where the row still fits; the cell shifts say where. False when no position
// within the available height is clear. Outside the older table layout, and once per row
// placement, always true.
bool FindRowFloatClearance(MutableTableRow& row, iTableFloatSource& floats,
                           const PlacementContext& context);

// Positions the saved cells along `direction` (the post context has the row's size `width` and
// `height`), after the float search; a failed search withdraws the row unless it may still
// stand (no shift down, or a forced row that would move past the page).
void PostPositionRowAxis(MutableTableRow& row, iTableFloatSource& floats, std::uint8_t direction,
                         PlacementContext& context, ResultBox& parent, std::int32_t width,
                         std::int32_t height);

}  // namespace Layout
}  // namespace qel
