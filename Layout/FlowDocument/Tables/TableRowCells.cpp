/*
 * Works out, for one table row, which box a cell goes into and the width, height and offset it
 * gets. PrepareCells measures the spans, marks the columns with content and fills two boxes per
 * cell: an outer one for the position and, as its child, an inner one for the content. It records
 * those columns in m_pending_columns, which ChainCells sorts and links into the sibling chain from
 * m_first_cell, so for a new row PrepareCells has to come first. A vertical merge is normally
 * filled at its last row; its earlier rows get an empty node or no box in the chain.
 */
#include <algorithm>
#include <cstdlib>

#include "Layout/FlowDocument/Blocks/MutableMetaNode.h"
#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/Private/ElementWalk.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/TableStyle.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/Private/MutableTableCellWithFloats.h"
#include "Layout/FlowDocument/Tables/SimpleTable.h"
#include "Layout/FlowDocument/Tables/SimpleTableCell.h"
#include "Layout/FlowDocument/Tables/SimpleTableRow.h"
#include "Layout/FlowDocument/Tables/TableGrid.h"

namespace qel {
namespace Layout {

namespace {

// What a row does with an entry of a placement kind.
enum class CellAction { eSetUp, eSubstitute, ePassOver };

// Kinds 2 and 3 lay out merged cells when a row breaks across pages; other kinds are the ordinary
// pass. For a merge over three rows the ordinary pass substitutes an empty node at the start,
// passes over the middle and sets up the content at the end. Kind 2 sets up starts and middles,
// kind 3 middles and ends, and both pass over unmerged cells.
CellAction ActionFor(std::int32_t kind, std::uint32_t flags) {
    const bool vmerged = (flags & eVMerged) != 0;
    const bool vstart = (flags & eVStart) != 0;
    const bool vend = (flags & eVEnd) != 0;
    switch (kind) {
        case 2:
            // The conditional operator binds more loosely than ||, so the whole test before it
            // picks between the two actions.
            return vstart || (vmerged && !vend) ? CellAction::eSetUp : CellAction::ePassOver;
        case 3:
            if (vend || (vmerged && !vstart)) {
                return CellAction::eSetUp;
            }
            return vstart ? CellAction::eSubstitute : CellAction::ePassOver;
        default:
            if (!vmerged || vend) {
                return CellAction::eSetUp;
            }
            return vstart ? CellAction::eSubstitute : CellAction::ePassOver;
    }
}

// Whether the element, a following sibling of it, or anything below one of them has text style.
bool HasTextContent(const iContentElement* first) {
    for (const iContentElement* child = first; child != nullptr; child = child->NextElement()) {
        bool found = false;
        ForEachPreorder(*child, [&found](const iContentElement& element, std::int32_t) {
            // Each visit overwrites the result, so it stays true only because returning false ends
            // the walk at the first match.
            found = (element.GetTypeMask() & TypeBit::kTextStyledElement) != 0;
            return !found;
        });
        if (found) {
            return true;
        }
    }
    return false;
}

// Stands in as the child of a box that must stay in the chain but has nothing to lay out in this
// row.
MutableMetaNode* EmptyMetaNode(PlacementContext& context) {
    return context.GetPools().Make<MutableMetaNode>(context, StringRef());
}

}  // namespace

// Searches below the node and does not test the node itself. An element without a node view gives
// false.
bool HasFloatingDescendant(const iConstElement& node) {
    const iContentNodeBase* root = node.AsNode();
    if (root == nullptr) {
        return false;
    }
    bool found = false;
    for (const iContentElement* child = root->FirstChild(); child != nullptr && !found;
         child = child->NextElement()) {
        ForEachPreorder(*child, [&found](const iContentElement& element, std::int32_t) {
            found = (element.GetTypeMask() & TypeBit::kFloatingBox) != 0;
            return !found;
        });
    }
    return found;
}

// Widths already settled in the shared table record win. Without one for this column the width
// comes from the table: kind 1 is a percentage of the context's width, so 25 in an area of 8000
// units gives 2000; kind 2 is in points; other kinds count as zero.
std::int32_t MutableTableRow::ColumnWidthUnits(const PlacementContext& context,
                                               std::uint32_t column) const {
    if (m_shared != nullptr && column < m_shared->m_column_widths.GetCount()) {
        return m_shared->m_column_widths[column];
    }
    const WidthValue width = m_table->ColumnWidth(column);
    switch (width.m_kind) {
        case 1: {
            const double bounds =
                std::abs(double(context.m_bounds.m_left) + double(context.m_bounds.m_right));
            return RoundUnits(bounds * width.m_value / 100.0);
        }
        case 2:
            return UnitsFromPoints(width.m_value);
        default:
            return 0;
    }
}

// Gives the shift of the whole row for its justification. With room 10000, edge 100 and width
// 4000, alignment 2 gives 5000 - 100 - 2000 = 2900 and alignment 3 gives 10000 - 100 - 4000 =
// 5900. Other alignments, and rows without a style or justification, stay at zero.
std::int32_t MutableTableRow::AlignmentOffset(const PlacementContext& context) const {
    const SimpleTableRow* row = m_table->GetRow(m_current_row);
    const SimpleTableStyle* style = row != nullptr ? m_table->FindRowStyle(row) : nullptr;
    if (style == nullptr || !style->HasHorizontalJustification()) {
        return 0;
    }
    std::int32_t alignment = style->GetHorizontalJustification();
    if (m_table->IsRightToLeft()) {
        // In a right-to-left table 1 and 3 change places, as do 4 and 5, while 2 stays. Index 0 is
        // only a filler, since the range test lets just 1 to 5 through.
        const std::int32_t mirrored[] = {0, 3, 2, 1, 5, 4};
        alignment = alignment >= 1 && alignment <= 5 ? mirrored[alignment] : alignment;
    }
    const std::int64_t width = m_shared != nullptr ? m_shared->m_total_width : 0;
    const std::int64_t edge = m_shared != nullptr ? m_shared->m_indent_offset : 0;
    const std::int64_t room = context.m_bounds.m_right;
    std::int64_t offset = 0;
    if (alignment == 2) {
        offset = room / 2 - edge - width / 2;
    } else if (alignment == 3) {
        const SimpleFlowDocument& document = context.GetPaginationContext().GetDocument();
        const bool in_cell = context.CheckEitherState(0x4);
        // Below compatibility level 15 in layout mode 1, a table outside a cell has the edge taken
        // off twice: the example above then gives 5800 instead of 5900.
        const std::int64_t m = document.GetLayoutMode() == 1 &&
                                       float(document.GetEmulationVersion()) < 15.0f && !in_cell
                                   ? 2
                                   : 1;
        offset = room - edge * m - width;
    }
    return SaturateUnits(offset);
}

void MutableTableRow::InitCellBox(MutableBox& box, const SimpleTableCell& cell) {
    // m_declared serves as a size here, with the width in m_right and the height in m_top.
    // PrepareCells later replaces the width, and in many cases the height, with values taken from
    // the grid.
    box.m_declared.m_right = UnitsFromPoints(cell.GetWidth());
    box.m_declared.m_top = UnitsFromPoints(cell.GetHeight());
    box.m_scalability[0] = cell.GetHorizontalScalability();
    box.m_scalability[1] = cell.GetVerticalScalability();
    box.m_justification[0] = cell.GetHorizontalJustification();
    box.m_justification[1] = cell.GetVerticalJustification();
    box.m_gravity[0] = cell.GetHorizontalGravity();
    box.m_gravity[1] = cell.GetVerticalGravity();
    box.m_inner_padding = cell.GetInnerPaddingRecord();
    // The table paints the plain cell backgrounds and the cell edges of the page, so the box
    // starts each row without a border; it draws only a background of gradient or image, which
    // the table leaves to it.
    box.m_own_border.reset();
    box.m_border = nullptr;
    const iBoxBorder& border = *cell.GetBorders();
    // A cell with neither a gradient nor an image leaves here with m_border still null.
    if (border.GetBackgroundGradient() != nullptr || border.GetBackgroundImage() != nullptr) {
        iBoxBorder& own = box.OwnBorder();
        own.SetBackground(border.GetBackground());
        own.SetBackgroundGradient(border.GetBackgroundGradient());
        own.SetBackgroundImage(border.GetBackgroundImage());
    }
}

// Sets how far content may be drawn past the cell. Mode 2 at table depth 1 sets a default extent
// whether or not the cell clips; deeper tables in mode 2 widen it for clipping cells with content;
// mode 1 sets the default extent for clipping cells. In the remaining cases the box is left as it
// was.
void MutableTableRow::SetCellOuterExtent(PlacementContext& context, MutableBox& inner,
                                         const SimpleTableCell& cell, std::uint32_t entry,
                                         std::uint32_t last_marked) {
    const std::int32_t mode = context.GetPaginationContext().GetDocument().GetLayoutMode();
    PaddingX4 extent;
    if (mode == 2 && context.GetPaginationContext().m_table_depth == 1) {
        inner.OwnBorder().SetClipping(&extent);
    } else if (mode == 2) {
        if (!cell.Clipping() || m_column_markers[entry] != 1) {
            return;
        }
        const bool rtl = m_table->IsRightToLeft();
        // Columns are counted in grid order, so in a right-to-left table the lower columns lie on
        // the right.
        std::int32_t& before = rtl ? extent.m_right : extent.m_left;
        std::int32_t& after = rtl ? extent.m_left : extent.m_right;
        // Content may run over the empty neighbours up to the next cell with content.
        for (std::uint32_t i = entry; i > 0 && m_column_markers[i - 1] == 0; --i) {
            before += ColumnWidthUnits(context, i - 1);
        }
        std::uint32_t i = entry + 1;
        // With markers 1, 0, 0, 1, 0 the last marked column is 3: the cell in column 0 gains
        // columns 1 and 2. The cell in column 3 has no marked cell after it and gets the whole
        // table width instead. A cell whose next neighbour has content gains nothing on that side.
        if (i < last_marked && m_column_markers[i] == 0) {
            for (; i < last_marked && m_column_markers[i] == 0; ++i) {
                after += ColumnWidthUnits(context, i);
            }
        } else if (entry == last_marked && m_shared != nullptr) {
            after = m_shared->m_total_width;
        }
        inner.m_box_flags |= MutableBox::kReleaseBorderRecord;
        inner.OwnBorder().SetClipping(&extent);
    } else if (mode == 1 && cell.Clipping()) {
        inner.OwnBorder().SetClipping(&extent);
    }
}

void MutableTableRow::PrepareCells(PlacementContext& context, ResultBox& box,
                                   const CellArrayEntry* entries, std::int32_t kind) {
    const bool rtl = m_table->IsRightToLeft();
    // A right-to-left row is walked from its last column down, so the walk meets the end entry of
    // a horizontal span first. Swapping the two flags lets the same skip logic serve both
    // directions.
    const std::uint32_t leading = rtl ? eHEnd : eHStart;
    const std::uint32_t trailing = rtl ? eHStart : eHEnd;
    const std::uint32_t columns = m_table->NumColumns();
    // Without grid entries the loops run zero times, and the row ends up with no cells.
    const std::uint32_t n = entries != nullptr ? columns : 0;
    const SimpleFlowDocument& document = context.GetPaginationContext().GetDocument();
    const std::int32_t mode = document.GetLayoutMode();

    m_pending_columns.Resize(0);
    m_continued_columns.Resize(0);
    m_first_cell = nullptr;
    m_bottom_border_allowance = 0;
    // Emptying the list before growing it gives every element the fill value, so no width from the
    // previous row is left over. The markers below are treated the same way.
    m_spanned_widths.Resize(0);
    m_spanned_widths.Resize(n, 0);
    m_column_markers.Resize(0);
    m_column_markers.Resize(n, 0);

    std::uint32_t last_marked = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Spans come from the grid's flags, which template input sets: no column past the
        // table's is read.
        const TableRange span = m_table->HorizontalCellSpan(i, m_current_row);
        // The sum is taken in 64 bits and cut at the column count: a span of 3 from column 4 in a
        // table of 5 ends at 5.
        const std::uint32_t end =
            std::min<std::uint64_t>(std::uint64_t(span.Index()) + span.Size(), columns);
        std::int64_t width = 0;
        for (std::uint32_t c = span.Index(); c < end; ++c) {
            width += ColumnWidthUnits(context, c);
        }
        m_spanned_widths[i] = SaturateUnits(width);
        const std::uint32_t flags = entries[i].m_status;
        // A merged entry counts as having content without a look inside. Any other cell is marked
        // only if it holds something with text style, so content without that leaves it at 0, open
        // to its neighbours' overflow.
        bool marked = (flags & (eVMerged | eHMerged)) != 0;
        if (!marked && entries[i].m_cell != nullptr) {
            marked = HasTextContent(entries[i].m_cell->FirstChild());
        }
        if (marked) {
            m_column_markers[i] = 1;
            last_marked = i;
        }
    }

    const SimpleTableRow* row_node = m_table->GetRow(m_current_row);
    const bool row_flag = mode == 2 || (row_node != nullptr && (row_node->RowFlags() & 1) != 0);
    const double spacing_points = m_table->TableStyle().GetCellSpacing();
    const std::int32_t spacing = UnitsFromPoints(spacing_points);
    // Cells share the gap, half on each side of an inner edge, while the table's outer edges take
    // it in full. Doubling the half keeps both consistent for odd values: a spacing of 15 gives 7
    // and 14.
    const std::int32_t half = spacing / 2;
    const std::int32_t full = 2 * half;
    const std::int32_t height = UnitsFromPoints(m_table->RowHeight(m_current_row));

    m_has_vstart = m_has_vend = m_has_vmerged = false;
    // The tests are exclusive, so m_has_vmerged means an entry in the middle of a merge, neither
    // its start nor its end. PlaceMergedContinuation relies on that distinction when it chooses a
    // kind.
    for (std::uint32_t i = 0; i < n; ++i) {
        const std::uint32_t flags = entries[i].m_status;
        if ((flags & eVStart) != 0) {
            m_has_vstart = true;
        } else if ((flags & eVEnd) != 0) {
            m_has_vend = true;
        } else if ((flags & eVMerged) != 0) {
            m_has_vmerged = true;
        }
    }
    // A row without height lays out nothing unless a merge ends in it. The pending list is still
    // empty here, so ChainCells leaves m_first_cell null.
    if (row_flag && height == 0 && !m_has_vend) {
        return;
    }
    m_alignment_offset = AlignmentOffset(context);
    if (n == 0) {
        return;
    }

    std::int64_t x = 0;
    bool skip = false;
    for (std::uint32_t k = 0; k < n; ++k) {
        const std::uint32_t e = rtl ? n - 1 - k : k;
        const CellArrayEntry& entry = entries[e];
        // From left to right an unfilled entry ends the row. From right to left such entries can
        // come before the filled ones, so they are stepped over.
        if ((entry.m_status & eValid) == 0 || entry.m_cell == nullptr) {
            if (!rtl) {
                break;
            }
            continue;
        }
        // Later entries of a horizontal span add nothing to x, because the first one met already
        // added the width of the full span.
        if (skip) {
            skip = (entry.m_status & trailing) == 0;
            continue;
        }
        SimpleTableCell& cell = *entry.m_cell;
        // The inner box carries the content, size and padding; the outer box carries the offset
        // and is the one linked into the chain.
        MutableBox& inner = *m_continuation_boxes[e];
        MutableBox& outer = *m_cell_boxes[e];
        const std::int32_t marker = m_column_markers[e];
        switch (ActionFor(kind, entry.m_status)) {
            case CellAction::ePassOver:
                // The column keeps its width in the row but is not recorded, so it gets no box in
                // the chain.
                x += m_spanned_widths[e];
                break;
            case CellAction::eSubstitute:
                outer.m_struct_mark = cell.StructTagText("&");
                outer.m_inner_padding.m_left = outer.m_inner_padding.m_right = 0;
                outer.m_margin.m_left = outer.m_margin.m_right = 0;
                outer.m_offset[0] = outer.m_offset[1] = 0;
                outer.m_declared = PaddingX4();
                outer.m_scalability[1] = 1;
                outer.BreakBonds();
                outer.m_child = EmptyMetaNode(context);
                m_pending_columns.PushBack({std::int32_t(e), 1});
                x += m_spanned_widths[e];
                break;
            case CellAction::eSetUp: {
                const std::uint32_t flags = entry.m_status;
                const bool vmerged = (flags & eVMerged) != 0;
                const std::int32_t pad_up = outer.m_inner_padding.m_top;
                const std::int32_t carried = m_merge_heights[e];
                InitCellBox(inner, cell);
                std::int32_t h = height;
                if (vmerged) {
                    // A merged cell also covers the height carried from earlier rows. With a row
                    // height of 300, 500 carried and no upper padding it becomes 800; it never
                    // falls below the row's own height.
                    h = std::max<std::int64_t>(height, std::int64_t(carried) + height - pad_up);
                }
                if (mode != 2) {
                    inner.m_declared.m_top = h;
                }
                if (row_flag && (!vmerged || h > height)) {
                    inner.m_declared.m_top = h;
                    inner.m_scalability[1] = 1;
                } else if ((kind == 2 || kind == 3) && vmerged) {
                    // When a merge is cut by a page break, the cell is sized to what the row
                    // already takes up on this page: extents of 700 and a padding of 50 give 650.
                    // If the block is still empty, the carried height is used instead.
                    const PaddingX4& extent = box.Block().m_extents;
                    const std::int64_t held = std::int64_t(extent.m_top) + extent.m_bottom;
                    inner.m_declared.m_top =
                        static_cast<std::int32_t>((held != 0 ? held : carried) - pad_up);
                    inner.m_scalability[1] = 1;
                    inner.m_box_flags |= MutableBox::kKeepChildState;
                } else if (inner.m_scalability[1] != 1) {
                    inner.m_scalability[1] = 9;
                }
                const std::int32_t left = e == 0 ? full : half;
                const std::int32_t right =
                    std::uint64_t(e) + cell.HorizontalSpan() == columns ? full : half;
                // For a span of 2000 units and a spacing of 20, the cell in column 0 of a wider
                // table has 20 on the left and 10 on the right, which leaves 1970. The floor of 2
                // keeps a narrow column from getting a zero or negative width.
                const std::int32_t w = static_cast<std::int32_t>(
                    std::max<std::int64_t>(2, std::int64_t(m_spanned_widths[e]) - left - right));
                inner.m_declared.m_right = w;
                if (spacing_points > 0) {
                    for (std::uint8_t side : {eLeftDir, eUpDir, eRightDir, eDownDir}) {
                        inner.OwnBorder().SetBorder(
                            side, m_table->CellBorder(e, m_current_row, side, false));
                    }
                }
                SetCellOuterExtent(context, inner, cell, e, last_marked);
                // Keeps the widest bottom edge in the row, which PlaceContentInner needs when this
                // is the table's last row.
                m_bottom_border_allowance = std::max(
                    m_bottom_border_allowance,
                    BorderEdgeDrawnWidth(m_table->CellBorder(e, m_current_row, eDownDir, false)));
                outer.m_struct_mark.clear();
                const iConstElement* content = cell.FirstChild();
                if (vmerged && mode == 1) {
                    const auto key = std::make_pair(std::int32_t(e), std::int32_t(marker));
                    auto found = m_merge_map.find(key);
                    // The map remembers which content has already begun for a column and marker.
                    // New content becomes the child. Content seen before keeps the child the box
                    // has, which may be a remainder; if that child is not a mutable element it is
                    // blanked, so the cell does not start again from the top.
                    if (found == m_merge_map.end() || found->second != content) {
                        // An ordinary pass at the end of a merge stores nothing, as no later row
                        // continues that merge.
                        if ((flags & eVEnd) == 0 || kind == 2 || kind == 3) {
                            m_merge_map[key] = content;
                        }
                        inner.m_child = content;
                    } else if (inner.m_child != nullptr && MutableOf(inner.m_child) == nullptr) {
                        inner.m_child = EmptyMetaNode(context);
                    }
                } else {
                    inner.m_box_flags &= ~MutableBox::kNoChildPadding;
                    inner.m_child = content;
                    if (mode == 1 && HasFloatingDescendant(cell)) {
                        // The content's floats are laid out inside the cell, which takes the
                        // side paddings as insets of its own area.
                        const PaddingX4 insets(inner.m_inner_padding.m_left, 0,
                                               inner.m_inner_padding.m_right, 0);
                        inner.m_inner_padding.m_left = 0;
                        inner.m_inner_padding.m_right = 0;
                        MutableTableCellWithFloats* area =
                            context.GetPools().Make<MutableTableCellWithFloats>(context, content,
                                                                                insets);
                        // A clipping cell keeps the floats that text flows around inside it.
                        area->GetOwnContext().m_cell_clipping = cell.Clipping();
                        inner.m_child = area;
                        inner.m_box_flags |= MutableBox::kNoChildPadding;
                    }
                }
                if (mode != 1) {
                    inner.m_box_flags |= MutableBox::kNoChildPadding;
                }
                inner.m_struct_mark = cell.StructTagText(vmerged ? "*" : "");
                outer.m_child = &inner;
                const std::int64_t start = x + left;
                outer.m_inner_padding.m_left = static_cast<std::int32_t>(start);
                // If the branch for floats has cleared the inner padding, the offset is just the
                // start, since the insets already account for it.
                outer.m_offset[0] = static_cast<std::int32_t>(start + inner.m_inner_padding.m_left);
                // The end of a merge is moved back by the carried height, so that the cell begins
                // where the merge began: with 500 carried and no padding the offset is -500.
                outer.m_offset[1] = (flags & eVEnd) != 0 ? pad_up - carried : 0;
                outer.m_declared.m_right = static_cast<std::int32_t>(start + w + right);
                outer.m_scalability[1] = 9;
                x = start + w + right;
                outer.BreakBonds();
                m_pending_columns.PushBack({std::int32_t(e), marker});
                break;
            }
        }
        // An entry that opens a horizontal span without also closing it makes the following
        // entries skip until the closing one.
        if ((entry.m_status & leading) != 0) {
            skip = (entry.m_status & trailing) == 0;
        }
    }
}

// Links the recorded columns into the chain that PlaceRowCells walks. It also runs for a row
// resumed on a new page, whose boxes may have been replaced by remainders since the last chain was
// built.
void MutableTableRow::ChainCells(PlacementContext& context) {
    std::sort(m_pending_columns.begin(), m_pending_columns.end());
    if (!m_continued_columns.IsEmpty()) {
        const RowCellEntry* carried = m_continued_columns.begin();
        const RowCellEntry* carried_end = m_continued_columns.end();
        // Both lists are stepped through once, so m_continued_columns has to be in the same order
        // as the sorted one. With equal markers, columns 0, 1 and 2 pending and only 1 continued,
        // the boxes of 0 and 2 get an empty node: their content ended on an earlier page and must
        // not appear twice.
        for (const RowCellEntry& recorded : m_pending_columns) {
            while (carried != carried_end && *carried < recorded) {
                ++carried;
            }
            if (carried == carried_end || carried->m_column != recorded.m_column) {
                m_continuation_boxes[std::uint32_t(recorded.m_column)]->m_child =
                    EmptyMetaNode(context);
            }
        }
    }
    // The chain runs in marker order, and within a marker in column order: the sorted order.
    MutableBox* previous = nullptr;
    m_first_cell = nullptr;
    for (const RowCellEntry& recorded : m_pending_columns) {
        MutableBox* cell = m_cell_boxes[std::uint32_t(recorded.m_column)];
        if (previous == nullptr) {
            m_first_cell = cell;
        } else {
            previous->SetSibling(cell);
        }
        previous = cell;
    }
    // The list has served its purpose. HandleOOBContent fills it again with the columns that
    // overflow in the coming pass.
    m_continued_columns.Resize(0);
}

}  // namespace Layout
}  // namespace qel
