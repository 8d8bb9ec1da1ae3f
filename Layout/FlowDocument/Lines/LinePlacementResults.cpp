// What the line takes of a placed piece's result: the advance along the line with the margins
// collapsing as in block stacking, the piece's place in the line content, and the pieces that
// wait for the line's height.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/MutableImage.h"
#include "Layout/FlowDocument/Blocks/Private/MutableReference.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/FlexibleSpace.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Lines/Private/RunMeasurement.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleSignal.h"
#include "Layout/FlowDocument/Placement/Private/ExtentStacking.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Placement/Private/PlacementUtilities.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"

namespace qel {
namespace Layout {

namespace {

// Result-box bits.
constexpr std::uint32_t kNotPlaced = ResultBox::kCannotPlace | ResultBox::kDiscardable;
// The context bit that lets a space take the room it is given.
constexpr std::uint32_t kTakesWhatIsLeft = 0x8;
// Inline-axis bits of a line that holds nothing yet: it takes what fits of a word and breaks
// anywhere in an emergency. A placed piece clears them unless its box keeps them (0x800).
constexpr std::uint32_t kEmptyLineBits = 0x2 | 0x100000;
constexpr std::uint32_t kKeepsLineBits = 0x800;
constexpr std::int32_t kSignalTab = 2;
// Flags of a document node that a piece stands for: the piece takes no height of the line but
// as collapsible spacing (0x10); the piece leaves the line's inline-axis bits as they are
// (0x8).
constexpr std::uint16_t kNodeTakesNoHeight = 0x10;
constexpr std::uint16_t kNodeKeepsLineBits = 0x8;

// Whether the piece stands for content of the paragraph, rather than a space the line made (a
// tab's or a separator's) or a list symbol.
bool ComesFromContent(const iMutableElement& element) {
    if (element.AsConst<FlexibleSpace>() != nullptr) {
        return false;
    }
    const MutableTextRun* run = element.AsConst<MutableTextRun>();
    return run == nullptr || !run->IsListSymbol();
}

// The flags of the document node that the piece stands for, 0 when it stands for none.
std::uint16_t SourceNodeFlags(const iMutableElement& element) {
    if (const MutableImage* image = element.AsConst<MutableImage>()) {
        return image->GetNode().GetFlags();
    }
    if (const MutableReference* reference = element.AsConst<MutableReference>()) {
        return reference->GetNode().GetFlags();
    }
    if (const MutableSignal* signal = element.AsConst<MutableSignal>()) {
        return signal->GetSource() != nullptr ? signal->GetSource()->GetFlags() : 0;
    }
    return 0;
}

}  // namespace

void LineBuilder::ProcessResult(PlacementContext& context, ResultBox& box,
                                iMutableElement* element) {
    if (element == nullptr) {
        RaiseLayoutAssert("(el)", 2210, kFile, "ProcessResult");
    }
    m_line_content->m_flags |= box.m_flags;
    if (m_pending_tab.GetPosition() != 0) {
        ProcessResultTabbed(context, box, element);
        return;
    }
    ProcessResultNoTabs(context, box, element);
    m_current_el = box.m_next_element;
}

void LineBuilder::ProcessResultTabbed(PlacementContext& context, ResultBox& box,
                                      iMutableElement* element) {
    const std::uint8_t forward = context.m_secondary_direction;
    const std::int32_t kind = m_pending_tab.GetAlignment();
    const std::int64_t stop = m_pending_tab.GetPosition();
    if ((box.m_flags & ResultBox::kCannotPlace) == 0) {
        // The piece takes its room behind the pieces before it, as it will when it is placed.
        PlacementContext trial = context;
        ContentBlock& block = box.Block();
        const auto [lead, extent] =
            trial.AdvanceOver(forward, block.m_extents, block.m_padding_extents);
        const std::int64_t first_lead = m_tab_deferred.empty() ? lead : 0;
        const std::int64_t segment = m_tab_segment + lead + extent;
        const MutableTextRun* run = element->As<MutableTextRun>();
        if (kind == Tab::kDecimal && run != nullptr) {
            PaddingX4 before;
            before.At(forward) = SaturateUnits(m_tab_segment + lead);
            if (const std::optional<std::int32_t> at =
                    DecimalTabPosition(m_decimal_search, m_pagination, m_placed_text,
                                       *run->GetTextStyle(), forward, block.m_extents, before)) {
                m_decimal_position = *at;
            }
        }
        const bool fits = stop - segment >= 0;
        const bool overflows_at_stop =
            !fits && ((kind == Tab::kRight && stop - (segment - first_lead) > 0) ||
                      (kind == Tab::kDecimal && segment != 0));
        if (fits || overflows_at_stop) {
            context = trial;
            m_tab_segment = segment;
            auto deferred = std::make_unique<ResultBox>();
            deferred->CopyFrom(box);
            m_tab_deferred.push_back(DeferredPiece{element, std::move(deferred)});
            m_current_el = box.m_next_element;
            if (!fits || box.m_next_element == nullptr || (box.m_flags & kMarkerPiece) != 0) {
                CompletePendingTab(context);
            }
            return;
        }
    }
    // The stretch no longer fits before the stop: the tab takes no room and the piece follows
    // the stretch.
    m_pending_tab.SetAlignment(Tab::kLeft);
    CompletePendingTab(context);
    ProcessResultNoTabs(context, box, element);
    m_current_el = box.m_next_element;
}

void LineBuilder::ProcessResultNoTabs(PlacementContext& context, ResultBox& box,
                                      iMutableElement* element) {
    if (box.HasOverstackNext() || HasOverstack()) {
        PlaceOverstackNode(context, box);
    }
    PlaceBoxIntoContext(box, context, context.m_secondary_direction, element);
    if (box.IsValid() && !box.NeedsPostResize(eDownDir)) {
        RaiseLayoutAssert("!new_bb.IsValid() || new_bb.NeedsPostResize(eDownDir)", 2251, kFile,
                          "ProcessResultNoTabs");
    }
}

std::int32_t LineBuilder::PlaceBoxIntoContext(ResultBox& box, PlacementContext& context,
                                              std::uint8_t direction, iMutableElement* element) {
    if (element == nullptr) {
        RaiseLayoutAssert("(el)", 2290, kFile, "PlaceBoxIntoContext");
    }
    const bool further_interval = m_interval_index + 1 < m_intervals.size();
    if ((box.m_flags & kNotPlaced) != 0 && !further_interval) {
        box.DiscardContentBlock();
        return 0;
    }
    ContentBlock& block = box.Block();
    const auto [lead, extent] =
        context.AdvanceOver(direction, block.m_extents, block.m_padding_extents);
    const std::uint16_t node_flags = SourceNodeFlags(*element);
    if ((node_flags & kNodeTakesNoHeight) != 0) {
        // Across the line the piece's extents become spacing that collapses with its
        // neighbours'.
        const std::uint8_t across = Opposite(context.m_primary_direction);
        for (const std::uint8_t side : {across, Opposite(across)}) {
            block.m_padding_extents.At(side) =
                std::max(block.m_padding_extents.At(side), block.m_extents.At(side));
            block.m_extents.At(side) = 0;
        }
    }
    if ((box.m_flags & kNotPlaced) == 0) {
        ++m_pieces_placed;
        RecordDecoration(*element, m_advance + lead, extent);
        if ((box.m_flags & ResultBox::kPassedOver) == 0 && ComesFromContent(*element) &&
            (node_flags & kNodeKeepsLineBits) == 0) {
            // The line holds a piece now: what follows is neither forced nor broken anywhere.
            std::uint32_t& inline_word = context.m_axis_state[AxisOf(direction)];
            inline_word &= ~kForcedLines;
            if ((box.m_flags & kKeepsLineBits) == 0) {
                inline_word &= ~kEmptyLineBits;
            }
        }
    }
    if ((box.m_flags & ResultBox::kPassedOver) == 0) {
        ++m_boxes_added;
        m_boxes_extent += extent;
    }
    // The piece's pen moves to its start and, after it, over it.
    const std::uint8_t axis = AxisOf(direction);
    block.m_post_move.m_value[axis] = SaturateUnits(std::int64_t(extent) * SignOf(direction));
    if (!block.m_pre_move.m_known[axis]) {
        box.SetPreMoveOnAxis(direction, lead);
    }
    ResultBox& content = *m_line_content;
    ContentBlock& content_block = content.Block();
    const std::int32_t offset = SaturateUnits((std::int64_t(lead) + m_advance) * SignOf(direction));
    MergeExtentsWithOffset(content_block.m_extents, content_block.m_padding_extents,
                           block.m_extents, block.m_padding_extents, axis == 0 ? offset : 0,
                           axis == 1 ? offset : 0);

    // The space after the paragraph is kept free below a last piece that ends near the bottom
    // of the room.
    const std::uint8_t down = context.m_primary_direction;
    const std::uint8_t up = Opposite(down);
    if (context.CheckState(down, kWaitForRoom) && box.m_next_element == nullptr &&
        m_space_after_reserved == 0) {
        const std::int64_t room =
            std::int64_t(context.m_bounds.At(down)) + context.m_bounds.At(up) -
            CollapseSpacing(context.m_margins.At(up), content_block.m_padding_extents.At(up)) -
            CollapseSpacing(context.m_margins.At(down), content_block.m_padding_extents.At(down)) -
            content_block.m_extents.At(up) - content_block.m_extents.At(down);
        if (room < m_space_after) {
            ++m_space_after_reserved;
            content.m_flags &= ~ResultBox::kAcceptedOverflow;
        }
    }

    if (!box.NeedsPostResize(down) && m_pending_boxes.empty() && m_pending_tab.GetPosition() == 0) {
        if (element->GetTextStyle() != nullptr) {
            box.m_decoration = nullptr;
        }
        box.FinalizeContent();
        content.AddChildContent(box);
        if (box.HoldsHandle()) {
            box.ReleaseBlock();
        }
    } else {
        block.m_pre_move.m_known[0] = true;
        block.m_pre_move.m_known[1] = true;
        block.CheckPreMove();
        auto pending = std::make_unique<ResultBox>();
        pending->CopyFrom(box);
        m_pending_boxes.push_back(std::move(pending));
    }
    const std::int64_t advance = std::int64_t(lead) + extent;
    m_advance += advance;
    return SaturateUnits(advance);
}

void LineBuilder::CompletePendingTab(PlacementContext& context) {
    if (m_pending_tab.GetPosition() == 0) {
        return;
    }
    const std::uint8_t forward = context.m_secondary_direction;
    const std::int64_t stop = m_pending_tab.GetPosition();
    // The room left behind the stretch bounds the space.
    std::int64_t room = std::max<std::int64_t>(context.RoomAlongLine(), 0);
    std::int64_t width = 0;
    switch (m_pending_tab.GetAlignment()) {
        case Tab::kRight: {
            width = stop - m_tab_segment;
            const MutableTextRun* run = m_tab_deferred.empty()
                                            ? nullptr
                                            : m_tab_deferred.back().m_element->As<MutableTextRun>();
            if (m_pagination.GetDocument().GetLayoutMode() == 1 && run != nullptr) {
                // The spaces that end the stretch hang past the stop.
                width += TrailingSpaceWidth(run->GetPlacedGlyphs(), *run->GetTextStyle());
            }
            break;
        }
        case Tab::kCenter: {
            width = (stop - m_tab_segment) / 2;
            // In the newer documents, with another tab next and further intervals free, the
            // centring is bounded by the room from the tab on only: the stretch may reach past
            // the interval, and the line is laid out again so that it goes on in the next one.
            const MutableSignal* tab =
                m_current_el != nullptr ? m_current_el->AsConst<MutableSignal>() : nullptr;
            const bool further = m_right_to_left
                                     ? m_interval_index > 0 && m_interval_index < m_intervals.size()
                                     : m_interval_index + 1 < m_intervals.size();
            if (m_pagination.GetDocument().GetEmulationVersion() > 14 && tab != nullptr &&
                tab->GetKind() == kSignalTab && further) {
                const std::uint8_t back = Opposite(forward);
                room = std::max<std::int64_t>(
                    std::int64_t(m_tab_bounds.At(forward)) + m_tab_bounds.At(back) -
                        m_tab_margins.At(forward) - m_tab_margins.At(back),
                    0);
                m_tab_replay_requested = !ReplaysTabs();
            }
            break;
        }
        case Tab::kDecimal:
            // A stretch without a decimal point ends at the stop.
            width = stop - (m_decimal_position >= 0 ? m_decimal_position : m_tab_segment);
            break;
        default:
            break;
    }
    width = std::max<std::int64_t>(std::min(width, room), 0);
    const std::int32_t w = static_cast<std::int32_t>(width);

    // The context goes back to where the tab was placed; the space and the stretch take their
    // room from there.
    context.m_bounds = m_tab_bounds;
    context.m_margins = m_tab_margins;
    context.m_position[0] = m_tab_pen[0];
    context.m_position[1] = m_tab_pen[1];
    const std::string leader = m_pending_tab.GetFillString().ToString();
    const std::string link = m_tab_link;
    MutableSignal* signal = m_tab_element;
    std::vector<DeferredPiece> deferred = std::move(m_tab_deferred);
    ClearPendingTab();

    FontState& fonts = m_pagination.GetFontState();
    FlexibleSpace* space = MakeFlexibleSpace(
        context,
        FlexibleSpaceSetup{w != 0 ? StringRef(leader) : StringRef(), fonts.GetCurrentStyle(),
                           Style(), w, m_pagination.GetDocument().GetLayoutMode() == 1, true,
                           StringRef(link)},
        nullptr);
    if (signal != nullptr && (signal->GetFlags() & kMarkerPiece) != 0) {
        space->AddFlags(kMarkerPiece);
    }
    m_line_elements.insert(space);
    ResultBox tab_box(*m_line_content, ResultBox::Detached{});
    tab_box.Block().SetContentFlag(1);
    PlacementContext tab_context = context;
    tab_context.m_axis_state[AxisOf(forward)] |= kTakesWhatIsLeft;
    PlaceOrSkip(*space, tab_context, tab_box);
    PlaceBoxIntoContext(tab_box, context, forward, space);
    m_tabs.push_back(TabEntry{w, w != 0 ? leader : std::string(), false, m_interval_index});

    for (DeferredPiece& piece : deferred) {
        ProcessResultNoTabs(context, *piece.m_box, piece.m_element);
        piece.m_box->DiscardIfIncomplete();
    }
}

void LineBuilder::FlushPendingBoxes(PlacementContext& context) {
    const std::uint8_t down = context.m_primary_direction;
    for (std::unique_ptr<ResultBox>& pending : m_pending_boxes) {
        if (pending->NeedsPostResize(down)) {
            pending->DoPostResize(down, context);
        }
        pending->FinalizeContent();
        m_line_content->AddChildContent(*pending);
        if (pending->HoldsHandle()) {
            pending->ReleaseBlock();
        }
    }
    m_pending_boxes.clear();
}

}  // namespace Layout
}  // namespace qel
