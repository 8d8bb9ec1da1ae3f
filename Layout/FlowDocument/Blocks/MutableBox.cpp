/*
 * Places a box with its child and sizes it on each axis by a scalability and a gravity.
 * PlaceContentImpl prepares the child, and PlaceContentInner checks the fit, builds the child's
 * context and places the child, with BoxChildPlacer calling back into the box. An axis with
 * scalability up to 4 positions the child at once; above that the child's result waits in
 * m_saved_child until the size is final. FinishAxis then positions it, called at the end of
 * PlaceContentInner or, for an axis sized in a second pass, from PostResizeNode.
 */
#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Blocks/Private/FixedContentRoom.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/Blocks/Private/PaginationAlgorithms.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/IndirectContentStream.h"
#include "Layout/FlowDocument/Model/Private/SimpleTransformation.h"
#include "Layout/FlowDocument/Model/SimpleBox.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/Private/ChildPlacement.h"
#include "Layout/FlowDocument/Placement/Private/PlacementState.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kAlgorithmsFile = "Layout/FlowDocument/impl/PaginationAlgorithms";
constexpr const char* kBoxFile = "Layout/FlowDocument/impl/SimpleBox";
constexpr std::uint32_t kStopBit = 0x80000;
// Limits how deep content may nest; PlaceContentInner ends the area beyond it instead of recursing
// further.
constexpr std::uint32_t kMaxDepth = 256;
constexpr std::uint16_t kRefuseBoth = 0x0101;
constexpr std::uint32_t kLastArea = 0x100;
constexpr std::uint32_t kPostPositioned = PlacementContext::kPostPositioned;
constexpr const char* kDecorativeMark = "<<Decorative>>";

// The directions of an axis: back (left or up) and ahead (right or down).
std::uint8_t BackOf(std::uint8_t axis) {
    return axis == 0 ? eLeftDir : eUpDir;
}
std::uint8_t AheadOf(std::uint8_t axis) {
    return axis == 0 ? eRightDir : eDownDir;
}

// Splits a room around the origin by a gravity: 2 halves of the magnitude, 6 signed halves,
// 1 all behind, any other all ahead. The smallest 32-bit value counts as 0.
void SplitByGravity(std::int32_t room, std::uint8_t gravity, std::int32_t& back,
                    std::int32_t& ahead) {
    // A room of 7 splits into 3 and 4 under gravity 2 and 6 alike. A room of -7 still gives 3 and
    // 4 under gravity 2, but -3 and -4 under gravity 6.
    const std::int64_t value = room == INT32_MIN ? 0 : room;
    switch (gravity) {
        case 2: {
            const std::int64_t magnitude = std::llabs(value);
            back = SaturateUnits(magnitude >> 1);
            ahead = SaturateUnits(magnitude - (magnitude >> 1));
            return;
        }
        case 6:
            back = SaturateUnits(value / 2);
            ahead = SaturateUnits(value - value / 2);
            return;
        case 1:
            back = SaturateUnits(value);
            ahead = 0;
            return;
        default:
            back = 0;
            ahead = SaturateUnits(value);
            return;
    }
}

// For these scalabilities ExtentForRoom ignores the room offered and returns the declared size.
bool KeepsDeclared(std::uint8_t scalability) {
    return scalability == 1 || scalability == 3 || scalability == 4 || scalability == 5;
}

// For these the box enters the fit check with its declared size. Values 2, 8 and 9 are missing
// from KeepsDeclared, so the child's bounds still come from the room and not from the declaration.
bool OwnsDeclared(std::uint8_t scalability) {
    return scalability == 2 || scalability == 3 || scalability == 4 || scalability == 8 ||
           scalability == 9;
}

// These take their final size in a second pass, provided the context asks for one on that axis;
// see IsPostSized.
bool SecondPassScalability(std::uint8_t scalability) {
    return scalability == 5 || scalability == 7 || scalability == 9;
}

// What the box does its own way while its child is placed.
class BoxChildPlacer final : public iChildPlacer {
public:
    explicit BoxChildPlacer(MutableBox& box) : m_box(box) {}

    void PositionChild(PlacementState& state, ResultBox& child) override {
        const PlacementContext& room = state.m_child_ctx;
        for (const std::uint8_t d : {room.m_secondary_direction, room.m_primary_direction}) {
            // An axis whose size is still open is left out here, since a position in a box of
            // unknown size would be wrong; FinishAxis makes up for it.
            if (state.m_position_axis[AxisOf(d)]) {
                PositionBoxForDirection(m_box, d, room, child);
            }
        }
    }
    void GrowByChild(PlacementState& state, ResultBox& child) override {
        m_box.FitToChild(*state.m_result_box, child);
    }
    bool SavesChildren(const PlacementState& state) const override {
        // One open axis is enough: the child's result must then outlive this placement, even if
        // its other axis is already positioned.
        return state.m_save_axis[0] || state.m_save_axis[1];
    }
    void SaveChildBox(ResultBox& child, std::int32_t index) override {
        m_box.SaveChildBox(child, index);
    }
    bool ReleasesForceFirst(std::uint8_t) const override { return true; }

private:
    MutableBox& m_box;
};

}  // namespace

void MutableBox::SaveChildBox(ResultBox& child, std::int32_t index) {
    // There is a single slot for a saved child. PlaceContentImpl keeps to it by wrapping several
    // children in one group.
    if (index != 0) {
        RaiseLayoutAssert("index == 0", 1101, kBoxFile, "SaveChildBox");
    }
    m_saved_child.CopyFrom(child);
}

MutableBox::MutableBox(ObjectPool& pool, PlacementContext& context, iConstElement* previous)
    : iMutableElement(pool, context, previous) {}

MutableBox::MutableBox(ObjectPool& pool, PlacementContext& context, const iBox& node,
                       iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_declared(node.GetSizeRecord()),
      m_inner_padding(node.GetInnerPaddingRecord()),
      m_justification{node.GetHorizontalJustification(), node.GetVerticalJustification()},
      m_scalability{node.GetHorizontalScalability(), node.GetVerticalScalability()},
      m_gravity{node.GetHorizontalGravity(), node.GetVerticalGravity()},
      m_child(node.FirstChild()),
      m_transformation(node.GetTransformation()) {
    // Noted once here because indirect content is treated differently twice: its area does not
    // count as the last one, and its remainder is dropped after placement.
    if (m_child != nullptr && m_child->AsConst<IndirectContentStream>() != nullptr) {
        m_box_flags |= kIndirectContent;
    }
    const struct {
        std::uint16_t m_option;
        std::uint32_t m_flag;
    } options[] = {{2, kMeasureRoom}, {4, kChildStateBit}, {1, 0x200}, {8, kChildContextBit}};
    for (const auto& option : options) {
        if (node.HasBoxFlags(option.m_option)) {
            m_box_flags |= option.m_flag;
        }
    }
    // A plain box node also carries its border, third extent and structure flags. A table cell
    // has none of them: its table paints the backgrounds and borders of its cells.
    if (const SimpleBox* simple = node.AsConst<SimpleBox>()) {
        m_border = simple->GetBorders();
        m_margin = simple->GetThirdExtent();
        if ((simple->GetStructFlags() & SimpleBox::kDecorativeContent) != 0) {
            m_box_flags |= kDecorative;
        }
    }
}

// Copies the settings and the measures of the last placement, but not the saved child. The child
// pointer is still shared with `other` until Clone replaces it.
MutableBox::MutableBox(ObjectPool& pool, PlacementContext& context, const MutableBox& other,
                       iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_declared(other.m_declared),
      m_inner_padding(other.m_inner_padding),
      m_margin(other.m_margin),
      m_justification{other.m_justification[0], other.m_justification[1]},
      m_scalability{other.m_scalability[0], other.m_scalability[1]},
      m_gravity{other.m_gravity[0], other.m_gravity[1]},
      m_border(other.m_border),
      m_own_border(other.m_own_border != nullptr
                       ? std::make_unique<SimpleBoxBorder>(*other.m_own_border)
                       : nullptr),
      m_child(other.m_child),
      m_child_content(other.m_child_content),
      m_child_padding(other.m_child_padding),
      m_offset{other.m_offset[0], other.m_offset[1]},
      m_box_flags(other.m_box_flags),
      m_struct_mark(other.m_struct_mark),
      m_placement_word(other.m_placement_word),
      m_transformation(other.m_transformation),
      m_has_transformation(other.m_has_transformation),
      m_matrix(other.m_matrix) {
    // The copied m_border may point into the other box's own border, which dies with that box, so
    // it is turned to this box's copy.
    if (m_own_border != nullptr) {
        m_border = m_own_border.get();
    }
}

iBoxBorder& MutableBox::OwnBorder() {
    // Copies the border on the first change. m_border starts out as the border of the node, and
    // changing that one in place would reach beyond this placement.
    if (m_own_border == nullptr) {
        m_own_border = std::make_unique<SimpleBoxBorder>();
        if (m_border != nullptr) {
            m_own_border->CopyFrom(*m_border);
        }
        m_border = m_own_border.get();
    }
    return *m_own_border;
}

iMutableElement* MutableBox::Clone(PlacementContext& context, iMutableElement* previous) {
    MutableBox* copy = context.GetPools().Make<MutableBox>(context, *this, previous);
    copy->m_child = CloneList(m_child, context);
    return copy;
}

void MutableBox::KeepChildrenAlive() {
    KeepListAlive(m_child);
}

double MutableBox::DeclaredWidth() const {
    // Forty units make 1 in the result: sides of 100 and 300 give 10. The magnitude is taken
    // because a side may be negative.
    return std::llabs(std::int64_t(m_declared.m_left) + m_declared.m_right) * 0.025;
}

PaddingX4 MutableBox::ExtentForRoom(std::int32_t width, std::int32_t height) const {
    PaddingX4 extent;
    const std::int32_t room[2] = {width, height};
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        const std::uint8_t back = BackOf(axis);
        const std::uint8_t ahead = AheadOf(axis);
        // Each axis decides for itself, so a box can keep its declared width and still fill the
        // height it is offered.
        if (KeepsDeclared(m_scalability[axis])) {
            extent.At(back) = m_declared.At(back);
            extent.At(ahead) = m_declared.At(ahead);
        } else {
            SplitByGravity(room[axis], m_gravity[axis], extent.At(back), extent.At(ahead));
        }
    }
    return extent;
}

PaddingX4 MutableBox::ChildBoundsForRoom(std::int32_t width, std::int32_t height) const {
    PaddingX4 bounds;
    const std::int32_t room[2] = {width, height};
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        // Unlike ExtentForRoom, this splits the room by gravity for each scalability: the size is
        // settled by now, and the child gets what the box really has.
        SplitByGravity(room[axis], m_gravity[axis], bounds.At(BackOf(axis)),
                       bounds.At(AheadOf(axis)));
    }
    for (std::uint8_t d = 0; d < 4; ++d) {
        // Padding larger than its side leaves a negative bound, which is passed on as it is.
        bounds.At(d) = SaturateUnits(std::int64_t(bounds.At(d)) - m_inner_padding.At(d));
    }
    return bounds;
}

FixedExtent MutableBox::OwnExtents(const PlacementContext& context) const {
    const RoomSize room = ApplyPaddingToSize(context.m_bounds, context.m_margins, m_margin);
    FixedExtent own{ExtentForRoom(room.m_width, room.m_height), m_margin};
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        // Changes the result for 2, 8 and 9; for 3 and 4 ExtentForRoom has already given the
        // declared size.
        if (OwnsDeclared(m_scalability[axis])) {
            own.m_content.At(BackOf(axis)) = m_declared.At(BackOf(axis));
            own.m_content.At(AheadOf(axis)) = m_declared.At(AheadOf(axis));
        }
    }
    return own;
}

bool MutableBox::IsPostSized(const PlacementContext& context, std::uint8_t axis) const {
    // Both conditions are needed: without the context's bit no second pass is expected, and the
    // axis is finished at the end of PlaceContentInner. A box sets the same bit for its own child
    // where its scalability is above 4.
    return SecondPassScalability(m_scalability[axis]) &&
           (context.m_axis_state[axis] & kPostPositioned) != 0;
}

ResultBox& MutableBox::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    // Finished-axis bits from an earlier placement would let FinishAxis position the child on an
    // axis whose size is not final yet.
    m_placement_word = 0;
    m_centring = 0;
    if (m_justification[0] == 2 && DeclaredWidth() != 0) {
        const std::int64_t room =
            std::llabs(std::int64_t(context.m_bounds.m_left) + context.m_bounds.m_right);
        const std::int64_t declared =
            std::llabs(std::int64_t(m_declared.m_left) + m_declared.m_right);
        // A room of 1000 and a declared width of 400 shift the child by 300. A box wider than its
        // room gets a negative shift, so it sticks out evenly on both sides.
        m_centring = SaturateUnits((room - declared) / 2);
    }
    if (m_child != nullptr) {
        iMutableElement* child = const_cast<iConstElement*>(m_child)->AsMutable(nullptr, &context);
        if (child != nullptr && child->Next() != nullptr) {
            // Several children become one group, so that the rest of the box deals with a single
            // child and a single saved result.
            m_child = context.GetPools().Make<MutableElementGroup>(
                context, MutableElementGroup::Wrapper{}, eSeriesPlacementStart,
                eSeriesPlacementStart, child);
        } else if (child != nullptr && (m_box_flags & kMeasureRoom) == 0) {
            m_child = child;
        }
    }
    m_child_content = PaddingX4();
    m_child_padding = PaddingX4();
    if ((m_box_flags & kDecorative) != 0) {
        box.Block().BeginTag(kDecorativeMark);
    }
    // Works on a copy so that the deeper level and the extra bits do not reach the caller. The
    // depth rises again for the child, so a nested box uses up two levels of kMaxDepth.
    PlacementContext inner = context;
    ++inner.m_depth;
    if ((m_box_flags & kChildContextBit) != 0) {
        inner.m_axis_state[0] |= 0x4000;
        inner.m_axis_state[1] |= 0x4000;
    }
    PlaceContentInner(inner, box, m_struct_mark);
    if ((m_box_flags & kDecorative) != 0 && box.HoldsHandle()) {
        box.Block().EndTag(kDecorativeMark);
    }
    if ((m_box_flags & kMeasureRoom) != 0 && context.CheckEitherState(0x10000) &&
        !context.CheckState(context.m_secondary_direction, 0x200) && box.HoldsHandle() &&
        (box.m_flags & ResultBox::kCannotPlace) == 0) {
        // Measured after placement, when the block has its extents. If the content is 150 too wide
        // but 40 short of the full height, the shortfall is 150 and 0, and both element pointers
        // name this box so that placement resumes at it.
        const RoomSize left = MeasureFixedContentRoom(context.m_bounds, box.Block().m_extents);
        const std::int32_t room_on_axis =
            AxisOf(context.m_secondary_direction) == 0 ? left.m_width : left.m_height;
        if (room_on_axis < 0) {
            box.SetCannotPlace(std::max(0, SaturateUnits(-std::int64_t(left.m_width))),
                               std::max(0, SaturateUnits(-std::int64_t(left.m_height))));
            box.m_last_element = this;
            box.m_next_element = this;
            return box;
        }
    }
    TransformContent(box);
    ReleaseBorderRecord();
    if ((m_box_flags & kIndirectContent) != 0) {
        // Drops a remainder that placement may have recorded, so that indirect content is not
        // continued in the next area.
        box.m_overstack_next = nullptr;
    }
    if ((m_box_flags & kCommentBounds) != 0 && box.HoldsHandle()) {
        // Comes last because the rectangle is taken from the block's extents, which the steps
        // above may still change.
        ReportCommentBounds(context, box);
    }
    return box;
}

void MutableBox::ReleaseBorderRecord() {
    if ((m_box_flags & kReleaseBorderRecord) == 0 || m_border == nullptr) {
        return;
    }
    const PaddingX4* record = m_border->GetClipping();
    if (record == nullptr || record->m_left < 0 || record->m_top < 0 || record->m_right < 0 ||
        record->m_bottom < 0) {
        return;
    }
    const auto width = [](const PaddingX4& p) {
        return std::llabs(std::int64_t(p.m_left) + p.m_right);
    };
    const auto height = [](const PaddingX4& p) {
        return std::llabs(std::int64_t(p.m_top) + p.m_bottom);
    };
    // The clipping can go when the declared size holds the child with its padding on both axes: a
    // declared width of 500 holds content of 450 and padding of 30. The measures are those
    // FinishAxis took from the saved child.
    if (width(m_declared) >= width(m_child_content) + width(m_child_padding) &&
        height(m_declared) >= height(m_child_content) + height(m_child_padding)) {
        OwnBorder().SetClipping(nullptr);
    }
}

void MutableBox::ReportCommentBounds(PlacementContext& context, ResultBox& box) const {
    ContentBlock& block = box.Block();
    block.SetContentFlag(16);
    std::vector<PendingCommentEntry>& pending = context.GetPaginationContext().m_pending_comments;
    // Each entry of the list as the walk starts, once; one that left with its id is not.
    const std::vector<PendingCommentEntry> entries = pending;
    std::vector<std::int32_t> removed;
    for (const PendingCommentEntry& entry : entries) {
        // Removed ids are still in the copied list, so they are remembered here to keep a second
        // entry with the same id from being reported.
        if (!entry.m_report ||
            std::find(removed.begin(), removed.end(), entry.m_id) != removed.end()) {
            continue;
        }
        PaddingX4 reach;
        for (std::uint8_t d = 0; d < 4; ++d) {
            reach.At(d) =
                SaturateUnits(std::int64_t(block.m_extents.At(d)) + block.m_padding_extents.At(d));
        }
        const RoomSize room = ApplyPaddingToSize(reach, block.m_padding_extents, m_margin);
        const PaddingX4 extent = ExtentForRoom(room.m_width, room.m_height);
        // The rectangle that follows carries no id of its own, so the signal naming the comment
        // must come directly before it.
        block.HandleSignal("{{comment_bb}}" + std::to_string(entry.m_id));
        block.OnBoundingBox(
            0, 0, SaturateUnits(std::llabs(std::int64_t(extent.m_left) + extent.m_right)),
            SaturateUnits(std::llabs(std::int64_t(extent.m_top) + extent.m_bottom)), 16);
        if (entry.m_remove) {
            removed.push_back(entry.m_id);
            // Takes out each entry with this id from the shared list, so boxes placed later do not
            // report it again.
            pending.erase(
                std::remove_if(pending.begin(), pending.end(),
                               [&](const PendingCommentEntry& e) { return e.m_id == entry.m_id; }),
                pending.end());
        }
    }
}

void MutableBox::PlaceContentInner(PlacementContext& context, ResultBox& box, StringRef mark) {
    // Nothing is placed when the context asks to stop or the nesting is too deep; the result says
    // that the area ends, and the box gets no block content from here.
    if ((context.m_axis_state[0] & kStopBit) != 0 ||
        static_cast<std::uint32_t>(context.m_depth) > kMaxDepth) {
        box.m_flags = ResultBox::kAreaEnds;
        return;
    }
    const FixedExtent own = OwnExtents(context);
    if (CheckFit(*this, context, &own, kRefuseBoth, box)) {
        box.m_last_element = this;
        box.m_next_element = Next();
        box.m_decoration = this;
    }
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        if (IsPostSized(context, axis)) {
            // Done before the return below, so that a box without a child still takes part in the
            // second pass.
            box.m_second_pass_acceptor[axis] = this;
        }
    }
    if ((box.m_flags & ResultBox::kCannotPlace) != 0 || box.HasOverstackNext() ||
        m_child == nullptr) {
        return;
    }
    PlacementState state(context);
    state.m_result_box = &box;
    state.m_next_child = m_child;
    state.m_struct_mark = mark;
    PlacementContext& child = state.m_child_ctx;
    // The centring shift is horizontal, so it enters the first axis alone.
    child.m_position[0] =
        SaturateUnits(std::int64_t(child.m_position[0]) + m_offset[0] + m_centring);
    child.m_position[1] = SaturateUnits(std::int64_t(child.m_position[1]) + m_offset[1]);
    ++child.m_depth;
    std::uint32_t* bits = child.m_axis_state;
    if ((m_box_flags & kKeepChildState) != 0) {
        bits[0] &= ~PlacementContext::kNoBreakBefore;
        bits[1] &= ~PlacementContext::kNoBreakBefore;
    }
    if (m_scalability[0] == eBoxSizeFixed) {
        bits[0] |= 0x200;
    }
    if (m_scalability[1] == eBoxSizeFixed) {
        // Vertically the fixed size also sets kLastArea, which is part of 0x300: the child's
        // overflow has no next area to go to, and HandleOOBContent then records no remainder.
        bits[1] |= 0x300;
    }
    if ((m_box_flags & kIndirectContent) != 0) {
        // Must follow the fixed-size step above, which may just have set this bit; a box of fixed
        // height with indirect content ends up without it.
        bits[1] &= ~kLastArea;
    }
    const bool saves = m_scalability[0] > 4 || m_scalability[1] > 4 || IsPostSized(context, 0) ||
                       IsPostSized(context, 1);
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        if ((m_box_flags & kMeasureRoom) != 0) {
            bits[axis] |= 0x9;
        }
        if ((m_box_flags & kChildStateBit) != 0) {
            bits[axis] |= 0x4000000;
        }
        // The inherited bits describe how this box lies in its parent. They are cleared first and
        // then set anew for how the child lies in this box.
        bits[axis] &= ~(kPostPositioned | 0x10000u);
        if (m_scalability[axis] > 4) {
            bits[axis] |= kPostPositioned;
        }
        state.m_position_axis[axis] = m_scalability[axis] <= 4;
        state.m_save_axis[axis] = saves;
    }
    RoomSize room =
        ApplyPaddingToSize(context.m_bounds, context.m_margins, box.Block().m_padding_extents);
    if (m_transformation != nullptr && TurnsQuarter(m_transformation->GetMatrix())) {
        // The child is laid out before the turn, so a room of 600 by 200 must be offered to it as
        // 200 by 600.
        std::swap(room.m_width, room.m_height);
    }
    child.m_bounds = ExtentForRoom(room.m_width, room.m_height);
    for (std::uint8_t d = 0; d < 4; ++d) {
        child.m_bounds.At(d) =
            SaturateUnits(std::int64_t(child.m_bounds.At(d)) - m_inner_padding.At(d));
    }
    BoxChildPlacer placer(*this);
    while (state.m_next_child != nullptr && PlaceContentForNodeChild(*this, placer, state)) {
    }
    if (m_saved_child.IsValid()) {
        const ContentBlock& block = box.Block();
        const std::int32_t width =
            SaturateUnits(std::int64_t(block.m_extents.m_left) + block.m_extents.m_right);
        const std::int32_t height =
            SaturateUnits(std::int64_t(block.m_extents.m_top) + block.m_extents.m_bottom);
        for (std::uint8_t axis = 0; axis < 2; ++axis) {
            // The box has taken its child's size by now, so these axes are final and the saved
            // child can be positioned. Axes sized in a second pass wait for PostResizeNode.
            if (m_scalability[axis] >= 5 && !IsPostSized(context, axis)) {
                FinishAxis(AheadOf(axis), context, box, width, height);
            }
        }
    }
}

// Adapts the box to a child just placed: above scalability 6 it grows to hold the child, and with
// eBoxExpandToFillStrict it gives back the room that the child left unused.
void MutableBox::FitToChild(ResultBox& box, const ResultBox& child) const {
    box.m_flags |= child.m_flags & ~ResultBox::kPassedOver;
    const ContentBlock& placed = child.Block();
    PaddingX4& own = box.Block().m_extents;
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        const std::uint8_t back = BackOf(axis);
        const std::uint8_t ahead = AheadOf(axis);
        std::int64_t size = std::int64_t(placed.m_extents.At(back)) + placed.m_extents.At(ahead) +
                            m_inner_padding.At(back) + m_inner_padding.At(ahead);
        if ((m_box_flags & kNoChildPadding) == 0) {
            size += std::int64_t(placed.m_padding_extents.At(back)) +
                    placed.m_padding_extents.At(ahead);
        }
        const std::int64_t current = std::llabs(std::int64_t(own.At(back)) + own.At(ahead));
        if (m_scalability[axis] > 6) {
            // A box of 500 with a child that needs 620 grows by 120, split 60 and 60 under gravity
            // 2. A smaller child gives 0, so under the gravities that use the growth the box does
            // not shrink.
            const std::int64_t growth = std::max<std::int64_t>(0, size - current);
            std::int64_t to_back = 0;
            std::int64_t to_ahead = 0;
            switch (m_gravity[axis]) {
                case 2:
                    to_back = growth >> 1;
                    to_ahead = growth - to_back;
                    break;
                case 6:
                    // Signed gravity keeps the origin where the child has it: each side grows
                    // by the child's part on that side.
                    to_back = placed.m_extents.At(back);
                    to_ahead = placed.m_extents.At(ahead);
                    break;
                case 1:
                    to_back = growth;
                    break;
                default:
                    to_ahead = growth;
                    break;
            }
            own.At(back) = SaturateUnits(own.At(back) + to_back);
            own.At(ahead) = SaturateUnits(own.At(ahead) + to_ahead);
        } else if (m_scalability[axis] == eBoxExpandToFillStrict &&
                   (axis == 1 || (child.m_flags & 0x1000) == 0)) {
            // A box of 800 around a child of 500 has an excess of 300; gravity 2 takes 150 off
            // each side, gravity 1 takes it all off the back and the others all off the front.
            const std::int64_t excess = std::max<std::int64_t>(0, current - size);
            std::int64_t from_back = 0;
            switch (m_gravity[axis]) {
                case 1:
                    from_back = excess;
                    break;
                case 2:
                    from_back = excess >> 1;
                    break;
                default:
                    break;
            }
            own.At(back) = SaturateUnits(own.At(back) - from_back);
            own.At(ahead) = SaturateUnits(own.At(ahead) - (excess - from_back));
        }
    }
}

const iConstElement* MutableBox::HandleNonPlacement(PlacementState& state, ResultBox& child) {
    // Content that is scaled to the box need not fit at its natural size, so a refusal changes
    // nothing here.
    if (m_scalability[0] == eBoxScaleContentToBoxSize ||
        m_scalability[1] == eBoxScaleContentToBoxSize) {
        return nullptr;
    }
    ResultBox& box = *state.m_result_box;
    const std::int32_t* start = state.m_child_ctx.GetPaginationContext().m_area_start;
    const std::int32_t* position = state.m_child_ctx.m_position;
    // A child that is too large although it stands at the very start of the area would gain
    // nothing from moving on, so the box reports the shortfall as its own. Otherwise the whole box
    // is handed to the next area and kept alive for it.
    if ((child.m_shortfall[0] > 0 && position[0] == start[0]) ||
        (child.m_shortfall[1] > 0 && position[1] == start[1])) {
        box.SetCannotPlace(child.m_shortfall[0], child.m_shortfall[1]);
        box.m_last_element = this;
        box.m_next_element = this;
    } else {
        box.m_overstack_next = this;
        KeepListAlive(this);
        box.m_flags |= ResultBox::kOOBContent;
    }
    return nullptr;
}

const iConstElement* MutableBox::HandleOOBContent(PlacementState& state, ResultBox& parent,
                                                  ResultBox& child, std::int32_t) {
    if ((state.m_child_ctx.m_axis_state[1] & kLastArea) != 0) {
        return nullptr;
    }
    // The box takes the child's remainder as its new child and is itself passed on as the
    // remainder, so that the next area continues with the rest inside the same box. The child's
    // pointer is cleared to leave one holder, and the remainder is cut loose from what came before
    // it.
    m_child = child.m_overstack_next;
    child.m_overstack_next = nullptr;
    DetachFromPrev(m_child);
    parent.m_overstack_next = this;
    KeepListAlive(this);
    parent.m_flags |= ResultBox::kOOBContent;
    return nullptr;
}

// Second pass for one axis, run when the context holds the final room. The direction stands for
// its axis and must be right or down; the other axis of the block is left alone.
ResultBox& MutableBox::PostResizeNode(std::uint8_t direction, PlacementContext& context,
                                      ResultBox& box) {
    if (direction != eDownDir && direction != eRightDir) {
        RaiseLayoutAssert("d == eDownDir || d == eRightDir", 1250, kAlgorithmsFile,
                          "PostResizeNode");
    }
    const RoomSize room = ApplyPaddingToSize(context.m_bounds, context.m_margins, m_margin);
    const PaddingX4 extent = ExtentForRoom(room.m_width, room.m_height);
    ContentBlock& block = box.Block();
    for (const std::uint8_t side : {direction, Opposite(direction)}) {
        block.m_extents.At(side) = extent.At(side);
        // The extent now comes from the final room, so padding kept from the first pass would be
        // added on top of it.
        block.m_padding_extents.At(side) = 0;
    }
    if (m_saved_child.IsValid()) {
        // The child is given the room without m_margin taken off, while the block's own extent
        // above does take it off.
        const RoomSize bare = ApplyPaddingToSize(context.m_bounds, context.m_margins, PaddingX4());
        FinishAxis(direction, context, box, bare.m_width, bare.m_height);
    }
    return box;
}

void MutableBox::FinishAxis(std::uint8_t direction, PlacementContext& context, ResultBox& box,
                            std::int32_t width, std::int32_t height) {
    PlacementContext child = context;
    ++child.m_depth;
    child.m_bounds = ChildBoundsForRoom(width, height);
    const std::uint8_t axis = AxisOf(direction);
    // Recorded even without a saved child, since the bit tells that the box's size on this axis is
    // final.
    m_placement_word |= 1u << axis;
    if (!m_saved_child.IsValid()) {
        return;
    }
    // The child's own second pass comes first, because its position depends on the extents that
    // this pass settles.
    if (m_saved_child.NeedsPostResize(axis)) {
        m_saved_child.DoPostResize(direction, child);
    }
    const ContentBlock& saved = m_saved_child.Block();
    m_child_content = saved.m_extents;
    m_child_padding = saved.m_padding_extents;
    for (const std::uint8_t d : {context.m_secondary_direction, context.m_primary_direction}) {
        const std::uint8_t a = AxisOf(d);
        // Positions the child on each finished axis that has no position yet. An axis handled
        // earlier is already known and is not moved a second time.
        if ((m_placement_word & (1u << a)) != 0 && !m_saved_child.Block().m_pre_move.m_known[a]) {
            PositionBoxForDirection(*this, AheadOf(a), child, m_saved_child);
        }
    }
    // With one axis finished in the first pass and the other in the second, the first call leaves
    // the child waiting and the call from PostResizeNode completes it.
    if (m_saved_child.Block().m_pre_move.IsKnown()) {
        box.CompleteChild(m_saved_child);
    }
    box.m_horizontal_reserve = 0;
}

void MutableBox::Draw(const PaddingX4& extents, iContentHandler& foreground,
                      iContentHandler& background) const {
    const std::string name = std::to_string(GetId());
    if (m_has_transformation) {
        // The transform opens in the background and closes in the foreground under the same name,
        // so both parts of the border lie inside it, as does what is emitted between the two.
        background.PushTransform(name, m_matrix);
    }
    if (m_border != nullptr) {
        m_border->Draw(extents, foreground, background);
    }
    if (m_has_transformation) {
        foreground.PopTransform(name);
    }
}

iMutableElement* SimpleBox::AsMutable(iMutableElement* previous, PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        // A skipped box still yields an element linked to the next node, so the list behind it is
        // not cut off.
        return NullElement::Make(*context, previous, Next());
    }
    MutableBox* box = context->GetPools().Make<MutableBox>(*context, *this, previous);
    box->SetSibling(Next());
    return box;
}

}  // namespace Layout
}  // namespace qel
