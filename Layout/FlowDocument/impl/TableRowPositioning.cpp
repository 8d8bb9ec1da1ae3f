#include "Layout/FlowDocument/impl/MutableTableRow.h"

namespace qel {
namespace Layout {

ResultBox& PostPositionRowCells(MutableTableRow&, PlacementContext&, ResultBox& box) {
    return box;
}

}  // namespace Layout
}  // namespace qel
