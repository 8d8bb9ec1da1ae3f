#include "Layout/FlowDocument/Tables/MutableTable.h"

#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/Private/CellMeasurement.h"
#include "Layout/FlowDocument/Tables/Private/TableCompatibility.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"

namespace qel {
namespace Layout {

namespace {

// A source cell as cell measurement reads it: its children and its inner padding.
class MeasuredCell final : public iMeasuredCell {
public:
    explicit MeasuredCell(SimpleTableCell& cell) : m_cell(cell) {}
    iConstElement* Content() const override { return m_cell.FirstChild(); }
    double SideValue(std::uint8_t direction) const override {
        return m_cell.GetInnerPadding(direction);
    }
    bool HoldsFloats() const override { return HasFloatingDescendant(m_cell); }

private:
    // Borrowed, not owned: the adapter is a local of one measuring call and must not outlive the
    // cell.
    SimpleTableCell& m_cell;
};

// The table has no measuring object of its own: nothing is added for it.
class UnmeasuredTable final : public iMeasuredTable {
public:
    double Measure() const override { return 0; }
};

// The narrowest width of the cell's content with `minimum`, else its unbroken width.
std::int32_t MeasureCell(SimpleTableCell& cell, bool minimum, PlacementContext& context,
                         ResultBox& box) {
    const MeasuredCell measured(cell);
    const UnmeasuredTable table;
    return MeasureCellContent(table, measured, minimum, false, context, box);
}

}  // namespace

// The cursor is made in the body because it takes m_shared, which is declared after m_row_cursor
// and so is not yet constructed when that member is initialised.
MutableTable::MutableTable(ObjectPool& pool, PlacementContext& context, SimpleTable& table,
                           iConstElement* previous)
    : COWElement<SimpleTable>(pool, context, table, previous),
      m_directions{context.m_primary_direction, context.m_secondary_direction},
      m_shared(std::make_shared<SharedTableContext>()) {
    m_row_cursor = context.GetPools().Make<MutableTableRow>(context, table, m_shared);
    // A paragraph kept with its successor keeps the table's attached rows with it too.
    if (const auto* paragraph =
            previous != nullptr ? previous->AsConst<MutableParagraph>() : nullptr) {
        // With no previous element, or one that is not a paragraph, the flag keeps its default of
        // false.
        m_shared->m_keep = paragraph->GetStyle().GetKeepWithNext();
    }
}

// The keep flag arrives with the copied context; `previous` is passed to the base and not tested
// again here.
MutableTable::MutableTable(ObjectPool& pool, PlacementContext& context, const MutableTable& other,
                           iConstElement* previous)
    : COWElement<SimpleTable>(pool, context, other.GetNode(), previous),
      m_directions{other.m_directions[0], other.m_directions[1]},
      m_row_cursor(other.m_row_cursor),
      m_rows_placed(other.m_rows_placed),
      m_shared(std::make_shared<SharedTableContext>(*other.m_shared)) {}

MutableTable::~MutableTable() = default;

iMutableElement* MutableTable::Clone(PlacementContext& context, iMutableElement* previous) {
    return context.GetPools().Make<MutableTable>(context, *this, previous);
}

void MutableTable::KeepChildrenAlive() {
    // The pointer stays null until the constructor has made the cursor.
    if (m_row_cursor != nullptr) {
        KeepSingleAlive(m_row_cursor);
    }
}

std::int32_t MutableTable::MeasureCellMinWidth(SimpleTableCell& cell, bool, bool,
                                               PlacementContext& context, ResultBox& box) {
    // The first and last column flags are ignored, so a cell measures the same wherever it stands
    // in its row.
    return MeasureCell(cell, true, context, box);
}

std::int32_t MutableTable::MeasureCellPreferredWidth(SimpleTableCell& cell, bool, bool,
                                                     PlacementContext& context, ResultBox& box) {
    return MeasureCell(cell, false, context, box);
}

std::int32_t MutableTable::LegacyFirstCellInset(const PlacementContext& context) const {
    // The namespace qualifier is needed: inside the member the bare name would find the member
    // itself, which hides the free function.
    return Layout::LegacyFirstCellInset(Table(), context);
}

std::int32_t MutableTable::LegacyLastCellInset(const PlacementContext& context) const {
    return Layout::LegacyLastCellInset(Table(), context);
}

// Mirrors the code for a right-to-left table: a style code of 4 gives 5 and 1 gives 3, while a
// code outside the two pairs, such as 2, comes back unchanged.
std::int32_t TableAlignmentCode(const SimpleTable& table) {
    std::int32_t code = table.TableStyle().GetHorizontalJustification();
    if (table.IsRightToLeft()) {
        switch (code) {
            case 1:
                return 3;
            case 3:
                return 1;
            case 4:
                return 5;
            case 5:
                return 4;
            default:
                break;
        }
    }
    return code;
}

}  // namespace Layout
}  // namespace qel
