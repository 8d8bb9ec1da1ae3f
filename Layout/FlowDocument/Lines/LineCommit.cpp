// Opening a line, committing a finished one into the paragraph, and throwing one away.
#include <algorithm>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/LineFit.h"
#include "Layout/FlowDocument/Lines/Private/LineFloatIntervals.h"
#include "Layout/FlowDocument/Lines/Private/LineMetrics.h"
#include "Layout/FlowDocument/Lines/Private/LineRegion.h"
#include "Layout/FlowDocument/Lines/Private/ParagraphBreakMarks.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/ListStyle.h"
#include "Layout/FlowDocument/Model/NumberLabels.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Placement/Private/ExtentStacking.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"

namespace qel {
namespace Layout {

namespace {

// Placement-context bits.
constexpr std::uint32_t kNoWrapping = 0x8;
constexpr std::uint32_t kLineOpened = 0x10;
constexpr std::uint32_t kKeepsInlineFlags = 0x200000;
constexpr std::uint32_t kInlineLineFlags = 0x100200;
constexpr std::uint32_t kInlineLineFlagsWrapping = 0x100202;
constexpr std::uint32_t kLineFlags = 0x10800;
constexpr std::uint32_t kJustificationScope = 0x40000;
constexpr std::uint32_t kInLine = 0x40;
constexpr std::uint32_t kNoLineCount = 0x800;
constexpr std::uint32_t kBreakMarks = 0x20000;
constexpr std::uint32_t kNoMetaText = PlacementContext::kNoMetaText;
constexpr std::uint32_t kKeepsBreakBefore = 0x400;
constexpr std::uint32_t kLineSlack = 0x2;

// The emulation version from which word-processor documents of the newer kind are laid out.
constexpr double kNewerVersion = 15;

// The reference kind of the end of the last line.
constexpr std::int32_t kLastLineEnd = 6;

constexpr const char* kNextLine = "{{NextLine}}";
constexpr const char* kPotentialBreak = "{{PotentialParaBreak}}";
constexpr const char* kPopPotentialBreak = "{{PopPotentialParaBreak}}";

bool WithoutWrapping(std::int32_t rule) {
    return rule == 2 || rule == 4 || rule == 5;
}

// The width of the bottom edge of a paragraph's borders.
std::int32_t BottomEdgeWidth(const iParagraphStyle& style) {
    return style.HasBorders() ? style.GetBorders().GetBorder(eDownDir).GetThickness() : 0;
}

// A section with a character grid makes the usable width of the paragraph's lines a whole number
// of pitches, the pitch being the grid's character space plus the font size of the text style
// "Normal": the end indent takes what is left over. Without that style, or with a pitch that
// rounds to nothing, the end indent stays.
std::int32_t GridEndIndent(SimpleFlowDocument& document, double character_space,
                           std::int32_t full_width, std::int32_t start_indent,
                           std::int32_t end_indent) {
    const StyleHandle normal = document.GetStyleManager().FindNamedTextStyle("Normal");
    const iTextStyle* text = normal.ResolveText();
    if (text == nullptr) {
        return end_indent;
    }
    const std::int32_t pitch = UnitsFromPoints(character_space + text->GetFontSize());
    if (pitch == 0) {
        return end_indent;
    }
    const std::int64_t usable = std::int64_t(full_width) - end_indent - start_indent;
    return SaturateUnits(end_indent + usable % pitch);
}

bool SameIntervals(const std::vector<FreeInterval>& a, const std::vector<FreeInterval>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const FreeInterval& x, const FreeInterval& y) {
                          return x.m_start == y.m_start && x.m_length == y.m_length;
                      });
}

}  // namespace

std::int32_t LineBuilder::ListLabelOffset(std::uint32_t both_words) {
    m_label_tab = 0;
    const SimpleListItemInfo* item = m_paragraph->GetParagraphNode().GetListInfo();
    const SimpleListStyleLevel* level = item != nullptr ? item->GetLevel() : nullptr;
    if (level == nullptr || (both_words & kNoMetaText) != 0 ||
        level->GetJustification() == Tab::kLeft) {
        return 0;
    }
    // A line laid out again starts where its label began the first time: the label's tab
    // space of the first pass is taken back.
    if (ReplaysTabs()) {
        if (m_tabs.empty()) {
            return 0;
        }
        const std::int32_t width = m_tabs.front().m_width;
        m_tabs.erase(m_tabs.begin());
        return SaturateUnits(std::int64_t(kLabelTabStop) - width);
    }
    m_label_tab = level->GetJustification() == Tab::kCenter ? Tab::kCenter : Tab::kRight;
    return kLabelTabStop;
}

void LineBuilder::StartLabelTab(PlacementContext& context) {
    Tab stop(0);
    stop.SetAlignment(m_label_tab);
    // A pending centre tab holds twice its distance to the stop.
    stop.SetPosition(m_label_tab == Tab::kCenter ? 2 * kLabelTabStop : kLabelTabStop);
    m_pending_tab.CopyFrom(stop);
    m_tab_bounds = context.m_bounds;
    m_tab_margins = context.m_margins;
    m_tab_pen[0] = context.m_position[0];
    m_tab_pen[1] = context.m_position[1];
    m_label_tab = 0;
}

void LineBuilder::ResetLine(PlacementContext& context) {
    const iParagraphStyle& style = Style();
    const std::uint8_t down = context.m_primary_direction;
    const std::uint8_t up = Opposite(down);
    const std::uint8_t forward = context.m_secondary_direction;
    const std::uint8_t back = Opposite(forward);
    m_status = eKeepFilling;
    m_float_shift = 0;
    // The previous line's request to clear the floats applies to this line's band.
    const bool clear_floats = m_band_clears_floats;
    m_last_line = false;
    m_collapse = false;
    m_placeholder = false;
    m_line_break = false;
    m_clear_floats = false;
    m_breaks = 0;
    m_height_correction = 0;
    m_reference_targets.clear();

    m_line_start = context.m_position[AxisOf(forward)];
    m_line_width =
        SaturateUnits(std::int64_t(context.m_bounds.At(forward)) + context.m_bounds.At(back) -
                      context.m_margins.At(forward) - context.m_margins.At(back));
    m_full_width = m_line_width;
    m_hint_extents = FixedExtent();

    m_line_bb.Reset(m_paragraph_box);
    ContentBlock& line = m_line_bb.Block();
    line.m_extents = PaddingX4();
    line.m_padding_extents = PaddingX4();
    line.SetContentFlag(6);
    OpenLineRotation();
    m_space_after_reserved = 0;

    if (WithoutWrapping(style.GetLineBreakingRule())) {
        context.m_axis_state[0] = kNoWrapping;
        context.m_axis_state[1] = kNoWrapping;
    }
    const std::int32_t mode = m_pagination.GetDocument().GetLayoutMode();
    if (m_lines_finished == 0) {
        std::int32_t counted = 0;
        const std::int32_t before =
            m_paragraph->SpaceBeforeFirstLine(context, m_largest_font_size, counted);
        std::int32_t& margin = context.m_margins.At(up);
        margin = mode == 1 || mode == 2 ? std::max(margin, before)
                                        : SaturateUnits(std::int64_t(margin) + before);
    }
    if (HasOverstack()) {
        TakeOverstack();
    }
    // The second pass of a reordered line is undone as its first pass would be.
    if (!m_reordered) {
        m_line_start_el = m_current_el;
        m_first_line_id = m_pagination.m_element_counter;
        m_line_snapshot.clear();
        m_line_elements.clear();
        m_saved_counters = m_pagination.SaveCounts();
        // A record left by a line that failed is not touched: its copies went to the sweep.
        m_reorder_entries.clear();
        m_reorder_text.clear();
        if (!m_replaying_tabs) {
            m_tabs.clear();
        }
    }
    m_tab_replay_requested = false;
    m_pending_boxes.clear();
    ClearPendingTab();
    m_tab_seen = false;
    m_no_alignment_offset = false;

    std::uint32_t& block_word = context.m_axis_state[AxisOf(down)];
    std::uint32_t& inline_word = context.m_axis_state[AxisOf(forward)];
    block_word |= kLineOpened;
    inline_word |=
        (inline_word & kKeepsInlineFlags) != 0 ? kInlineLineFlags : kInlineLineFlagsWrapping;
    block_word |= kLineFlags;
    inline_word |= kLineFlags;

    m_start_indent = UnitsFromPoints(style.GetStartIndent());
    m_end_indent = UnitsFromPoints(style.GetEndIndent());
    const double version = m_pagination.GetDocument().GetEmulationVersion();
    const bool older_mode1 = mode == 1 && version < kNewerVersion;
    const std::uint32_t both_words = block_word | inline_word;
    if (older_mode1 && (both_words & kWaitForRoom) == 0) {
        const double character_space = m_pagination.m_section_description.GetGridCharSpace();
        if (character_space != 0 && style.GetAdjustRightIndent()) {
            m_end_indent = GridEndIndent(m_pagination.GetDocument(), character_space, m_full_width,
                                         m_start_indent, m_end_indent);
        }
    }
    // A right-to-left line laid out again in visual order runs from the page's left: its end
    // indent stands there and its start indent at the right.
    m_mirrored = m_right_to_left && m_reordered;
    if (m_mirrored) {
        std::swap(m_start_indent, m_end_indent);
    }
    m_pieces_placed = 0;
    m_pieces_counted = 0;
    m_boxes_added = 0;
    m_boxes_extent = 0;
    m_default_extents = FixedExtent();
    ApplyLineMetrics(style, style, m_pagination, m_default_extents.m_content,
                     m_default_extents.m_padding, down, false);

    const std::int32_t indent = UnitsFromPoints(FirstLineIndent(style));
    m_first_line_indent = m_text_indent_applies
                              ? SaturateUnits(std::int64_t(indent) - ListLabelOffset(both_words))
                              : 0;
    // Where no text is measured for its own sake, the older documents keep only hanging indents.
    if (m_text_indent_applies && older_mode1 && (both_words & kNoMetaText) != 0) {
        m_first_line_indent = indent < 1 ? indent : 0;
    }
    // The first-line indent of a mirrored line is not at its left: only its intervals beside
    // floats give it up, at their right end.
    const std::int32_t applied = m_mirrored ? 0 : m_first_line_indent;
    m_line_start = SaturateUnits(std::int64_t(m_line_start) + m_start_indent + applied);
    m_line_width =
        SaturateUnits(std::int64_t(m_line_width) - m_start_indent - m_end_indent - applied);
    const std::uint8_t axis = AxisOf(forward);
    m_line_origin = context.m_position[axis];
    m_interval_base = SaturateUnits(-std::int64_t(context.m_bounds.At(back)) +
                                    context.m_margins.At(back) + m_start_indent + applied);
    ComputeLineIntervals(context, BandExtents(down), clear_floats);
    // A line beside floats may break before its first piece and need not fill its intervals.
    if (!m_intervals.empty()) {
        inline_word &= ~kForcedLines;
        if (mode == 1 && version >= kNewerVersion) {
            inline_word &= ~kLineSlack;
        }
        if (version >= kNewerVersion) {
            inline_word &= ~PlacementContext::kNoBreakBefore;
        } else if (((block_word | inline_word) & kKeepsBreakBefore) == 0) {
            inline_word |= PlacementContext::kNoBreakBefore;
        }
    }

    m_decorations.clear();
    m_segment_decorations = 0;
    m_justification = JustificationRecord();
    if (!m_justifying) {
        m_hanging_spaces.clear();
    } else if (!m_reordered) {
        m_justification.m_replaying = true;
        m_justification.m_kept_break = m_applied_break;
    }
    block_word &= ~kJustificationScope;
    inline_word &= ~kJustificationScope;
    if (m_justifying) {
        // The text runs take the extra widths of the line laid out again.
        block_word |= kJustificationScope;
        inline_word |= kJustificationScope;
    }
    block_word |= kInLine;
    inline_word |= kInLine;
    OpenSegment(context);
    if (m_label_tab != 0) {
        StartLabelTab(context);
    }
}

const FixedExtent& LineBuilder::BandExtents(std::uint8_t down) const {
    const std::uint8_t up = Opposite(down);
    return m_retry_extents.m_content.At(up) != 0 || m_retry_extents.m_content.At(down) != 0
               ? m_retry_extents
               : m_default_extents;
}

void LineBuilder::OpenSegment(PlacementContext& context) {
    const std::uint8_t forward = context.m_secondary_direction;
    const std::uint8_t back = Opposite(forward);
    const std::uint8_t axis = AxisOf(forward);
    const FreeInterval interval = m_interval_index < m_intervals.size()
                                      ? m_intervals[m_interval_index]
                                      : FreeInterval{0, m_line_width};
    // The segment starts, from the line's origin, past the room behind it, the pending margin
    // there, the indents and the interval's start; its pieces are placed from there, in a
    // context whose room is the interval.
    m_segment_offset = SaturateUnits(std::int64_t(m_interval_base) + interval.m_start);
    context.m_position[axis] =
        SaturateUnits(m_line_origin + std::int64_t(m_segment_offset) * SignOf(forward));
    context.m_bounds.At(back) = 0;
    context.m_bounds.At(forward) = SaturateUnits(std::int64_t(interval.m_length) + HangingSpaces());
    context.m_margins.At(back) = 0;
    context.m_margins.At(forward) = 0;
    // The line content's pen goes to the segment's start, moved by the segment's alignment once
    // the segment is finished.
    m_line_content = std::make_unique<ResultBox>(m_line_bb, ResultBox::Detached{});
    m_last_placed = nullptr;
    if (m_reordered) {
        EmitVisualRunLengths(m_line_content->Block());
    }
    if (ReplaysTabs()) {
        SelectTabReplay();
    }
}

bool LineBuilder::ParentContext(PlacementContext& context, ResultBox& box) {
    if (m_parent_context == nullptr) {
        throw LayoutAssertException("(m_parent_context)", 1366, kFile, "ParentContext",
                                    "Context should never be null");
    }
    PlacementContext& lines = *m_parent_context;
    const std::uint8_t down = lines.m_primary_direction;
    const std::uint8_t up = Opposite(down);
    const std::uint8_t forward = lines.m_secondary_direction;
    const iParagraphStyle& style = Style();
    ParagraphLineState& state = m_paragraph->GetLineState();
    const std::int32_t mode = m_pagination.GetDocument().GetLayoutMode();
    ContentBlock& line = m_line_bb.Block();

    const std::int32_t soft_up = line.m_padding_extents.At(up);
    const double version = m_pagination.GetDocument().GetEmulationVersion();
    // A first line that holds only the page break it ends at takes no space before in the newer
    // documents of emulation mode 1.
    const bool bare_break =
        mode == 1 && version >= kNewerVersion && m_status == ePageBreakMet && m_pieces_placed == 1;
    std::int32_t space_before = 0;
    if (m_lines_finished == 0 && !bare_break) {
        space_before = m_paragraph->SpaceBeforeFirstLine(context, m_largest_font_size,
                                                         state.m_previous_space_after);
    }
    const std::int32_t leading_space = SaturateUnits(std::int64_t(space_before) + m_float_shift);
    std::int32_t after = 0;
    if (m_current_el == nullptr && !HasOverstack() && m_lines_finished >= 1) {
        after = BottomEdgeWidth(style);
        if (!style.GetSpaceAfterAuto()) {
            after =
                SaturateUnits(std::int64_t(after) + ComputeSpaceAfter(style, state.m_spacing_base));
        }
    }

    // The line's own leading becomes part of it; only the paragraph's spacing stays soft.
    PaddingX4 fit_hard = line.m_extents;
    PaddingX4 fit_soft = line.m_padding_extents;
    fit_soft.At(up) = SaturateUnits(std::int64_t(soft_up) + leading_space);
    line.m_extents.At(up) = SaturateUnits(std::int64_t(line.m_extents.At(up)) + soft_up);
    line.m_padding_extents.At(up) = leading_space;
    line.m_extents.At(down) =
        SaturateUnits(std::int64_t(line.m_extents.At(down)) + line.m_padding_extents.At(down));
    line.m_padding_extents.At(down) = 0;
    if (context.CheckState(context.m_primary_direction, kWaitForRoom)) {
        fit_hard = line.m_extents;
        fit_soft = line.m_padding_extents;
        fit_hard.At(down) = SaturateUnits(std::int64_t(fit_hard.At(down)) + after);
    }

    // A paragraph whose lines stand from their origin: the part behind the origin moves ahead.
    if (m_paragraph->GetParagraphNode().GetLinesFromOrigin()) {
        const std::uint8_t back = Opposite(forward);
        line.m_extents.At(forward) =
            SaturateUnits(std::int64_t(line.m_extents.At(forward)) + line.m_extents.At(back));
        line.m_extents.At(back) = SaturateUnits(-std::int64_t(line.m_extents.At(back)));
    }

    const LineFitDecision fit =
        DecideLineFit(lines, context, fit_hard, fit_soft, m_pagination.m_primary_reserve,
                      (m_line_bb.m_flags & ResultBox::kAcceptedOverflow) != 0, mode);
    if (!fit.m_commit) {
        UndoLineForNextArea();
        return false;
    }
    if (mode == 1 && !state.m_retry && RetryAgainstOwnBand(lines, after)) {
        return true;
    }

    state.m_retry = false;
    m_retry_extents = FixedExtent();
    ++state.m_lines_this_call;
    ++state.m_lines_this_page;
    if (lines.CheckState(eDownDir, kBreakMarks)) {
        EmitBreakMarks(box.Block());
    }

    const std::int32_t leading = fit.m_leading;
    const std::int32_t height = line.m_extents.At(down);
    const std::int64_t step = std::int64_t(height) + leading;
    lines.m_margins.At(up) = line.m_padding_extents.At(down);
    lines.m_bounds.At(up) = 0;
    lines.m_bounds.At(down) = SaturateUnits(lines.m_bounds.At(down) - step);
    lines.m_position[AxisOf(down)] =
        SaturateUnits(lines.m_position[AxisOf(down)] + step * SignOf(down));

    ContentBlock& paragraph = box.Block();
    if (m_lines_finished > 0) {
        m_line_bb.SetPreMoveOnAxis(down, leading);
        StackExtents(paragraph.m_extents, paragraph.m_padding_extents, line.m_extents,
                     line.m_padding_extents, down);
        state.m_placed_extent = SaturateUnits(state.m_placed_extent + step);
    } else {
        paragraph.m_extents = line.m_extents;
        paragraph.m_padding_extents = line.m_padding_extents;
        m_line_bb.SetPreMoveOnAxis(down, 0);
        state.m_placed_extent = SaturateUnits(std::int64_t(state.m_placed_extent) + height);
    }
    // The pen leaves the line at its bottom, where the next line's lead starts.
    line.m_post_move.m_value[AxisOf(down)] = height * SignOf(down);

    // The region of the line, around the line's origin (its block's pen at this point).
    const IntBox region = LineRegion(line.m_extents, forward);
    line.OnBoundingBox(region.x, region.y, region.width, region.height, 8);
    m_pagination.SetRefPosition(lines, kLastLineEnd, IntBox{0, 0, 0, 0});
    const bool placeholder = m_placeholder;
    const bool counted =
        !placeholder && m_pieces_placed != 0 && !lines.CheckEitherState(kNoLineCount);
    if (counted) {
        NumberLine(lines);
    }
    FinalizeLine();

    if (placeholder) {
        return true;
    }
    lines.m_axis_state[AxisOf(down)] &= ~kForcedLines;
    if (!counted) {
        return true;
    }
    paragraph.HandleSignal(kNextLine);
    return true;
}

bool LineBuilder::RetryAgainstOwnBand(const PlacementContext& lines, std::int32_t space_after) {
    const std::uint8_t down = lines.m_primary_direction;
    const std::uint8_t up = Opposite(down);
    const bool older = m_pagination.GetDocument().GetEmulationVersion() < kNewerVersion;
    const ContentBlock& line = m_line_bb.Block();
    FixedExtent extents = BandExtents(down);
    if ((older && space_after != 0) || line.m_extents.At(up) != extents.m_content.At(up)) {
        extents.m_content = line.m_extents;
        extents.m_padding = line.m_padding_extents;
        if (older) {
            extents.m_content.At(down) =
                SaturateUnits(std::int64_t(extents.m_content.At(down)) + space_after);
        }
    }
    // The band is the same when its intervals are, found as far below the line's position: a
    // band moved further down for the line's own height meets a float the line would overlap.
    std::int32_t shift = 0;
    const std::vector<FreeInterval> found =
        QueryIntervals(lines, extents, m_band_clears_floats, &shift);
    if (shift == m_float_shift && SameIntervals(found, m_intervals)) {
        return false;
    }
    m_retry_extents = extents;
    UndoLine(true);
    m_status = eKeepFilling;
    m_paragraph->GetLineState().m_retry = true;
    return true;
}

void LineBuilder::EmitBreakMarks(ContentBlock& block) {
    const bool more_content = m_current_el != nullptr || HasOverstack();
    const ParagraphBreakMarks marks = BreakMarksAfterLine(
        Style(), more_content,
        static_cast<std::uint32_t>(m_paragraph->GetLineState().m_lines_this_call));
    for (std::uint32_t i = 0; i < marks.m_retracted; ++i) {
        block.HandleSignal(kPopPotentialBreak);
    }
    if (marks.m_break_allowed) {
        block.HandleSignal(kPotentialBreak);
    }
}

void LineBuilder::FinalizeLine() {
    if (m_pieces_placed > 0) {
        if (!m_line_bb.IsValid()) {
            RaiseLayoutAssert("m_line_bb.IsValid()", 1530, kFile, "FinalizeLine");
        }
        DrawDecorations();
        m_line_bb.FinalizeContent(m_line_bb.m_next_element != nullptr);
        if (m_line_bb.HoldsHandle()) {
            m_line_bb.ReleaseBlock();
        }
        if (!m_collapse) {
            ++m_lines_finished;
        }
        if (m_boxes_added > 0) {
            m_text_indent_applies = false;
        }
    } else if (m_line_bb.IsValid()) {
        m_line_bb.DiscardContentBlock();
    }
    m_band_clears_floats = m_clear_floats;
    m_clear_floats = false;
    RegisterPageReferences();
    DetachFromPrev(m_current_el);
    for (const SnapshotEntry& entry : m_line_snapshot) {
        entry.m_copy->DestroySelf();
    }
    m_line_snapshot.clear();
    m_line_elements.clear();
    m_line_start_el = nullptr;
    iMutableElement* next = MutableOf(m_current_el);
    if (next != nullptr && !next->IsValid()) {
        RaiseLayoutAssert(
            "!m_current_el || (!m_current_el->TryMutable() || "
            "m_current_el->TryMutable()->IsValid())",
            1553, kFile, "FinalizeLine");
    }
    if (m_line_bb.IsValid()) {
        RaiseLayoutAssert("!m_line_bb.IsValid()", 1554, kFile, "FinalizeLine");
    }
}

void LineBuilder::RegisterPageReferences() {
    if (m_reference_targets.empty()) {
        return;
    }
    const SimpleSectionDescription& section = m_pagination.m_section_description;
    std::string label =
        FormatListNumber(m_pagination.m_page_number, section.GetPageNumberFormat(), StringRef());
    const std::int32_t chapter_level = section.GetChapterStyle();
    if (chapter_level >= 0) {
        const auto chapter = m_pagination.m_heading_numbers.find(chapter_level);
        const std::string number =
            chapter != m_pagination.m_heading_numbers.end() ? chapter->second : std::string();
        label = number + "-" + label;
    }
    for (const std::int32_t id : m_reference_targets) {
        m_pagination.m_known_references[id] = {m_pagination.m_page_number, label};
    }
    m_reference_targets.clear();
}

void LineBuilder::DiscardPlacedLineContent(bool restore) {
    ClearOverstack();
    m_pending_boxes.clear();
    ClearPendingTab();
    m_line_content.reset();
    m_line_bb.DiscardContentBlock();
    m_pagination.RestoreCounts(m_saved_counters);
    if (restore) {
        // The copies, in the order their elements were taken, run on into what followed the
        // last of them; without any, the line's first element is where the line began.
        if (m_line_snapshot.empty()) {
            m_current_el = m_line_start_el;
        } else {
            for (std::size_t i = 0; i + 1 < m_line_snapshot.size(); ++i) {
                m_line_snapshot[i].m_copy->SetSibling(m_line_snapshot[i + 1].m_copy);
            }
            // What followed is taken from the element it followed, which the copies replace.
            const iConstElement* rest = m_line_snapshot.back().m_next;
            DetachFromPrev(rest);
            m_line_snapshot.back().m_copy->SetSibling(rest);
            m_current_el = m_line_snapshot.front().m_copy;
        }
        m_line_snapshot.clear();
    } else {
        m_current_el = nullptr;
    }
    m_advance = 0;
    if (m_lines_finished == 0) {
        m_largest_font_size = 0;
    }
    if (m_line_bb.IsValid()) {
        RaiseLayoutAssert("!m_line_bb.IsValid()", 1612, kFile, "DiscardPlacedLineContent");
    }
}

void LineBuilder::UndoLine(bool restore) {
    DiscardPlacedLineContent(restore);
    for (const SnapshotEntry& entry : m_line_snapshot) {
        entry.m_copy->DestroySelf();
    }
    m_line_snapshot.clear();
    m_line_elements.clear();
    // Laid out again, the line meets its breaks again.
    m_clear_floats = false;
}

void LineBuilder::UndoLineForNextArea() {
    UndoLine(true);
    m_band_clears_floats = false;
}

}  // namespace Layout
}  // namespace qel
