/*
 * Supplies the row-specific steps of placing a table's children. A row box is positioned by the
 * table's two directions, and the table's result box grows by the row and the spacing as the row
 * is counted.
 */
#include "Layout/FlowDocument/Tables/Private/TableRowPlacer.h"

#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/Private/TableBoxGeometry.h"

namespace qel {
namespace Layout {

void TableRowPlacer::PositionChild(PlacementState& state, ResultBox& child) {
    PositionRowBox(state.m_position_axis, m_table.m_directions[0], m_table.m_directions[1],
                   state.m_child_ctx, child);
    PaginationContext& pagination = state.m_child_ctx.GetPaginationContext();
    if (pagination.GetDocument().GetLayoutMode() == 2) {
        pagination.CollectGarbageMidPage();
    }
}

void TableRowPlacer::GrowByChild(PlacementState& state, ResultBox& child) {
    GrowTableBoxByRow(*state.m_result_box, child, m_spacing);
    ++m_table.m_rows_placed;
}

// Only cells wait in a saved list, until their position is known on both axes; a row arriving here
// breaks that rule.
void TableRowPlacer::SaveChildBox(ResultBox&, std::int32_t) {
    RaiseLayoutAssert("!\"A table completes its rows at once\"", 560,
                      "Layout/FlowDocument/impl/MutableTable", "SaveChildBox");
}

// False only while the cursor stands on a withdrawn row, whose saved cells the float search has
// dropped.
bool TableRowPlacer::ReleasesForceFirst(std::uint8_t) const {
    return m_table.m_row_cursor == nullptr || !m_table.m_row_cursor->m_withdrawn;
}

}  // namespace Layout
}  // namespace qel
