#include "Layout/FlowDocument/Lines/LineBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/Private/FlexibleSpace.h"
#include "Layout/FlowDocument/Lines/Private/LineMetrics.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"

namespace qel {
namespace Layout {

namespace {

// Paragraph style values.
constexpr std::uint8_t kJustified = 4;
constexpr std::int32_t kLineHeightGrid = 4;
// The line-breaking rule under which overflowing content shows as a row of marks, by how much
// the content may overflow before it does, and the mark.
constexpr std::int32_t kLineBreakFillMark = 4;
constexpr std::int64_t kFillMarkTolerance = 40;
constexpr const char* kFillMark = "#";
// The tag of the turn of rotated lines.
constexpr const char* kRotationTag = "ETR";

// Placement-context bits.
constexpr std::uint32_t kNoMetaText = 0x400000;
constexpr std::uint32_t kInlineShortfallEnds = 0x800;

}  // namespace

LineBuilder::LineBuilder(ObjectPool& pool, PlacementContext& context, iLineParagraph& paragraph,
                         const iConstElement* first)
    : iMutableElement(pool, context),
      m_paragraph(&paragraph),
      m_pagination(context.GetPaginationContext()),
      m_current_el(first),
      m_space_after(UnitsFromPoints(paragraph.GetParagraphNode().GetStyle().GetSpaceAfter())) {}

LineBuilder::LineBuilder(ObjectPool& pool, PlacementContext& context, const LineBuilder& other)
    : iMutableElement(pool, context),
      m_paragraph(other.m_paragraph),
      m_pagination(context.GetPaginationContext()),
      m_current_el(CloneList(other.m_current_el, context)),
      m_text_indent_applies(other.m_text_indent_applies),
      m_space_after(other.m_space_after),
      m_largest_font_size(other.m_largest_font_size),
      m_extra_extent(other.m_extra_extent),
      m_lines_finished(other.m_lines_finished),
      m_early_stop_line(other.m_early_stop_line),
      m_retry_extents(other.m_retry_extents),
      m_hint_extents(other.m_hint_extents),
      m_open_tag(other.m_open_tag),
      m_final_break_queued(other.m_final_break_queued),
      m_band_clears_floats(other.m_band_clears_floats),
      m_paragraph_mark_pending(other.m_paragraph_mark_pending),
      m_status(other.m_status) {
    m_pending_tab.CopyFrom(other.m_pending_tab);
    for (int i = 0; i < 4; ++i) {
        m_rotation[i] = other.m_rotation[i];
    }
    if (other.m_overstack_head == nullptr) {
        return;
    }
    // The chain's copy runs as far as its original: the tail is as many links from the head.
    m_overstack_head = MutableOf(CloneList(other.m_overstack_head, context));
    m_overstack_tail = m_overstack_head;
    for (const iConstElement* element = other.m_overstack_head;
         element != other.m_overstack_tail && element != nullptr && m_overstack_tail != nullptr;
         element = element->Next()) {
        m_overstack_tail = MutableOf(m_overstack_tail->Next());
    }
}

// The boxes go (each discarded when its block is incomplete) with their members; the elements
// of the undo copies stay with their pool, whose sweep takes them.
LineBuilder::~LineBuilder() = default;

const iParagraphStyle& LineBuilder::Style() const {
    return m_paragraph->GetParagraphNode().GetStyle();
}

bool LineBuilder::IsBlank() const {
    for (const iConstElement* element = m_current_el; element != nullptr;
         element = element->Next()) {
        if (const iMutableElement* made = MutableOf(element)) {
            if (!made->IsBlank()) {
                return false;
            }
            continue;
        }
        // A text run node without text is blank: a null element stands for it in layout.
        const iTextRun* run = element->AsConst<iTextRun>();
        if (run == nullptr || !run->GetText().IsEmpty()) {
            return false;
        }
    }
    return true;
}

iMutableElement* LineBuilder::Clone(PlacementContext& context, iMutableElement*) {
    return MakeElementIn<LineBuilder>(*GetPool()->GetManager(), context, *this);
}

void LineBuilder::KeepChildrenAlive() {
    KeepListAlive(m_current_el);
    KeepListAlive(m_overstack_head);
    KeepListAlive(m_line_start_el);
    KeepListAlive(m_tab_element);
    for (const DeferredPiece& piece : m_tab_deferred) {
        KeepListAlive(piece.m_element);
    }
    for (const SnapshotEntry& entry : m_line_snapshot) {
        KeepListAlive(entry.m_copy);
        KeepListAlive(entry.m_next);
    }
    for (const iConstElement* element : m_line_elements) {
        KeepListAlive(element);
    }
}

ResultBox& LineBuilder::PlaceContentImpl(PlacementContext&, ResultBox&) {
    RaiseLayoutAssert("!\"don't do this\"", 1013, kFile, "PlaceContentImpl");
}

void LineBuilder::PutInFront(iMutableElement& element) {
    DetachFromPrev(m_current_el);
    element.SetSibling(m_current_el);
    m_current_el = &element;
}

double LineRotationAngle(std::int32_t degrees) {
    return (std::fmod(degrees / 360.0 + 0.5, 1.0) - 0.5) * 2 * M_PI;
}

void LineBuilder::OpenLineRotation() {
    const double theta = LineRotationAngle(Style().GetExcelLineAngle());
    if (theta == 0) {
        return;
    }
    // Down by r0 - r1, turned, then up by r0.
    const Matrix2D turn = Matrix2D::Product(
        Matrix2D(1, 0, 0, 1, 0, -double(m_rotation[0])),
        Matrix2D::Product(Matrix2D::RotationMatrix(theta),
                          Matrix2D(1, 0, 0, 1, 0, double(m_rotation[0]) - m_rotation[1])));
    m_line_bb.Block().PushTransform(StringRef(kRotationTag), turn);
}

void LineBuilder::RotateLine(PlacementContext& context) {
    const double theta = LineRotationAngle(Style().GetExcelLineAngle());
    if (theta == 0) {
        return;
    }
    ContentBlock& line = m_line_bb.Block();
    line.PopTransform(StringRef(kRotationTag));
    const std::uint8_t forward = context.m_secondary_direction;
    const double length =
        std::fabs(double(line.m_extents.At(forward)) + line.m_extents.At(Opposite(forward)));
    const std::int32_t end = theta > 0 ? m_rotation[3] : m_rotation[2];
    line.m_extents.At(forward) = RoundUnits((length + end) * std::cos(theta));
}

void LineBuilder::SetRotation(const std::int32_t (&values)[4]) {
    for (int i = 0; i < 4; ++i) {
        m_rotation[i] = values[i];
    }
}

bool LineBuilder::MakeNextLine() {
    if (m_current_el == nullptr && m_overstack_head == nullptr) {
        return false;
    }
    if (m_parent_context == nullptr) {
        RaiseLayoutAssert("m_parent_context", 1112, kFile, "MakeNextLine");
    }
    PlacementContext context = *m_parent_context;
    ++context.m_depth;
    const bool break_queued = m_final_break_queued;
    const iParagraphStyle& style = Style();
    m_justify = style.GetJustification() == kJustified;
    m_right_to_left = style.GetDisplayRtl();
    ResetLine(context);
    if (m_paragraph_mark_pending) {
        DrawParagraphMark(context, true);
        m_paragraph_mark_pending = false;
    }

    const std::uint8_t inline_axis = AxisOf(context.m_secondary_direction);
    const std::uint8_t block_axis = AxisOf(context.m_primary_direction);
    const bool no_break_before =
        (context.m_axis_state[inline_axis] & PlacementContext::kNoBreakBefore) != 0;
    m_first_flagged = nullptr;
    m_piece_seen = false;
    m_only_markers = false;
    bool visible_seen = false;
    bool abandon = false;
    while (m_status == eKeepFilling && m_current_el != nullptr) {
        ResultBox box(*m_line_content, ResultBox::Detached{});
        box.Block().SetContentFlag(1);
        iMutableElement* element = SkipToPlaceable(context, FetchCurrent(context));
        if (element == nullptr) {
            CompletePendingTab(context);
        } else {
            PlaceElement(context, box, *element);
            const bool visible = (box.m_flags & ResultBox::kCannotPlace) == 0 &&
                                 !element->IsBlank() &&
                                 !(visible_seen && (box.m_flags & kMarkerPiece) != 0);
            if (visible) {
                visible_seen = true;
                m_last_visible = element;
            }
            // The bit that keeps a break off the next element survives only floating boxes.
            const bool floating = (element->GetTypeMask() & TypeBit::kMutableFloatingBox) != 0;
            if (m_status == eKeepFilling && !floating) {
                context.m_axis_state[inline_axis] &= ~PlacementContext::kNoBreakBefore;
            } else if (m_status != eKeepFilling && no_break_before) {
                context.m_axis_state[inline_axis] |= PlacementContext::kNoBreakBefore;
            }
            if ((element->GetFlags() & kMarkerPiece) != 0) {
                CompletePendingTab(context);
            }
            // A piece too tall for the room while the line still has room along it: the line
            // waits for the next page.
            if ((box.m_flags & ResultBox::kCannotPlace) != 0 && box.m_shortfall[block_axis] >= 1 &&
                box.m_shortfall[inline_axis] < 1 &&
                (context.m_axis_state[block_axis] & kForcedLines) == 0 &&
                (context.m_axis_state[inline_axis] & kInlineShortfallEnds) != 0) {
                abandon = true;
            }
        }
        if (abandon || m_status == eStopPlacing) {
            abandon = true;
            break;
        }
    }
    if (abandon) {
        DropReorderRecord();
        UndoLineForNextArea();
        return false;
    }

    FinishSegment(context);
    ContentBlock& line = m_line_bb.Block();
    const std::uint8_t down = context.m_primary_direction;
    const std::uint8_t up = Opposite(down);
    if (m_hint_extents.m_content.At(up) != 0 || m_hint_extents.m_padding.At(down) != 0) {
        if (line.m_extents.At(up) == 0) {
            line.m_extents.At(up) = m_hint_extents.m_content.At(up);
        }
        if (line.m_padding_extents.At(down) == 0) {
            line.m_padding_extents.At(down) = m_hint_extents.m_padding.At(down);
        }
    }
    if (m_justifying) {
        // The line was laid out with these widths spread over its positions.
        m_justification.m_extra_widths = m_applied_widths;
        m_justification.m_distributed = true;
    } else if (!context.CheckEitherState(kNoMetaText) && m_justify) {
        DistributeSegmentRoom(context);
        if (!m_reordered && !m_justification.m_extra_widths.empty()) {
            return PlaceJustified(break_queued);
        }
    }
    if (!m_reordered && ReorderLine(context)) {
        // The line is built again from its pieces in visual order; undone, it is undone as it
        // was before the first pass.
        m_reordered = true;
        const bool built = MakeNextLine();
        m_reordered = false;
        return built;
    }
    if (m_tab_replay_requested) {
        // Laid out again from its first piece, its tabs as wide as this pass made them and the
        // pieces behind them going on where they fit; its breaks act again as they did.
        UndoLine(true);
        m_final_break_queued = break_queued;
        m_replaying_tabs = true;
        const bool built = MakeNextLine();
        m_replaying_tabs = false;
        return built;
    }
    if (HasOverstack()) {
        FinalizeOverstackLine();
    }
    const std::uint8_t forward = context.m_secondary_direction;
    if (style.GetLineBreakingRule() == kLineBreakFillMark) {
        // Content that overflows a line that does not wrap shows as a row of marks instead.
        const std::int64_t room = std::llabs(std::int64_t(m_parent_context->m_bounds.At(forward)) +
                                             m_parent_context->m_bounds.At(Opposite(forward)));
        if (m_advance > room + kFillMarkTolerance) {
            MakeFillLine(context, SaturateUnits(room));
            return true;
        }
    }
    // The line box returns to the line's origin along the inline direction.
    const std::int64_t back = -m_advance * SignOf(forward);
    line.MoveRelative(AxisOf(forward) == 0 ? static_cast<std::int32_t>(back) : 0,
                      AxisOf(forward) == 1 ? static_cast<std::int32_t>(back) : 0);
    m_advance = 0;

    const Sizing sizing = SizeLine(context);
    if (sizing == Sizing::eEmpty) {
        RotateLine(context);
        FinalizeLine();
        return m_collapse;
    }
    if (sizing == Sizing::eSized && style.GetLineHeightMode() == kLineHeightGrid) {
        ContentBlock& sized = m_line_bb.Block();
        ApplyLineGrid(sized.m_extents, sized.m_padding_extents, down,
                      UnitsFromPoints(style.GetLineHeight()), style.GetLineHeightMultiple());
    }
    RotateLine(context);
    return true;
}

bool LineBuilder::PlaceJustified(bool break_queued) {
    // The text runs take the widths from the end of the queue's last list, the first position's
    // last.
    m_applied_widths = m_justification.m_extra_widths;
    m_applied_break = m_justification.m_break;
    m_pagination.m_justification_queue.emplace_back(m_applied_widths.rbegin(),
                                                    m_applied_widths.rend());
    DropReorderRecord();
    UndoLine(true);
    // The line's breaks act again as they did.
    m_final_break_queued = break_queued;
    m_justifying = true;
    const bool built = MakeNextLine();
    m_justifying = false;
    m_applied_widths.clear();
    m_applied_break = LineTextBreak();
    if (!m_pagination.m_justification_queue.empty()) {
        m_pagination.m_justification_queue.pop_back();
    }
    return built;
}

void LineBuilder::MakeFillLine(PlacementContext& context, std::int32_t width) {
    DropReorderRecord();
    UndoLine(false);
    m_status = eLineComplete;
    m_line_bb.Reset(m_paragraph_box);
    ContentBlock& line = m_line_bb.Block();
    line.m_extents = PaddingX4();
    line.m_padding_extents = PaddingX4();
    line.SetContentFlag(6);
    // The marks are a flexible space of the paragraph's style as wide as the room, which sizes
    // the line from the paragraph's metrics.
    PlacementContext room = context;
    const std::uint8_t forward = room.m_secondary_direction;
    room.m_bounds.At(forward) = width;
    room.m_bounds.At(Opposite(forward)) = 0;
    room.m_margins.At(forward) = 0;
    room.m_margins.At(Opposite(forward)) = 0;
    const iParagraphStyle& style = Style();
    FlexibleSpace* marks = MakeFlexibleSpace(
        room, FlexibleSpaceSetup{StringRef(kFillMark), style, style, width}, nullptr);
    marks->PlaceContentImpl(room, m_line_bb);
    m_line_bb.m_flags = 0;
    m_line_bb.m_last_element = nullptr;
    m_line_bb.m_next_element = nullptr;
    m_pieces_placed = 1;
}

LineBuilder::Sizing LineBuilder::SizeLine(PlacementContext& context) {
    ContentBlock& line = m_line_bb.Block();
    const std::uint8_t down = context.m_primary_direction;
    const iParagraphStyle& style = Style();
    if (m_collapse) {
        line.m_extents = PaddingX4();
        line.m_padding_extents = PaddingX4();
        return Sizing::eNoGrid;
    }
    if (m_pieces_placed > 0) {
        if ((m_pieces_counted > 0 && !m_only_markers) || !m_piece_seen ||
            m_pagination.GetDocument().GetLayoutMode() != 1) {
            return Sizing::eSized;
        }
        // Emulation mode 1: a line of markers only takes the height of its text; the first
        // flagged piece sizes it as a piece of text, its descent included.
        const iTextStyle* text =
            m_first_flagged != nullptr ? m_first_flagged->GetTextStyle() : nullptr;
        if (text != nullptr) {
            const MutableTextRun* run = m_first_flagged->As<MutableTextRun>();
            ApplyElementLineMetrics(*text, run != nullptr ? &run->GetParagraphStyle() : &style,
                                    m_first_flagged->GetFlags() & ~kMarkerPiece,
                                    run != nullptr ? run->GetNominalFontSize() : 0, m_pagination,
                                    line.m_extents, line.m_padding_extents, down, false);
            return Sizing::eSized;
        }
        if ((m_line_bb.m_flags & (ResultBox::kCannotPlace | kMarkerPiece)) != 0 &&
            m_last_visible != nullptr) {
            text = m_last_visible->GetTextStyle();
        }
        const std::int32_t up = Opposite(down);
        if (text == nullptr && std::int64_t(line.m_extents.At(up)) + line.m_extents.At(down) >=
                                   m_default_extents.m_content.At(up)) {
            return Sizing::eSized;
        }
        ApplyLineMetrics(text != nullptr ? *text : style, style, m_pagination, line.m_extents,
                         line.m_padding_extents, down, false);
        return Sizing::eSized;
    }
    const bool whole_line = m_intervals.size() == 1 && m_intervals[0].m_length >= m_line_width;
    if (whole_line || m_intervals.empty() || m_status == ePageBreakMet ||
        m_status == eColumnBreakMet) {
        return Sizing::eEmpty;
    }
    // Floats leave the line no room: it keeps the height of a line of the paragraph.
    m_pieces_placed = 1;
    ApplyLineMetrics(m_pagination.GetFontState().GetCurrentStyle(), style, m_pagination,
                     line.m_extents, line.m_padding_extents, down, false);
    m_placeholder = true;
    return Sizing::eSized;
}

}  // namespace Layout
}  // namespace qel
