// The steps of filling a line: taking the next element to place, placing one element and
// deciding what the line does next, finishing the segment of the line that lies in one free
// interval, and spreading a justified segment's room.
#include <algorithm>
#include <cstdlib>

#include "Layout/FlowDocument/impl/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/impl/ExtentStacking.h"
#include "Layout/FlowDocument/impl/LineBuilder.h"
#include "Layout/FlowDocument/impl/LineJustification.h"
#include "Layout/FlowDocument/impl/MutableBox.h"
#include "Layout/FlowDocument/impl/MutableTextRun.h"
#include "Layout/FlowDocument/impl/ParagraphStyle.h"
#include "Layout/FlowDocument/impl/PlacementStandIn.h"
#include "Layout/FlowDocument/impl/TextStyle.h"

namespace qel {
namespace Layout {

namespace {

// Result-box and element bits.
constexpr std::uint32_t kMarkerBox = 0x200;
constexpr std::uint32_t kExtraExtent = 0x8000;

// The line-height mode that fixes a line's height.
constexpr std::int32_t kLineHeightExactly = 3;

// Signal kinds that stand for a tab position.
constexpr std::int32_t kSignalTab = 2;
constexpr std::int32_t kSignalTempTab = 6;

}  // namespace

iMutableElement* LineBuilder::FetchCurrent(PlacementContext& context) {
    // An element that gives no layout-time element is left out.
    iMutableElement* made = nullptr;
    while (m_current_el != nullptr && made == nullptr) {
        iMutableElement* existing = MutableOf(m_current_el);
        made = existing != nullptr
                   ? existing
                   : const_cast<iConstElement*>(m_current_el)->AsMutable(nullptr, &context);
        if (made == nullptr) {
            m_current_el = m_current_el->Next();
        }
    }
    if (made == nullptr) {
        return nullptr;
    }
    // Only what existed before the line is copied: elements made for the line are made again
    // when it is laid out again.
    if (made->GetId() < m_first_line_id && m_line_elements.count(made) == 0) {
        m_line_snapshot.push_back(SnapshotEntry{made->Clone(context, nullptr), made->Next()});
    }
    m_line_elements.insert(made);
    m_current_el = made;
    return made;
}

iMutableElement* LineBuilder::SkipToPlaceable(PlacementContext& context, iMutableElement* element) {
    while (element != nullptr && element->As<MutableSignal>() != nullptr) {
        const std::int32_t kind = element->As<MutableSignal>()->GetKind();
        RecordForReorder(CopyForReorder(context, *element), *element, nullptr);
        HandleSignal(context, *element);
        if (kind == kSignalTab || kind == kSignalTempTab) {
            if (!m_piece_seen) {
                m_piece_seen = true;
                m_only_markers = true;
            }
            if (m_justify) {
                m_justification.m_positions = 0;
            }
            ++m_pieces_placed;
        }
        m_current_el = element->Next();
        if (m_current_el == nullptr) {
            m_status = eLineComplete;
            return nullptr;
        }
        if (m_line_elements.count(MutableOf(m_current_el)) != 0) {
            m_status = eLineComplete;
            return nullptr;
        }
        element = FetchCurrent(context);
    }
    return element;
}

// What a signal does to the line is the signal handling's; until it comes, a signal is passed
// over.
void LineBuilder::HandleSignal(PlacementContext&, iMutableElement&) {}

void LineBuilder::PlaceElement(PlacementContext& context, ResultBox& box,
                               iMutableElement& element) {
    const iTextStyle* text = element.GetTextStyle();
    MutableTextRun* run = element.As<MutableTextRun>();
    if (text != nullptr) {
        if (m_lines_finished == 0) {
            m_largest_font_size = std::max(m_largest_font_size, text->GetFontSize());
        }
        if (m_first_flagged == nullptr && (element.GetFlags() & kMarkerPiece) != 0) {
            m_first_flagged = &element;
        }
    }
    if (run != nullptr) {
        run->SetJustificationRecord(&m_justification);
    }
    const bool fitted = text == nullptr && FitBoxToExactLine(context, element);
    m_current_el = &element;
    iMutableElement* copy = CopyForReorder(context, element);
    PlaceOrSkip(element, context, box);
    RecordForReorder(copy, element, &box);
    if (fitted && box.HoldsHandle()) {
        box.Block().m_extents.At(context.m_primary_direction) =
            m_default_extents.m_content.At(context.m_primary_direction);
    }
    if (run != nullptr) {
        run->SetJustificationRecord(nullptr);
    }
    if ((context.m_axis_state[0] | context.m_axis_state[1]) & kExtraExtent) {
        m_extra_extent.At(eDownDir) =
            std::max(m_extra_extent.At(eDownDir), box.m_extra_extent.At(eDownDir));
    }
    if ((box.m_flags & ResultBox::kCannotPlace) == 0) {
        if (!element.IsBlank() && (box.m_flags & ResultBox::kPassedOver) == 0) {
            const bool marker =
                (box.m_flags & kMarkerBox) != 0 || (element.GetFlags() & kMarkerPiece) != 0;
            m_only_markers = m_piece_seen ? m_only_markers && marker : marker;
            m_piece_seen = true;
        }
        if (text != nullptr) {
            ++m_pieces_counted;
            m_last_placed = &element;
        } else if ((box.m_flags & kMarkerPiece) == 0) {
            m_last_placed = &element;
        }
    }
    ProcessResult(context, box, &element);

    if (m_current_el != nullptr && m_line_elements.count(m_current_el) != 0) {
        // The element comes back on this line: it goes on on the next.
        if (!MoveToNextInterval(context)) {
            m_status = eLineComplete;
        }
    } else if ((box.m_flags & ResultBox::kCannotPlace) != 0) {
        if (m_intervals.empty() || !MoveToNextInterval(context)) {
            m_status = eLineComplete;
        }
    } else if ((box.m_flags & ResultBox::kDiscardable) == 0 && box.m_next_element != nullptr &&
               (box.m_flags & kMarkerPiece) == 0) {
        return;
    } else if (!MoveToNextInterval(context) && m_status == eKeepFilling) {
        m_status = eLineComplete;
    }
}

bool LineBuilder::FitBoxToExactLine(const PlacementContext& context, iMutableElement& element) {
    MutableBox* box = element.As<MutableBox>();
    if (box == nullptr || Style().GetLineHeightMode() != kLineHeightExactly) {
        return false;
    }
    const std::int32_t ascent =
        m_default_extents.m_content.At(Opposite(context.m_primary_direction));
    const std::int64_t height =
        std::llabs(std::int64_t(box->m_declared.m_top) + box->m_declared.m_bottom);
    if (height <= ascent) {
        return false;
    }
    // The box stands on the baseline, as tall as the line's part above it.
    box->m_declared.m_top = ascent;
    box->m_declared.m_bottom = 0;
    return true;
}

void LineBuilder::FinishSegment(PlacementContext& context) {
    if (m_current_el == nullptr) {
        m_last_line = true;
    }
    if (m_line_content == nullptr || !m_line_content->HoldsHandle()) {
        return;
    }
    FlushPendingBoxes(context);
    ContentBlock& content = m_line_content->Block();
    ContentBlock& line = m_line_bb.Block();
    m_line_bb.m_flags |= m_line_content->m_flags;
    const std::uint8_t forward = context.m_secondary_direction;
    const bool horizontal = AxisOf(forward) == 0;
    CutTrailingSpaces(context);
    // The pen goes to the aligned segment's start, and back to the line's origin after it.
    const std::int32_t start = Saturate(std::int64_t(m_segment_offset) + AlignmentOffset(context));
    PlaceSegmentDecorations(start);
    m_line_content->SetPreMoveOnAxis(forward, start);
    content.m_post_move.m_value[AxisOf(forward)] = Saturate(-std::int64_t(start) * SignOf(forward));
    const std::int32_t offset = Saturate(std::int64_t(start) * SignOf(forward));
    MergeExtentsWithOffset(line.m_extents, line.m_padding_extents, content.m_extents,
                           content.m_padding_extents, horizontal ? offset : 0,
                           horizontal ? 0 : offset);
    // The content's pen goes back to the segment's start, and the line's forward over it.
    const std::int32_t s = Saturate(m_advance * SignOf(forward));
    content.MoveRelative(horizontal ? -s : 0, horizontal ? 0 : -s);
    m_line_content->FinalizeContent();
    m_line_bb.AddChildContent(*m_line_content);
    if (m_line_content->HoldsHandle()) {
        m_line_content->ReleaseBlock();
    }
    line.MoveRelative(horizontal ? s : 0, horizontal ? 0 : s);
}

// A line holds one free interval until floats take parts of it.
bool LineBuilder::MoveToNextInterval(PlacementContext&) {
    return false;
}

void LineBuilder::DistributeSegmentRoom(const PlacementContext& context) {
    const std::uint8_t forward = context.m_secondary_direction;
    const std::uint8_t back = Opposite(forward);
    // The room the segment's pieces left.
    const std::int32_t room =
        Saturate(std::int64_t(context.m_bounds.At(forward)) + context.m_bounds.At(back) -
                 context.m_margins.At(forward) - context.m_margins.At(back));
    if (room >= 0 && m_last_line) {
        return;
    }
    DistributeJustification(room, m_justification.m_positions, m_justification.m_extra_widths);
    m_justification.m_positions = 0;
    m_justification.m_spans = 0;
    m_justification.m_used_width = 0;
    m_justification.m_distributed = true;
}

}  // namespace Layout
}  // namespace qel
