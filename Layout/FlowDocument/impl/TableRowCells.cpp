#include "Layout/FlowDocument/impl/MutableTableRow.h"

namespace qel {
namespace Layout {

void MutableTableRow::PrepareCells(PlacementContext&, ResultBox&, const CellArrayEntry*,
                                   std::int32_t) {}

void MutableTableRow::ChainCells(PlacementContext&) {}

std::int32_t MutableTableRow::AlignmentOffset(const PlacementContext&) const {
    return 0;
}

std::int32_t MutableTableRow::ColumnWidthUnits(const PlacementContext&, std::uint32_t) const {
    return 0;
}

void MutableTableRow::InitCellBox(MutableBox&, const SimpleTableCell&) {}

bool HasFloatingDescendant(const iConstElement&) {
    return false;
}

}  // namespace Layout
}  // namespace qel
