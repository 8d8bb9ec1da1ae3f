#include "Layout/FlowDocument/impl/MutableTableRow.h"

namespace qel {
namespace Layout {

ResultBox& MutableTableRow::PlaceContentImpl(PlacementContext&, ResultBox& box) {
    return box;
}

void MutableTableRow::PlaceContentInner(PlacementContext&, ResultBox&, ResultBox*, std::int32_t) {}

void MutableTableRow::PlaceRowCells(PlacementContext&, ResultBox&, StringRef) {}

void MutableTableRow::PlaceMergedContinuation(PlacementContext&, ResultBox&, bool,
                                              const CellArrayEntry*) {}

const iConstElement* MutableTableRow::HandleOOBContent(PlacementState&, ResultBox&,
                                                       ResultBox& child, std::int32_t) {
    return child.m_next_element;
}

void MutableTableRow::SetMergedContinuationHeights(PlacementContext&) {}

bool MutableTableRow::PrepareHeaderCursor(PlacementContext&) {
    return false;
}

}  // namespace Layout
}  // namespace qel
