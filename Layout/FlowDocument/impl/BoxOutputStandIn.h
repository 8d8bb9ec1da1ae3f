// Stand-in for what the layout output computes for a box: whether its transformation applies
// and with which matrix, and whether that matrix turns the box's room a quarter turn; and the
// room a fixed content leaves in its bounds, which table layout measures.
#pragma once

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/impl/PlacementContext.h"

namespace qel {
namespace Layout {

class iTransformation;

// Whether the transformation applies (it exists and is not the identity); `matrix` becomes its
// matrix then, the identity otherwise.
bool ComputeBoxTransformation(const iTransformation* transformation, Matrix2D& matrix);

// Whether the matrix's rotation, in degrees within [0, 360), lies in [45, 135) or [225, 315):
// the room's width and height exchange.
bool TurnsRoom(const Matrix2D& matrix);

// The room left along both axes by content of the extents in the bounds; negative where the
// content does not fit.
RoomSize MeasureFixedContentRoom(const PaddingX4& bounds, const PaddingX4& extents);

}  // namespace Layout
}  // namespace qel
