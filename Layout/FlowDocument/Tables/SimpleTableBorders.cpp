// The borders of the table's positions: the edge a position offers, the collapsed edge between
// two positions, the range border styles and the backgrounds, and the positional formatting of
// cells from the table's prototypes.
#include <algorithm>

#include "Layout/FlowDocument/Styles/FrugalStyleManager.h"
#include "Layout/FlowDocument/Tables/Private/TableBorderRules.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"

namespace qel {
namespace Layout {
namespace {

// Indexed by side: 0 left, 1 up, 2 right, 3 down, so (side + 2) & 3 is the opposite side. The
// offsets are signed 64-bit so that stepping left from column 0 gives -1 instead of wrapping.
constexpr std::int64_t kOffsetX[4] = {-1, 0, 1, 0};
constexpr std::int64_t kOffsetY[4] = {0, -1, 0, 1};

// The prototypes whose position class holds a cell anchored at (x, y).
void ApplicableRegions(const SimpleTable& table, const PositionalPrototypes& prototypes,
                       std::uint32_t x, std::uint32_t y, bool regions[13]) {
    // Fills one flag per prototype, in order of priority, because Choose takes the lowest index: 0
    // to 3 are the corners, 4 and 5 the first and last row, 6 and 7 the first and last column, 8
    // and 9 the column bands, 10 and 11 the row bands, 12 the interior.
    const bool first_row = y == 0;
    const bool last_row = y + 1 == table.NumRows();
    const bool first_column = x == 0;
    const bool last_column = x + 1 == table.NumColumns();
    const auto used = [&](std::uint32_t i) { return prototypes.At(i).m_used; };
    regions[0] = first_row && first_column;
    regions[1] = first_row && last_column;
    regions[2] = last_row && first_column;
    regions[3] = last_row && last_column;
    regions[4] = first_row;
    // In a one-row table the row counts as the first, not the last. The corner flags have no such
    // exclusion, so there the cell at (0, 0) gets both 0 and 2, and 0 comes first.
    regions[5] = last_row && !first_row;
    regions[6] = first_column;
    regions[7] = last_column && !first_column;
    // An edge column leaves the banding when its own prototype is in use; otherwise it is banded
    // like the rest.
    const bool column_banding = !(first_column && used(6)) && !(last_column && used(7));
    // The phase shifts by one when the first column has its own prototype, so the first banded
    // column gets prototype 9 either way. With 6 in use, x = 1 gives true != true, which is false
    // and selects 9; without it, x = 0 gives false != false, again 9.
    const bool column_phase = ((x & 1) != 0) != used(6);
    regions[8] = column_banding && column_phase && used(8);
    regions[9] = column_banding && !column_phase && used(9);
    const bool row_banding = !(first_row && used(4)) && !(last_row && used(5));
    const bool row_phase = ((y & 1) != 0) != used(4);
    regions[10] = row_banding && row_phase && used(10);
    regions[11] = row_banding && !row_phase && used(11);
    regions[12] = !first_row && !last_row && !first_column && !last_column;
}

// The first applicable prototype for which `sets` is true, else the first applicable one, else
// none.
template <typename tSets>
std::int32_t Choose(const bool regions[13], tSets sets) {
    // Remembers the first applicable region as the fallback. A cell lies on an edge (4 to 7) or in
    // the interior (12), so flags from ApplicableRegions give at least one hit; -1 is left for an
    // empty set.
    std::int32_t first = -1;
    for (std::int32_t i = 0; i < 13; ++i) {
        if (!regions[i]) {
            continue;
        }
        if (first < 0) {
            first = i;
        }
        if (sets(i)) {
            return i;
        }
    }
    return first;
}

}  // namespace

// Frees the prototype cells with the allocator kept in the set, last to first. Empty slots are
// skipped, which matters when filling the set stopped halfway.
PositionalPrototypes::~PositionalPrototypes() {
    for (std::uint32_t i = kCount; i-- > 0;) {
        if (m_items[i].m_cell != nullptr) {
            FreeElement(m_items[i].m_cell, m_allocator);
        }
    }
}

// Builds the whole set on the first call, whichever index is asked for. Later calls return the
// same prototypes, and an index past the end wraps round instead of failing.
PositionalPrototype& SimpleTable::GetPositionalPrototype(std::uint32_t index) {
    if (m_prototypes == nullptr) {
        auto made = std::make_shared<PositionalPrototypes>(GetAllocator());
        for (std::uint32_t i = 0; i < PositionalPrototypes::kCount; ++i) {
            SimpleTableCell* cell = MakeRootElement<SimpleTableCell>(GetAllocator(), *this);
            // The cell is handed to the set before its style is made, so if a later step throws,
            // the destructor of the set still frees it. m_prototypes is assigned once the set is
            // complete.
            made->m_items[i].m_cell = cell;
            cell->GetStyleHandle() = GetStyleManager().CreateParagraphStyle();
            cell->MakePositionalPrototype();
        }
        m_prototypes = std::move(made);
    }
    return m_prototypes->At(index % PositionalPrototypes::kCount);
}

void SimpleTable::ApplyPositionalPrototypes() {
    // Called for its side effect: it makes sure m_prototypes exists before the next line
    // dereferences it.
    GetPositionalPrototype(0);
    const PositionalPrototypes& prototypes = *m_prototypes;
    const auto prototype_cell = [&](std::int32_t i) -> const SimpleTableCell& {
        return *prototypes.At(static_cast<std::uint32_t>(i)).m_cell;
    };
    for (std::uint32_t y = 0; y < NumRows(); ++y) {
        for (std::uint32_t x = 0; x < NumColumns(); ++x) {
            const CellArrayEntry& entry = m_cells.At(x, y);
            SimpleTableCell* cell = entry.m_cell;
            // A merged cell is formatted once, from its anchor position. Its regions follow from
            // that position too: a cell anchored at x = 0 and spanning three columns of a
            // three-column table counts as first column, not as last.
            if (cell == nullptr || entry.m_status == 0 || !IsCellAnchor(entry.m_status)) {
                continue;
            }
            bool regions[13];
            ApplicableRegions(*this, prototypes, x, y, regions);
            // An explicit value on the cell wins over the prototypes. The same rule holds for the
            // four borders below, tested side by side.
            if (!cell->HasExplicit(SimpleTableCell::kExplicitBackground)) {
                const std::int32_t source = Choose(regions, [&](std::int32_t i) {
                    return prototype_cell(i).HasExplicit(SimpleTableCell::kExplicitBackground);
                });
                cell->SetBackgroundColor(source >= 0 ? prototype_cell(source).GetBackgroundColor()
                                                     : 0);
            }
            for (std::uint8_t k = 0; k < 4; ++k) {
                // The explicit flags of the sides are consecutive bits: k = 0 gives 2, k = 1 gives
                // 4, k = 2 gives 8 and k = 3 gives 16.
                const std::uint8_t bit = static_cast<std::uint8_t>(2u << k);
                if (cell->HasExplicit(bit)) {
                    continue;
                }
                const std::int32_t source = Choose(
                    regions, [&](std::int32_t i) { return prototype_cell(i).HasExplicit(bit); });
                cell->Border().SetBorder(
                    k, source >= 0 ? prototype_cell(source).Border().GetBorder(k) : NoBorder());
            }
            // A cell that shares its row's style gets a copy of its own before its text
            // properties change.
            const iContentNodeBase* holder = cell->GetParent();
            StyleHandle& handle = cell->GetStyleHandle();
            // A style id identifies a style only within its manager, so both must match before the
            // style counts as shared with the parent.
            if (handle.IsEmpty() ||
                (holder != nullptr && holder->GetStyleHandle().GetId() == handle.GetId() &&
                 holder->GetStyleHandle().GetManager() == handle.GetManager())) {
                handle = GetStyleManager().AddParagraphStyle(cell->iContentNodeBase::GetStyle());
            }
            // Taken after the handle may have been replaced. Fetched earlier, it could refer to
            // the style shared with the row, and the setters below would restyle the other cells
            // of that row.
            iParagraphStyle& own = cell->GetStyle();
            // Picks the style to read one property from: the cell's own if it sets the property,
            // else the prototype found by Choose, else the cell's own again. The number passed in
            // must belong to the getter called on the result.
            const auto text_source = [&](std::int32_t property) -> const iTextStyle& {
                if (own.IsPropertySet(property)) {
                    return own;
                }
                const std::int32_t source = Choose(regions, [&](std::int32_t i) {
                    const iParagraphStyle* style = prototype_cell(i).GetStyleHandle().Resolve();
                    return style != nullptr && style->IsPropertySet(property);
                });
                const iParagraphStyle* style =
                    source >= 0 ? prototype_cell(source).GetStyleHandle().Resolve() : nullptr;
                return style != nullptr ? static_cast<const iTextStyle&>(*style) : own;
            };
            const ColorValue color = text_source(2).GetColor();
            const bool bold = text_source(0).GetBold();
            const bool italic = text_source(6).GetItalic();
            own.SetColor(color.m_color, color.m_auto);
            own.SetBold(bold);
            own.SetItalic(italic);
        }
    }
}

SimpleTableStyle& SimpleTable::AddRangeBorderStyle(const TableRange2D& range) {
    RangeBorderStyle entry;
    entry.m_index = static_cast<std::uint32_t>(m_range_styles.size());
    entry.m_range = range;
    // The style lives on the heap, so the reference returned here stays valid when m_range_styles
    // grows and moves its entries.
    entry.m_style = std::make_unique<SimpleTableStyle>();
    m_range_styles.push_back(std::move(entry));
    return *m_range_styles.back().m_style;
}

bool SimpleTable::GetRangeBorderStyle(std::uint32_t index, TableRange2D& range,
                                      const SimpleTableStyle*& style) const {
    // An index past the end leaves both outputs untouched. The style handed out on success is
    // still owned by the table.
    if (index >= m_range_styles.size()) {
        return false;
    }
    range = m_range_styles[index].m_range;
    style = m_range_styles[index].m_style.get();
    return true;
}

std::vector<const RangeBorderStyle*> SimpleTable::RangeStylesAt(std::uint32_t x,
                                                                std::uint32_t y) const {
    std::vector<const RangeBorderStyle*> found;
    // Walks from the newest entry to the oldest, so a style added later takes precedence where
    // ranges overlap. The pointers go into m_range_styles and do not survive an addition to it.
    for (auto it = m_range_styles.rbegin(); it != m_range_styles.rend(); ++it) {
        const TableRange2D& r = it->m_range;
        if (x >= r.X().Index() && x < r.X().End() && y >= r.Y().Index() && y < r.Y().End()) {
            found.push_back(&*it);
        }
    }
    return found;
}

const iBorder& SimpleTable::RangeBorder(std::uint32_t x, std::uint32_t y, std::uint8_t side) const {
    for (const RangeBorderStyle* entry : RangeStylesAt(x, y)) {
        const TableRange2D& r = entry->m_range;
        const SimpleTableStyle& style = *entry->m_style;
        const iBorder* edge = nullptr;
        // An edge on the rim of the range uses the style's outer border, one within it the inside
        // border: 0 between rows, 1 between columns. For columns 1 to 3, End() is 4, so the right
        // side of x = 3 is rim and that of x = 2 is inside.
        switch (side & 3) {
            case 1:
                edge = y == r.Y().Index() ? style.GetBorder(1) : style.GetInsideBorder(0);
                break;
            case 2:
                edge = r.X().End() == std::uint64_t(x) + 1 ? style.GetBorder(2)
                                                           : style.GetInsideBorder(1);
                break;
            case 3:
                edge = r.Y().End() == std::uint64_t(y) + 1 ? style.GetBorder(3)
                                                           : style.GetInsideBorder(0);
                break;
            default:
                edge = x == r.X().Index() ? style.GetBorder(0) : style.GetInsideBorder(1);
                break;
        }
        // An edge without thickness does not hide the styles beneath it; the search goes on to the
        // next older range.
        if (edge != nullptr && edge->GetThickness() > 0) {
            return *edge;
        }
    }
    return NoBorder();
}

const iBoxBorder& SimpleTable::EffectiveBoxBorder(std::uint32_t x, std::uint32_t y) const {
    // Static, so the reference returned for a position without a background outlives the call.
    static const SimpleBoxBorder kEmpty;
    const SimpleTableCell* cell = GetCell(x, y);
    if (cell != nullptr && cell->Border().HasBackground()) {
        return cell->Border();
    }
    // Range backgrounds apply to default cells. A cell of its own without a background gets the
    // empty box.
    if (cell != nullptr && IsDefaultCell(cell)) {
        for (const RangeBorderStyle* entry : RangeStylesAt(x, y)) {
            const iBoxBorder* box = entry->m_style->GetBoxBorder();
            if (box != nullptr && box->HasBackground()) {
                return *box;
            }
        }
    }
    return kEmpty;
}

const iBorder& SimpleTable::ResolveCellBorder(std::uint32_t x, std::uint32_t y, std::uint8_t side,
                                              bool& outer) {
    side &= 3;
    const auto is_spacer = [this](std::uint32_t i, std::uint32_t row) {
        const SimpleTableCell* c = GetCell(i, row);
        return c != nullptr && c->IsSpacer();
    };
    // The flag works both ways: a caller passing true is taken at its word, and false is replaced
    // by what is found here.
    if (!outer) {
        switch (side) {
            case 1:
                outer = y == 0;
                break;
            case 3:
                outer = std::uint64_t(y) + 1 == NumRows();
                break;
            case 0:
                // Spacers are looked through, so a cell at x = 2 with spacers at 0 and 1 is still
                // on the outer left edge. At x = 0 the loop does not run and the edge is outer.
                outer = true;
                for (std::uint32_t i = 0; i < x && outer; ++i) {
                    outer = is_spacer(i, y);
                }
                break;
            default:
                outer = true;
                for (std::uint64_t i = std::uint64_t(x) + 1; i < NumColumns() && outer; ++i) {
                    outer = is_spacer(static_cast<std::uint32_t>(i), y);
                }
                break;
        }
    }
    const SimpleTableCell* cell = GetCell(x, y);
    if (cell != nullptr) {
        // Spacers and hidden sides come first, so they suppress even a border set on the cell
        // itself.
        if (cell->IsSpacer() || cell->IsBorderHidden(side)) {
            return NoBorder();
        }
        const iBorder& own = cell->Border().GetBorder(side);
        if (own.GetThickness() > 0) {
            return own;
        }
    }
    // Range styles serve positions without a cell of their own. An ordinary cell with no thickness
    // on this side goes straight on to the row or table style.
    if (IsDefaultCell(cell) || (cell == nullptr && m_default_cell == nullptr)) {
        const iBorder& range = RangeBorder(x, y, side);
        if (range.GetThickness() > 0) {
            return range;
        }
    }
    const SimpleTableRow* row = GetRow(y);
    const iTableStyle& style = row != nullptr ? row->Style() : m_table_style;
    const double spacing = m_table_style.GetCellSpacing();
    const iBorder* edge = nullptr;
    // The frame border is used on an outer edge of a table without cell spacing. With spacing,
    // even the top of row 0 takes inside border 0, as odd sides map to 0 and even sides to 1.
    if (!(spacing == 0) || !outer) {
        edge = style.GetInsideBorder((side & 1) != 0 ? 0 : 1);
    } else {
        edge = style.GetBorder(side);
    }
    return edge != nullptr ? *edge : NoBorder();
}

const iBorder& SimpleTable::CellBorder(std::uint32_t x, std::uint32_t y, std::uint8_t side,
                                       bool collapse, bool outer) {
    side &= 3;
    const iBorder& own = ResolveCellBorder(x, y, side, outer);
    // The call above may have turned outer to true, so this tests the resolved flag, not the
    // argument. Spaced cells do not share an edge, so there is nothing to collapse.
    if (outer || m_table_style.GetCellSpacing() > 0.0) {
        return own;
    }
    const std::int64_t nx = std::int64_t(x) + kOffsetX[side];
    const std::int64_t ny = std::int64_t(y) + kOffsetY[side];
    if (nx < 0 || ny < 0 || nx > 0xFFFFFFFF || ny > 0xFFFFFFFF) {
        return own;
    }
    const std::uint32_t ux = static_cast<std::uint32_t>(nx);
    const std::uint32_t uy = static_cast<std::uint32_t>(ny);
    const SimpleTableCell* here = GetCell(x, y);
    // The same cell on both sides means the edge runs through a merged cell and is not drawn.
    // Default cells are excluded because one object stands for many positions.
    if (here != nullptr && !IsDefaultCell(here) && here == GetCell(ux, uy)) {
        return NoBorder();
    }
    if (!collapse) {
        return own;
    }
    bool neighbour_outer = false;
    // Asks the neighbour for the side that touches this one: for right, (2 + 2) & 3 = 0, its left.
    // Its outer flag starts false so that it is worked out for the neighbour's own position.
    const iBorder& facing =
        ResolveCellBorder(ux, uy, static_cast<std::uint8_t>((side + 2) & 3), neighbour_outer);
    // The facing border must win the comparison outright; any result other than 1, a tie included,
    // keeps the cell's own.
    return CompareBorders(own, facing) == 1 ? facing : own;
}

}  // namespace Layout
}  // namespace qel
