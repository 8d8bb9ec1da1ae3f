/*
 * Manages the content block behind each placement result, from opening it in a PromiseStream to
 * handing it on or dropping it. A box owns at most one block through its handle; while placement
 * runs, the box collects extents, moves, flags and the element to continue with. The usual path is
 * to open the block, record its move, finalize it, attach it to the parent's block and release it;
 * a refused or abandoned block is discarded instead. CheckFit decides whether content of a known
 * size is accepted, and its refusal leaves the box ready for another try with the same element.
 */
#include "Layout/FlowDocument/Placement/ResultBox.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <utility>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/ResultBox";

void Check(bool holds, const char* condition, std::int32_t line, const char* function) {
    if (!holds) {
        RaiseLayoutAssert(condition, line, kFile, function);
    }
}

}  // namespace

// Opens a root block with no parent. Its content goes to `downstream` when one is given, otherwise
// to the promise stream that OpenBlock set.
ResultBox::ResultBox(PromiseStream& stream, iContentHandler* downstream) : m_stream(&stream) {
    InitBase();
    const BlockHandle handle = OpenBlock();
    ContentBlock& block = m_stream->Block(handle);
    block.SetMaxTarget(ContentBlock::eBaseStream);
    if (downstream != nullptr) {
        block.m_final_stream = downstream;
    }
    m_content = handle;
}

ResultBox::ResultBox(ResultBox& parent) : m_stream(parent.m_stream) {
    // A block takes one dependent child at a time, so the previous child must be done before a new
    // one is attached. The handle is tested first because Block() raises on a box without one.
    if (parent.HoldsHandle()) {
        Check(!parent.Block().m_child.IsValid(), "!parent.Block().m_child.IsValid()", 118,
              "ResultBox");
    }
    InitBase();
    OpenUnder(&parent, true);
}

// The new block writes to the stream the parent's block chooses but is not attached to it. The
// parent does not know of it until AddChildContent or AttachChild is called, so a trial result can
// be dropped without touching the parent.
ResultBox::ResultBox(ResultBox& parent, Detached) : m_stream(parent.m_stream) {
    InitBase();
    OpenUnder(&parent, false);
}

ResultBox::~ResultBox() {
    // A failed check cannot leave a destructor; the block then stays with its stream.
    try {
        DiscardIfIncomplete();
    } catch (const std::exception&) {
    }
}

// Demands that no block is held, because the callers overwrite the handle right afterwards and the
// old block could then no longer be released.
void ResultBox::InitBase() {
    Check(!m_content.IsValid(), "!m_content.IsValid()", 61, "InitBase");
    Check(m_stream != nullptr, "m_stream", 62, "InitBase");
    m_second_pass_acceptor[0] = nullptr;
    m_second_pass_acceptor[1] = nullptr;
    m_last_element = nullptr;
    m_next_element = nullptr;
    m_overstack_next = nullptr;
    m_decoration = nullptr;
    m_flags = 0;
    m_extra_extent = PaddingX4();
    m_horizontal_reserve = 0;
}

// The caller must store the returned handle in m_content, since nothing else here closes the
// block. The promise stream is the default destination, which callers may replace.
BlockHandle ResultBox::OpenBlock() {
    const BlockHandle handle = m_stream->AcquireBlock();
    ContentBlock& block = m_stream->Block(handle);
    block.m_final_stream = m_stream;
    block.TransitionState(ContentBlock::eInit);
    return handle;
}

void ResultBox::OpenUnder(ResultBox* parent, bool attach) {
    const BlockHandle handle = OpenBlock();
    ContentBlock& block = m_stream->Block(handle);
    if (parent != nullptr && parent->IsValid()) {
        ContentBlock& parent_block = parent->Block();
        // The destination is chosen from the parent's base target now, at opening, and applies to
        // attached and detached blocks alike.
        iContentHandler& downstream = parent_block.ChooseStream(parent_block.m_base_target);
        block.m_final_stream = &downstream;
        if (attach) {
            parent_block.AttachDependent(handle);
        }
    } else if (attach) {
        // With no usable parent, an attached block acts as a root and may write as far as the base
        // stream. A detached one keeps the target limit it was opened with.
        block.SetMaxTarget(ContentBlock::eBaseStream);
    }
    m_content = handle;
}

void ResultBox::InitTopLevel() {
    InitBase();
    const BlockHandle handle = OpenBlock();
    // Unlike the root constructor, this limits the block to its pre buffer, so its content is held
    // back and does not reach the base stream by itself.
    m_stream->Block(handle).SetMaxTarget(ContentBlock::ePreBuffer);
    m_content = handle;
}

void ResultBox::Reset(ResultBox* parent) {
    Check(IsValid() || (parent != nullptr && parent->IsValid()),
          "IsValid() || (parent && parent->IsValid())", 150, "Reset");
    if (parent != nullptr) {
        m_stream = parent->m_stream;
    }
    InitBase();
    OpenUnder(parent, true);
}

ContentBlock& ResultBox::Block() const {
    Check(m_content.IsValid(), "m_content.IsValid()", 80, "Block");
    return m_stream->Block(m_content);
}

bool ResultBox::IsValid() const {
    // A handle can still look valid after its block has been vacated, so the block's state is
    // tested as well.
    return m_stream != nullptr && m_content.IsValid() &&
           m_stream->Block(m_content).m_state != ContentBlock::eVacant;
}

void ResultBox::SetCannotPlace(std::int32_t horizontal, std::int32_t vertical) {
    // At least one axis must really fall short. The other value may be zero or negative, which
    // means that axis had room to spare.
    Check(horizontal > 0 || vertical > 0, "(shortfall[eRightDir] > 0 || shortfall[eDownDir] > 0)",
          201, "SetCannotPlace");
    // Replaces all earlier flags. The extents are zeroed too, so that a refused box does not
    // report a size to whoever reads its block.
    m_flags = kCannotPlace;
    if (m_content.IsValid()) {
        ContentBlock& block = Block();
        block.m_extents = PaddingX4();
        block.m_padding_extents = PaddingX4();
    }
    m_shortfall[0] = horizontal;
    m_shortfall[1] = vertical;
}

void ResultBox::SetPreMove(std::int32_t x, std::int32_t y) {
    ContentBlock& block = Block();
    ContentBlock::PartMove& move = block.m_pre_move;
    // A known move is final: calling again with the same position is harmless, while a different
    // position raises an assertion.
    if (move.IsKnown()) {
        Check(move.m_value[0] == x && move.m_value[1] == y,
              "(pos == IntVec2(block.m_pre_move.m_value.XY())).All()", 222, "SetPreMove");
        return;
    }
    move.m_value[0] = x;
    move.m_value[1] = y;
    move.m_known[0] = true;
    move.m_known[1] = true;
    block.CheckPreMove();
}

void ResultBox::SetPreMoveAndReturn(std::int32_t x, std::int32_t y) {
    SetPreMove(x, y);
    ContentBlock::PartMove& back = Block().m_post_move;
    // Negated in 64 bits, because the lowest 32-bit value has no positive counterpart.
    back.m_value[0] = SaturateUnits(-std::int64_t(x));
    back.m_value[1] = SaturateUnits(-std::int64_t(y));
}

// Fixes one axis and leaves the other open, so a parent can position along its two directions at
// different times. A position of 50 to the left is stored as -50, and a repeated call has to
// arrive at the same signed value.
void ResultBox::SetPreMoveOnAxis(std::uint8_t direction, std::int32_t position) {
    ContentBlock& block = Block();
    ContentBlock::PartMove& move = block.m_pre_move;
    const std::uint8_t axis = AxisOf(direction);
    // Stored with the sign of the direction, and compared so too.
    const std::int32_t value = SaturateUnits(std::int64_t(position) * SignOf(direction));
    if (move.m_known[axis]) {
        Check(value == move.m_value[axis], "pos == block.m_pre_move.m_value[d]", 241, "SetPreMove");
        return;
    }
    move.m_known[axis] = true;
    move.m_value[axis] = value;
    block.CheckPreMove();
}

void ResultBox::FinalizeContent(bool report) {
    ContentBlock& block = Block();
    if (report) {
        if ((m_flags & kNoExtentReport) == 0) {
            block.ReportBoundingBox(block.m_extents);
        }
        if (m_decoration != nullptr) {
            // What lies behind the content goes into the header, which is replayed before all the
            // block holds, the content of its children merged into its pre buffer included; what
            // lies in front follows the content.
            iContentHandler& background =
                block.m_pre_buffer.IsValid()
                    ? static_cast<iContentHandler&>(block.HeaderBuffer())
                    : static_cast<iContentHandler&>(SharedNullContentStream());
            m_decoration->Draw(block.m_extents, block, background);
            // Cleared so that finalizing again does not draw the decoration twice.
            m_decoration = nullptr;
        }
    }
    // Comes after the bounding box and the decoration, since both still write to the block and it
    // must be complete when this method returns.
    block.FinalizeContent();
    Check(block.m_state == ContentBlock::eComplete, "block.m_state == eComplete", 281,
          "FinalizeContent");
}

void ResultBox::AddChildContent(ResultBox& child) {
    Check(m_content.IsValid(), "m_content.IsValid()", 300, "AddChildContent");
    Check(child.IsValid(), "child.IsValid()", 301, "AddChildContent");
    Check(!Block().m_child.IsValid(), "!Block().m_child.IsValid()", 302, "AddChildContent");
    // A complete child can be merged at once, which is why the parent must not be left waiting
    // after the attachment. AttachChild makes neither demand and suits a child that is still being
    // filled.
    Check(child.Block().m_state == ContentBlock::eComplete, "child.Block().m_state == eComplete",
          303, "AddChildContent");
    Block().AttachDependent(child.m_content);
    Check(Block().m_state != ContentBlock::eWaitingOnChild, "Block().m_state != eWaitingOnChild",
          305, "AddChildContent");
}

void ResultBox::AttachChild(ResultBox& child) {
    Check(m_content.IsValid(), "m_content.IsValid()", 312, "AttachChild");
    Check(child.IsValid(), "child.IsValid()", 313, "AttachChild");
    Check(!Block().m_child.IsValid(), "!Block().m_child.IsValid()", 314, "AttachChild");
    Block().AttachDependent(child.m_content);
}

void ResultBox::CompleteChild(ResultBox& child) {
    // A child whose position is not yet known is left untouched, block included; it has to be
    // completed after it has been positioned.
    if (!child.Block().m_pre_move.IsKnown()) {
        return;
    }
    // A decoration saves even a refused or discardable child from being dropped, because it still
    // has something to draw.
    if ((child.m_flags & (kCannotPlace | kDiscardable)) != 0 && child.m_decoration == nullptr) {
        child.DiscardContentBlock();
        return;
    }
    child.FinalizeContent();
    AddChildContent(child);
    if (child.m_content.IsValid()) {
        // The parent's block has taken the content by now, so the child gives up its own hold on
        // the block.
        child.ReleaseBlock();
    }
}

void ResultBox::DiscardContentBlock() {
    // Makes a second discard a no-op.
    if (!m_content.IsValid()) {
        return;
    }
    ContentBlock& block = Block();
    // The parent is notified before the block goes, so that it does not keep waiting for a child
    // that will never finish. The link is cleared before the transition to the discard state.
    if (block.m_parent.IsValid()) {
        block.NotifyParentChildDone();
        block.m_parent = BlockHandle();
    }
    block.TransitionState(ContentBlock::eDiscard);
    Check(Block().m_state == ContentBlock::eVacant, "Block().m_state == eVacant", 350,
          "DiscardContentBlock");
    m_content = BlockHandle();
}

void ResultBox::ReleaseBlock() {
    ContentBlock& block = Block();
    block.FinalizeContent();
    Check(block.m_state >= ContentBlock::eComplete, "m_state >= eComplete", 361, "ReleaseBlock");
    // Finalizing may already have carried the block past the complete state; only a block still in
    // it needs the release step. Either way it must end up vacant before the handle is dropped.
    if (block.m_state == ContentBlock::eComplete) {
        block.TransitionState(ContentBlock::eRelease);
    }
    Check(block.m_state == ContentBlock::eVacant, "m_state == eVacant", 365, "ReleaseBlock");
    m_content = BlockHandle();
}

void ResultBox::DiscardIfIncomplete() {
    if (!m_content.IsValid()) {
        return;
    }
    // Unfinished content is thrown away, while complete content goes through the normal release.
    // The destructor relies on this to close whatever block is still held.
    if (Block().m_state < ContentBlock::eComplete) {
        DiscardContentBlock();
    } else {
        ReleaseBlock();
    }
}

ResultBox& ResultBox::DoPostResize(std::uint8_t direction, PlacementContext& context) {
    Check(IsValid() && m_content.IsValid(), "IsValid() && m_content.IsValid()", 390,
          "DoPostResize");
    iPostSizer* acceptor = m_second_pass_acceptor[AxisOf(direction)];
    // Each axis has its own acceptor, null after InitBase, so a caller must resize only along an
    // axis for which one was registered.
    Check(acceptor != nullptr, "m_second_pass_acceptor[d] != 0", 392, "DoPostResize");
    return acceptor->PostResizeNode(direction, context, *this);
}

void ResultBox::Swap(ResultBox& other) {
    std::swap(m_stream, other.m_stream);
    std::swap(m_content, other.m_content);
    std::swap(m_second_pass_acceptor, other.m_second_pass_acceptor);
    std::swap(m_last_element, other.m_last_element);
    std::swap(m_next_element, other.m_next_element);
    std::swap(m_overstack_next, other.m_overstack_next);
    std::swap(m_decoration, other.m_decoration);
    std::swap(m_flags, other.m_flags);
    std::swap(m_extra_extent, other.m_extra_extent);
    std::swap(m_horizontal_reserve, other.m_horizontal_reserve);
}

// The block is moved, not copied: `other` loses its handle and can no longer reach the content,
// though its flags and element pointers remain.
void ResultBox::CopyFrom(ResultBox& other) {
    // Without this test a box copied onto itself would discard or release its own block below.
    if (&other == this) {
        return;
    }
    // A block held here would be lost to its stream.
    DiscardIfIncomplete();
    m_stream = other.m_stream;
    m_content = other.m_content;
    other.m_content = BlockHandle();
    m_second_pass_acceptor[0] = other.m_second_pass_acceptor[0];
    m_second_pass_acceptor[1] = other.m_second_pass_acceptor[1];
    m_last_element = other.m_last_element;
    m_next_element = other.m_next_element;
    m_decoration = other.m_decoration;
    m_flags = other.m_flags;
    m_extra_extent = other.m_extra_extent;
    m_horizontal_reserve = other.m_horizontal_reserve;
    m_overstack_next = other.m_overstack_next;
    // The list of overstacked content changes owner as well. It is taken from `other`, kept alive,
    // and flagged so that readers of this box know it is there.
    if (m_overstack_next != nullptr) {
        other.m_overstack_next = nullptr;
        KeepListAlive(m_overstack_next);
        m_flags |= kOOBContent;
    }
}

bool CheckFit(iMutableElement& element, const PlacementContext& context, const FixedExtent* extent,
              std::uint16_t refusal, ResultBox& box) {
    ContentBlock& block = box.Block();
    // Content without a fixed extent takes no room and therefore fits anywhere.
    if (extent == nullptr) {
        block.m_extents = PaddingX4();
        block.m_padding_extents = PaddingX4();
        return true;
    }
    // Stored before the test so that accepted content leaves with its extents set; a refusal
    // zeroes them again in SetCannotPlace.
    block.m_extents = extent->m_content;
    block.m_padding_extents = extent->m_padding;
    const PaddingX4& c = extent->m_content;
    const PaddingX4& p = extent->m_padding;
    const RoomSize room = ApplyPaddingToSize(context.m_bounds, context.m_margins, p);
    const std::int64_t size[2] = {std::llabs(std::int64_t(c.m_left) + c.m_right),
                                  std::llabs(std::int64_t(c.m_top) + c.m_bottom)};
    const std::int64_t overflow[2] = {size[0] - room.m_width, size[1] - room.m_height};
    // The low byte of `refusal` allows refusing for width and the high byte for height. 0x0100
    // lets content be refused for height only, however far it overflows sideways.
    const bool may_refuse[2] = {(refusal & 0xFF) != 0, (refusal & 0xFF00) != 0};
    if (!(overflow[0] > 0 && size[0] > 0 && may_refuse[0]) &&
        !(overflow[1] > 0 && size[1] > 0 && may_refuse[1])) {
        return true;
    }
    const std::int64_t extents[2] = {std::int64_t(c.m_left) + c.m_right + p.m_left + p.m_right,
                                     std::int64_t(c.m_top) + c.m_bottom + p.m_top + p.m_bottom};
    bool refused = false;
    for (std::uint8_t axis = 0; axis < 2; ++axis) {
        if (overflow[axis] <= 0 || !may_refuse[axis]) {
            continue;
        }
        const bool forced = (context.m_axis_state[axis] & PlacementContext::kForcePlacement) != 0;
        // The overflow is measured against the whole extent, padding included. In a room of 1000
        // without margins or padding, a width of 1005 gives 5 / 1005, about 0.005, and is
        // accepted; 1020 gives 20 / 1020, about 0.02, and is refused. The lower bound of 1 keeps
        // the divisor positive when negative padding cancels the content.
        const double ratio = static_cast<double>(overflow[axis]) /
                             static_cast<double>(std::max<std::int64_t>(1, extents[axis]));
        // Either bit of kForcePlacement on this axis is enough to accept an overflow of any size.
        if (forced || ratio < 0.01) {
            box.m_flags |= ResultBox::kAcceptedOverflow;
        } else {
            refused = true;
        }
    }
    if (!refused) {
        return true;
    }
    // One refused axis is enough to get here, which also guarantees the positive value
    // SetCannotPlace demands. It overwrites the flags, so an accepted overflow noted for the other
    // axis is lost.
    box.SetCannotPlace(SaturateUnits(overflow[0]), SaturateUnits(overflow[1]));
    box.m_last_element = &element;
    // Points back at the element itself, so that placement resumes with it and not with its
    // sibling.
    box.m_next_element = &element;
    return false;
}

std::uint32_t ReplayContent(ContentBlock& block, iContentHandler& handler) {
    std::uint32_t count = 0;
    // The pre buffers are replayed before the post buffers, each collection in stored order,
    // because the handler receives the content in exactly this sequence. The result is the sum of
    // what the single replays return, and 0 for a block with no collected buffers.
    for (const FlexVector<BufferHandle>* collection :
         {&block.m_pre_buffer_collection, &block.m_post_buffer_collection}) {
        for (std::uint32_t i = 0; i < collection->GetCount(); ++i) {
            count += block.m_promise_stream->ReplayBuffer(
                *block.m_promise_stream->GetBuffer((*collection)[i]), handler);
        }
    }
    return count;
}

}  // namespace Layout
}  // namespace qel
