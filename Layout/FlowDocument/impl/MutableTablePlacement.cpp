/*
 * Decides how a table goes on when one of its rows does not fit or itself continues out of band.
 * In both cases no further row is given to place, and the table, not the row, is named as the
 * continuation of its own result box.
 */
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/impl/MutableTable.h"
#include "Layout/FlowDocument/impl/MutableTableRow.h"
#include "Layout/FlowDocument/impl/PlacementState.h"
#include "Layout/FlowDocument/impl/ResultBox.h"
#include "Layout/FlowDocument/impl/SimpleTable.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kTableFile = "Layout/FlowDocument/impl/MutableTable";

// Names the table as the out-of-band continuation of its box, kept alive for the next page.
void ContinueOnNextPage(MutableTable& table, ResultBox& box) {
    box.m_overstack_next = &table;
    KeepListAlive(&table);
    box.m_flags |= ResultBox::kOOBContent;
}

}  // namespace

ResultBox& MutableTable::PlaceContentImpl(PlacementContext&, ResultBox& box) {
    return box;
}

// Index 1 is the shortfall in height. A row that lacks 120 there and is named as next makes the
// table continue; with 0, or without a next element, the table simply ends.
const iConstElement* MutableTable::HandleNonPlacement(PlacementState& state, ResultBox& child) {
    // A row refused only for want of width ends the table without a continuation.
    if (child.m_shortfall[1] <= 0 || child.m_next_element == nullptr) {
        return nullptr;
    }
    if (child.m_next_element->AsConst<MutableTableRow>() == nullptr) {
        RaiseLayoutAssert("child.Next()->AsConst<MutableTableRow>()", 385, kTableFile,
                          "HandleNonPlacement");
    }
    ContinueOnNextPage(*this, *state.m_result_box);
    return nullptr;
}

const iConstElement* MutableTable::HandleOOBContent(PlacementState&, ResultBox& parent,
                                                    ResultBox& child, std::int32_t) {
    const iConstElement* next = child.m_overstack_next;
    // The row is taken out of the child's box because the table goes on in its place.
    child.m_overstack_next = nullptr;
    iMutableElement* mutable_next = MutableOf(next);
    MutableTableRow* row = mutable_next != nullptr ? mutable_next->As<MutableTableRow>() : nullptr;
    if (row == nullptr) {
        RaiseLayoutAssert("oob_next", 356, kTableFile, "HandleOOBContent");
    }
    // The old cursor must still stand on a row: with 5 rows, 4 passes and 5 fails.
    if (m_row_cursor == nullptr || m_row_cursor->m_current_row >= Table().NumRows()) {
        RaiseLayoutAssert("m_current_row->IsValid()", 357, kTableFile, "HandleOOBContent");
    }
    // The continued table resumes from this row.
    m_row_cursor = row;
    ContinueOnNextPage(*this, parent);
    return nullptr;
}

}  // namespace Layout
}  // namespace qel
