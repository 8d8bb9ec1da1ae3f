/*
 * Implements a table cell as a box that keeps its own borders, padding, alignment and flags but
 * leaves its geometry to the table. The cell stores a grid position; its spans come from searching
 * the table's grid for the cell itself, and widths, row heights, merges and the paragraph style
 * are passed on to the table. The position therefore has to be right before spans, neighbours or
 * merges are asked for. Three kinds of cell take separate paths throughout: prototypes, the
 * table's default cell, and cells with no table.
 */
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"

#include <algorithm>
#include <string>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/PropertyIds.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {
namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/SimpleTableCell";

// Cells of one table share its border manager; a cell without a table gets a manager of its own.
// The cell holds it by shared pointer because m_border is built on it.
std::shared_ptr<FrugalBoxBorderManager> StoreOf(SimpleTable* table) {
    return table != nullptr ? table->GetBorderManager()
                            : std::make_shared<FrugalBoxBorderManager>();
}

// The grid offset of a direction: left, up, right, down.
constexpr std::int64_t kOffsetX[4] = {-1, 0, 1, 0};
constexpr std::int64_t kOffsetY[4] = {0, -1, 0, 1};

}  // namespace

// Relies on the four side ids being consecutive in the order left, up, right, down, so that the
// difference is the index into m_sides. SerializeProperties depends on the same order when it
// writes kPropLeft + d.
bool HiddenBorders::SetProperty(std::uint16_t id, const PropertyValue& value) {
    if (id >= kPropLeft && id <= kPropDown) {
        m_sides[id - kPropLeft] = value.BoolOrFalse();
        return true;
    }
    return false;
}

// The table may be null. m_border is built from *m_border_store, so the store has to be
// initialised before it.
SimpleTableCell::SimpleTableCell(iContentNodeBase& row, SimpleTable* table)
    : iBox(row), m_border_store(StoreOf(table)), m_border(*m_border_store), m_parent(table) {
    // Slot 3 is the vertical scalability in SerializeProperties, where the default is 1, so a cell
    // made this way writes the property out unless it is changed.
    m_align[3] = 9;
}

// Makes a cell that hangs directly under the table instead of in a row, as the positional
// prototypes do. Position -1 marks it as outside the grid, so IsAtItsPosition is false and RowNode
// is null.
SimpleTableCell::SimpleTableCell(SimpleTable& table)
    : iBox(table), m_x(-1), m_y(-1), m_border_store(StoreOf(&table)), m_border(*m_border_store) {}

SimpleTableCell::~SimpleTableCell() {
    // However the cell goes, no grid entry of its table keeps it.
    if (m_parent != nullptr && !m_parent->IsTearingDown()) {
        // The spanning width is looked up by the cell's address, so an entry left behind could be
        // taken for that of a later cell at the same address. While the table is being torn down,
        // it is not called back.
        m_parent->ForgetSpanningWidth(this);
        m_parent->ForgetCellEntries(this);
    }
}

// A skipped cell still yields an element, a null element linked to the previous and next ones, so
// the chain is not broken. Without a context nothing can be allocated, and the result is null.
iMutableElement* SimpleTableCell::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context != nullptr && IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    if (context == nullptr) {
        return nullptr;
    }
    MutableBox* box = context->GetPools().Make<MutableBox>(*context, *this, previous);
    box->AddFlags(0x20);
    box->SetSibling(Next());
    return box;
}

std::string SimpleTableCell::StructTagText(const std::string& prefix) const {
    const SimpleTableRow* row = RowNode();
    const char* type = "TD";
    // A cell is a header cell when its row has flag 6, or when it stands in column 0 of a table
    // whose first column is a header. With no row and no table it is plain TD.
    if (row != nullptr && row->HasRowFlag(6)) {
        type = "TH";
    } else if (m_x == 0 && m_parent != nullptr && m_parent->FirstColumnIsHeader()) {
        type = "TH";
    }
    std::string text =
        "<<" + prefix + type + "::[" + std::to_string(m_x) + "," + std::to_string(m_y) + "]>>";
    const std::uint32_t columns = HorizontalSpan();
    const std::uint32_t rows = VerticalSpan();
    // The span suffix is left out for a single cell. A cell two columns wide and one row high ends
    // in {cs:2,rs:1}; a prototype has spans of 0 and gets no suffix.
    if (columns > 1 || rows > 1) {
        text += "{cs:" + std::to_string(columns) + ",rs:" + std::to_string(rows) + "}";
    }
    return text;
}

iBoxBorder& SimpleTableCell::GetOrCreateBorders(const iBoxBorder* copy_from) {
    // The borders are a member and exist already, so there is nothing to create. Passing the
    // cell's own borders back in is recognised and copies nothing.
    if (copy_from != nullptr && copy_from != &m_border) {
        m_border.CopyFrom(*copy_from);
    }
    return m_border;
}

// The box interface.

double SimpleTableCell::GetWidth() const {
    if (m_parent == nullptr) {
        return 0;
    }
    if (!m_parent->IsDefaultCell(this)) {
        // A request counts when its kind is 2, the kind SetWidth stores with a width in points.
        // Other kinds fall back to the table's default column width.
        const WidthValue request = WidthRequest();
        if (request.m_kind == 2) {
            return request.m_value;
        }
    }
    return m_parent->DefaultColumnWidth();
}

double SimpleTableCell::GetHeight() const {
    if (m_parent == nullptr) {
        return 0;
    }
    if (m_parent->IsDefaultCell(this)) {
        return m_parent->DefaultRowHeight();
    }
    // The table keeps heights in layout units, while the box interface speaks in points.
    return PointsFromUnits(
        m_parent->CellHeight(static_cast<std::uint32_t>(m_x), static_cast<std::uint32_t>(m_y)));
}

void SimpleTableCell::SetWidth(double points) {
    if (m_parent == nullptr || m_parent->IsDefaultCell(this)) {
        // Without a column to write to, the width stays in the cell itself, in the right-hand slot
        // of m_size. SetHeight uses the top slot in the same way.
        m_size.m_right = UnitsFromPoints(points);
        return;
    }
    if (m_x < 0) {
        return;
    }
    const std::uint32_t x = static_cast<std::uint32_t>(m_x);
    // The column list and the grid keep one entry per column each.
    m_parent->GrowColumnsTo(std::uint64_t(x) + 1);
    // The width belongs to the column, so this resizes the other cells in it too. Going to units
    // and back rounds the value to what the layout can represent.
    m_parent->SetColumnWidth(x, WidthValue{2, PointsFromUnits(UnitsFromPoints(points))});
}

void SimpleTableCell::SetHeight(double points) {
    const std::int32_t units = UnitsFromPoints(points);
    if (m_parent == nullptr || m_parent->IsDefaultCell(this)) {
        m_size.m_top = units;
        return;
    }
    // Only a row of the table has a height entry to extend.
    if (m_y < 0 || std::uint32_t(m_y) >= m_parent->NumRows()) {
        return;
    }
    std::vector<std::int32_t>& heights = m_parent->HeightEntries();
    // Rows before this one that have no entry yet are filled with -1, not with a height of 0. With
    // one entry and m_y = 3 the list grows to four: 1 and 2 become -1 and 3 gets the new height.
    if (heights.size() <= std::size_t(m_y)) {
        heights.resize(std::size_t(m_y) + 1, -1);
    }
    heights[static_cast<std::size_t>(m_y)] = units;
}

iBox& SimpleTableCell::ContinueContentIn(iContentNode& node) {
    ContinueContentStreamIn(node);
    return *this;
}

// Works through the box interface, so the source can be another kind of box. Position, borders and
// content are not part of it; CopyCellPropertiesFrom adds the borders and the cell flags.
void SimpleTableCell::CopyFrom(const iBox& box) {
    AssignFlags(box.GetFlags());
    for (std::uint8_t d = 0; d < 4; ++d) {
        SetSize(d, box.GetSize(d));
        SetInnerPadding(d, box.GetInnerPadding(d));
    }
    SetHorizontalJustification(box.GetHorizontalJustification());
    SetVerticalJustification(box.GetVerticalJustification());
    SetHorizontalGravity(box.GetHorizontalGravity());
    SetVerticalGravity(box.GetVerticalGravity());
    SetHorizontalScalability(box.GetHorizontalScalability());
    SetVerticalScalability(box.GetVerticalScalability());
    SetBackgroundColor(box.GetBackgroundColor());
}

double SimpleTableCell::GetSize(std::uint8_t direction) const {
    return PointsFromUnits(m_size.At(direction));
}

void SimpleTableCell::SetSize(std::uint8_t direction, double points) {
    // Kept in layout units, so GetSize can return a slightly different number of points from the
    // one set here.
    m_size.At(direction) = UnitsFromPoints(points);
}

double SimpleTableCell::GetInnerPadding(std::uint8_t direction) const {
    return PointsFromUnits(m_inner_padding.At(direction));
}

void SimpleTableCell::SetInnerPadding(std::uint8_t direction, double points) {
    m_inner_padding.At(direction) = UnitsFromPoints(points);
}

iTransformation& SimpleTableCell::GetOrCreateTransformation() {
    // Raising does not return, which is why the method has no return statement. GetSubProperties
    // answers null for the transformation instead of coming here.
    RaiseLayoutAssert("a table cell has no transformation", 212, kFile,
                      "GetOrCreateTransformation");
}

// The grid.

bool SimpleTableCell::IsAtItsPosition() const {
    // The stored position alone proves nothing, since SetProperty can change m_x and m_y without
    // touching the grid. The cell counts as placed when the grid entry at that position points
    // back to it; the bounds are tested before the entry is read.
    if (m_parent == nullptr || m_x < 0 || m_y < 0) {
        return false;
    }
    const CellArray& cells = m_parent->GetCellArray();
    const std::uint32_t x = static_cast<std::uint32_t>(m_x);
    const std::uint32_t y = static_cast<std::uint32_t>(m_y);
    return x < cells.NumColumns() && y < cells.NumRows() && cells.At(x, y).m_cell == this;
}

std::uint32_t SimpleTableCell::VerticalSpan() const {
    if (m_prototype) {
        return 0;
    }
    // A cell the grid does not hold at its position has no range to find, so it counts as a single
    // cell. Testing this first also keeps a position of -1 from being cast to a huge index in the
    // search.
    if (m_parent == nullptr || m_parent->IsDefaultCell(this) || !IsAtItsPosition()) {
        return 1;
    }
    return VerticalRange().Size();
}

std::uint32_t SimpleTableCell::HorizontalSpan() const {
    if (m_prototype) {
        return 0;
    }
    if (m_parent == nullptr || m_parent->IsDefaultCell(this) || !IsAtItsPosition()) {
        return 1;
    }
    return HorizontalRange().Size();
}

// Unlike the span methods, this raises for a cell without a table and for the default cell, which
// has no single position. The cell's own coordinates are passed as hints to the searches.
TableRange2D SimpleTableCell::GetRange2D() const {
    if (m_prototype) {
        return TableRange2D(TableRange(0, 0), TableRange(0, 0));
    }
    if (m_parent == nullptr) {
        RaiseLayoutAssert("m_parent", 577, kFile, "GetRange2D");
    }
    if (m_parent->IsDefaultCell(this)) {
        RaiseLayoutAssert("!m_parent->IsDefaultCell(this)", 579, kFile, "GetRange2D");
    }
    const auto x = m_parent->FindCellHorzRange(static_cast<std::uint32_t>(m_y), this,
                                               static_cast<std::uint32_t>(m_x));
    const auto y = m_parent->FindCellVertRange(static_cast<std::uint32_t>(m_x), this,
                                               static_cast<std::uint32_t>(m_y));
    // The searches return a start and an end that is not included, while TableRange takes a start
    // and a size: a result of 2 and 5 becomes index 2, size 3.
    return TableRange2D(TableRange(x.first, x.second - x.first),
                        TableRange(y.first, y.second - y.first));
}

TableRange SimpleTableCell::RangeAlong(std::uint32_t axis) const {
    // Just the low bit counts: odd is vertical, even is horizontal.
    return (axis & 1) != 0 ? VerticalRange() : HorizontalRange();
}

TableRange SimpleTableCell::HorizontalRange() const {
    if (m_prototype) {
        return TableRange(0, 0);
    }
    if (m_parent == nullptr) {
        RaiseLayoutAssert("m_parent", 601, kFile, "HorizontalRange");
    }
    // Searches row m_y for the cell without a starting hint. The default cell is not rejected
    // here, so callers have to test for it first.
    const auto x =
        m_parent->FindCellHorzRange(static_cast<std::uint32_t>(m_y), this, SimpleTable::kNoHint);
    return TableRange(x.first, x.second - x.first);
}

TableRange SimpleTableCell::VerticalRange() const {
    if (m_prototype) {
        return TableRange(0, 0);
    }
    if (m_parent == nullptr) {
        RaiseLayoutAssert("m_parent", 609, kFile, "VerticalRange");
    }
    // The counterpart of HorizontalRange: it searches down column m_x.
    const auto y =
        m_parent->FindCellVertRange(static_cast<std::uint32_t>(m_x), this, SimpleTable::kNoHint);
    return TableRange(y.first, y.second - y.first);
}

bool SimpleTableCell::NeighbourPosition(std::uint8_t direction, std::int64_t& x,
                                        std::int64_t& y) const {
    std::uint8_t d = direction & 3;
    if (m_parent != nullptr && m_parent->IsRightToLeft() && (d & 1) == 0) {
        // In a right-to-left table left and right trade places: 0 ^ 2 = 2 and 2 ^ 2 = 0. Up and
        // down are odd and stay as they are.
        d = static_cast<std::uint8_t>(d ^ 2);
    }
    x = m_x;
    y = m_y;
    switch (d) {
        case 0:
            x = std::int64_t(m_x) - 1;
            break;
        case 1:
            y = std::int64_t(m_y) - 1;
            break;
        case 2:
            // Right and down step past the whole cell: one at x = 1 spanning three columns has
            // End() = 4, so its right neighbour is at 4. Left and up need one step, because the
            // position is the cell's first column and row.
            x = static_cast<std::int64_t>(HorizontalRange().End());
            break;
        default:
            y = static_cast<std::int64_t>(VerticalRange().End());
            break;
    }
    // Checks that the position fits a grid index, not that it lies inside the table; that is left
    // to the lookup. The outputs are written even when the result is false.
    return x >= 0 && y >= 0 && x <= 0xFFFFFFFF && y <= 0xFFFFFFFF;
}

SimpleTableCell* SimpleTableCell::Neighbour(std::uint8_t direction) const {
    std::int64_t x = 0;
    std::int64_t y = 0;
    if (m_prototype || m_parent == nullptr || !NeighbourPosition(direction, x, y)) {
        return nullptr;
    }
    // Looks the cell up with GetOrCreateCell, whereas Neighbours uses GetCell.
    SimpleTableCell* other =
        m_parent->GetOrCreateCell(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    if (other == nullptr) {
        return nullptr;
    }
    // Across the direction: the rows for left and right, the columns for up and down.
    const std::uint32_t across = (direction & 1) != 0 ? 0 : 1;
    // The default cell stands for many positions, so it has no range to compare and does not count
    // as a neighbour.
    if (m_parent->IsDefaultCell(other)) {
        return nullptr;
    }
    const TableRange mine = RangeAlong(across);
    const TableRange theirs = other->RangeAlong(across);
    // The neighbour must cover the full extent of this cell. Beside a cell on rows 1 and 2, one
    // spanning rows 0 to 2 qualifies, but one on row 1 alone gives null; Neighbours lists such
    // partial ones.
    return theirs.Index() <= mine.Index() && theirs.End() >= mine.End() ? other : nullptr;
}

std::vector<SimpleTableCell*> SimpleTableCell::Neighbours(std::uint8_t direction) const {
    std::vector<SimpleTableCell*> found;
    std::int64_t x = 0;
    std::int64_t y = 0;
    if (m_prototype || m_parent == nullptr || !NeighbourPosition(direction, x, y)) {
        return found;
    }
    const bool along_rows = (direction & 1) == 0;
    const std::uint64_t end = along_rows ? VerticalRange().End() : HorizontalRange().End();
    // Walks the positions along the shared edge, starting at the cell's own row or column. For a
    // cell on rows 2 and 3 looking right, k takes 2 and 3 while the column stays at x.
    for (std::uint64_t k = static_cast<std::uint64_t>(along_rows ? y : x); k < end; ++k) {
        const std::uint64_t cx = along_rows ? static_cast<std::uint64_t>(x) : k;
        const std::uint64_t cy = along_rows ? k : static_cast<std::uint64_t>(y);
        SimpleTableCell* cell =
            m_parent->GetCell(static_cast<std::uint32_t>(cx), static_cast<std::uint32_t>(cy));
        // A merged neighbour fills consecutive positions along the edge, so comparing with the
        // last one found is enough to list it once.
        if (cell != nullptr && (found.empty() || found.back() != cell)) {
            found.push_back(cell);
        }
    }
    return found;
}

SimpleTableCell& SimpleTableCell::MergeWithCell(const SimpleTableCell& other,
                                                const WidthValue& width) {
    if (m_prototype) {
        return *this;
    }
    return MergeWithRange(other.GetRange2D(), width);
}

SimpleTableCell& SimpleTableCell::MergeWithRange(const TableRange2D& range,
                                                 const WidthValue& width) {
    if (m_prototype) {
        return *this;
    }
    // Raises for a cell without a table or for the default cell, so m_parent can be used below
    // without a test.
    const TableRange2D own = GetRange2D();
    // The smallest range holding both, with any gap between them filled in: index 1, size 1 joined
    // with index 3, size 1 gives index 1, size 3. The size is capped at what 32 bits hold.
    const auto join = [](const TableRange& a, const TableRange& b) {
        const std::uint32_t index = std::min(a.Index(), b.Index());
        const std::uint64_t end = std::max(a.End(), b.End());
        return TableRange(
            index, static_cast<std::uint32_t>(std::min<std::uint64_t>(end - index, 0xFFFFFFFFu)));
    };
    const TableRange2D merged(join(own.X(), range.X()), join(own.Y(), range.Y()));
    const PreMergeResult checked = m_parent->DoPreMergeChecks(this, merged);
    if (checked.m_ok) {
        // Merges the range returned by the checks, which need not be the one asked for. When the
        // checks refuse, nothing is merged and no error is raised; the caller gets the cell back
        // as it was.
        m_parent->MergeCellsSkipChecks(this, checked.m_range, width);
    }
    return *this;
}

void SimpleTableCell::MergeWithNeighbour(std::uint8_t direction) {
    const std::uint8_t d = direction & 3;
    const std::int64_t x = std::int64_t(m_x) + kOffsetX[d];
    const std::int64_t y = std::int64_t(m_y) + kOffsetY[d];
    SimpleTableCell* other = nullptr;
    if (m_parent != nullptr && x >= 0 && y >= 0 && x <= 0xFFFFFFFF && y <= 0xFFFFFFFF) {
        other =
            m_parent->GetOrCreateCell(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y));
    }
    if (other == nullptr) {
        throw LayoutAssertException("other", 452, kFile, "MergeWithNeighbour",
                                    "Invalid cell merge: target is outside the table");
    }
    const std::uint32_t across = (d & 1) != 0 ? 0 : 1;
    const TableRange range = RangeAlong(across);
    // The default cell has no range of its own, so the position it was found at stands in as a
    // range of size 1.
    const TableRange other_range =
        m_parent->IsDefaultCell(other)
            ? TableRange(across != 0 ? std::uint32_t(y) : std::uint32_t(x), 1)
            : other->RangeAlong(across);
    if (!(range.Index() == other_range.Index() && range.Size() == other_range.Size())) {
        throw LayoutAssertException(
            "range.Index() == other_range.Index() && range.Size() == other_range.Size()", 461,
            kFile, "MergeWithNeighbour", "Invalid cell merge: target has a different size");
    }
    RaiseLayoutAssert("!\"Not implemented! Control flow should not come here\"", 463, kFile,
                      "MergeWithNeighbour");
}

void SimpleTableCell::CopyCellPropertiesFrom(const SimpleTableCell& other) {
    CopyFrom(other);
    for (std::uint8_t d = 0; d < 4; ++d) {
        m_border.SetBorder(d, other.m_border.GetBorder(d));
    }
    if (m_parent != nullptr && other.m_parent != nullptr && m_parent != other.m_parent) {
        // The paragraph style belongs to the table, so copying one cell's properties from another
        // table restyles this cell's whole table. Between cells of one table there is nothing to
        // copy.
        m_parent->SetParagraphStyle(other.m_parent->ParagraphStyle());
    }
    SetSpacer(other.IsSpacer());
    SetClipping(other.Clipping());
    m_text_direction = other.m_text_direction;
}

iParagraphStyle* SimpleTableCell::ParagraphStyle() const {
    // A prototype carries a style of its own, given to it by GetPositionalPrototype. Other cells
    // report the style of their table.
    if (m_prototype) {
        return GetStyleHandle().Resolve();
    }
    return m_parent != nullptr ? m_parent->ParagraphStyle() : nullptr;
}

void SimpleTableCell::SetParagraphStyle(const iParagraphStyle* style) {
    // Changes the style for the whole table, not for this cell alone. For a prototype, or without
    // a table, the call does nothing.
    if (!m_prototype && m_parent != nullptr) {
        m_parent->SetParagraphStyle(style);
    }
}

void SimpleTableCell::SplitOrMerge(const TableRange2D& range) {
    if (m_parent != nullptr) {
        m_parent->SplitOrMergeCells(this, range);
    }
}

void SimpleTableCell::FinalizeVMergedCell() {
    if (m_parent != nullptr) {
        m_parent->FinalizeVMergedCell(this);
    }
}

SimpleTableRow* SimpleTableCell::RowNode() const {
    // A negative row is caught before the cast, which would turn it into a very large index.
    return m_parent != nullptr && m_y >= 0 ? m_parent->GetRow(static_cast<std::uint32_t>(m_y))
                                           : nullptr;
}

void SimpleTableCell::SetWidthRequest(const WidthValue& width) {
    if (m_parent != nullptr) {
        // Tells the table whether the cell spans several columns. WidthRequest reads in the
        // matching order: a width recorded for the cell first, then the width of its column.
        m_parent->ApplyCellWidth(this, HorizontalRange().Size() > 1, width);
    }
}

WidthValue SimpleTableCell::WidthRequest() const {
    if (m_parent == nullptr) {
        return WidthValue();
    }
    if (const WidthValue* spanning = m_parent->SpanningWidth(this)) {
        return *spanning;
    }
    // The column's width speaks for the cell when it covers just that column. A wider cell without
    // a recorded width, or a column with no entry in the list, gives an empty request.
    if (HorizontalSpan() == 1 && m_x >= 0 && std::uint32_t(m_x) < m_parent->ColumnWidths().size()) {
        return m_parent->ColumnWidth(static_cast<std::uint32_t>(m_x));
    }
    return WidthValue();
}

// Properties.

bool SimpleTableCell::SetProperty(std::uint16_t id, const PropertyValue& value) {
    // Converts the value for the known ids and leaves the rest to iBox. The property counts as
    // handled even when there is no table and a span is dropped.
    switch (id) {
        case kPropClipping:
            SetClipping(value.BoolOrFalse());
            return true;
        case kPropIsSpacer:
            SetSpacer(value.BoolOrFalse());
            return true;
        case kPropNoWrap:
            SetNoWrap(value.BoolOrFalse());
            return true;
        case kPropTextDirection:
            SetTextDirection(static_cast<std::uint8_t>(value.Int32OrZero()));
            return true;
        case kPropHorizontalSpan:
            if (m_parent != nullptr) {
                // The new span starts at the current position and keeps the other dimension. Row
                // and column therefore have to be set before the spans, or the range would start
                // in the wrong place.
                SplitOrMerge(
                    TableRange2D(TableRange(static_cast<std::uint32_t>(m_x), value.UInt32OrZero()),
                                 TableRange(static_cast<std::uint32_t>(m_y), VerticalSpan())));
            }
            return true;
        case kPropVerticalSpan:
            if (m_parent != nullptr) {
                SplitOrMerge(TableRange2D(
                    TableRange(static_cast<std::uint32_t>(m_x), HorizontalSpan()),
                    TableRange(static_cast<std::uint32_t>(m_y), value.UInt32OrZero())));
            }
            return true;
        case kPropRow:
            // Changes the stored position alone; the grid entry is not moved with it.
            m_y = value.Int32OrZero();
            return true;
        case kPropColumn:
            m_x = value.Int32OrZero();
            return true;
        default:
            return iBox::SetProperty(id, value);
    }
}

iSettableProperties* SimpleTableCell::GetSubProperties(std::uint16_t id, std::int32_t index) {
    switch (id) {
        // The pointers lead to members of the cell, so writes through them take effect at once and
        // they must not outlive it.
        case kPropBorderHidden:
            return &m_hidden;
        case kPropSize:
            return &m_size;
        case kPropInnerPadding:
            return &m_inner_padding;
        case kPropBorders:
            return &m_border;
        case kPropBackgroundGradient:
        case kPropTransformation:
            // Answered here with null, so these ids do not reach the base class.
            return nullptr;
        default:
            return iContentNode::GetSubProperties(id, index);
    }
}

void SimpleTableCell::SerializeProperties(iTreeSerializer& serializer, std::uint32_t flags) const {
    if (m_prototype) {
        return;
    }
    // Bit 0 of the flags asks for every property; without it, values equal to their default are
    // left out.
    const bool all = (flags & 1) != 0;
    // The position goes out before the spans, the order SetProperty needs to apply them.
    serializer.PutInt32At(kPropRow, m_y);
    serializer.PutInt32At(kPropColumn, m_x);
    const std::uint32_t h = HorizontalSpan();
    const std::uint32_t v = VerticalSpan();
    if (h != 1 || all) {
        serializer.PutUInt32At(kPropHorizontalSpan, h);
    }
    if (v != 1 || all) {
        serializer.PutUInt32At(kPropVerticalSpan, v);
    }
    if (IsSpacer() || all) {
        serializer.PutBoolAt(kPropIsSpacer, IsSpacer());
    }
    // Clipping is on by default, so it is the switched-off state that gets written, the reverse of
    // the spacer and no-wrap flags.
    if (!Clipping() || all) {
        serializer.PutBoolAt(kPropClipping, Clipping());
    }
    if (NoWrap() || all) {
        serializer.PutBoolAt(kPropNoWrap, NoWrap());
    }
    if (m_text_direction != 2 || all) {
        serializer.PutInt32At(kPropTextDirection, m_text_direction);
    }
    // As soon as one side is hidden, the values of all four are written.
    if (m_hidden.Any() || all) {
        serializer.BeginObjectAt(kPropBorderHidden);
        for (std::uint8_t d = 0; d < 4; ++d) {
            serializer.PutBoolAt(kPropLeft + d, m_hidden.m_sides[d]);
        }
        serializer.EndObject();
    }
    // Writes a group of four side values, leaving out those that are 0, and the whole group if
    // they are all 0. The values are in layout units, not points: with just a left value of 20,
    // the object holds one entry.
    const auto record = [&](std::uint16_t id, const PaddingX4& values) {
        const bool any =
            values.m_left != 0 || values.m_top != 0 || values.m_right != 0 || values.m_bottom != 0;
        if (!any && !all) {
            return;
        }
        serializer.BeginObjectAt(id);
        for (std::uint8_t d = 0; d < 4; ++d) {
            if (values.At(d) != 0 || all) {
                serializer.PutInt32At(kPropLeft + d, values.At(d));
            }
        }
        serializer.EndObject();
    };
    record(kPropSize, m_size);
    record(kPropInnerPadding, m_inner_padding);
    // Follows the slots of m_align: 0 and 1 are justification, 2 and 3 scalability, 4 and 5
    // gravity. This list and the defaults below are read with the same index, so they have to be
    // changed together.
    static constexpr std::uint16_t kAlignIds[6] = {
        kPropHorizontalJustification, kPropVerticalJustification, kPropHorizontalScalability,
        kPropVerticalScalability,     kPropHorizontalGravity,     kPropVerticalGravity};
    static constexpr std::uint8_t kAlignDefaults[6] = {1, 1, 1, 1, 3, 1};
    for (int k = 0; k < 6; ++k) {
        if (m_align[k] != kAlignDefaults[k] || all) {
            serializer.PutInt32At(kAlignIds[k], m_align[k]);
        }
    }
    const std::uint32_t background = GetBackgroundColor();
    if (background != 0 || all) {
        serializer.PutUInt32At(kPropBackground, background);
    }
    iContentNode::SerializeProperties(serializer, flags);
}

void SimpleTableCell::SerializeTree(iTreeSerializer& serializer) const {
    serializer.BeginObject(StringRef());
    serializer.PutString("Type", "TableCell");
    serializer.BeginArray("CellRange");
    // The order is column, row, column span, row span. The position is cast to unsigned, so a cell
    // at -1 shows as 4294967295.
    serializer.PutUInt32("", static_cast<std::uint32_t>(GetX()));
    serializer.PutUInt32("", static_cast<std::uint32_t>(GetY()));
    serializer.PutUInt32("", HorizontalSpan());
    serializer.PutUInt32("", VerticalSpan());
    serializer.EndArray();
    serializer.BeginArray("Children");
    // The base class writes the children into the array opened just above, so that array has to
    // stay open around the call.
    iContentNode::SerializeTree(serializer);
    serializer.EndArray();
    serializer.EndObject();
}

iContentElement* SimpleTableCell::CloneInto(iContentNode& target, std::uint32_t options,
                                            ChildPosition position) const {
    // A copy can be made only into a row that belongs to a table. For another target the result is
    // null and nothing is created.
    SimpleTableRow* row = target.As<SimpleTableRow>();
    if (row == nullptr || row->Table() == nullptr) {
        return nullptr;
    }
    SimpleTableCell* copy = row->Create<SimpleTableCell>(position, row->Table());
    if (copy == nullptr) {
        return nullptr;
    }
    copy->AssignFlags(GetFlags());
    copy->m_border.CopyFrom(m_border);
    copy->m_hidden = m_hidden;
    // The spans are not copied, because they are not stored in the cell but read from the grid of
    // its table.
    copy->m_x = m_x;
    copy->m_y = m_y;
    copy->m_align[0] = m_align[0];
    copy->m_align[1] = m_align[1];
    copy->m_align[4] = m_align[4];
    copy->m_align[5] = m_align[5];
    copy->m_inner_padding = m_inner_padding;
    copy->m_bits = m_bits;
    copy->m_text_direction = m_text_direction;
    // An empty handle is not passed on, so the copy then keeps the style it was created with.
    if (!GetStyleHandle().IsEmpty()) {
        copy->GetStyleHandle() = GetStyleHandle();
    }
    FinishCopy(*copy, options);
    if (m_parent != nullptr) {
        // The width of a spanning cell is kept by the table under the cell it belongs to, so it
        // has to be entered again for the copy, in the target row's table, which may be a
        // different one.
        if (const WidthValue* width = m_parent->SpanningWidth(this)) {
            row->Table()->SetSpanningWidth(copy, *width);
        }
    }
    return copy;
}

}  // namespace Layout
}  // namespace qel
