// The steps of filling a line: taking the next element to place, placing one element and
// deciding what the line does next, finishing the segment of the line that lies in one free
// interval, and spreading a justified segment's room.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/Blocks/Private/MutableFloatingBox.h"
#include "Layout/FlowDocument/Blocks/Private/MutableReference.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/LineJustification.h"
#include "Layout/FlowDocument/Lines/Private/FlexibleSpace.h"
#include "Layout/FlowDocument/Lines/Private/LineMetrics.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Model/SimpleTextRun.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/Private/ExtentStacking.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/Private/StylePropertyTransfer.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"

namespace qel {
namespace Layout {

namespace {

// Result-box and element bits.
constexpr std::uint32_t kMarkerBox = 0x200;
constexpr std::uint32_t kExtraExtent = 0x8000;

// The inline-axis bit with which a piece takes the room it is given: a text run is placed whole
// and a space shrinks to the room rather than refusing.
constexpr std::uint32_t kTakesWhatIsLeft = 0x8;

// The line-height mode that fixes a line's height.
constexpr std::int32_t kLineHeightExactly = 3;

// Signal kinds.
constexpr std::int32_t kSignalTab = 2;
constexpr std::int32_t kSignalNewLine = 3;
constexpr std::int32_t kSignalPageBreak = 4;
constexpr std::int32_t kSignalColumnBreak = 5;
constexpr std::int32_t kSignalTempTab = 6;
constexpr std::int32_t kSignalZeroWidthNoBreakSpace = 7;
constexpr std::int32_t kSignalBeginStructureTag = 8;
constexpr std::int32_t kSignalEndStructureTag = 9;
constexpr std::int32_t kSignalRefTarget = 10;
constexpr std::int32_t kSignalCarriageReturn = 11;
constexpr std::int32_t kSignalNewLineClearAll = 12;
constexpr std::int32_t kSignalNewLineClearLeft = 13;
constexpr std::int32_t kSignalNewLineClearRight = 14;
constexpr std::int32_t kSignalNextRange = 15;
constexpr std::int32_t kSignalLineHeightHint = 16;
constexpr std::int32_t kSignalSeparator = 17;
constexpr std::int32_t kSignalContinuationSeparator = 18;
constexpr std::int32_t kSignalNewLineIfNotEmpty = 19;
constexpr std::int32_t kSignalBadFloat = 20;
// A separator is at most 144 pt long.
constexpr std::int32_t kSeparatorWidth = 5760;
// The line number that the check of signal kinds reports.
constexpr std::int32_t kUnexpectedKindLine = 2313;

// The paragraph's line-breaking rule that allows no breaks.
constexpr std::int32_t kLineBreakNone = 5;
// The context bit that forbids page breaks.
constexpr std::uint32_t kNoPageBreaks = 0x20;

// The text of a structure tag: its id and its name.
std::string StructureTagText(const ElementStructureProps& props) {
    return "<<NonStruct::" + std::to_string(props.m_id) + ">>" + props.m_alias;
}

// Whether a signal of the kind ends a line.
bool IsBreakKind(std::int32_t kind) {
    switch (kind) {
        case kSignalNewLine:
        case kSignalPageBreak:
        case kSignalColumnBreak:
        case kSignalCarriageReturn:
        case kSignalNewLineClearAll:
        case kSignalNewLineClearLeft:
        case kSignalNewLineClearRight:
        case kSignalNextRange:
        case kSignalNewLineIfNotEmpty:
            return true;
        default:
            return false;
    }
}

// Whether the element takes no room on a line or is a float, so that the look past an empty
// float goes on over it.
bool IsPassedOverAfterFloat(const iConstElement& element) {
    const std::uint64_t mask = element.GetTypeMask();
    if ((mask & TypeBit::kMutableFloatingBox) != 0 ||
        (mask & TypeMasks::kSimpleFloatingBox) == TypeMasks::kSimpleFloatingBox) {
        return true;
    }
    if (const iMutableElement* made = MutableOf(&element)) {
        return made->IsBlankSelf();
    }
    return false;
}

// Whether the element ends the line before anything after it: a break signal, made or not, or a
// text whose characters break the line.
bool EndsLineItself(const iConstElement& element) {
    if (const MutableSignal* signal = element.AsConst<MutableSignal>()) {
        return IsBreakKind(signal->GetKind());
    }
    if (const SimpleSignal* signal = element.AsConst<SimpleSignal>()) {
        return IsBreakKind(signal->GetSignalKind());
    }
    if (const iTextRun* run = element.AsConst<iTextRun>()) {
        const StringRef text = run->GetText();
        const char* end = text.Data() + text.Length();
        return std::find_if(text.Data(), end,
                            [](char c) { return c == '\f' || c == '\r' || c == '\n'; }) != end;
    }
    return false;
}

// Whether `first` and every layout-time element after it take no room on a line (true for
// none); `last` receives the last of them. An element not made yet counts as taking room.
bool OnlyBlankFrom(const iConstElement* first, const iConstElement*& last) {
    last = nullptr;
    for (const iConstElement* e = first; e != nullptr; e = e->Next()) {
        const iMutableElement* element = MutableOf(e);
        if (element == nullptr || !element->IsBlankSelf()) {
            return false;
        }
        last = e;
    }
    return true;
}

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
        const iConstElement* next = HandleSignal(context, *element->As<MutableSignal>());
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
        if (next == nullptr) {
            if (m_status == eKeepFilling) {
                m_status = eLineComplete;
            }
            return nullptr;
        }
        m_current_el = next;
        if (m_line_elements.count(MutableOf(m_current_el)) != 0 &&
            !(IsSegmentStart(m_current_el) && MoveToNextInterval(context))) {
            m_status = eLineComplete;
            return nullptr;
        }
        element = FetchCurrent(context);
    }
    if (element != nullptr) {
        if (MutableFloatingBox* floating = element->As<MutableFloatingBox>()) {
            if (!KeepsFloatOnLine(context, *floating)) {
                return nullptr;
            }
        }
    }
    return element;
}

bool LineBuilder::KeepsFloatOnLine(PlacementContext& context, MutableFloatingBox& floating) {
    if (m_pagination.GetPageLayoutContext().IsRetriedFloat(floating.GetFloatId())) {
        // The float is known not to fit on this page: the paragraph stops before its line.
        m_status = eStopPlacing;
        m_current_el = nullptr;
        return false;
    }
    if (floating.m_content != nullptr || m_pagination.GetDocument().GetLayoutMode() != 1 ||
        m_reordered || m_pieces_counted == 0) {
        return true;
    }
    const iConstElement* after = floating.Next();
    while (after != nullptr && IsPassedOverAfterFloat(*after)) {
        after = after->Next();
    }
    if (after == nullptr || EndsLineItself(*after)) {
        return true;
    }
    // The element after the empty float is tried on the room left; when it cannot go on this
    // line, the float goes to the next line with it.
    iMutableElement* made = MutableOf(after);
    iMutableElement* copy = made != nullptr
                                ? made->Clone(context, nullptr)
                                : const_cast<iConstElement*>(after)->AsMutable(nullptr, &context);
    if (copy == nullptr) {
        return true;
    }
    bool fits = true;
    {
        const PlacementCounts saved = m_pagination.SaveCounts();
        PlacementContext trial = context;
        ResultBox scratch(*m_line_content, ResultBox::Detached{});
        PlaceOrSkip(*copy, trial, scratch);
        fits = (scratch.m_flags & ResultBox::kCannotPlace) == 0 && !scratch.HasOverstackNext();
        if (scratch.HoldsHandle()) {
            scratch.DiscardContentBlock();
        }
        m_pagination.RestoreCounts(saved);
    }
    copy->DestroySelf();
    if (fits) {
        return true;
    }
    m_status = eLineComplete;
    m_current_el = &floating;
    return false;
}

const iConstElement* LineBuilder::HandleSignal(PlacementContext& context, MutableSignal& signal) {
    if (!signal.IsBlankSelf()) {
        CompletePendingTab(context);
    }
    const iConstElement* next = signal.Next();
    if (next != nullptr && MutableOf(next) == nullptr) {
        next = const_cast<iConstElement*>(next)->AsMutable(&signal, &context);
    }
    const bool breaks_allowed = Style().GetLineBreakingRule() != kLineBreakNone;
    // The common ending: the next element, or the end of the paragraph's content.
    const auto go_on = [this, next]() -> const iConstElement* {
        if (next == nullptr) {
            m_status = eLineComplete;
            m_current_el = nullptr;
        }
        return next;
    };
    const std::uint8_t inline_axis = AxisOf(context.m_secondary_direction);
    const SimpleSignal* source = signal.GetSource();
    const ElementStructureProps* props = source != nullptr ? source->GetStructProps() : nullptr;
    switch (ResolveSignalKind(signal.GetKind())) {
        case kSignalTab:
        case kSignalTempTab:
            if (const iConstElement* placed = HandleTab(context, signal, next)) {
                return placed;
            }
            m_status = eLineComplete;
            m_current_el = nullptr;
            return nullptr;
        case kSignalNewLine:
            if (!breaks_allowed) {
                return go_on();
            }
            EndLineAtBreak(context, signal, next);
            return nullptr;
        case kSignalPageBreak:
        case kSignalColumnBreak:
            return BreakPageOrColumn(context, signal, next);
        case kSignalZeroWidthNoBreakSpace:
            context.m_axis_state[inline_axis] |= PlacementContext::kNoBreakBefore;
            return go_on();
        case kSignalBeginStructureTag:
            if (source == nullptr) {
                return go_on();
            }
            if (props != nullptr) {
                m_open_tag = StructureTagText(*props);
                m_line_content->Block().BeginTag(*m_open_tag);
            }
            return go_on();
        case kSignalEndStructureTag:
            if (m_open_tag) {
                m_line_content->Block().EndTag(*m_open_tag);
                m_open_tag.reset();
            }
            return go_on();
        case kSignalRefTarget:
            if (props != nullptr && !context.CheckEitherState(PlacementContext::kNoMetaText)) {
                std::string text = "<<#NonStruct::" + std::to_string(props->m_id) + ">>";
                if (props->m_alias.empty() || props->m_alias[0] != '_') {
                    text += props->m_alias;
                }
                m_line_content->Block().BeginTag(text);
                m_line_content->Block().EndTag(text);
                m_reference_targets.push_back(props->m_id);
            }
            return go_on();
        case kSignalCarriageReturn:
            if (!breaks_allowed) {
                return go_on();
            }
            m_last_line = true;
            EndLineAtBreak(context, signal, next);
            return nullptr;
        case kSignalNewLineClearAll:
            if (!breaks_allowed) {
                return go_on();
            }
            if (!m_intervals.empty()) {
                m_clear_floats = true;
            }
            EndLineAtBreak(context, signal, next);
            return nullptr;
        case kSignalNextRange:
            if (!m_reordered) {
                MoveToNextInterval(context);
            }
            return go_on();
        case kSignalLineHeightHint:
            ApplyLineHeightHint(context, signal);
            return go_on();
        case kSignalSeparator:
        case kSignalContinuationSeparator:
            return MakeSeparator(context, signal, next);
        case kSignalBadFloat:
            // The line restarts on another page when the float that follows is known not to
            // fit on this one.
            if (next != nullptr) {
                const MutableFloatingBox* floating = next->AsConst<MutableFloatingBox>();
                if (floating != nullptr && floating->GetFloatId() != -1 &&
                    m_pagination.GetPageLayoutContext().IsRetriedFloat(floating->GetFloatId())) {
                    m_status = eStopPlacing;
                    return nullptr;
                }
            }
            return go_on();
        default:
            RaiseLayoutAssert("!\"unexpected case\"", kUnexpectedKindLine, kFile, "HandleSignal");
    }
}

std::int32_t LineBuilder::ResolveSignalKind(std::int32_t kind) const {
    if (kind == kSignalNewLineIfNotEmpty) {
        return m_pieces_placed == 0 ? kSignalZeroWidthNoBreakSpace : kSignalNewLine;
    }
    if (kind != kSignalNewLineClearLeft && kind != kSignalNewLineClearRight) {
        return kind;
    }
    const std::size_t n = m_intervals.size();
    if (n == 0) {
        return kSignalNewLine;
    }
    const std::size_t i = m_interval_index;
    const FreeInterval& interval = m_intervals[std::min(i, n - 1)];
    // Positions are compared on the pagination's position grid.
    const double grid = m_pagination.m_position_grid;
    const auto snap = [grid](std::int64_t v) {
        return grid > 0 ? std::nearbyint(std::nearbyint(double(v) * grid) / grid) : double(v);
    };
    // The interval and the whole line in the coordinates of the line's intervals.
    const FreeInterval line = WholeLineInterval();
    const std::int64_t interval_end = std::int64_t(interval.m_start) + interval.m_length;
    const std::int64_t line_end = std::int64_t(line.m_start) + line.m_length;
    const bool rtl = m_right_to_left;
    const bool end_differs = snap(interval_end) != snap(line_end);
    const bool start_differs = snap(interval.m_start) != snap(line.m_start);
    const bool leading = i != 0 || ((rtl && !m_reordered) ? end_differs : start_differs);
    const bool trailing = (!rtl || m_reordered) ? end_differs : start_differs;
    if (kind == kSignalNewLineClearLeft) {
        if (!rtl) {
            return i != 0    ? kSignalNewLine
                   : leading ? kSignalNewLineClearAll
                   : n == 1  ? kSignalNewLine
                             : kSignalNextRange;
        }
        return n <= 1                    ? kSignalNewLine
               : (i < n - 1 || trailing) ? kSignalNewLineClearAll
                                         : kSignalNewLine;
    }
    if (!rtl) {
        return (i < n - 1 || trailing) ? kSignalNewLineClearAll : kSignalNewLine;
    }
    return i != n - 1 ? kSignalNewLineClearAll
           : n <= 1   ? kSignalNewLine
           : trailing ? kSignalNewLineClearAll
                      : kSignalNextRange;
}

void LineBuilder::EndLineAtBreak(PlacementContext& context, MutableSignal& signal,
                                 const iConstElement* next) {
    ++m_pieces_placed;
    ++m_breaks;
    m_status = eLineComplete;
    m_current_el = next;
    if (m_pieces_counted == 0) {
        const iTextStyle* style = signal.GetTextStyle();
        ContentBlock& block = m_line_content->Block();
        ApplyLineMetrics(style != nullptr ? *style : m_pagination.GetFontState().GetCurrentStyle(),
                         Style(), m_pagination, block.m_extents, block.m_padding_extents,
                         context.m_primary_direction, false);
    }
    const iConstElement* last_blank = nullptr;
    if (OnlyBlankFrom(next, last_blank)) {
        // The break is the last thing in the paragraph.
        const SimpleFlowDocument& document = m_pagination.GetDocument();
        if (document.GetLayoutMode() == 1) {
            QueueAfter(*m_pagination.GetPools().Make<MutableTextRun>(context, Style(), Style()),
                       last_blank);
        } else if (!m_final_break_queued) {
            m_final_break_queued = true;
            if (last_blank != nullptr) {
                Unlink(signal, next);
            }
            QueueAfter(signal, last_blank);
        }
    }
    m_line_break = true;
}

void LineBuilder::ApplyLineHeightHint(PlacementContext& context, const MutableSignal& signal) {
    const iTextStyle* style = signal.GetTextStyle();
    if (style == nullptr) {
        return;
    }
    const SimpleSignal* source = signal.GetSource();
    if (source != nullptr && source->GetStructProps() != nullptr) {
        ContentBlock& block = m_line_content->Block();
        ApplyLineMetrics(*style, Style(), m_pagination, block.m_extents, block.m_padding_extents,
                         context.m_primary_direction, false);
    } else if (Style().GetLineHeightMultiple() < 1) {
        // The room the style's lines take beyond its font's own height.
        const std::uint8_t down = context.m_primary_direction;
        const std::uint8_t up = Opposite(down);
        PaddingX4 hard;
        PaddingX4 soft;
        ApplyLineMetrics(*style, Style(), m_pagination, hard, soft, down, false);
        const std::int64_t measured =
            std::int64_t(hard.At(up)) + soft.At(up) + hard.At(down) + soft.At(down);
        m_pagination.GetFontState().LoadFontForStyle(*style, false);
        const LineMetrics font = CurrentLineMetrics(m_pagination);
        std::int64_t ascent = font.m_ascent;
        std::int64_t descent = font.m_descent;
        const std::int64_t shift = UnitsFromPoints(style->GetVerticalPositionAdjustment());
        if (shift > 0) {
            const std::int64_t moved = std::min(shift, std::max<std::int64_t>(descent, 0));
            descent -= moved;
            ascent += moved;
        } else if (shift < 0) {
            const std::int64_t moved = std::min(-shift, std::max<std::int64_t>(ascent, 0));
            ascent -= moved;
            descent += moved;
        }
        m_height_correction = SaturateUnits(measured - (ascent + descent));
    } else if (Style().GetLineHeightMultiple() > 1) {
        ApplyLineMetrics(*style, Style(), m_pagination, m_hint_extents.m_content,
                         m_hint_extents.m_padding, context.m_primary_direction, true);
    }
}

const iConstElement* LineBuilder::MakeSeparator(PlacementContext& context,
                                                const MutableSignal& signal,
                                                const iConstElement* next) {
    const std::uint8_t forward = context.m_secondary_direction;
    const std::uint8_t back = Opposite(forward);
    const std::int32_t room =
        SaturateUnits(std::int64_t(context.m_bounds.At(forward)) + context.m_bounds.At(back) -
                      context.m_margins.At(forward) - context.m_margins.At(back));
    const std::int32_t width =
        signal.GetKind() == kSignalSeparator ? std::min(room, kSeparatorWidth) : room;
    // A space struck through draws the rule.
    SimpleTextStyle rule(Style(), 0);
    if (const iTextStyle* own = signal.GetTextStyle()) {
        TransferSetTextProperties(rule, *own);
    }
    rule.SetStrikethrough(true);
    rule.SetDoubleStrikethrough(false);
    return MakeFlexibleSpace(
        context, FlexibleSpaceSetup{" ", rule, Style(), width, false, false, StringRef()}, next);
}

void LineBuilder::Unlink(MutableSignal& signal, const iConstElement* next) {
    if (iMutableElement* previous = signal.BreakBonds()) {
        previous->SetSibling(next);
    }
}

void LineBuilder::QueueAfter(iMutableElement& element, const iConstElement* last) {
    if (last != nullptr) {
        MutableOf(last)->SetSibling(&element);
    } else {
        m_current_el = &element;
    }
}

const iConstElement* LineBuilder::BreakPageOrColumn(PlacementContext& context,
                                                    MutableSignal& signal,
                                                    const iConstElement* next) {
    const bool page = signal.GetKind() == kSignalPageBreak;
    if (page && context.CheckEitherState(kNoPageBreaks)) {
        // Only the line ends; the content after the break goes on on the next line.
        m_status = eLineComplete;
        m_current_el = next;
        return nullptr;
    }
    const iConstElement* last_blank = nullptr;
    if (next != nullptr && OnlyBlankFrom(next, last_blank)) {
        // The markers go first; the break follows them and is met again.
        Unlink(signal, next);
        MutableOf(last_blank)->SetSibling(&signal);
        m_line_elements.erase(&signal);
        return next;
    }
    // The line that holds the break is counted once, when it is committed.
    m_current_el = next;
    m_last_line = true;
    if (m_pieces_placed == 0) {
        m_collapse =
            !page || next != nullptr || m_pagination.GetPaginationOptions().GetLeadingPageBreak();
    }
    ++m_pieces_placed;
    if (page) {
        m_status = ePageBreakMet;
        const iConstElement* enclosing = m_pagination.m_enclosing_element;
        if (next != nullptr || HasOverstack() ||
            m_paragraph->GetParagraphNode().Next() != nullptr ||
            (enclosing != nullptr && enclosing->Next() != nullptr)) {
            return nullptr;
        }
    } else {
        m_status = eColumnBreakMet;
        if (!m_collapse || next != nullptr) {
            return nullptr;
        }
    }
    // An empty line follows the break.
    m_current_el = m_pagination.GetPools().Make<NullElement>(context, nullptr);
    return nullptr;
}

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
    const StringRef unplaced = run != nullptr ? run->GetRemainingText() : StringRef();
    // The visual-order pass places what the first pass placed on the line: its text pieces take
    // the room they find, so that the line consumes all it rebuilt whatever order the pieces
    // now stand in.
    std::uint32_t& inline_word = context.m_axis_state[AxisOf(context.m_secondary_direction)];
    const std::uint32_t taken_before = inline_word & kTakesWhatIsLeft;
    const bool takes_what_is_left = text != nullptr && m_reordered;
    if (takes_what_is_left) {
        inline_word |= kTakesWhatIsLeft;
    }
    PlaceOrSkip(element, context, box);
    if (takes_what_is_left) {
        inline_word = (inline_word & ~kTakesWhatIsLeft) | taken_before;
    }
    m_placed_text = run != nullptr
                        ? StringRef(unplaced.Data(),
                                    unplaced.Length() - std::min(unplaced.Length(),
                                                                 run->GetRemainingText().Length()))
                        : StringRef();
    RecordForReorder(copy, element, &box);
    if (fitted && box.HoldsHandle()) {
        box.Block().m_extents.At(context.m_primary_direction) =
            m_default_extents.m_content.At(context.m_primary_direction);
    }
    if (run != nullptr) {
        run->SetJustificationRecord(nullptr);
    }
    if (context.CheckEitherState(kExtraExtent)) {
        m_extra_extent.At(eDownDir) =
            std::max(m_extra_extent.At(eDownDir), box.m_extra_extent.At(eDownDir));
    }
    if (box.m_flags != ResultBox::kCannotPlace && m_height_correction != 0 && box.HoldsHandle()) {
        // A line-height hint's correction raises the first piece placed after it.
        std::int32_t& up = box.Block().m_extents.At(Opposite(context.m_primary_direction));
        up = std::max(SaturateUnits(std::int64_t(up) + m_height_correction), 0);
        m_height_correction = 0;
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
    if (element.As<MutableReference>() != nullptr) {
        CheckNoteRoom();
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

void LineBuilder::CheckNoteRoom() {
    NoteReferenceCounts& notes = m_pagination.m_note_references;
    if (notes.m_fitting < 0 || notes.m_met <= notes.m_fitting) {
        return;
    }
    if (notes.m_met - notes.m_fitting == 1 && notes.m_may_overhang) {
        if (notes.m_owner_stops_early) {
            m_early_stop_line = m_paragraph->GetLineState().m_lines_this_call;
        } else {
            notes.m_overhanging = true;
        }
        return;
    }
    m_status = eStopPlacing;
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
    // Its border keeps the room of the part cut off above it; a box without one is padded by
    // the line's part below the baseline and, on the first line, the space before the paragraph.
    if (box->m_border != nullptr) {
        box->OwnBorder().SetOffset(eUpDir, SaturateUnits(height));
    } else if (!context.CheckEitherState(kWaitForRoom) && (box->m_box_flags & kMarkerBox) == 0) {
        const iParagraphStyle& style = Style();
        std::int32_t top = 0;
        if (m_lines_finished == 0 && !style.GetSpaceBeforeAuto()) {
            top = SaturateUnits(std::max<std::int64_t>(
                0, std::int64_t(ComputeSpaceBefore(style, style.GetLineHeight())) -
                       m_paragraph->PreviousSpaceAfter(m_pagination)));
        }
        iBoxBorder& border = box->OwnBorder();
        border.SetOffset(eLeftDir, 0);
        border.SetOffset(eUpDir, top);
        border.SetOffset(eRightDir, 0);
        border.SetOffset(eDownDir, m_default_extents.m_content.At(context.m_primary_direction));
    }
    return true;
}

void LineBuilder::FinishSegment(PlacementContext& context) {
    CompletePendingTab(context);
    if (m_current_el == nullptr) {
        m_last_line = true;
    }
    if (m_line_content == nullptr || !m_line_content->HoldsHandle()) {
        return;
    }
    FlushPendingBoxes(context);
    DrawSegmentEndMarks(context);
    ContentBlock& content = m_line_content->Block();
    ContentBlock& line = m_line_bb.Block();
    m_line_bb.m_flags |= m_line_content->m_flags;
    const std::uint8_t forward = context.m_secondary_direction;
    const bool horizontal = AxisOf(forward) == 0;
    CutTrailingSpaces(context);
    // The pen goes to the aligned segment's start, and back to the line's origin after it.
    const std::int32_t start =
        SaturateUnits(std::int64_t(m_segment_offset) + AlignmentOffset(context));
    PlaceSegmentDecorations(start);
    m_line_content->SetPreMoveOnAxis(forward, start);
    content.m_post_move.m_value[AxisOf(forward)] =
        SaturateUnits(-std::int64_t(start) * SignOf(forward));
    const std::int32_t offset = SaturateUnits(std::int64_t(start) * SignOf(forward));
    MergeExtentsWithOffset(line.m_extents, line.m_padding_extents, content.m_extents,
                           content.m_padding_extents, horizontal ? offset : 0,
                           horizontal ? 0 : offset);
    // The content's pen goes back to the segment's start, and the line's forward over it.
    const std::int32_t s = SaturateUnits(m_advance * SignOf(forward));
    content.MoveRelative(horizontal ? -s : 0, horizontal ? 0 : -s);
    m_line_content->FinalizeContent();
    m_line_bb.AddChildContent(*m_line_content);
    if (m_line_content->HoldsHandle()) {
        m_line_content->ReleaseBlock();
    }
    line.MoveRelative(horizontal ? s : 0, horizontal ? 0 : s);
}

void LineBuilder::DistributeSegmentRoom(const PlacementContext& context) {
    const std::uint8_t forward = context.m_secondary_direction;
    const std::uint8_t back = Opposite(forward);
    // The room the segment's pieces left.
    const std::int32_t room =
        SaturateUnits(std::int64_t(context.m_bounds.At(forward)) + context.m_bounds.At(back) -
                      context.m_margins.At(forward) - context.m_margins.At(back));
    // A line ended by a line break is a last line too, unless the options justify such lines.
    const bool last = m_last_line ||
                      (m_line_break && !m_pagination.GetPaginationOptions().GetJustifyLineBreaks());
    if (room >= 0 && last) {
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
