/*
 * Lays out floating boxes in two stages: the content is placed aside in its reference area, and
 * its position on the page is settled later. PlaceContentImpl runs PlaceAside for each content
 * element, which registers the finished block with the surrounding result or puts the box off to
 * the next page. When the surrounding block places its floats, PlaceFloatingContent computes the
 * position, registers the outline with the page's FloatManager and calls Draw, which replays the
 * block and then places the floats nested in it. SimpleFloatingBox::AsMutable creates the boxes.
 * The size, footnote reserve and outline stored while placing aside are what the later stage works
 * from.
 */
#include "Layout/FlowDocument/Blocks/Private/MutableFloatingBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/FloatPlacement.h"
#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/Private/BBoxFindingStream.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/Private/FloatEnumerations.h"
#include "Layout/FlowDocument/Model/SimpleFloatingBox.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"

namespace qel {
namespace Layout {

namespace {

// Axis-word bits.
constexpr std::uint32_t kAsideBits = 0x1;
constexpr std::uint32_t kOutOfFlowBit = 0x10;
constexpr std::uint32_t kPlacedAside = 0x20;
// With this bit on either axis the result block stays at kFloatingContentKind instead of changing
// to kPlacedFloatKind.
constexpr std::uint32_t kKeepKind = 0x40;
constexpr std::uint32_t kAreaEndsBit = 0x100;
// On a pass with this bit a float already recorded as placed is placed again, and one too tall for
// the page is not put off.
constexpr std::uint32_t kRetryPass = 0x400;
constexpr std::uint32_t kNoFloats = 0x1000;
// A request in the caller's words. PlaceAside answers it by setting kAreaEndsBit in the float's
// own context.
constexpr std::uint32_t kAreaEndsAsked = 0x2000;
constexpr std::uint32_t kHeaderFloat = 0x8000;
constexpr std::uint32_t kStoredArea = 0x800000;
// The result flag of content that waits for the next page.
constexpr std::uint32_t kFloatPending = 0x2000;
// The kind a float's result block takes once its content is placed aside.
constexpr std::int32_t kPlacedFloatKind = 7;
// Reference kinds.
constexpr std::int32_t kPageKind = 2;
// The clip of a float in a clipping table cell of the older layout, and how far it reaches above
// and below the float before version 15 (an inch).
constexpr const char* kCellClipName = "cell_float_clipping";
constexpr std::int32_t kCellClipReach = 1440;
constexpr std::int32_t kBodyKind = 3;
constexpr std::int32_t kColumnKind = 5;
constexpr std::int32_t kCharacterKind = 7;
constexpr std::uint32_t kOpaqueBlack = 0xFF000000;

// A bit counts as soon as one axis carries it. Code that needs the bit of a single axis reads that
// axis word directly.
std::uint32_t BothWords(const PlacementContext& context) {
    return context.m_axis_state[0] | context.m_axis_state[1];
}

// The trace label of a float: the prefix, the id in decimal and ">>".
std::string FloatLabel(const char* prefix, std::int32_t id) {
    // The cast makes the id unsigned, so -1 is written as 4294967295.
    return std::string(prefix) + std::to_string(static_cast<std::uint32_t>(id)) + ">>";
}

// The box starts at the top of the next page's content.
void MoveToTopOfContent(MutableFloatingBox& box) {
    box.m_offset[1] = 0;
    box.m_relative_to[1] = kPageAreaContent;
    box.m_alignment[1] = kAlignmentBegin;
}

// The box becomes the result's out-of-band element: it waits for the next page. A box that was
// placed on this page already starts at the top of the next page's content.
void PutOff(MutableFloatingBox& box, ResultBox& result) {
    result.m_overstack_next = &box;
    result.m_flags |= ResultBox::kOOBContent;
    if (box.m_placed_height != 0) {
        MoveToTopOfContent(box);
    }
}

FloatManager& ManagerOf(PaginationContext& pagination) {
    return pagination.GetPageLayoutContext();
}

// The points of `source` turned by `degrees` about the middle of their bounds (rounded).
void TurnedOutline(const iPolygon2D& source, double degrees, SimplePolygon& outline) {
    const IntBox bounds = source.GetBBox();
    // The middle is rounded to whole units before turning: bounds from 0 to 5 have their middle at
    // 2.5, which the default rounding mode takes to 2. Each point is then rounded on its own.
    const double cx = std::nearbyint(bounds.x + bounds.width / 2.0);
    const double cy = std::nearbyint(bounds.y + bounds.height / 2.0);
    const double turn = OutlineTurn(degrees);
    const double c = std::cos(turn);
    const double s = std::sin(turn);
    std::vector<IntPoint> points;
    for (const IntPoint& p : source.GetPoints()) {
        const double dx = p.x - cx;
        const double dy = p.y - cy;
        points.push_back(
            IntPoint{RoundToUnits(cx + c * dx - s * dy), RoundToUnits(cy + s * dx + c * dy)});
    }
    outline.SetPoints(PointSpan(points.data(), static_cast<std::uint32_t>(points.size())));
}

}  // namespace

// The outline pointer refers to the node's own polygon, so the node must outlive the box's use of
// it. The context's axis words are stored as they are now, and the later positioning tests these
// stored flags rather than those of the context it is called with.
MutableFloatingBox::MutableFloatingBox(ObjectPool& pool, PlacementContext& context,
                                       const SimpleFloatingBox& node, const iConstElement* content,
                                       iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_content(content),
      m_offset{node.GetXPosition(), node.GetYPosition()},
      m_percentage{node.GetXRelativeOffset(), node.GetYRelativeOffset()},
      m_relative_to{node.GetHorizontalRange(), node.GetVerticalRange()},
      m_further{node.GetHorizontalSizeLimit(), node.GetVerticalSizeLimit()},
      m_alignment{node.GetHorizontalAlignment(), node.GetVerticalAlignment()},
      m_obstruction_mode(node.GetSpaceFillingMode()),
      m_node_outline(&node.GetBoundingPolygon()),
      m_rotation(node.GetExtraNumber()),
      m_z(node.GetZHeight()),
      m_float_id(node.GetId()),
      m_pagination(&context.GetPaginationContext()),
      m_context_flags(BothWords(context)),
      m_layer_kind(node.GetIsBehindText() ? 1 : 2),
      m_first_answer(node.GetFlagA()),
      m_wraps_outline(node.GetFlagB()),
      m_keep_inside{node.GetShouldConstrainToPage().m_x, node.GetShouldConstrainToPage().m_y},
      m_negative_offset{node.GetAllowsNegativeMovement().m_x, node.GetAllowsNegativeMovement().m_y},
      m_anchored_in_section(node.GetIsPageSpanning()),
      m_relative_to_parent(node.GetPositionNestedFloatsLocally()),
      m_anchor_adjustment(node.GetFlagC()) {
    for (std::uint8_t d = 0; d < 4; ++d) {
        m_distance.At(d) = node.GetExtraOuterPadding(d);
    }
    // In this layout mode a float that obstructs nothing may leave the page downwards, whatever
    // the node asks for. The horizontal setting is kept.
    if (m_pagination->GetDocument().GetLayoutMode() == 3 && m_obstruction_mode == kNoObstruction) {
        m_keep_inside[1] = false;
    }
}

// Copies the settings and the content pointers but not the results of a placement: the placed
// blocks, the placed size and the page chains are not taken over. Without a placed height the copy
// doesn't count as placed before when it is put off.
MutableFloatingBox::MutableFloatingBox(ObjectPool& pool, PlacementContext& context,
                                       const MutableFloatingBox& other, iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_content(other.m_content),
      m_remainder(other.m_remainder),
      m_offset{other.m_offset[0], other.m_offset[1]},
      m_percentage{other.m_percentage[0], other.m_percentage[1]},
      m_distance(other.m_distance),
      m_relative_to{other.m_relative_to[0], other.m_relative_to[1]},
      m_further{other.m_further[0], other.m_further[1]},
      m_alignment{other.m_alignment[0], other.m_alignment[1]},
      m_obstruction_mode(other.m_obstruction_mode),
      m_node_outline(other.m_node_outline),
      m_rotation(other.m_rotation),
      m_z(other.m_z),
      m_float_id(other.m_float_id),
      m_pagination(other.m_pagination),
      m_context_flags(other.m_context_flags),
      m_footnote_reserve(other.m_footnote_reserve),
      m_layer_kind(other.m_layer_kind),
      m_first_answer(other.m_first_answer),
      m_wraps_outline(other.m_wraps_outline),
      m_keep_inside{other.m_keep_inside[0], other.m_keep_inside[1]},
      m_negative_offset{other.m_negative_offset[0], other.m_negative_offset[1]},
      m_anchored_in_section(other.m_anchored_in_section),
      m_relative_to_parent(other.m_relative_to_parent),
      m_anchor_adjustment(other.m_anchor_adjustment) {
    // An outline of the other's own would go with it: the copy keeps one of its own.
    if (other.m_own_outline != nullptr && m_node_outline == other.m_own_outline.get()) {
        m_own_outline = std::make_unique<SimplePolygon>();
        m_own_outline->CopyFrom(*other.m_own_outline);
        m_node_outline = m_own_outline.get();
    }
}

bool MutableFloatingBox::IsFloatAnchored() const {
    return m_relative_to[0] == kPageAreaLastElement || m_relative_to[1] == kPageAreaLastElement;
}

iMutableElement* MutableFloatingBox::Clone(PlacementContext& context, iMutableElement* previous) {
    MutableFloatingBox* copy =
        context.GetPools().Make<MutableFloatingBox>(context, *this, previous);
    // The copy constructor has just shared both lists with this box. Replacing them gives the copy
    // lists of its own, so that placing one box doesn't change the content of the other.
    copy->m_content = CloneList(m_content, context);
    copy->m_remainder = CloneList(m_remainder, context);
    return copy;
}

void MutableFloatingBox::KeepChildrenAlive() {
    KeepListAlive(m_content);
    KeepListAlive(m_remainder);
}

void MutableFloatingBox::OutlineOfRect(const IntBox& rect, SimplePolygon& outline) {
    const std::int32_t right = SaturateUnits(std::int64_t(rect.x) + rect.width);
    const std::int32_t bottom = SaturateUnits(std::int64_t(rect.y) + rect.height);
    // The corners run from the top left over the top right, which is clockwise on a page whose y
    // grows downwards. DrawOutline relies on its own area test to turn them round.
    const IntPoint corners[4] = {
        {rect.x, rect.y}, {right, rect.y}, {right, bottom}, {rect.x, bottom}};
    outline.SetPoints(PointSpan(corners, 4));
}

// The two axes may refer to different areas, for instance a column across and a paragraph down.
// The result takes x and width from the first and y and height from the second.
IntBox MutableFloatingBox::ReferenceArea() const {
    const IntBox& horizontal = m_pagination->RefPosition(ReferenceKindOf(m_relative_to[0], 0));
    const IntBox& vertical = m_pagination->RefPosition(ReferenceKindOf(m_relative_to[1], 1));
    return IntBox{horizontal.x, vertical.y, horizontal.width, vertical.height};
}

// The checks run in a fixed order: a float already placed loses its content, a retried one is put
// off, a remainder is continued alone, and only then is the content placed aside. The early
// returns leave the block kind at kFloatingContentKind and don't set kPassedOver here.
ResultBox& MutableFloatingBox::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    box.Block().m_block_kind = ContentBlock::kFloatingContentKind;
    const std::uint32_t both = BothWords(context);
    FloatManager& manager = ManagerOf(*m_pagination);
    // An id of 0 is never looked up, and a box anchored in the section is placed even when its id
    // is known.
    if (m_float_id != 0 && manager.m_placed_ids.Find(std::uint32_t(m_float_id)) != nullptr &&
        (both & kRetryPass) == 0 && !m_anchored_in_section) {
        // Drawn already: nothing of it is placed again.
        m_content = nullptr;
        m_remainder = nullptr;
    }
    box.m_last_element = this;
    box.m_next_element = Next();
    if (m_float_id != -1 && manager.IsRetriedFloat(m_float_id)) {
        PutOff(*this, box);
        return box;
    }
    if (m_remainder != nullptr) {
        iMutableElement* remainder = MutableOf(m_remainder);
        if (remainder == nullptr) {
            remainder = const_cast<iConstElement*>(m_remainder)->AsMutable(nullptr, &context);
        }
        if (remainder != nullptr) {
            PlaceOrSkip(*remainder, context, box);
            // What still doesn't fit becomes the new remainder, so the next page goes on where
            // this one stopped. The element links are set again because the result has passed
            // through the remainder's placement and must name this box.
            if (box.m_overstack_next != nullptr) {
                m_remainder = box.m_overstack_next;
                box.m_last_element = this;
                box.m_next_element = Next();
                PutOff(*this, box);
            }
        }
        return box;
    }
    // Only the first float to arrive in layout mode 1 gets here: it sets up the raster at page
    // size and raises kRetryPage. Later ones find m_floats_present set and pass by.
    if ((context.m_axis_state[context.m_secondary_direction & 1] & kNoFloats) == 0 &&
        (context.m_axis_state[context.m_primary_direction & 1] & kNoFloats) == 0 &&
        m_pagination->GetDocument().GetLayoutMode() == 1 && !manager.m_floats_present) {
        manager.m_floats_present = true;
        manager.SetRasterSize(manager.m_page_width, manager.m_page_height);
        manager.m_flags |= FloatManager::kRetryPage;
    }
    m_placed.clear();
    iMutableElement* element = MutableOf(m_content);
    if (element == nullptr && m_content != nullptr) {
        element = const_cast<iConstElement*>(m_content)->AsMutable(nullptr, &context);
        // The converted element replaces the source element, so a later placement of this box
        // finds it ready instead of converting again.
        m_content = element;
    }
    const iConstElement* continuation = nullptr;
    while (element != nullptr && (BothWords(context) & kNoFloats) == 0) {
        // False means that PlaceAside has put the whole box off. The remaining elements are left
        // untouched, and the result goes back with the box as its out-of-band element.
        if (!PlaceAside(context, *element, box, continuation)) {
            return box;
        }
        element = element->SourceMutable(context);
    }
    // What a page-spanning box's area did not hold goes on on the next page, in a copy of the
    // box at the top of its content, which the section places before the rest of the body
    // there; this box keeps what it drew here.
    FloatManager& floats = ManagerOf(*m_pagination);
    // The manager carries one box at a time, so a box already waiting there is not replaced. The
    // copy's cloned content is swapped for the continuation, and its sibling link is cut so that
    // it doesn't bring along the elements that follow this box.
    if (continuation != nullptr && floats.m_carried == nullptr) {
        auto* next = static_cast<MutableFloatingBox*>(Clone(context, nullptr));
        next->m_content = continuation;
        next->SetSibling(nullptr);
        MoveToTopOfContent(*next);
        floats.m_carried = next;
    }
    box.m_last_element = this;
    box.m_next_element = Next();
    if ((both & kKeepKind) == 0) {
        box.Block().m_block_kind = kPlacedFloatKind;
    }
    if (m_remainder == nullptr) {
        box.m_flags |= ResultBox::kPassedOver;
    }
    return box;
}

// Places one content element in a detached result with its own context. Returns false only after
// putting the box off; an element that yields no block returns true, and the loop moves on. On
// success the block is registered with the caller's result, and what overflowed may be handed back
// through continuation.
bool MutableFloatingBox::PlaceAside(PlacementContext& context, iMutableElement& element,
                                    ResultBox& box, const iConstElement*& continuation) {
    const std::uint32_t both = BothWords(context);
    const MutableBox* content_box = element.As<MutableBox>();
    if (content_box != nullptr && m_obstruction_mode == 5 && (both & kHeaderFloat) != 0) {
        const std::int64_t header_room = m_pagination->m_header_room;
        if (std::int64_t(m_offset[1]) - context.m_position[1] < header_room) {
            // Works out how far the box reaches below the header's room. With an offset of 200, a
            // declared height of 1000 and a room of 720 the reach is 480, and the extra extent
            // becomes 730. An extra extent of 480 or more is left alone.
            const std::int64_t reach = std::int64_t(m_offset[1]) +
                                       std::llabs(std::int64_t(content_box->m_declared.m_top) +
                                                  content_box->m_declared.m_bottom) -
                                       header_room;
            if (reach > 0 && box.m_extra_extent.m_bottom < reach) {
                box.m_extra_extent.m_bottom = SaturateUnits(reach + 250);
            }
        }
    }

    // The float is laid out under a copy of the context with its own axis bits, position and
    // bounds, so the text around it keeps its place and state.
    PlacementContext aside = context;
    for (std::uint32_t& word : aside.m_axis_state) {
        word = (word & ~kOutOfFlowBit) | kAsideBits | kPlacedAside;
    }
    ++aside.m_depth;
    IntBox area = ReferenceArea();
    const FloatRecord* record =
        m_anchored_in_section ? ManagerOf(*m_pagination).FindRecord(m_float_id) : nullptr;
    if (record != nullptr) {
        const bool follows_line = m_relative_to[1] == 5 || m_relative_to[1] == 7 ||
                                  m_pagination->GetDocument().GetEmulationVersion() >= 15;
        const std::int64_t bottom = std::int64_t(area.y) + area.height;
        // A record from an earlier registration decides the area. A first-anchored float with a
        // known height reuses the recorded size. Otherwise the area may be cut at the recorded y:
        // an area from 1440 to 14400 with a record at 5000 keeps a height of 3560. Both cases set
        // kStoredArea.
        if ((record->m_flags & FloatRecord::kFirstAnchored) != 0 && record->m_height != 0 &&
            follows_line) {
            area.width = record->m_width;
            area.height = record->m_height;
            aside.m_axis_state[0] |= kStoredArea;
            aside.m_axis_state[1] |= kStoredArea;
        } else if (record->m_last_value != 0 && bottom > record->m_y) {
            area.height = SaturateUnits(std::int64_t(record->m_y) - area.y);
            aside.m_axis_state[0] |= kStoredArea;
            aside.m_axis_state[1] |= kStoredArea;
        }
    } else if (m_anchored_in_section && ReferenceKindOf(m_relative_to[1], 1) == kCharacterKind) {
        // Without a record, a section-anchored box placed from a character gets what is left of
        // the surrounding room below its offset. Bounds of 900 less margins of 100 and 100 and an
        // offset of 750 leave -50, so the box waits for the next page.
        const std::int64_t height = std::int64_t(context.m_bounds.m_top) +
                                    context.m_bounds.m_bottom - context.m_margins.m_top -
                                    context.m_margins.m_bottom - m_offset[1];
        if (height < 1) {
            PutOff(*this, box);
            return false;
        }
        area.height = SaturateUnits(height);
    }
    // Position and bounds come from the reference area, and the margins are cleared, so the
    // margins of the text at the anchor don't narrow the float.
    aside.m_position[0] = area.x;
    aside.m_position[1] = area.y;
    aside.m_bounds = PaddingX4(0, 0, area.width, area.height);
    aside.m_margins = PaddingX4();
    if ((both & kAreaEndsAsked) != 0) {
        aside.m_axis_state[0] |= kAreaEndsBit;
        aside.m_axis_state[1] |= kAreaEndsBit;
    }

    auto placed = std::make_unique<ResultBox>(box, ResultBox::Detached{});
    const std::string aside_label = FloatLabel("<<*Float::", m_float_id);
    placed->Block().BeginTag(aside_label);
    PlaceOrSkip(element, aside, *placed);
    if (!placed->HoldsHandle()) {
        return true;
    }
    ContentBlock& content = placed->Block();
    content.EndTag(aside_label);
    // Extents are distances outwards from the block's origin, so opposite sides add up to a size:
    // left 30 and right 170 make a width of 200.
    const PaddingX4 extents = content.m_extents;
    // The content's left and top edges come to the block's position, unless its placement
    // set the block's position already.
    if (!content.m_pre_move.m_known[0] && !content.m_pre_move.m_known[1]) {
        placed->SetPreMove(extents.m_left, extents.m_top);
    }
    placed->FinalizeContent();
    // The size is stored before the checks below because PutOff reads the height: a box turned
    // away for being too tall then starts at the top of the next page's content.
    m_placed_width = SaturateUnits(std::int64_t(extents.m_left) + extents.m_right);
    m_placed_height = SaturateUnits(std::int64_t(extents.m_top) + extents.m_bottom);

    if (m_obstruction_mode != kNoObstruction) {
        m_pagination->m_widest_float = std::max(m_pagination->m_widest_float, m_placed_width);
        const bool too_tall = m_placed_height > ManagerOf(*m_pagination).m_page_height ||
                              (placed->m_flags & ResultBox::kDiscardable) != 0;
        const bool forced = (context.m_axis_state[context.m_primary_direction & 1] &
                             PlacementContext::kForcePlacement) != 0;
        // A float taller than the page would be turned away on each page of that height, so forced
        // placement and the retry pass take it as it is. When it is put off, its extents are still
        // copied to the result block, before its own block is discarded.
        if (too_tall && !forced && (both & kRetryPass) == 0) {
            box.Block().m_extents = extents;
            box.Block().m_padding_extents = content.m_padding_extents;
            placed->DiscardContentBlock();
            PutOff(*this, box);
            return false;
        }
    }

    ContentBlock& result = box.Block();
    const std::string placed_label = FloatLabel("<<&Float::", m_float_id);
    result.BeginTag(placed_label);
    if (m_pagination->GetDocument().GetLayoutMode() == 2 &&
        m_pagination->m_page_floats != nullptr) {
        m_page_chains.m_first = m_content;
        m_page_chains.m_second = m_remainder;
        // The list receives the address of a member, so this box must stay in place while the
        // page's list is in use.
        m_pagination->m_page_floats->push_back(&m_page_chains);
    }
    // The registration ties the block to this box, so that PlaceFloatingContent can be called with
    // it later. The result behind the handle stays in m_placed until the next placement clears it.
    result.RegisterFloatingContent(*this, placed->GetHandle());
    // Taken now because positioning happens later, when the pagination's value may have changed.
    m_footnote_reserve = m_pagination->m_footnote_reserve;
    result.EndTag(placed_label);
    // The outline becomes the placed rectangle around the block's origin. Left 30 and top 10 with
    // a size of 200 by 100 give the corners (-30, -10) and (170, 90). From here on it replaces the
    // node's polygon.
    if (m_wraps_outline) {
        m_own_outline = std::make_unique<SimplePolygon>();
        OutlineOfRect(IntBox{-extents.m_left, -extents.m_top, m_placed_width, m_placed_height},
                      *m_own_outline);
        m_node_outline = m_own_outline.get();
    }
    // Content that overflowed is handed on only for a box anchored in the section, and only if the
    // caller's primary axis isn't already marked with kAreaEndsBit.
    if (m_anchored_in_section && placed->m_overstack_next != nullptr &&
        (context.m_axis_state[context.m_primary_direction & 1] & kAreaEndsBit) == 0) {
        continuation = placed->m_overstack_next;
        box.m_flags |= placed->m_flags & kFloatPending;
    }
    m_placed.push_back(std::move(placed));
    return true;
}

// Settles where the block goes, in this order: measure it, compute the position from the
// references, shift it into the page or text area, register it, and draw it at the position that
// results. Each step works on the x and y left by the one before.
void MutableFloatingBox::PlaceFloatingContent(PlacementContext& context, ContentBlock& content) {
    BBoxFindingStream measure(false);
    ReplayContent(content, measure);
    IntBox bounds = measure.GetBox();
    const IntBox drawn = bounds;
    // Where the replay leaves the current point, from where it began.
    const IntPoint net_move = measure.GetPosition();
    // Both sides must be 0 for this; a bare horizontal or vertical line keeps its measured box.
    // The registration still receives the measured box through drawn.
    if (bounds.width == 0 && bounds.height == 0) {
        // Content that draws nothing still takes the room it was placed in.
        bounds = IntBox{0, 0, m_placed_width, m_placed_height};
    }
    const bool node_points = m_node_outline != nullptr && !m_node_outline->GetPoints().IsEmpty();
    if (m_wraps_outline && node_points) {
        bounds = m_node_outline->GetBBox();
    }

    FloatManager& manager = ManagerOf(*m_pagination);
    const FloatFilteringBuffer& page = manager.CurrentFloatBuffer();
    const std::int32_t kinds[2] = {ReferenceKindOf(m_relative_to[0], 0),
                                   ReferenceKindOf(m_relative_to[1], 1)};
    IntBox reference[2] = {page.ReferenceRect(kinds[0]), page.ReferenceRect(kinds[1])};
    // A character has no useful width to align in, so the start is the character's and the width
    // the column's.
    if (kinds[0] == kCharacterKind) {
        reference[0].width = page.ReferenceRect(kColumnKind).width;
    }
    const IntBox page_rect = page.ReferenceRect(kPageKind);
    const IntBox body = page.ReferenceRect(kBodyKind);
    if (kinds[1] == 14) {
        manager.m_flags |= FloatManager::kBottomMarginFloat;
    } else if (kinds[1] == kBodyKind) {
        manager.m_flags |= FloatManager::kBodyAreaFloat;
    }

    const bool odd_page = (m_pagination->m_page_number & 1) != 0;
    const std::int32_t areas[2] = {reference[0].width, reference[1].height};
    const std::int32_t origins[2] = {bounds.x, bounds.y};
    const std::int32_t extents[2] = {bounds.width, bounds.height};
    const std::int32_t starts[2] = {reference[0].x, reference[1].y};
    std::int32_t position[2];
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        std::int32_t offset =
            AlignmentOffset(m_alignment[axis], areas[axis], origins[axis], extents[axis], odd_page);
        // An alignment offset below 0, as for a float wider than its area, is dropped unless the
        // node allows negative movement on that axis. The box's own offset isn't limited here.
        if (offset < 0 && !m_negative_offset[axis]) {
            offset = 0;
        }
        // The sum of the own offset, the alignment, the area's start and a share of its size. An
        // area starting at 1440 and 9000 wide, with an offset of 200, a share of 0.1 and no
        // alignment offset, gives 1440 + 200 + 900 = 2540.
        position[axis] = SaturateUnits(std::int64_t(m_offset[axis]) + offset + starts[axis] +
                                       RoundToUnits(areas[axis] * m_percentage[axis]));
    }
    std::int32_t& x = position[0];
    std::int32_t& y = position[1];
    // Both corrections are computed from the position before any shift and applied further down
    // only where the box is to be kept inside the page.
    const std::int32_t dx = KeepInsideArea(x, m_placed_width, page_rect.x, page_rect.width);
    const std::int32_t dy = KeepInsideArea(y, m_placed_height, page_rect.y, page_rect.height);

    if (m_obstruction_mode == kNoObstruction) {
        if (m_keep_inside[1]) {
            y = SaturateUnits(std::int64_t(y) + dy);
        }
        manager.m_non_obstructing.push_back(IntBox{x, y, m_placed_width, m_placed_height});
    } else {
        const IntBox area{body.x, body.y, body.width,
                          std::max(0, body.height - m_footnote_reserve)};
        // The last part fails only for a float that starts above the area and also ends below it.
        // In an area from 1000 to 5000, a float at 800 with a height of 4500 ends at 5300 and
        // isn't adjusted. An adjusted float skips the vertical page correction below, so the two
        // shifts never add up.
        const bool adjusts =
            (m_context_flags & 0x404) == 0 &&
            (m_obstruction_mode == 2 || (m_obstruction_mode >= 4 && m_obstruction_mode <= 6)) &&
            m_relative_to[1] == 7 && !m_anchored_in_section &&
            m_pagination->GetDocument().GetEmulationVersion() >= 15 && m_anchor_adjustment &&
            (y >= area.y ||
             std::int64_t(y) + m_placed_height <= std::int64_t(area.y) + area.height);
        if (adjusts) {
            y = SaturateUnits(std::int64_t(y) +
                              AnchorAdjustment(y, m_placed_height, area.y, area.height));
        }
        if (m_keep_inside[0]) {
            x = SaturateUnits(std::int64_t(x) + dx);
        }
        if (!adjusts && m_keep_inside[1]) {
            y = SaturateUnits(std::int64_t(y) + dy);
        }

        ContentBufferSink outline;
        DrawOutline(bounds, outline);
        const IntBox placed{x, y, m_placed_width, m_placed_height};
        // A float clear of the text is only noted as not obstructing. One that already has a
        // record is registered again even then, so its record follows the new position.
        if (manager.FindRecord(m_float_id) == nullptr &&
            IsOutsideTextArea(placed, body, m_obstruction_mode == 4)) {
            manager.m_non_obstructing.push_back(placed);
        } else {
            FloatRegistration registration;
            registration.m_id = m_float_id;
            registration.m_outline =
                static_cast<const ContentBufferSink&>(outline).SavedStream(false);
            registration.m_x = x;
            registration.m_y = y;
            registration.m_padding = m_distance;
            registration.m_move_bits = MoveBits(m_relative_to[0], m_relative_to[1]);
            registration.m_width = m_placed_width;
            registration.m_height = m_placed_height;
            registration.m_drawn = drawn;
            registration.m_record_bits =
                RegistrationBits(m_obstruction_mode, m_offset[1], m_first_answer,
                                 m_anchored_in_section, m_context_flags);
            // The manager has the last word on the position: what it returns is where the float is
            // drawn.
            const IntPoint at = manager.RegisterFloatPosition(registration);
            x = at.x;
            y = at.y;
        }
    }
    Draw(context, content, net_move, x, y);
}

// Writes the float's shape as a closed, filled path of relative moves. The node's polygon, if it
// has points, is turned by the box's rotation; otherwise the bounds serve as a rectangle,
// unturned.
void MutableFloatingBox::DrawOutline(const IntBox& bounds, iContentHandler& outline) const {
    std::vector<IntPoint> points;
    if (m_node_outline != nullptr && !m_node_outline->GetPoints().IsEmpty()) {
        SimplePolygon turned;
        TurnedOutline(*m_node_outline, m_rotation, turned);
        points.assign(turned.GetPoints().begin(), turned.GetPoints().end());
    } else {
        SimplePolygon rect;
        OutlineOfRect(bounds, rect);
        points.assign(rect.GetPoints().begin(), rect.GetPoints().end());
    }
    // Twice the signed area, y downwards: 0 when every point lies on one line.
    std::int64_t area = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const IntPoint& a = points[i];
        const IntPoint& b = points[(i + 1) % points.size()];
        // For a 10 by 20 rectangle listed clockwise from the origin the sum is 400, twice its
        // area. It is positive, so the points are reversed and the path runs (0, 20), (10, 20),
        // (10, 0), (0, 0).
        area += std::int64_t(a.x) * b.y - std::int64_t(b.x) * a.y;
    }
    // The rasterizer takes outlines turning anticlockwise on the page.
    if (area > 0) {
        std::reverse(points.begin(), points.end());
    }
    outline.SetFillColor(kOpaqueBlack);
    IntPoint at;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const IntPoint& p = points[i];
        if (i == 0) {
            outline.MoveRelative(p.x, p.y);
        } else {
            outline.LineRelative(SaturateUnits(std::int64_t(p.x) - at.x),
                                 SaturateUnits(std::int64_t(p.y) - at.y));
        }
        at = p;
    }
    outline.ClosePath();
    // A shape without area has nothing to fill, so it also gets a stroke of width 1.
    if (area == 0) {
        outline.SetLineWidth(1);
        outline.SetStrokeColor(kOpaqueBlack);
    }
    // The steps so far add up to the last point. Taking it back leaves no net move for whatever is
    // replayed after the outline.
    outline.MoveRelative(SaturateUnits(-std::int64_t(at.x)), SaturateUnits(-std::int64_t(at.y)));
}

// Replays the block into the page's float buffer at its final position. Everything opened here is
// closed again: the depth level, the clip, the move and the reference table.
void MutableFloatingBox::Draw(PlacementContext& context, ContentBlock& content,
                              const IntPoint& net_move, std::int32_t x, std::int32_t y) {
    FloatManager& manager = ManagerOf(*m_pagination);
    // At equal z, a box behind the text gets an order one higher than a box in front. The same
    // value must close the level again further down.
    const double order = m_z + (m_layer_kind == 1 ? 1 : 0);
    FloatFilteringBuffer& layer = manager.CurrentFloatBuffer();
    layer.PushDepthLevel(order, false);
    // Saved before the origin may be moved, so that floats drawn after this one measure from the
    // page again.
    const FloatFilteringBuffer::ReferenceTable saved = layer.SaveReferenceTable();
    const IntBox page_rect = layer.ReferenceRect(kPageKind);
    if (m_relative_to_parent) {
        // The floats nested in the box take their places from the box: the page's corner moves
        // to the box's position.
        layer.FlushPendingMove();
        layer.MoveReferenceOrigin(SaturateUnits(std::int64_t(x) - page_rect.x),
                                  SaturateUnits(std::int64_t(y) - page_rect.y));
    }
    // In the older layout a float in a clipping table cell that text flows around is cut to the
    // cell's area across and down, before version 15 down to its own height and an inch above and
    // below it.
    const SimpleFlowDocument& document = m_pagination->GetDocument();
    const bool clipped =
        document.GetLayoutMode() == 1 && ObstructsFlow() && manager.m_cell_clipping;
    if (clipped) {
        // The clip is given as distances outwards from the origin, so the near edges change sign:
        // an area at (-100, -200) of 1000 by 2000 gives left 100, top 200, right 900 and bottom
        // 1800.
        PaddingX4 clip(-page_rect.x, -page_rect.y,
                       SaturateUnits(std::int64_t(page_rect.x) + page_rect.width),
                       SaturateUnits(std::int64_t(page_rect.y) + page_rect.height));
        if (document.GetEmulationVersion() < 15) {
            // For a float at y 3000 with a height of 500, the top is 1440 - 3000 = -1560, an edge
            // at 1560, and the bottom edge lies at 4940.
            clip.m_top = SaturateUnits(std::int64_t(kCellClipReach) - y);
            clip.m_bottom = SaturateUnits(std::int64_t(y) + m_placed_height + kCellClipReach);
        }
        FloatFilteringBuffer::PushPaddingClip(clip, layer, kCellClipName);
    }
    layer.MoveRelative(x, y);
    ReplayContent(content, layer);
    // The way back includes the block's own net move: with x at 500 and a replay that ends 20
    // further right, the move is -520. Without that part, later drawing in this layer would drift.
    layer.MoveRelative(SaturateUnits(-(std::int64_t(x) + net_move.x)),
                       SaturateUnits(-(std::int64_t(y) + net_move.y)));
    if (clipped) {
        layer.PopClipPath(kCellClipName);
    }
    layer.PopDepthLevel(order, false);
    if (m_float_id != -1) {
        manager.m_area_ids.push_back(m_float_id);
    }
    // The floats placed inside the box's content were registered with its block: they are
    // positioned and drawn now that the box has its place.
    content.PlaceFloatingContent(context);
    layer.RestoreReferenceTable(saved);
}

namespace {

// The signal kind that restarts a line before a float known not to fit.
constexpr std::int32_t kSignalBadFloat = 20;

// The state bit under which floats are not made: the cells of a table in layout mode 1 set it.
constexpr std::uint32_t kNoFloatsState = 0x1000;

// Whether the placement context suppresses floats. A post-positioned axis does not: every group
// that stacks its children leaves its other axis to a second pass, so the body of each page is
// placed under one.
bool SuppressesFloats(const PlacementContext& context) {
    return context.CheckEitherState(kNoFloatsState);
}

}  // namespace

// Without a context there is nothing to build. Where floats are suppressed, a null element stands
// in for the box and keeps the link to the next element, so the chain goes on.
iMutableElement* SimpleFloatingBox::AsMutable(iMutableElement* previous,
                                              PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (SuppressesFloats(*context)) {
        return NullElement::Make(*context, previous, Next());
    }
    FloatManager& manager = context->GetPaginationContext().GetPageLayoutContext();
    MutableSignal* signal = nullptr;
    if (manager.IsRetriedFloat(m_id)) {
        // The line restarts at the signal, and the float waits for the next page.
        signal =
            context->GetPools().Make<MutableSignal>(*context, kSignalBadFloat, nullptr, previous);
        // The box follows the signal in the chain, and the signal is returned in its place, so the
        // caller meets the restart before the float.
        previous = signal;
    }
    iContentElement* first = FirstChild();
    // The content starts a chain of its own, with no previous element, because it is placed aside
    // and not in line with the box's siblings. A box without children keeps null content, and its
    // placement loop then does nothing.
    const iConstElement* content = first != nullptr ? first->AsMutable(nullptr, context) : nullptr;
    MutableFloatingBox* box =
        context->GetPools().Make<MutableFloatingBox>(*context, *this, content, previous);
    box->SetSibling(Next());
    if (signal != nullptr) {
        return signal;
    }
    return box;
}

}  // namespace Layout
}  // namespace qel
