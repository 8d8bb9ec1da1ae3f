/*
 * Lays a paragraph out as a run of lines in a result box and turns model paragraphs into the
 * elements that do so. AsMutable chooses the chain of children, joined paragraphs and list symbol
 * included, and hands it to a line builder owned by the new element. PlaceContentImpl has the
 * builder make lines until the content, the room, a break or the line limit ends the run, then
 * ContinueLater names what goes on elsewhere and FinishBox settles borders and spacing. The
 * builder and the line counts outlive a call, so a split paragraph resumes where it stopped.
 */
#include "Layout/FlowDocument/Lines/MutableParagraph.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Common/StdStringStream.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/Blocks/Private/ParagraphJoin.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/LineMetrics.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/ListItemInfo.h"
#include "Layout/FlowDocument/Model/NumberLabels.h"
#include "Layout/FlowDocument/Model/Private/ParagraphText.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleParagraph.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "SimpleParagraph";

// Result box flags a paragraph reports.
constexpr std::uint32_t kBreakAfter = 0x400;
constexpr std::uint32_t kLinesCommitted = 0x2000;
constexpr std::uint32_t kStoppedInText = 0x1000;
constexpr std::uint32_t kParagraphContent = 0x40;
// The deepest placement that still places anything.
constexpr std::uint32_t kMaxPlacementDepth = 256;
// The emulation version from which a paragraph's lines do not keep together by default.
constexpr double kNewerVersion = 15;
// The content flag that opens a paragraph's block.
constexpr std::int32_t kParagraphContentFlag = 7;

// Whether an edge draws anything.
bool IsDrawn(const iBorder& edge) {
    return edge.GetStyle() != 0 && edge.GetThickness() > 0;
}

// Compares the entries in order by id and alias. A null path counts as an empty one, so a
// paragraph without a path matches another without one.
bool SamePath(const std::vector<ElementStructureProps>* a,
              const std::vector<ElementStructureProps>* b) {
    const std::size_t size_a = a != nullptr ? a->size() : 0;
    const std::size_t size_b = b != nullptr ? b->size() : 0;
    if (size_a != size_b) {
        return false;
    }
    for (std::size_t i = 0; i < size_a; ++i) {
        if ((*a)[i].m_id != (*b)[i].m_id || (*a)[i].m_alias != (*b)[i].m_alias) {
            return false;
        }
    }
    return true;
}

// "<<NonStruct::" number ">>" name of the innermost entry of a structure path.
std::string NonStructMarker(const std::vector<ElementStructureProps>& path) {
    // The path must not be empty, since its last entry is read unchecked; callers test HasPath
    // first.
    const ElementStructureProps& inner = path.back();
    return "<<NonStruct::" + std::to_string(inner.m_id) + ">>" + inner.m_alias;
}

bool HasPath(const std::vector<ElementStructureProps>* path) {
    return path != nullptr && !path->empty();
}

// Re-expresses the room of `context` for flow along `direction`: the position moves to the edge
// where the flow starts, the extent toward the direction takes the whole size of the axis.
void FlowRoomAlong(PlacementContext& context, std::uint8_t direction) {
    const std::uint8_t back = Opposite(direction);
    // With 300 ahead and 100 behind, the position moves back by 100, the extent ahead becomes 400
    // and the one behind 0. A second call along the same direction changes nothing.
    const std::int64_t size =
        std::int64_t(context.m_bounds.At(direction)) + context.m_bounds.At(back);
    context.m_position[AxisOf(direction)] =
        SaturateUnits(context.m_position[AxisOf(direction)] +
                      std::int64_t(SignOf(back)) * context.m_bounds.At(back));
    context.m_bounds.At(direction) = SaturateUnits(size);
    context.m_bounds.At(back) = 0;
}

// The room left along `direction` for the block in the room of `context`.
std::int32_t RoomLeft(const PlacementContext& context, const ContentBlock& block,
                      std::uint8_t direction) {
    const std::uint8_t back = Opposite(direction);
    // Both sides count, so the result does not depend on where in the room the position stands. It
    // can come out negative when the block is larger than its room; FinishBox floors what it
    // derives from it at zero.
    std::int64_t room = std::int64_t(context.m_bounds.At(direction)) + context.m_bounds.At(back);
    for (const std::uint8_t end : {direction, back}) {
        room -= CollapseSpacing(context.m_margins.At(end), block.m_padding_extents.At(end));
    }
    // The block's size is the absolute value of the summed extents, so extents of opposite sign
    // offset each other: 10 and -30 give 20.
    room -= std::abs(std::int64_t(block.m_extents.At(direction)) + block.m_extents.At(back));
    return SaturateUnits(room);
}

}  // namespace

// Half of the drawn width counts as lying beyond the offset: an offset of 80 and a width of 15
// reach 87, the odd half unit being dropped.
std::int32_t BorderBottomReach(const iBoxBorder& border) {
    return border.GetOffset(eDownDir) + BorderEdgeDrawnWidth(border.GetBorder(eDownDir)) / 2;
}

// What the first line needs to know of the preceding paragraph is taken here, once: its style,
// structure path, lower border and whether it ended at a column break. A preceding element of
// another kind leaves these at their defaults.
MutableParagraph::MutableParagraph(ObjectPool& pool, PlacementContext& context,
                                   SimpleParagraph& node, const iConstElement* first,
                                   iConstElement* previous)
    : COWElement<SimpleParagraph>(pool, context, node, previous) {
    if (previous != nullptr) {
        if (const MutableParagraph* before = previous->AsConst<MutableParagraph>()) {
            m_previous_style = &before->GetStyle();
            m_previous_path = before->GetNode().GetStructureProps();
            // The preceding paragraph may already have given up its builder in ContinueLater; it
            // then counts as not ended by a column break.
            m_follows_column_break =
                before->m_line_builder != nullptr &&
                before->m_line_builder->GetStatus() == LineBuilder::eColumnBreakMet;
            m_previous_border_offset = BorderBottomReach(before->m_own_border);
        }
    }
    m_line_builder = context.GetPools().Make<LineBuilder>(context, *this, first);
    if (const iBoxBorder* borders = node.GetBorders()) {
        m_own_border.CopyFrom(*borders);
    }
    // Asked before anything is put in front of the builder's content, because the paragraph-end
    // run added during placement would change the answer.
    m_empty = m_line_builder->IsBlank();
    m_emulation_version = context.GetPaginationContext().GetDocument().GetEmulationVersion();
}

// Carries over the placement state but not the line builder, which Clone must supply; until then
// PlaceContentImpl would return its box untouched.
MutableParagraph::MutableParagraph(ObjectPool& pool, PlacementContext& context,
                                   const MutableParagraph& source, iConstElement* previous)
    : COWElement<SimpleParagraph>(pool, context, source.GetNode(), previous),
      m_own_flags(source.m_own_flags),
      m_line_limit(source.m_line_limit),
      m_early_stop_line(source.m_early_stop_line),
      m_continued(source.m_continued),
      m_previous_style(source.m_previous_style),
      m_previous_border_offset(source.m_previous_border_offset),
      m_previous_path(source.m_previous_path),
      m_follows_column_break(source.m_follows_column_break),
      m_committed_a_line(source.m_committed_a_line),
      m_heading_page(source.m_heading_page),
      m_current_page(source.m_current_page),
      m_own_border(source.m_own_border),
      m_line_state(source.m_line_state),
      m_empty(source.m_empty),
      m_emulation_version(source.m_emulation_version) {}

const iParagraphStyle& MutableParagraph::GetStyle() const {
    return GetNode().GetStyle();
}

const iConstElement* MutableParagraph::FirstChild() const {
    return m_line_builder;
}

// The copy gets a builder of its own, so lines tried on the copy do not use up the source's
// content. A paragraph that has given up its builder is copied without one.
iMutableElement* MutableParagraph::Clone(PlacementContext& context, iMutableElement* previous) {
    MutableParagraph* copy = MakeElementIn<MutableParagraph>(
        context.GetPools().Manager(kPoolPosition), context, *this, previous);
    if (m_line_builder == nullptr) {
        return copy;
    }
    iMutableElement* builder = m_line_builder->CloneMutablePart(context);
    copy->m_line_builder = builder != nullptr ? builder->As<LineBuilder>() : nullptr;
    if (copy->m_line_builder == nullptr) {
        RaiseLayoutAssert("(m_line_builder)", 281, kFile, "MutableParagraph");
    }
    // The cloned builder has to be bound to the copy, since it comes from the source's builder and
    // works on behalf of a paragraph.
    copy->m_line_builder->SetParagraph(*copy);
    return copy;
}

void MutableParagraph::KeepChildrenAlive() {
    KeepListAlive(m_line_builder);
}

std::int32_t MutableParagraph::PreviousSpaceAfter(PaginationContext& context) const {
    return m_previous_style != nullptr ? Layout::PreviousSpaceAfter(*m_previous_style, context) : 0;
}

// Gathers what the spacing rule needs from this paragraph and the one before, then leaves the sum
// to the shared function of the same name. The preceding paragraph's space after is also reported
// through the last parameter.
std::int32_t MutableParagraph::SpaceBeforeFirstLine(PlacementContext& context, double font_size,
                                                    std::int32_t& previous_space_after) {
    const iMutableElement* before = ConstPrev();
    FirstLineSpaceSource source;
    source.m_style = &GetStyle();
    source.m_previous = m_previous_style;
    // The top border's reach is worked out as BorderBottomReach does for the bottom: offset plus
    // half the drawn width.
    source.m_border_offset =
        m_own_border.GetOffset(eUpDir) + BorderEdgeDrawnWidth(m_own_border.GetBorder(eUpDir)) / 2;
    source.m_previous_border_offset = m_previous_border_offset;
    source.m_previous_space_after = PreviousSpaceAfter(context.GetPaginationContext());
    source.m_has_previous_sibling = before != nullptr;
    source.m_previous_is_blank = before != nullptr && before->IsBlankSelf();
    source.m_follows_column_break = m_follows_column_break;
    source.m_largest_font_size = font_size;
    return Layout::SpaceBeforeFirstLine(source, context, &previous_space_after);
}

// Looks past blank elements and lets the first other one decide; a chain that is blank throughout
// gives false. An element without a mutable form is not tested for blankness, so it decides at
// once. The line builder must exist.
bool MutableParagraph::StartsWithBreak() const {
    for (const iConstElement* element = m_line_builder->GetCurrentElement(); element != nullptr;
         element = element->Next()) {
        const iMutableElement* made = MutableOf(element);
        if (made != nullptr && made->IsBlankSelf()) {
            continue;
        }
        return element->IsPageBreak() || element->IsCarriageReturn();
    }
    return false;
}

void MutableParagraph::CaptureHeadingText(const PlacementContext& context, std::int32_t level) {
    PaginationContext& pc = context.GetPaginationContext();
    // Both targets are cleared before the tests, so that a paragraph which is not captured cannot
    // go on filling the strings of an earlier one.
    pc.m_style_capture = nullptr;
    pc.m_level_capture = nullptr;
    if (pc.m_capture_off || level < 0 || level > 9 || context.CheckEitherState(0x400)) {
        return;
    }
    // The first text of the page's entry, or, when the page has one, the last.
    const auto target = [](std::pair<std::string, std::string>& texts) {
        // Either way the chosen string is empty. With texts A, B and C in turn, A stays in the
        // first string while the second holds B and then C. If the first capture left no text, the
        // first string is chosen again.
        std::string* chosen = texts.first.empty() ? &texts.first : &texts.second;
        texts.second.clear();
        return chosen;
    };
    pc.m_style_capture = target(pc.m_style_references[GetStyle().GetName().ToString()]);
    if (SimpleListItemInfo* list = GetNode().GetListInfo()) {
        // The list label goes in at once, ahead of any text captured later. Levels 0 to 9 are
        // stored under the keys 1 to 10.
        pc.m_level_capture = target(pc.m_level_references[level + 1]);
        *pc.m_level_capture += list->GetLabelTextUtf8();
    }
    if (pc.m_capture_request) {
        pc.m_capture_active = true;
    }
}

// Adjusts the room of the lines for text set at an angle and gives the builder four values
// describing the change. Without an angle the room stays as it is and the builder gets four zeros.
// Only the context of the lines is altered; the paragraph's own keeps the unrotated room that
// FinishBox needs.
void MutableParagraph::PrepareRotation(PlacementContext& lines) {
    std::int32_t rotation[4] = {0, 0, 0, 0};
    const std::int32_t angle = GetStyle().GetExcelLineAngle();
    if (angle != 0) {
        const double theta = LineRotationAngle(angle);
        const std::uint8_t along = lines.m_secondary_direction;
        const std::uint8_t back = Opposite(along);
        const auto room_width = [&lines, along, back] {
            return std::int64_t(lines.m_bounds.At(along)) + lines.m_bounds.At(back) -
                   lines.m_margins.At(along) - lines.m_margins.At(back);
        };
        // Taken before the bounds change, as the reference for the added length. At 60 degrees the
        // cosine is 0.5, so a width of 1000 gains 1000. A width at or above the 32-bit limit is
        // not lengthened.
        const std::int64_t g = room_width();
        const std::int32_t extra =
            g >= INT32_MAX ? 0 : RoundUnits(double(g) / std::cos(theta) - double(g));
        PaddingX4 hard;
        PaddingX4 soft;
        ApplyLineMetrics(GetStyle(), GetStyle(), lines.GetPaginationContext(), hard, soft,
                         lines.m_primary_direction, false);
        // Dividing by this tangent equals multiplying by the tangent of the angle, so it turns the
        // height above and below the baseline into a shift along the line. At 45 degrees the shift
        // equals the height.
        const double tau = std::tan(M_PI / 2 - std::abs(theta));
        const std::int32_t up = RoundUnits(hard.At(Opposite(lines.m_primary_direction)) / tau);
        const std::int32_t down = RoundUnits(hard.At(lines.m_primary_direction) / tau);
        rotation[2] = up;
        rotation[3] = down;
        // The sign of the angle decides which of the two shifts is taken from the forward side and
        // which from the back.
        const std::int32_t grow = theta > 0 ? down : up;
        const std::int32_t shrink = theta > 0 ? up : down;
        lines.m_bounds.At(along) =
            SaturateUnits(std::int64_t(lines.m_bounds.At(along)) + extra - grow);
        lines.m_bounds.At(back) = SaturateUnits(std::int64_t(lines.m_bounds.At(back)) - shrink);
        lines.m_margins.At(back) = SaturateUnits(std::max<std::int64_t>(
            0, std::int64_t(lines.m_margins.At(back)) - std::abs(std::int64_t(shrink))));
        if (theta > 0) {
            // Adding both shifts again cancels what was taken from the two bounds. With no back
            // margin, a width of 1000 at 60 degrees gives 2000 here and 1000 as the difference
            // from the original width.
            rotation[0] = SaturateUnits(room_width() + up + down);
            rotation[1] = SaturateUnits(std::int64_t(rotation[0]) - g);
        }
    }
    m_line_builder->SetRotation(rotation);
}

// Structure tags nest as path marker, paragraph tag, then a tag left open by earlier lines, and
// are closed in the reverse order at the end. Anything added between must keep that nesting.
ResultBox& MutableParagraph::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    if (m_line_builder == nullptr) {
        return box;
    }
    // Paragraphs nested in the lines of paragraphs stop where boxes and groups do.
    if (static_cast<std::uint32_t>(context.m_depth) > kMaxPlacementDepth) {
        box.m_flags = ResultBox::kAreaEnds;
        return box;
    }
    PaginationContext& pc = context.GetPaginationContext();
    SimpleParagraph& node = GetNode();
    const iParagraphStyle& style = GetStyle();
    RunningCounters& counters = pc.GetCounters();

    // The break goes before the paragraph's first line only: a paragraph that goes on with its
    // lines (a copy in a group's trial of the lines it would add among them) is not broken off
    // again. List items and joined paragraphs start at a chain of their own, not at the node's
    // first child, so what tells is whether a line was committed.
    if (style.GetPageBreakBefore() && !m_committed_a_line && counters.m_lines[1] != 0 &&
        (context.m_axis_state[AxisOf(context.m_secondary_direction)] & 0x24) == 0) {
        // These bits are kBreakAfter and kStoppedInText together. The paragraph names itself as
        // what comes next, so no content is consumed and it is placed whole later. When the line
        // count tested above is zero no break is made, so the paragraph does not put itself off
        // again.
        box.m_flags |= 0x1400;
        box.m_overstack_next = this;
        KeepListAlive(this);
        box.m_flags |= ResultBox::kOOBContent;
        // After the break the paragraph no longer follows its predecessor on the page, so that
        // one's space after and border must not enter the space before the first line.
        m_previous_style = nullptr;
        m_previous_border_offset = 0;
        return box;
    }

    m_line_state.m_lines_this_call = 0;
    m_line_state.m_placed_extent = 0;
    m_line_state.m_previous_space_after = 0;
    m_continued = false;
    // The count per page is reset only when the page number changes, so a paragraph that goes on
    // in the same page keeps adding to it, while the counts above start afresh with each call.
    if (pc.m_page_number != m_current_page) {
        m_current_page = pc.m_page_number;
        m_line_state.m_lines_this_page = 0;
    }

    // The block is asked for at each use: the lines' blocks come from the same pool, which may
    // move its blocks as it grows.
    const std::vector<ElementStructureProps>* path = node.GetStructureProps();
    // Neighbouring paragraphs with equal paths share one marker: it opens only when no paragraph
    // has been counted or the preceding path differs.
    if (HasPath(path) && (counters.m_paragraphs[3] == 0 || !SamePath(path, m_previous_path))) {
        box.Block().BeginTag(NonStructMarker(*path));
    }

    // Asked before the lines consume the content, because the answer is needed again after the
    // loop for the heading's page.
    const bool leading_break = StartsWithBreak();
    const std::int32_t level = style.GetOutlineLevel();
    // A page of -1 means none is recorded yet, so only the first placement with lines is tagged as
    // a heading. Behind a leading break the heading waits for the placement that follows the
    // break.
    const bool heading = level != -1 && m_heading_page == -1 && !leading_break;
    StdStringStream tag_stream;
    const std::string paragraph_tag =
        ParagraphStructureTag(node, tag_stream, heading ? StringRef("#") : StringRef()).ToString();
    box.Block().BeginTag(paragraph_tag);
    // A structure tag left open by the lines of an earlier placement opens again in this one.
    if (const std::optional<std::string>& open = m_line_builder->GetOpenTag()) {
        box.Block().BeginTag(*open);
    }

    PlacementContext paragraph(context);
    ++paragraph.m_depth;
    paragraph.m_axis_state[0] |= m_own_flags;
    paragraph.m_axis_state[1] |= m_own_flags;
    box.Block().SetContentFlag(kParagraphContentFlag);
    box.m_flags |= kParagraphContent;
    // The directions come from the style and must be set before the room is turned, since
    // FlowRoomAlong gives the whole size of each axis to the side the direction points to.
    paragraph.m_secondary_direction = style.GetFlowDirection();
    paragraph.m_primary_direction = style.GetStackingDirection();
    FlowRoomAlong(paragraph, paragraph.m_secondary_direction);
    FlowRoomAlong(paragraph, paragraph.m_primary_direction);

    // The lines get a context of their own, one level deeper, because PrepareRotation changes its
    // bounds and margins.
    PlacementContext lines(paragraph);
    ++lines.m_depth;
    if (m_empty) {
        // The paragraph-end run gives a paragraph of blank elements one line of its own height.
        m_line_builder->PutInFront(*lines.GetPools().Make<MutableTextRun>(lines, style, style));
        // Cleared so that a later placement of the same paragraph does not add a second end run.
        m_empty = false;
    }
    PrepareRotation(lines);
    CaptureHeadingText(context, level);

    // The result for a paragraph that completes; ContinueLater replaces it where the paragraph or
    // its area ends otherwise.
    box.m_last_element = this;
    box.m_next_element = Next();
    // The builder now points at a context and a box that live only for this call, hence the reset
    // to null after the loop. A return added in between must do the same.
    m_line_builder->SetParentContext(&lines, &box);
    if (m_line_builder->HasOverstack()) {
        m_line_builder->TakeOverstack();
    }

    LineBuilder::Status stop = LineBuilder::eKeepFilling;
    bool stopped = false;
    // Goes on while the builder makes a line and ParentContext succeeds with it. A page or column
    // break, overstack left in the builder or a reached line limit ends the loop earlier, and only
    // these set the stopped mark.
    while (m_line_builder->MakeNextLine() && m_line_builder->ParentContext(paragraph, box)) {
        if ((m_line_builder->GetLineBox().m_flags & kStoppedInText) != 0) {
            box.m_flags |= kStoppedInText;
        }
        const LineBuilder::Status status = m_line_builder->GetStatus();
        // With a limit of 2 the loop ends once two lines are counted. A limit of zero or less does
        // not apply, nor does one while bit 0x200 is set along the stacking direction.
        const bool limit_reached = m_line_limit > 0 &&
                                   m_line_state.m_lines_this_call >= m_line_limit &&
                                   !lines.CheckState(lines.m_primary_direction, 0x200);
        if (limit_reached || m_line_builder->HasOverstack() ||
            status == LineBuilder::ePageBreakMet || status == LineBuilder::eColumnBreakMet) {
            stop = status;
            stopped = true;
            break;
        }
    }
    m_line_builder->SetParentContext(nullptr, nullptr);

    // A limit holds for one placement only and has to be set again before the next.
    m_line_limit = -1;
    if (m_line_state.m_lines_this_call > 0) {
        m_committed_a_line = true;
    }
    // These values are read from the builder now because ContinueLater may destroy it, and
    // FinishBox still needs the font size for the space after.
    box.m_extra_extent = m_line_builder->GetExtraExtent();
    m_line_state.m_spacing_base = m_line_builder->GetLargestFontSize();
    m_early_stop_line = m_line_builder->GetEarlyStopLine();

    const bool at_break =
        stopped && (stop == LineBuilder::ePageBreakMet || stop == LineBuilder::eColumnBreakMet);
    // A break can also come at the very end of the content. Nothing of this paragraph is left
    // then, and ContinueLater passes on to the following element instead.
    if (HasContentLeft() || at_break || m_line_builder->GetStatus() == LineBuilder::eStopPlacing) {
        m_continued = !at_break;
        ContinueLater(paragraph, box);
    } else if (m_line_state.m_lines_this_page > 0 && !paragraph.CheckEitherState(0x44)) {
        for (std::int32_t& count : counters.m_paragraphs) {
            ++count;
        }
    }

    // This has to come before the page-break flag is set: when no line was placed, FinishBox
    // assigns the box's flags anew and would wipe it out. A column break sets no such flag here.
    FinishBox(paragraph, box);
    if (stopped && stop == LineBuilder::ePageBreakMet) {
        box.m_flags |= kBreakAfter;
    }
    if (m_line_builder != nullptr && m_line_builder->GetOpenTag()) {
        box.Block().EndTag(*m_line_builder->GetOpenTag());
    }
    box.Block().EndTag(paragraph_tag);
    if (HasPath(path) && (box.HasOverstackNext() || !SamePath(path, NextStructurePath()))) {
        box.Block().EndTag(NonStructMarker(*path));
    }

    // The page is noted once, at the first placement that commits lines, for any paragraph without
    // a leading break. Only a heading also enters it, with its formatted number, under the node's
    // id.
    if (m_heading_page == -1 && m_line_state.m_lines_this_call > 0 && !leading_break) {
        m_heading_page = m_current_page;
        if (heading) {
            auto& entry = pc.m_heading_pages[node.GetId()];
            entry.first = m_current_page;
            entry.second = FormatListNumber(
                m_current_page, pc.m_section_description.GetPageNumberFormat(), StringRef());
        }
    }
    return box;
}

// Content is left while the builder has an element to take up or overstack from an earlier line. A
// paragraph that has given up its builder has none.
bool MutableParagraph::HasContentLeft() const {
    return m_line_builder != nullptr &&
           (m_line_builder->GetCurrentElement() != nullptr || m_line_builder->HasOverstack());
}

BreakRecord MutableParagraph::GetBreakRecord() const {
    const iParagraphStyle& style = GetStyle();
    BreakRecord record;
    record.m_lines = static_cast<std::uint32_t>(std::max(m_line_state.m_lines_this_call, 0));
    record.m_orphan_limit = static_cast<std::uint32_t>(style.GetOrphanLineLimit());
    record.m_widow_limit = static_cast<std::uint32_t>(style.GetWidowLineLimit());
    const bool broke = HasContentLeft();
    // The index of the last line placed before the break: three lines with content left give 2. A
    // finished paragraph gives -1, and so does one that placed no line.
    record.m_break_line = broke ? m_line_state.m_lines_this_call - 1 : -1;
    record.m_keep_together = style.GetKeepLinesTogether();
    // Under older versions a finished paragraph with something after it counts as kept together
    // even if its style does not ask for it; one that broke does not.
    if (!record.m_keep_together && m_emulation_version < kNewerVersion) {
        record.m_keep_together = Next() != nullptr && !broke;
    }
    record.m_keep_with_next = style.GetKeepWithNext();
    return record;
}

void MutableParagraph::SetLineLimit(std::uint32_t lines) {
    // Capped so that a huge count does not turn negative, which would mean no limit.
    m_line_limit = static_cast<std::int32_t>(std::min<std::uint32_t>(lines, INT32_MAX));
}

// Names the element that placement resumes with: this paragraph while it has content, otherwise
// the next one, otherwise nothing. Where the area ends, nothing is carried on and the builder is
// normally released.
void MutableParagraph::ContinueLater(PlacementContext& paragraph, ResultBox& box) {
    if (paragraph.CheckEitherState(ResultBox::kAreaEnds)) {
        box.m_last_element = this;
        box.m_next_element = nullptr;
        // The builder that keeps a structure tag open stays, so that the tag is closed.
        if (!m_line_builder->GetOpenTag()) {
            m_line_builder->DestroySelf();
            m_line_builder = nullptr;
        }
        return;
    }
    if (HasContentLeft()) {
        box.m_overstack_next = this;
    } else if (Next() != nullptr) {
        // Made with this paragraph as its predecessor, so the new element can read the style, path
        // and border it needs from here.
        box.m_overstack_next = const_cast<iConstElement*>(Next())->AsMutable(this, &paragraph);
        if (box.m_overstack_next == nullptr) {
            box.m_flags |= ResultBox::kOOBContent;
            return;
        }
    } else {
        box.m_last_element = this;
        box.m_next_element = nullptr;
        box.m_flags |= ResultBox::kOOBContent;
        return;
    }
    // What resumes later must outlive the current placement, so its chain is kept alive.
    KeepListAlive(box.m_overstack_next);
    box.m_flags |= ResultBox::kOOBContent;
}

// Turns the placed lines into the final box: flags, border and background area, space after and
// padding. It runs after ContinueLater, whose choice of what comes next decides some of the flags.
void MutableParagraph::FinishBox(PlacementContext& paragraph, ResultBox& box) {
    ContentBlock& block = box.Block();
    const iParagraphStyle& style = GetStyle();
    const std::uint8_t down = paragraph.m_primary_direction;
    const std::uint8_t end = paragraph.m_secondary_direction;
    const std::uint8_t start = Opposite(end);
    const bool complete = !HasContentLeft();
    const std::int32_t mode = paragraph.GetPaginationContext().GetDocument().GetLayoutMode();

    // The lines moved the current point down their extent; it goes back to the origin.
    const std::int32_t back = -m_line_state.m_placed_extent;
    block.MoveRelative(AxisOf(down) == 0 ? SignOf(down) * back : 0,
                       AxisOf(down) == 1 ? SignOf(down) * back : 0);
    if (m_line_state.m_lines_this_call == 0) {
        // Without lines the flags set so far are replaced: the box cannot be placed if the
        // paragraph was to continue in an area that ends, and can be discarded otherwise. They are
        // kept only when something is to follow and state 0x4 is set.
        if (!(box.HasOverstackNext() && paragraph.CheckEitherState(0x4))) {
            box.m_flags = m_continued && paragraph.CheckEitherState(ResultBox::kAreaEnds)
                              ? ResultBox::kCannotPlace
                              : ResultBox::kDiscardable;
        }
    } else {
        box.m_flags |= kLinesCommitted;
        const iBoxBorder& borders = style.GetBorders();
        std::int32_t after = borders.GetThickness(eDownDir);
        // Automatic space after is dropped behind the last element; elsewhere it is computed from
        // a size of 14 instead of the lines' largest font size.
        if (!(style.GetSpaceAfterAuto() && Next() == nullptr)) {
            after += ComputeSpaceAfter(
                style, style.GetSpaceAfterAuto() ? 14.0 : m_line_state.m_spacing_base);
        }

        PaddingX4 text = block.m_extents;
        // The sides come from the room less the indents, not from the lines, so borders and
        // background span the full measure even around short text. At 40 units to the point, a
        // start indent of 20 pt gives -800 on the start side, where the bound is 0.
        text.At(end) = paragraph.m_bounds.At(end) - UnitsFromPoints(style.GetEndIndent());
        text.At(start) = paragraph.m_bounds.At(start) - UnitsFromPoints(style.GetStartIndent());
        const std::int32_t first_indent = UnitsFromPoints(FirstLineIndent(style));
        if (first_indent < 0) {
            // A hanging first line widens the area toward the start: with a first indent of -18
            // pt, -800 becomes -80, so the hanging part lies inside the border.
            text.At(start) -= first_indent;
        }

        m_own_border.CopyFrom(borders);
        m_own_border.SetBackground(style.GetBackground());
        m_own_border.SetExtents(text);
        const bool side_edges =
            IsDrawn(m_own_border.GetBorder(eLeftDir)) || IsDrawn(m_own_border.GetBorder(eRightDir));
        if (mode == 1 && ((style.GetBackground() >> 24) != 0 || side_edges)) {
            // Moves the side edges out by 60 units, which is 1.5 pt, so that they stand clear of
            // the text.
            m_own_border.SetOffset(eLeftDir, m_own_border.GetOffset(eLeftDir) + 60);
            m_own_border.SetOffset(eRightDir, m_own_border.GetOffset(eRightDir) + 60);
        }
        if (style.GetLineHeightMode() == 2 &&
            (m_own_border.GetThickness(eLeftDir) > 0 || m_own_border.GetThickness(eRightDir) > 0)) {
            const bool same_sides = m_previous_style != nullptr &&
                                    m_previous_style->GetBorders().GetBorder(eLeftDir).Equals(
                                        m_own_border.GetBorder(eLeftDir)) &&
                                    m_previous_style->GetBorders().GetBorder(eRightDir).Equals(
                                        m_own_border.GetBorder(eRightDir));
            // Unless the preceding paragraph has the same left and right edges, the area's top is
            // taken from the current line metrics instead of the placed lines.
            if (!same_sides) {
                PaddingX4 drawn = m_own_border.GetExtents();
                drawn.At(eUpDir) = CurrentLineMetrics(paragraph.GetPaginationContext()).m_above;
                m_own_border.SetExtents(drawn);
            }
        }
        // The box points at the paragraph's own border, so the offsets and extents changed below
        // still reach it, and the paragraph must live as long as the box uses it.
        box.m_decoration = &m_own_border;

        // Looks at the model's sibling rather than the layout chain. A sibling that is not a
        // paragraph counts as none and leads to the last-paragraph branch.
        const SimpleParagraph* next =
            GetNode().Next() != nullptr ? GetNode().Next()->AsConst<SimpleParagraph>() : nullptr;
        PaddingX4 drawn = m_own_border.GetExtents();
        if (next != nullptr) {
            const iParagraphStyle& next_style = next->GetStyle();
            const bool same_indent = (next_style.GetBackground() >> 24) != 0 &&
                                     next_style.GetStartIndent() == style.GetStartIndent();
            const bool joined_sides = side_edges &&
                                      m_own_border.GetBorder(eLeftDir).Equals(
                                          next_style.GetBorders().GetBorder(eLeftDir)) &&
                                      m_own_border.GetBorder(eRightDir).Equals(
                                          next_style.GetBorders().GetBorder(eRightDir));
            if (same_indent || joined_sides) {
                // The area also covers the space after, so that no gap shows between this
                // paragraph and a following one with a background at the same indent or with the
                // same side edges.
                drawn.At(eDownDir) += after;
            }
        } else if ((paragraph.m_axis_state[1] & 0x4000000) != 0 &&
                   (IsDrawn(m_own_border.GetBorder(eDownDir)) || side_edges)) {
            m_own_border.SetOffset(eLeftDir, 0);
            m_own_border.SetOffset(eRightDir, 0);
            drawn.At(eDownDir) =
                std::max(drawn.At(eDownDir), paragraph.m_bounds.At(eDownDir) -
                                                 std::abs(drawn.At(eUpDir) + drawn.At(eDownDir)));
        }
        m_own_border.SetExtents(drawn);

        // Space after is added only once the paragraph is finished; a part that breaks off ends
        // right below its last line.
        if (complete) {
            if ((style.GetBackground() >> 24) != 0 || IsDrawn(m_own_border.GetBorder(eDownDir))) {
                // The space must at least hold the lower border, which would otherwise reach into
                // what follows.
                after = std::max(after, BorderBottomReach(m_own_border));
            }
            if (!((paragraph.m_axis_state[AxisOf(down)] & 0x1) != 0 && Next() != nullptr)) {
                // Space after is cut to the room left rather than overflowing: 400 wanted with 250
                // left adds 250, and with -30 left the floor below adds nothing.
                after = std::min(after, RoomLeft(paragraph, block, down));
            }
            block.m_padding_extents.At(down) += std::max(after, 0);
        }
    }

    if (mode == 1 && Next() == nullptr && paragraph.CheckEitherState(0x400) &&
        !paragraph.CheckEitherState(0x8000) && !paragraph.CheckEitherState(0x200)) {
        const std::int64_t size =
            std::int64_t(block.m_extents.At(eUpDir)) + block.m_extents.At(eDownDir) +
            block.m_padding_extents.At(eUpDir) + block.m_padding_extents.At(eDownDir);
        const std::int64_t height =
            paragraph.GetPaginationContext().GetPageLayoutContext().m_page_height;
        // Applies when the content takes more than half the page height: a size of 9000 on a page
        // of 16000 reports an excess of 2000.
        if (height < 2 * size) {
            box.SetCannotPlace(0, SaturateUnits(2 * size - height));
        }
    }

    // The size along the line is handed on as padding and the extents there become zero. The
    // border area was copied from the extents earlier, so this has to stay last.
    block.m_padding_extents.At(end) =
        SaturateUnits(std::int64_t(block.m_padding_extents.At(end)) + block.m_extents.At(end));
    block.m_extents.At(end) = 0;
    block.m_extents.At(start) = 0;
}

// The next element may still be a model paragraph or already a layout one, so both are tried.
// Anything else gives null, which SamePath treats as an empty path, so the marker is closed before
// it.
const std::vector<ElementStructureProps>* MutableParagraph::NextStructurePath() const {
    const iConstElement* next = Next();
    if (next == nullptr) {
        return nullptr;
    }
    if (const SimpleParagraph* paragraph = next->AsConst<SimpleParagraph>()) {
        return paragraph->GetStructureProps();
    }
    if (const MutableParagraph* paragraph = next->AsConst<MutableParagraph>()) {
        return paragraph->GetNode().GetStructureProps();
    }
    return nullptr;
}

// Needs a context to make a layout element and gives null without one. A skipped paragraph becomes
// a null element that still leads on to its successor.
iMutableElement* SimpleParagraph::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    // A list item's lines begin with its symbol; other paragraphs start at their first child.
    const iConstElement* first =
        GetEffectiveListInfo() != nullptr ? MakeLayoutContent(*context) : FirstChild();
    // Paragraphs whose marks are hidden are laid out as one with the paragraphs they run on
    // into, in the properties of the last: the content of each goes on with the next's children.
    // What follows is what follows the last of them at this paragraph's level: nothing, when the
    // run left the group this paragraph ends (the group is followed by what comes after them).
    SimpleParagraph* last = this;
    SimpleParagraph* level_last = this;
    for (SimpleParagraph* next = JoinedParagraph(*last, *context); next != nullptr;
         next = JoinedParagraph(*last, *context)) {
        // Only a mutable element can take a new sibling, so the head is made before anything is
        // linked behind it. If that fails the joining stops, and the paragraphs not yet joined
        // follow as elements of their own.
        iMutableElement* head = MutableOf(first);
        if (first != nullptr && head == nullptr) {
            head = const_cast<iConstElement*>(first)->AsMutable(nullptr, context);
            if (head == nullptr) {
                break;
            }
            first = head;
        }
        // The rest of the chain is made as well, so that its last element can lead on to the next
        // paragraph's children. When there is no such element, the next paragraph's children
        // become the whole chain.
        if (iMutableElement* tail = MaterializeFollowing(head, context)) {
            tail->SetSibling(next->FirstChild());
        } else {
            first = next->FirstChild();
        }
        last = next;
        if (next->GetParent() == GetParent()) {
            level_last = next;
        }
    }
    // With A running on into B and C after them, the element holds the children of A and B, takes
    // its properties from B and is followed by C.
    MutableParagraph* made =
        context->GetPools().Make<MutableParagraph>(*context, *last, first, previous);
    made->SetSibling(level_last->Next());
    return made;
}

namespace {

constexpr std::int32_t kPageBreakSignal = 4;
constexpr std::int32_t kColumnBreakSignal = 5;

bool IsIgnorableSignalKind(std::int32_t kind) {
    return kind == 8 || kind == 9 || kind == 10 || kind == 16;
}

// Whether every element of the chain from `element` on is a control signal (true for none).
bool OnlyControlSignals(const iConstElement* element) {
    for (; element != nullptr; element = element->Next()) {
        const MutableSignal* layout = element->AsConst<MutableSignal>();
        const SimpleSignal* node = element->AsConst<SimpleSignal>();
        // An element that is neither form of signal gets kind 0, which is not ignorable, so
        // ordinary content ends the search with false.
        const std::int32_t kind = layout != nullptr ? layout->GetKind()
                                  : node != nullptr ? node->GetSignalKind()
                                                    : 0;
        if (!IsIgnorableSignalKind(kind)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Puts the list symbol in front of the content, but behind a leading page or column break, so that
// the number stands on the same side of the break as its text.
const iConstElement* SimpleParagraph::MakeLayoutContent(PlacementContext& context) {
    iContentElement* child = FirstChild();
    const iConstElement* first = nullptr;
    if (child != nullptr) {
        iMutableElement* made = child->AsMutable(nullptr, &context);
        // A child that yields no layout element stays in the chain as it is; it is then not seen
        // as a break, and the symbol goes in front of it.
        first = made != nullptr ? static_cast<const iConstElement*>(made) : child;
    }
    SimpleListItemInfo* info = GetEffectiveListInfo();
    if (info == nullptr) {
        return first;
    }
    const MutableSignal* signal = first != nullptr ? first->AsConst<MutableSignal>() : nullptr;
    if (signal == nullptr ||
        (signal->GetKind() != kPageBreakSignal && signal->GetKind() != kColumnBreakSignal)) {
        return info->BuildSymbolElements(first, context);
    }
    const iConstElement* rest = first->Next();
    // When nothing but control signals follows the break, no symbol is made, and the content is
    // returned as it is.
    if (!OnlyControlSignals(rest)) {
        iMutableElement* head = MutableOf(first);
        // The rest is cut from the break before the symbol elements are linked in front of it, and
        // only then is the break joined to the new chain.
        DetachFromPrev(rest);
        head->SetSibling(info->BuildSymbolElements(rest, context));
    }
    return first;
}

}  // namespace Layout
}  // namespace qel
