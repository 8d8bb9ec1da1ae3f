// The unit of deferred layout output: a content handler whose drawing is held in pooled buffers
// until the block's position is known and no child block holds it up, and then passed on, so
// that output comes out in document order.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/ContentStream/NestableContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/PassThroughContentHandler.h"
#include "Layout/FlowDocument/ContentStream/PoolHandle.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class iFloatingContentInserter;
class PlacementContext;
class PromiseStream;

// A record of its promise stream's block pool, named by handle. Until both parts of its
// pre-move are known its drawing goes to its pre buffer, behind a header buffer holding the
// placeholders of the pre-move and of the block's box; while a child block is unfinished, to a
// post buffer; then where its base target leads: the parent's output, or its final stream. The
// block owns only its two handle lists; the buffers belong to the pool. Every broken rule raises
// Layout::LayoutAssertException with the rule's text; the block is left as it was at the check.
class ContentBlock : public PassThroughContentHandler {
public:
    // The states; their order matters.
    enum State : std::int32_t {
        eWaitingOnPreMove = 0,
        eWaitingOnChild = 1,
        eStreaming = 2,
        eComplete = 3,
        eVacant = 4,
    };
    // Where output goes.
    enum Target : std::int32_t {
        eNoTarget = 0,
        ePreBuffer = 1,
        ePostBuffer = 2,
        eParentBuffer = 3,
        eBaseStream = 4,
    };
    // The transitions of the state machine.
    enum Transition : std::int32_t {
        eUnspecified = 0,
        eInit = 1,
        ePreMoveSet = 2,
        eChildAttached = 3,
        eChildDone = 4,
        eAttachToParent = 6,
        eFlush = 7,
        eRelease = 8,
        eDiscard = 9,
    };

    // Block kinds.
    static constexpr std::int32_t kFloatingContentKind = 1;

    // Content placed apart from the flow that the block's page inserts: the inserter, and the
    // block that holds its content (none: this block).
    struct FloatingContent {
        iFloatingContentInserter* m_inserter = nullptr;
        BlockHandle m_content;
    };

    // A move of two parts, each with its known flag.
    struct PartMove {
        std::int32_t m_value[2] = {0, 0};
        bool m_known[2] = {false, false};

        bool IsKnown() const { return m_known[0] && m_known[1]; }
    };

    // A vacant block of the stream's pool at `handle`.
    ContentBlock(PromiseStream& stream, BlockHandle handle);
    // Takes over the other's whole block record (the pass-through part starts afresh), for the
    // pool's growth.
    ContentBlock(ContentBlock&& other);
    ContentBlock(const ContentBlock&) = delete;
    ContentBlock& operator=(const ContentBlock&) = delete;
    ~ContentBlock() override = default;

    // The stream that the self target selects now.
    iContentHandler& Downstream() override { return ChooseStream(m_self_target); }
    // Hands the span whole, not counted, to the stream that the self target selects.
    void AddElements(ElementSpan els) override;

    // Runs the state machine.
    void TransitionState(Transition trans);
    // Sends ePreMoveSet once both parts of the pre-move are known; the block must be waiting
    // on its pre-move or on a child.
    void CheckPreMove();
    // Declares the content final: the pre-move parts set so far (zero where unset) are taken as
    // known, an unfinished child is cut loose to keep its own content, and a streaming block
    // emits its post-move and completes.
    void FinalizeContent();
    // Makes the block of `handle` this block's child: a complete child delivers its held
    // content at once; an unfinished one holds this block's own later output back.
    void AttachDependent(BlockHandle handle);
    // The child's half of AttachDependent.
    void AttachToParent(BlockHandle parent);
    void SetMaxTarget(Target target);
    void SetSelfTarget(Target target);
    // Recomputes the base target from the pre-move, the maximum target and the parent's.
    void UpdateBaseStream();
    // The handler of a target; eParentBuffer follows the parents' base targets.
    iContentHandler& ChooseStream(Target target);
    NestableContentBufferSink& PreBuffer();
    // The header buffer while the block holds it: drawing added there comes before everything in
    // the pre buffer.
    NestableContentBufferSink& HeaderBuffer();
    // The post buffer, made when missing.
    NestableContentBufferSink& ChildWaitingSink();
    ContentBlock& Parent();
    // Delivers finished buffers, in order, where the base target leads.
    void AcceptChildBuffers(const FlexVector<BufferHandle>& buffers);
    // Tells the parent that this block no longer holds it up; the caller clears m_parent.
    void NotifyParentChildDone();
    // Reports the box of a padding record through this block's own OnBoundingBox.
    void ReportBoundingBox(const PaddingX4& padding);
    // Registers floating content with the block. The registrations go to the parent block
    // when the block completes under it or is attached to it complete, and are dropped when the
    // block is discarded or released.
    void RegisterFloatingContent(iFloatingContentInserter& inserter, BlockHandle content);
    // Inserts the floating content registered with the block, in the order it was registered,
    // and forgets it.
    void PlaceFloatingContent(PlacementContext& context);
    // Whether the block has been complete since it was last taken into use.
    bool HasReachedCompletion() const { return m_highest_state > eStreaming; }
    // The block's whole height: its content and padding extents up and down.
    std::int32_t VerticalExtent() const {
        return m_extents.m_top + m_extents.m_bottom + m_padding_extents.m_top +
               m_padding_extents.m_bottom;
    }

    PromiseStream* m_promise_stream;
    // Where eBaseStream leads; none while vacant.
    iContentHandler* m_final_stream = nullptr;
    BufferHandle m_block_header;
    BufferHandle m_pre_buffer;
    BufferHandle m_post_buffer;
    // How far the content reaches from the block's origin, and the spacing beyond that.
    PaddingX4 m_extents;
    PaddingX4 m_padding_extents;
    // Its left and top widen the header's box to the left and to the top.
    PaddingX4 m_header_outset;
    // From the current point to the block's origin, and back after the content.
    PartMove m_pre_move;
    PartMove m_post_move;
    BlockHandle m_parent;
    BlockHandle m_handle;
    // The attached, unfinished child.
    BlockHandle m_child;
    State m_state = eVacant;
    State m_highest_state = eWaitingOnPreMove;
    Target m_self_target = eNoTarget;
    Target m_base_target = eNoTarget;
    Target m_max_base_target = eNoTarget;
    // The header, then the pre buffer, until they are delivered.
    FlexVector<BufferHandle> m_pre_buffer_collection;
    FlexVector<BufferHandle> m_post_buffer_collection;
    std::int32_t m_block_kind = 0;
    FlexVector<FloatingContent> m_floating_content;

private:
    // Hands the floating content registered with the block to the parent block.
    void PassFloatingContentToParent();
    // Sets the state a step ends in.
    void EnterState(State state);
    State PreMoveStep();
    State TransCreatePreBuffer();
    State TransInit();
    State TransCreatePostBuffer();
    State TransFlushPreStream();
    State TransChildDone();
    State TransRelease();
    State TransClear();
    NestableContentBufferSink& Buffer(BufferHandle handle);
};

}  // namespace Layout
}  // namespace qel
