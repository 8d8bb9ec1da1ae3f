// The root of a layout pass's deferred output: the owner of the pass's content blocks and
// element buffers, handed out by handle, and the forwarder of everything it receives.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/NestableContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/PassThroughContentHandler.h"
#include "Layout/FlowDocument/ContentStream/PoolHandle.h"

namespace qel {
namespace Layout {

class LayoutContext;

// Forwards every call to its downstream handler as a pass-through does. Blocks and buffers live
// in pools that move their entries when they grow; freed ones are handed out again last in,
// first out, and the pools never shrink. Growth beyond 0xFFFFF000 bytes raises
// StorageCapacityException.
class PromiseStream : public PassThroughContentHandler {
public:
    // Room for 32 blocks, so that the first 32 acquisitions move no block. The owner is the
    // layout context that makes the stream (none in a measuring pass).
    PromiseStream(iContentHandler& downstream, LayoutContext* owner);
    PromiseStream(const PromiseStream&) = delete;
    PromiseStream& operator=(const PromiseStream&) = delete;
    ~PromiseStream() override = default;

    // A vacant block: the last one freed, else a new one.
    BlockHandle AcquireBlock();
    ContentBlock& Block(BlockHandle handle) { return m_block_pool[handle.m_val]; }
    std::uint32_t GetBlockCount() const { return m_block_pool.GetCount(); }
    std::uint32_t GetBlockCapacity() const { return m_block_pool.GetCapacity(); }
    // Puts a block that has given back its buffers on the free list.
    void FreeBlock(BlockHandle handle) { m_free_blocks.PushBack(handle); }

    // An empty buffer: the last one freed, else a new one. Raises
    // "m_buffer_pool[new_handle].GetElementCount() == 0" when the buffer is not empty.
    BufferHandle GetNewBuffer();
    // The buffer of the handle, or none for -1.
    NestableContentBufferSink* GetBuffer(BufferHandle handle);
    const BufferPool& GetBufferPool() const { return m_buffer_pool; }

    // Appends the child buffer's content to the target: a child of at most 100 units is copied
    // (its nested handles with it) and given back; a larger one stays in use and is nested in
    // the target by one eNestedBuffer unit.
    void MergeBuffer(NestableContentBufferSink& target, BufferHandle child);
    // Gives back the buffer and, first, every buffer nested in it; Nothing for -1.
    void ReleaseBuffer(BufferHandle handle);
    // Plays the buffer into the handler with its nested buffers expanded; gives the units
    // played.
    std::uint32_t ReplayBuffer(const NestableContentBufferSink& buffer, iContentHandler& handler);

    LayoutContext* GetOwner() const { return mp_owner; }

private:
    // The buffer pool is declared after the block pool, so that it is destroyed first.
    FlexVector<ContentBlock> m_block_pool;
    BufferPool m_buffer_pool;
    FlexVector<BufferHandle> m_free_buffers;
    FlexVector<BlockHandle> m_free_blocks;
    LayoutContext* mp_owner;
};

}  // namespace Layout
}  // namespace qel
