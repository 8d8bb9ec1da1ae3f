/*
 * Holds back a layout block's output until its position is known, then passes it on in order to a
 * parent block or the final stream. TransitionState drives a state machine whose Trans functions
 * do the work and return the next state. The block's own elements go to m_self_target, while
 * m_base_target says where its held buffers and a child's output go. The usual order is eInit, a
 * pre-move, at most one pending child at a time, a post-move with eFlush, then eRelease. Buffers
 * and blocks live in the promise stream and are referred to by handle.
 */
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/Private/BufferReplay.h"
#include "Layout/FlowDocument/ContentStream/Private/FloatingContentInserter.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/ContentStream/ContentBlock";

// The id of the header's reference position, whose rectangle holds the block's box.
constexpr std::int32_t kBlockBoxId = 15;
// The header's units that hold the pre-move and the block's box.
constexpr std::uint32_t kPreMoveUnit = 1;
// These indices depend on TransInit writing a move and then the reference position as the header's
// first two elements; a change there has to be matched here.
constexpr std::uint32_t kBoxOriginUnit = 3;
constexpr std::uint32_t kBoxSizeUnit = 4;

void Check(bool holds, const char* condition, std::int32_t line, const char* function) {
    if (!holds) {
        RaiseLayoutAssert(condition, line, kFile, function);
    }
}

// Adds the two extents because they are measured outwards from the origin in opposite directions:
// 30 to the left and 70 to the right make a box 100 wide. The sum is taken in 64 bits so that it
// cannot overflow before SaturateUnits sees it.
std::int32_t Width(std::int32_t low, std::int32_t high) {
    return SaturateUnits(std::llabs(std::int64_t(low) + high));
}

void AddToUnit(uStreamContent* unit, std::int64_t x, std::int64_t y) {
    WriteWord(unit, 0, SaturateUnits(ReadWord(unit, 0) + x));
    WriteWord(unit, 1, SaturateUnits(ReadWord(unit, 1) + y));
}

void SetUnit(uStreamContent* unit, std::int32_t x, std::int32_t y) {
    WriteWord(unit, 0, x);
    WriteWord(unit, 1, y);
}

}  // namespace

// A new block starts out vacant. TransClear also leaves m_final_stream null, so a final stream has
// to be set before output can reach eBaseStream.
ContentBlock::ContentBlock(PromiseStream& stream, BlockHandle handle)
    : PassThroughContentHandler(SharedNullContentStream()),
      m_promise_stream(&stream),
      m_final_stream(&stream),
      m_handle(handle) {
    m_state = TransClear();
}

// The collections are moved but the handles are copied and stay set in other. Both objects then
// name the same buffers, so other must not be driven through further transitions.
ContentBlock::ContentBlock(ContentBlock&& other)
    : PassThroughContentHandler(SharedNullContentStream()),
      m_promise_stream(other.m_promise_stream),
      m_final_stream(other.m_final_stream),
      m_block_header(other.m_block_header),
      m_pre_buffer(other.m_pre_buffer),
      m_post_buffer(other.m_post_buffer),
      m_extents(other.m_extents),
      m_padding_extents(other.m_padding_extents),
      m_header_outset(other.m_header_outset),
      m_pre_move(other.m_pre_move),
      m_post_move(other.m_post_move),
      m_parent(other.m_parent),
      m_handle(other.m_handle),
      m_child(other.m_child),
      m_state(other.m_state),
      m_highest_state(other.m_highest_state),
      m_self_target(other.m_self_target),
      m_base_target(other.m_base_target),
      m_max_base_target(other.m_max_base_target),
      m_pre_buffer_collection(std::move(other.m_pre_buffer_collection)),
      m_post_buffer_collection(std::move(other.m_post_buffer_collection)),
      m_block_kind(other.m_block_kind),
      m_floating_content(std::move(other.m_floating_content)) {}

// The self target follows the state: the pre-buffer while the pre-move is unknown, the post-buffer
// while a child is pending, and otherwise the base target.
void ContentBlock::AddElements(ElementSpan els) {
    ChooseStream(m_self_target).AddElements(els);
}

NestableContentBufferSink& ContentBlock::Buffer(BufferHandle handle) {
    return *m_promise_stream->GetBuffer(handle);
}

// Callers pass the result of a Trans function, which therefore runs while m_state still holds the
// old state; TransCreatePreBuffer and TransInit test for eVacant on that basis. m_highest_state
// only rises here, and TransInit lowers it again when the block is reused.
void ContentBlock::EnterState(State state) {
    m_state = state;
    if (state > m_highest_state) {
        m_highest_state = state;
    }
    Check(m_state >= eWaitingOnPreMove && m_state <= eVacant, "!\"unknown state!\"", 214,
          "TransitionState");
}

void ContentBlock::TransitionState(Transition trans) {
    // A discard is accepted from any state, whereas eRelease is honoured only once the block is
    // complete.
    if (trans == eDiscard) {
        EnterState(TransRelease());
        return;
    }
    Check(m_state >= eWaitingOnPreMove && m_state <= eVacant, "!\"unknown state!\"", 181,
          "TransitionState");
    switch (m_state) {
        case eVacant:
            if (trans == eInit) {
                EnterState(TransCreatePreBuffer());
                return;
            }
            Check(trans == eUnspecified, "trans == eUnspecified", 188, "TransitionState");
            return;
        case eWaitingOnPreMove:
            if (trans == ePreMoveSet) {
                EnterState(PreMoveStep());
                return;
            }
            if (trans == eChildAttached) {
                EnterState(TransCreatePostBuffer());
                return;
            }
            // An attachment or flush cannot move the block on while its pre-move is unknown. The
            // parent link is already stored by then and takes effect when the pre-move triggers
            // TransFlushPreStream.
            Check(trans == eUnspecified || trans == eAttachToParent || trans == eFlush,
                  "trans == eUnspecified || trans == eAttachToParent || trans == eFlush", 197,
                  "TransitionState");
            return;
        case eWaitingOnChild:
            if (trans == eChildDone) {
                EnterState(TransChildDone());
                return;
            }
            if (trans == ePreMoveSet) {
                EnterState(PreMoveStep());
                return;
            }
            Check(trans == eUnspecified, "trans == eUnspecified", 203, "TransitionState");
            return;
        case eStreaming:
            if (trans == eChildAttached) {
                EnterState(TransCreatePostBuffer());
            } else if (trans == eFlush && m_post_move.IsKnown()) {
                if (!HasReachedCompletion()) {
                    MoveRelative(m_post_move.m_value[0], m_post_move.m_value[1]);
                }
                if (m_parent.IsValid()) {
                    NotifyParentChildDone();
                }
                m_parent = BlockHandle();
                EnterState(eComplete);
            }
            return;
        default:  // eComplete
            // A block can finish before it gets a parent; its held content is delivered at this
            // point.
            if (trans == eAttachToParent) {
                EnterState(TransFlushPreStream());
                return;
            }
            if (trans == eRelease) {
                EnterState(TransRelease());
                return;
            }
            Check(trans == eFlush || trans == eUnspecified,
                  "trans == eFlush || trans == eUnspecified", 211, "TransitionState");
            return;
    }
}

ContentBlock::State ContentBlock::PreMoveStep() {
    // Once the held content is delivered the header is no longer this block's to patch.
    if (!m_pre_buffer_collection.IsEmpty()) {
        // Index 0 is the header, because TransCreatePreBuffer appends it ahead of the content
        // buffer. It has to be patched before the flush below hands the buffer over.
        SetUnit(Buffer(m_pre_buffer_collection[0]).ElementAt(kPreMoveUnit), m_pre_move.m_value[0],
                m_pre_move.m_value[1]);
    }
    return TransFlushPreStream();
}

ContentBlock::State ContentBlock::TransCreatePreBuffer() {
    Check(!m_pre_buffer.IsValid(), "!m_pre_buffer.IsValid()", 232, "TransCreatePreBuffer");
    Check(!m_block_header.IsValid(), "!m_block_header.IsValid()", 233, "TransCreatePreBuffer");
    Check(m_pre_buffer_collection.IsEmpty(), "m_pre_buffer_collection.empty()", 234,
          "TransCreatePreBuffer");
    m_block_header = m_promise_stream->GetNewBuffer();
    // The order of the two appends is the order of delivery, so the header's move and box come out
    // ahead of the content.
    m_pre_buffer_collection.PushBack(m_block_header);
    m_pre_buffer = m_promise_stream->GetNewBuffer();
    m_pre_buffer_collection.PushBack(m_pre_buffer);
    if (m_state == eVacant) {
        return TransInit();
    }
    SetSelfTarget(ePreBuffer);
    return eWaitingOnPreMove;
}

// Raises the block from vacant to its first working state. All three targets start at ePreBuffer,
// so nothing leaves the block until UpdateBaseStream advances m_base_target.
ContentBlock::State ContentBlock::TransInit() {
    m_highest_state = eWaitingOnPreMove;
    m_self_target = ePreBuffer;
    m_base_target = ePreBuffer;
    m_max_base_target = ePreBuffer;
    Check(m_state == eVacant, "m_state == eVacant", 252, "TransInit");
    Check(m_promise_stream->GetBuffer(m_pre_buffer)->GetElementCount() == 0,
          "m_promise_stream->GetBuffer(m_pre_buffer)->GetElementCount() == 0", 253, "TransInit");
    NestableContentBufferSink& header = Buffer(m_block_header);
    // Zero placeholders reserve the units. PreMoveStep later overwrites the move and
    // TransFlushPreStream the box, in place, without shifting elements.
    header.MoveRelative(0, 0);
    header.MarkRefPosition(kBlockBoxId, {0, 0, 0, 0});
    return eWaitingOnPreMove;
}

// Runs when a child is attached. What this block writes from now on belongs after the child's
// content, so it is held in a separate buffer until TransChildDone.
ContentBlock::State ContentBlock::TransCreatePostBuffer() {
    Check(!m_post_buffer.IsValid(), "!m_post_buffer.IsValid()", 262, "TransCreatePostBuffer");
    m_post_buffer = m_promise_stream->GetNewBuffer();
    m_post_buffer_collection.PushBack(m_post_buffer);
    m_self_target = ePostBuffer;
    return eWaitingOnChild;
}

// Delivers the held buffers if the base target has moved past ePreBuffer, then picks the state to
// go on with. If the target cannot advance yet, the buffers stay held and are tried again at the
// next call.
ContentBlock::State ContentBlock::TransFlushPreStream() {
    UpdateBaseStream();
    // Held content is delivered once; a later pre-move notice finds nothing held.
    if (m_base_target != ePreBuffer && !m_pre_buffer_collection.IsEmpty()) {
        NestableContentBufferSink& header = Buffer(m_block_header);
        const PaddingX4& e = m_extents;
        const PaddingX4& o = m_header_outset;
        // Only the left and top outsets enlarge the box. With extents of 30 left and 70 right and
        // a left outset of 5, the origin becomes -35 and the width 100 + 5 = 105, so the right
        // edge stays at 70.
        AddToUnit(header.ElementAt(kBoxOriginUnit), -(std::int64_t(o.m_left) + e.m_left),
                  -(std::int64_t(o.m_top) + e.m_top));
        SetUnit(header.ElementAt(kBoxSizeUnit),
                SaturateUnits(std::int64_t(Width(e.m_left, e.m_right)) + o.m_left),
                SaturateUnits(std::int64_t(Width(e.m_top, e.m_bottom)) + o.m_top));
        AcceptChildBuffers(m_pre_buffer_collection);
        // The buffers have been merged or released by now; keeping their handles would make
        // TransRelease release them a second time.
        m_pre_buffer_collection.Resize(0);
        m_pre_buffer = BufferHandle();
    }
    // Knowing the pre-move does not end the wait for a child, so the block's own output keeps
    // going to the post-buffer.
    if (m_post_buffer.IsValid() && m_child.IsValid()) {
        Check(!HasReachedCompletion(), "!HasReachedCompletion()", 284, "TransFlushPreStream");
        m_self_target = ePostBuffer;
        return eWaitingOnChild;
    }
    SetSelfTarget(m_base_target);
    return HasReachedCompletion() ? eComplete : eStreaming;
}

// The child wrote through this block's base target, so sending the post-buffer to the same target
// now puts it right after the child's content. The block then streams if its pre-move is known, or
// goes back to waiting for it.
ContentBlock::State ContentBlock::TransChildDone() {
    AcceptChildBuffers(m_post_buffer_collection);
    m_post_buffer_collection.Resize(0);
    m_post_buffer = BufferHandle();
    if (m_pre_move.IsKnown()) {
        SetSelfTarget(m_base_target);
        return eStreaming;
    }
    if (!m_pre_buffer.IsValid()) {
        return TransCreatePreBuffer();
    }
    SetSelfTarget(ePreBuffer);
    return eWaitingOnPreMove;
}

// Hands the buffers and the block back to the promise stream. The lists are emptied from the end
// as the handles are released, because TransClear raises an assert if either still has entries.
ContentBlock::State ContentBlock::TransRelease() {
    for (FlexVector<BufferHandle>* collection :
         {&m_post_buffer_collection, &m_pre_buffer_collection}) {
        while (!collection->IsEmpty()) {
            const BufferHandle handle = (*collection)[collection->GetCount() - 1];
            Buffer(handle).Clear();
            m_promise_stream->ReleaseBuffer(handle);
            collection->Resize(collection->GetCount() - 1);
        }
    }
    m_post_buffer = BufferHandle();
    m_block_header = BufferHandle();
    m_pre_buffer = BufferHandle();
    // TransClear still writes to the members after this call, so FreeBlock must leave the object
    // alive.
    m_promise_stream->FreeBlock(m_handle);
    return TransClear();
}

// Resets the block for reuse but keeps m_handle and m_promise_stream. A later eInit starts it
// again from eVacant.
ContentBlock::State ContentBlock::TransClear() {
    Check(m_pre_buffer_collection.GetCount() == 0, "m_pre_buffer_collection.size() == 0", 327,
          "TransClear");
    Check(m_post_buffer_collection.GetCount() == 0, "m_post_buffer_collection.size() == 0", 328,
          "TransClear");
    m_max_base_target = eNoTarget;
    m_base_target = eNoTarget;
    m_self_target = eNoTarget;
    m_final_stream = nullptr;
    m_pre_move = PartMove();
    m_post_move = PartMove();
    m_parent = BlockHandle();
    m_child = BlockHandle();
    m_extents = PaddingX4();
    m_padding_extents = PaddingX4();
    m_header_outset = PaddingX4();
    m_block_kind = 0;
    m_floating_content.Resize(0);
    return eVacant;
}

// Valid only in the two waiting states. While the pre-move is still unknown the call leaves the
// state as it is.
void ContentBlock::CheckPreMove() {
    Check(m_state == eWaitingOnChild || m_state == eWaitingOnPreMove,
          "m_state == eWaitingOnChild || m_state == eWaitingOnPreMove", 345, "CheckPreMove");
    if (m_pre_move.IsKnown()) {
        TransitionState(ePreMoveSet);
    }
}

// Forces the block towards completion by declaring missing moves known with the values they hold.
// The tests are separate rather than chained because a step can change m_state and so make a later
// one apply: a block waiting on its pre-move can be streaming by the last test.
void ContentBlock::FinalizeContent() {
    if (m_state == eWaitingOnPreMove) {
        m_pre_move.m_known[0] = true;
        m_pre_move.m_known[1] = true;
        TransitionState(ePreMoveSet);
    }
    if (m_state == eWaitingOnChild) {
        Check(m_child.IsValid(), "m_child.IsValid()", 359, "FinalizeContent");
        ContentBlock& child = m_promise_stream->Block(m_child);
        // Cuts off a child that is not finished. The lowered limit keeps its output in its own
        // pre-buffer, and SetMaxTarget raises an assert if the child's base target has already
        // gone further.
        child.SetMaxTarget(ePreBuffer);
        if (child.m_parent.IsValid()) {
            child.NotifyParentChildDone();
        }
        child.m_parent = BlockHandle();
        // m_state was changed indirectly: the child's notice called TransitionState(eChildDone) on
        // this block.
        Check(m_state != eWaitingOnChild, "m_state != eWaitingOnChild", 366, "FinalizeContent");
    }
    if (m_state == eWaitingOnPreMove || m_state == eStreaming) {
        m_post_move.m_known[0] = true;
        m_post_move.m_known[1] = true;
        TransitionState(eFlush);
    }
}

// Links one child to this block. A block that is complete, vacant or already waiting on a child
// cannot take one, and neither can a block take itself.
void ContentBlock::AttachDependent(BlockHandle handle) {
    Check(handle != m_handle, "handle != m_handle", 376, "AttachDependent");
    Check(!m_child.IsValid(), "!m_child.IsValid()", 377, "AttachDependent");
    Check(m_state != eWaitingOnChild && m_state < eComplete,
          "m_state != eWaitingOnChild && m_state < eComplete", 378, "AttachDependent");
    m_child = handle;
    ContentBlock& child = m_promise_stream->Block(handle);
    child.AttachToParent(m_handle);
    // A child that was already complete has delivered its held content during AttachToParent, so
    // there is nothing to wait for and the link is dropped. Otherwise this block starts holding
    // its own later output.
    if (child.m_state < eComplete) {
        TransitionState(eChildAttached);
        Check(m_state == eWaitingOnChild, "m_state == eWaitingOnChild", 385, "AttachDependent");
    } else {
        Check(m_state != eWaitingOnChild, "m_state != eWaitingOnChild", 387, "AttachDependent");
        m_child = BlockHandle();
    }
}

void ContentBlock::AttachToParent(BlockHandle parent) {
    Check(!m_parent.IsValid(), "!m_parent.IsValid()", 393, "AttachToParent");
    // A limit of ePreBuffer marks a block that has not been attached yet, which rules out a second
    // attachment after the first link is cleared.
    Check(m_max_base_target == ePreBuffer, "m_max_base_target == ePreBuffer", 394,
          "AttachToParent");
    m_parent = parent;
    // A complete block will not go through the flush step that normally hands floating content
    // upwards, so it is passed on here. m_parent must be set first.
    if (m_state == eComplete) {
        PassFloatingContentToParent();
    }
    // Raising the limit is what allows UpdateBaseStream to leave the pre-buffer; the transition
    // after it then delivers content for a complete block.
    m_max_base_target = eBaseStream;
    UpdateBaseStream();
    TransitionState(eAttachToParent);
}

void ContentBlock::SetMaxTarget(Target target) {
    Check(m_base_target <= target, "m_base_target <= target", 403, "SetMaxTarget");
    m_max_base_target = target;
}

// A block's own output may not run ahead of its base target, or it would overtake content still
// held. The post-buffer is exempt because it holds output back.
void ContentBlock::SetSelfTarget(Target target) {
    Check(target == ePostBuffer || m_base_target >= target,
          "target == ePostBuffer || m_base_target >= target", 409, "SetSelfTarget");
    m_self_target = target;
}

// Advances the base target as far as the limit, the pre-move and the parent allow. One call can
// take both steps: with a known pre-move, a limit of eBaseStream and no parent, it goes from
// ePreBuffer through eParentBuffer to eBaseStream.
void ContentBlock::UpdateBaseStream() {
    Check(m_base_target <= m_max_base_target, "m_base_target <= m_max_base_target", 414,
          "UpdateBaseStream");
    if (m_base_target == ePreBuffer) {
        if (!(m_max_base_target > ePostBuffer && m_pre_move.IsKnown())) {
            return;
        }
        m_base_target = eParentBuffer;
    }
    if (m_base_target == eParentBuffer) {
        if (m_max_base_target == eParentBuffer) {
            Check(m_parent.IsValid(), "m_parent.IsValid()", 424, "UpdateBaseStream");
            return;
        }
        // The parent can be bypassed only when its own base target is the final stream. Otherwise
        // the child keeps writing through it, so that content the parent still holds stays in
        // front.
        if (!m_parent.IsValid() || Parent().m_base_target > eParentBuffer) {
            m_base_target = eBaseStream;
        }
    }
}

// Walks up while the target is eParentBuffer, using the base target of the ancestors and not their
// self target. A parent waiting on this child has its self target at the post-buffer, where the
// child's content would land in the wrong order. The final stream used is that of the block where
// the walk ends.
iContentHandler& ContentBlock::ChooseStream(Target target) {
    ContentBlock* block = this;
    while (target == eParentBuffer) {
        block = &block->Parent();
        target = block->m_base_target;
    }
    switch (target) {
        case ePreBuffer:
            return block->PreBuffer();
        case ePostBuffer:
            return block->ChildWaitingSink();
        case eBaseStream:
            return *block->m_final_stream;
        default:
            RaiseLayoutAssert("!\"Bad base target value\"", 447, kFile, "ChooseStream");
    }
}

NestableContentBufferSink& ContentBlock::PreBuffer() {
    Check(m_pre_buffer.IsValid(), "m_pre_buffer.IsValid()", 452, "PreBuffer");
    return Buffer(m_pre_buffer);
}

NestableContentBufferSink& ContentBlock::HeaderBuffer() {
    // Tests the pre-buffer because a flush clears that handle but leaves m_block_header set, so
    // only the former shows that the header is still held.
    Check(m_pre_buffer.IsValid(), "m_pre_buffer.IsValid()", 455, "HeaderBuffer");
    return Buffer(m_block_header);
}

NestableContentBufferSink& ContentBlock::ChildWaitingSink() {
    // Created on demand, and listed in the collection so that TransChildDone and TransRelease can
    // find it.
    if (!m_post_buffer.IsValid()) {
        m_post_buffer = m_promise_stream->GetNewBuffer();
        m_post_buffer_collection.PushBack(m_post_buffer);
    }
    Check(m_post_buffer.IsValid(), "m_post_buffer.IsValid()", 461, "ChildWaitingSink");
    return Buffer(m_post_buffer);
}

ContentBlock& ContentBlock::Parent() {
    Check(m_parent.IsValid(), "m_parent.IsValid()", 466, "Parent");
    return m_promise_stream->Block(m_parent);
}

// Takes over the buffers in list order: merged into the pre-buffer, forwarded to the parent, or
// replayed and released. The caller must drop its handles afterwards, as the list itself is left
// unchanged.
void ContentBlock::AcceptChildBuffers(const FlexVector<BufferHandle>& buffers) {
    if (buffers.IsEmpty()) {
        return;
    }
    switch (m_base_target) {
        case ePostBuffer:
            RaiseLayoutAssert("m_base_target != ePostBuffer", 476, kFile, "AcceptChildBuffers");
        case ePreBuffer: {
            // Guards against a block merging its own held buffers into itself.
            Check(m_pre_buffer_collection.IsEmpty() ||
                      m_pre_buffer_collection[0].m_val != buffers[0].m_val,
                  "m_pre_buffer_collection.front().m_val != buffers[0].m_val", 479,
                  "AcceptChildBuffers");
            Check(m_pre_buffer.IsValid(), "m_pre_buffer.IsValid()", 482, "AcceptChildBuffers");
            NestableContentBufferSink& pre_buffer = PreBuffer();
            for (const BufferHandle handle : buffers) {
                m_promise_stream->MergeBuffer(pre_buffer, handle);
            }
            return;
        }
        case eParentBuffer:
            // The parent applies its own base target, so buffers climb until an ancestor holds
            // them or plays them out.
            Parent().AcceptChildBuffers(buffers);
            return;
        default:
            for (const BufferHandle handle : buffers) {
                NestableContentBufferSink& buffer = Buffer(handle);
                m_promise_stream->ReplayBuffer(buffer, *m_final_stream);
                // Cleared before release so that the buffer returns to the stream without old
                // elements.
                buffer.Clear();
                m_promise_stream->ReleaseBuffer(handle);
            }
            return;
    }
}

// Floating content is handed over even if the parent no longer lists this block as its child. The
// state change needs a matching handle, so a repeated notice does not end the wait for another
// child.
void ContentBlock::NotifyParentChildDone() {
    PassFloatingContentToParent();
    ContentBlock& parent = Parent();
    if (parent.m_child == m_handle) {
        // Unlinked before the transition, so that the parent's state functions no longer see a
        // pending child.
        parent.m_child = BlockHandle();
        parent.TransitionState(eChildDone);
    }
}

void ContentBlock::RegisterFloatingContent(iFloatingContentInserter& inserter,
                                           BlockHandle content) {
    FloatingContent entry;
    entry.m_inserter = &inserter;
    entry.m_content = content;
    m_floating_content.PushBack(entry);
}

// Moves the entries to the end of the parent's list, keeping their order. An entry without a
// content handle is placed against whichever block holds it, so passing it up makes that the
// parent.
void ContentBlock::PassFloatingContentToParent() {
    if (m_floating_content.IsEmpty()) {
        return;
    }
    ContentBlock& parent = Parent();
    for (const FloatingContent& entry : m_floating_content) {
        parent.m_floating_content.PushBack(entry);
    }
    m_floating_content.Resize(0);
}

void ContentBlock::PlaceFloatingContent(PlacementContext& context) {
    // The list is taken out first, so an inserter that registers new entries during the loop does
    // not disturb the iteration; such entries stay for a later call.
    FlexVector<FloatingContent> entries(std::move(m_floating_content));
    m_floating_content = FlexVector<FloatingContent>();
    for (const FloatingContent& entry : entries) {
        ContentBlock& content =
            entry.m_content.IsValid() ? m_promise_stream->Block(entry.m_content) : *this;
        entry.m_inserter->PlaceFloatingContent(context, content);
    }
}

// Turns outward distances into a rectangle around the origin: 10 left, 20 top, 90 right and 30
// bottom give (-10, -20, 100, 50). It is sent with kind 0, which BoundingPolyFinder does not
// record.
void ContentBlock::ReportBoundingBox(const PaddingX4& padding) {
    OnBoundingBox(
        SaturateUnits(-std::int64_t(padding.m_left)), SaturateUnits(-std::int64_t(padding.m_top)),
        Width(padding.m_left, padding.m_right), Width(padding.m_top, padding.m_bottom), 0);
}

}  // namespace Layout
}  // namespace qel
