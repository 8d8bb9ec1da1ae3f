/*
 * Hands out content blocks and element buffers as pool indexes, reusing freed ones before a pool
 * grows, and joins buffers into larger ones. A small child buffer is copied into its target and
 * given back; a large one stays in the pool and is linked by a unit that names it, which replay
 * resolves through the same pool. A pool can move its entries when it grows, so a pointer or
 * reference into it lasts only until the next acquisition that adds an entry.
 */
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"

#include <utility>

#include "Layout/FlowDocument/ContentStream/Private/BufferReplay.h"
#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/ContentStream/PromiseSink";
// The block room of a new stream.
constexpr std::uint32_t kInitialBlocks = 32;
// The first room of the buffer pool.
constexpr std::uint32_t kInitialBuffers = 4;
// The most units a child buffer may have and still be copied into its target.
constexpr std::uint32_t kMaxCopiedUnits = 100;

}  // namespace

PromiseStream::PromiseStream(iContentHandler& downstream, LayoutContext* owner)
    : PassThroughContentHandler(downstream), mp_owner(owner) {
    m_block_pool.Reserve(kInitialBlocks);
}

BlockHandle PromiseStream::AcquireBlock() {
    if (!m_free_blocks.IsEmpty()) {
        const BlockHandle handle = m_free_blocks[m_free_blocks.GetCount() - 1];
        m_free_blocks.Resize(m_free_blocks.GetCount() - 1);
        return handle;
    }
    const BlockHandle handle{static_cast<std::int32_t>(m_block_pool.GetCount())};
    m_block_pool.EmplaceBack(*this, handle);
    return handle;
}

BufferHandle PromiseStream::GetNewBuffer() {
    BufferHandle new_handle;
    if (!m_free_buffers.IsEmpty()) {
        new_handle = m_free_buffers[m_free_buffers.GetCount() - 1];
        m_free_buffers.Resize(m_free_buffers.GetCount() - 1);
    } else {
        new_handle.m_val = static_cast<std::int32_t>(m_buffer_pool.GetCount());
        if (m_buffer_pool.GetCapacity() == 0) {
            m_buffer_pool.Reserve(kInitialBuffers);
        }
        m_buffer_pool.EmplaceBack();
    }
    // ReleaseBuffer clears each buffer it puts on the free list, so units found here were written
    // through a handle after its release.
    if (!(m_buffer_pool[new_handle.m_val].GetElementCount() == 0)) {
        RaiseLayoutAssert("m_buffer_pool[new_handle].GetElementCount() == 0", 65, kFile,
                          "GetNewBuffer");
    }
    return new_handle;
}

NestableContentBufferSink* PromiseStream::GetBuffer(BufferHandle handle) {
    return handle.IsValid() ? &m_buffer_pool[handle.m_val] : nullptr;
}

void PromiseStream::MergeBuffer(NestableContentBufferSink& target, BufferHandle child) {
    NestableContentBufferSink& source = m_buffer_pool[child.m_val];
    const std::uint32_t n = source.GetElementCount();
    if (n > kMaxCopiedUnits) {
        // A child of 100 units is still copied; one of 101 costs the target a single unit. The
        // target now holds the handle, so releasing the target releases the child too.
        target.NestedBuffers().PushBack(child);
        StreamUnits& units = target.SavedStream(true);
        units.Resize(units.GetCount() + 1);
        units[units.GetCount() - 1].m_op_and_int = {eNestedBuffer, child.m_val};
        return;
    }
    FlexVector<BufferHandle>& nested = source.NestedBuffers();
    target.NestedBuffers().Append(nested.begin(), nested.end());
    // The handles now belong to the target. Left here, they would be freed by ReleaseBuffer below
    // while the copied units still name them.
    nested.Resize(0);
    target.AddElements(std::as_const(source).SavedStream(true));
    source.Clear();
    ReleaseBuffer(child);
}

void PromiseStream::ReleaseBuffer(BufferHandle handle) {
    if (!handle.IsValid()) {
        return;
    }
    // The recursion only adds to the free list and never grows the buffer pool, so this reference
    // stays valid.
    FlexVector<BufferHandle>& nested = m_buffer_pool[handle.m_val].NestedBuffers();
    for (std::uint32_t i = 0; i < nested.GetCount(); ++i) {
        ReleaseBuffer(nested[i]);
    }
    nested.Resize(0);
    m_free_buffers.PushBack(handle);
    m_buffer_pool[handle.m_val].Clear();
}

std::uint32_t PromiseStream::ReplayBuffer(const NestableContentBufferSink& buffer,
                                          iContentHandler& handler) {
    return Layout::ReplayBuffer(buffer, m_buffer_pool, handler);
}

}  // namespace Layout
}  // namespace qel
