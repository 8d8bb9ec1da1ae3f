/*
 * Tells whether a placement follows the older layout rules, which need layout mode 1 together with
 * an emulation version below 15, and derives the cell insets that apply only there. The two inset
 * functions pick the outer side of the first or last column and share one helper, which reads the
 * padding of that column's cell in row 0.
 */
#include "Layout/FlowDocument/Tables/Private/TableCompatibility.h"

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"

namespace qel {
namespace Layout {

namespace {

constexpr std::uint32_t kKeepsFloatsOut = 0x20;

bool IsOlderLayout(const PlacementContext& context) {
    const SimpleFlowDocument& document = context.GetPaginationContext().GetDocument();
    return document.GetLayoutMode() == 1 &&
           static_cast<float>(document.GetEmulationVersion()) < 15.0f;
}

std::int32_t CellInset(const SimpleTable& table, const PlacementContext& context,
                       std::uint32_t column, std::uint8_t side) {
    // Nested tables get no inset: the depth has to be exactly 1.
    if (!IsOlderLayout(context) || context.GetPaginationContext().m_table_depth != 1) {
        return 0;
    }
    const SimpleTableCell* cell = table.GetCell(column, 0);
    return cell != nullptr ? UnitsFromPoints(cell->GetInnerPadding(side)) : 0;
}

}  // namespace

bool IsCompactPlacement(const PlacementContext& context) {
    return IsOlderLayout(context) && !context.CheckEitherState(kKeepsFloatsOut);
}

std::int32_t LegacyFirstCellInset(const SimpleTable& table, const PlacementContext& context) {
    return CellInset(table, context, 0, eLeftDir);
}

std::int32_t LegacyLastCellInset(const SimpleTable& table, const PlacementContext& context) {
    const std::uint32_t columns = table.NumColumns();
    // Zero columns return early because columns - 1 would wrap to the largest unsigned value.
    return columns == 0 ? 0 : CellInset(table, context, columns - 1, eRightDir);
}

}  // namespace Layout
}  // namespace qel
