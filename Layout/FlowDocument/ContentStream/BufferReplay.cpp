/*
 * Plays saved element buffers back into a content handler, descending into nested buffers at the
 * point where they are referenced. ReplayBlock feeds a block's two buffer lists through
 * ReplayList, which calls the recursive ReplayBuffer; they share one pool in which handles are
 * indices. The returned totals count dispatched units, and the buffers are neither cleared nor
 * released here.
 */
#include "Layout/FlowDocument/ContentStream/Private/BufferReplay.h"

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/Private/ElementDispatch.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"

namespace qel {
namespace Layout {

namespace {

std::uint32_t ReplayList(const FlexVector<BufferHandle>& handles, const BufferPool& pool,
                         iContentHandler& handler) {
    std::uint32_t total = 0;
    for (const BufferHandle handle : handles) {
        if (handle.IsValid()) {
            total += ReplayBuffer(pool[handle.m_val], pool, handler);
        }
    }
    return total;
}

}  // namespace

std::uint32_t ReplayBuffer(const NestableContentBufferSink& buffer, const BufferPool& pool,
                           iContentHandler& handler) {
    const ElementSpan els = buffer.SavedStream(true);
    std::uint32_t index = 0;
    std::uint32_t total = 0;
    while (index < els.GetCount()) {
        const uStreamContent* el = els.GetData() + index;
        if (el->m_op_and_int.m_element_type == eNestedBuffer) {
            const std::int32_t handle = el->m_op_and_int.m_int;
            if (handle != -1) {
                total += ReplayBuffer(pool[static_cast<std::uint32_t>(handle)], pool, handler);
            }
            // A nesting marker takes one unit and is not itself counted: 2 units, a marker for a
            // 3-unit buffer and 2 more units give a total of 7, while index ends at 5.
            ++index;
            continue;
        }
        // Must run before dispatch, which could otherwise read a cut-off element past the end of
        // the span.
        CheckElementInside(index, ElementSize(el), els.GetCount(), "ReplayBuffer", 662);
        const std::uint32_t n = DispatchElement(handler, el);
        index += n;
        total += n;
    }
    return total;
}

std::uint32_t ReplayBlock(ContentBlock& block, iContentHandler& handler) {
    const BufferPool& pool = block.m_promise_stream->GetBufferPool();
    return ReplayList(block.m_pre_buffer_collection, pool, handler) +
           ReplayList(block.m_post_buffer_collection, pool, handler);
}

}  // namespace Layout
}  // namespace qel
