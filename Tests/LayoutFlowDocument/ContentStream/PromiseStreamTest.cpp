// The promise stream's pools: handles handed out again last in, first out, growth that keeps
// every entry under its handle, merging and giving back of buffers, and the replay of nested
// buffers.
#include <gtest/gtest.h>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/Private/BufferReplay.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// Fills the buffer with `count` units of closes.
void FillWithCloses(NestableContentBufferSink& buffer, std::uint32_t count) {
    // A close takes one unit, so count is also the number of elements added, which the tests on
    // buffer size depend on.
    for (std::uint32_t i = 0; i < count; ++i) {
        buffer.ClosePath();
    }
}

TEST(PromiseStream, BuffersComeBackLastFreedFirst) {
    PromiseStream stream(SharedNullContentStream(), nullptr);
    for (std::int32_t i = 0; i < 6; ++i) {
        EXPECT_EQ(i, stream.GetNewBuffer().m_val);
    }
    stream.ReleaseBuffer(BufferHandle{3});
    stream.ReleaseBuffer(BufferHandle{5});
    // Releasing an invalid handle is ignored; the next buffer handed out is still 5.
    stream.ReleaseBuffer(BufferHandle());
    // 3 and 5 were released in that order, so 5 comes back first. Only when both are used up does
    // the pool make the new handle 6.
    EXPECT_EQ(5, stream.GetNewBuffer().m_val);
    EXPECT_EQ(3, stream.GetNewBuffer().m_val);
    EXPECT_EQ(6, stream.GetNewBuffer().m_val);
    EXPECT_EQ(nullptr, stream.GetBuffer(BufferHandle()));

    // A buffer must be empty before it is handed out again.
    stream.ReleaseBuffer(BufferHandle{2});
    // Writing to a buffer after its release leaves it non-empty on the free list, and the next
    // GetNewBuffer trips over it.
    stream.GetBuffer(BufferHandle{2})->ClosePath();
    const FailedCheck failed = CaughtCheck([&] { stream.GetNewBuffer(); });
    // The file label, function and line number are compared as well as the message, so a change in
    // what the check reports fails here.
    EXPECT_EQ("m_buffer_pool[new_handle].GetElementCount() == 0", failed.message);
    EXPECT_EQ("PromiseSink", failed.file);
    EXPECT_EQ("GetNewBuffer", failed.function);
    EXPECT_EQ(65, failed.line);
}

TEST(PromiseStream, GrowingThePoolKeepsEveryBufferUnderItsHandle) {
    PromiseStream stream(SharedNullContentStream(), nullptr);
    for (std::int32_t i = 0; i < 4; ++i) {
        const BufferHandle handle = stream.GetNewBuffer();
        // Fetched anew for each handle: a reference into the pool is not carried across a
        // GetNewBuffer that could grow it.
        NestableContentBufferSink& buffer = *stream.GetBuffer(handle);
        buffer.MoveRelative(i, 10 * i);
        // 100 + i is only a mark to recognise the entry by. No such buffer exists, so these
        // buffers are neither released nor replayed here.
        buffer.NestedBuffers().PushBack(BufferHandle{100 + i});
    }
    EXPECT_EQ(4u, stream.GetBufferPool().GetCapacity());
    // The fifth buffer exceeds the capacity of 4, which doubles to 8.
    stream.GetNewBuffer();
    EXPECT_EQ(8u, stream.GetBufferPool().GetCapacity());
    for (std::int32_t i = 0; i < 4; ++i) {
        const NestableContentBufferSink& buffer = *stream.GetBuffer(BufferHandle{i});
        // One move takes two units, and word 3 of it holds the vertical part, 10 * i.
        ASSERT_EQ(2u, buffer.GetElementCount());
        EXPECT_EQ(10 * i, ReadWord(buffer.ElementAtConst(0), 3));
        ASSERT_EQ(1u, buffer.NestedBuffers().GetCount());
        EXPECT_EQ(100 + i, buffer.NestedBuffers()[0].m_val);
    }
}

TEST(PromiseStream, ReleasingABufferReleasesItsNestedOnesFirst) {
    PromiseStream stream(SharedNullContentStream(), nullptr);
    const BufferHandle outer = stream.GetNewBuffer();
    const BufferHandle first = stream.GetNewBuffer();
    const BufferHandle second = stream.GetNewBuffer();
    // 101 units are more than a merge copies, so both children are nested and still belong to the
    // outer buffer when it is released.
    FillWithCloses(*stream.GetBuffer(first), 101);
    FillWithCloses(*stream.GetBuffer(second), 101);
    stream.MergeBuffer(*stream.GetBuffer(outer), first);
    stream.MergeBuffer(*stream.GetBuffer(outer), second);
    stream.ReleaseBuffer(outer);
    EXPECT_EQ(0u, stream.GetBuffer(first)->GetElementCount());
    // The last one freed comes back first, so outer, second, first means that the release ran
    // first, second, outer.
    EXPECT_EQ(outer, stream.GetNewBuffer());
    EXPECT_EQ(second, stream.GetNewBuffer());
    EXPECT_EQ(first, stream.GetNewBuffer());
}

TEST(PromiseStream, SmallChildrenAreCopiedLargeOnesNested) {
    RecordingContentHandler recorder;
    PromiseStream stream(recorder, nullptr);
    const BufferHandle target = stream.GetNewBuffer();
    const BufferHandle small = stream.GetNewBuffer();
    const BufferHandle large = stream.GetNewBuffer();
    const BufferHandle grandchild = stream.GetNewBuffer();
    stream.GetBuffer(target)->HandleSignal("before");
    // 99 closes and an empty signal of one unit make 100, the largest size tested here that is
    // still copied.
    FillWithCloses(*stream.GetBuffer(small), 99);
    stream.GetBuffer(small)->HandleSignal("");
    // The grandchild is only listed, with no unit that refers to it. It shows that a copied child
    // hands its list of nested buffers to the target, and it plays nothing later.
    stream.GetBuffer(small)->NestedBuffers().PushBack(grandchild);
    stream.GetBuffer(large)->HandleSignal("large");
    // The signal "large" takes two units, so this buffer has 101 and is nested.
    FillWithCloses(*stream.GetBuffer(large), 99);

    stream.MergeBuffer(*stream.GetBuffer(target), small);
    // This reference is used across the next GetNewBuffer, which reuses the freed small buffer and
    // leaves the pool as it is. The last GetNewBuffer of the test asks for a fifth buffer, and
    // merged is no longer used by then.
    NestableContentBufferSink& merged = *stream.GetBuffer(target);
    // 2 units for "before" and 100 copied ones. The child is emptied and released by the merge.
    EXPECT_EQ(102u, merged.GetElementCount());
    EXPECT_EQ(0u, stream.GetBuffer(small)->GetElementCount());
    ASSERT_EQ(1u, merged.NestedBuffers().GetCount());
    EXPECT_EQ(grandchild, merged.NestedBuffers()[0]);
    EXPECT_EQ(small, stream.GetNewBuffer());

    stream.MergeBuffer(merged, large);
    // Nesting adds a single unit that holds the child's handle, while the child keeps its 101
    // units.
    EXPECT_EQ(103u, merged.GetElementCount());
    EXPECT_EQ(eNestedBuffer, merged.ElementAtConst(102)->m_op_and_int.m_element_type);
    EXPECT_EQ(large.m_val, merged.ElementAtConst(102)->m_op_and_int.m_int);
    EXPECT_EQ(101u, stream.GetBuffer(large)->GetElementCount());
    // Two more units, behind the nested one. The replay counts the 102 ahead of it, the 101 inside
    // it and these 2, which makes 205.
    merged.HandleSignal("after");

    // The nested buffer plays in its place; its own unit is not counted.
    EXPECT_EQ(101u + 1 + 101 + 2, stream.ReplayBuffer(merged, recorder));
    const Calls calls = recorder.Take();
    // Calls are fewer than units, since a signal with text is one call but two units. Entry 0 is
    // "before", 1 to 99 are closes, and 100 is the empty signal that ended the small buffer.
    ASSERT_EQ(1u + 100 + 100 + 1, calls.size());
    EXPECT_EQ("HandleSignal \"before\"", calls[0]);
    EXPECT_EQ("HandleSignal \"\"", calls[100]);
    EXPECT_EQ("HandleSignal \"large\"", calls[101]);
    EXPECT_EQ("HandleSignal \"after\"", calls.back());

    // A nested handle of -1 plays nothing.
    NestableContentBufferSink& none = *stream.GetBuffer(stream.GetNewBuffer());
    const Units unit = {Unit(eNestedBuffer, -1)};
    none.AddElements(Span(unit));
    EXPECT_EQ(0u, stream.ReplayBuffer(none, recorder));
}

TEST(PromiseStream, BlocksComeBackLastFreedFirstAndKeepTheirStateWhenThePoolGrows) {
    PromiseStream stream(SharedNullContentStream(), nullptr);
    // The starting capacity; the loop further down has to pass it to force the blocks to move.
    EXPECT_EQ(32u, stream.GetBlockCapacity());
    const BlockHandle a = stream.AcquireBlock();
    const BlockHandle b = stream.AcquireBlock();
    EXPECT_EQ(ContentBlock::eVacant, stream.Block(a).m_state);
    EXPECT_EQ(nullptr, stream.Block(a).m_final_stream);
    for (const BlockHandle handle : {a, b}) {
        // Each block gets its final stream before it leaves the vacant state, and is initialised
        // before it is discarded.
        stream.Block(handle).m_final_stream = &stream;
        stream.Block(handle).TransitionState(ContentBlock::eInit);
    }
    // Discarding gives the block back to the pool. As b goes last, b is the first to be handed out
    // again.
    stream.Block(a).TransitionState(ContentBlock::eDiscard);
    stream.Block(b).TransitionState(ContentBlock::eDiscard);
    EXPECT_EQ(b, stream.AcquireBlock());
    EXPECT_EQ(a, stream.AcquireBlock());

    ContentBlock& first = stream.Block(a);
    first.m_final_stream = &stream;
    first.TransitionState(ContentBlock::eInit);
    // The signal moves the block from eInit to eWaitingOnPreMove and is stored in its pre-buffer,
    // so there is real state to lose when the pool grows.
    first.HandleSignal("kept");
    first.m_extents.m_right = 77;
    // Copied out now, because the reference to the block must not be used after the pool has
    // grown.
    const BufferHandle pre_buffer = first.m_pre_buffer;
    // Block number 33 is the first that doesn't fit into 32 and doubles the capacity to 64.
    while (stream.GetBlockCount() < 33) {
        stream.AcquireBlock();
    }
    EXPECT_EQ(64u, stream.GetBlockCapacity());
    // Looked up again by handle, which stays valid where the old reference may not.
    const ContentBlock& moved = stream.Block(a);
    EXPECT_EQ(a, moved.m_handle);
    EXPECT_EQ(ContentBlock::eWaitingOnPreMove, moved.m_state);
    EXPECT_EQ(pre_buffer, moved.m_pre_buffer);
    EXPECT_EQ(2u, moved.m_pre_buffer_collection.GetCount());
    EXPECT_EQ(77, moved.m_extents.m_right);
    EXPECT_EQ(&stream, moved.m_final_stream);
    // The signal is held back and not passed through, so the count is 0 while the pre-buffer has
    // the signal's two units.
    EXPECT_EQ(0u, moved.GetPassThroughCount());
    EXPECT_EQ(2u, stream.GetBuffer(pre_buffer)->GetElementCount());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
