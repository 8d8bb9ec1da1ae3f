// Content blocks: their drawing reaches the output in document order once their position is
// known, children hold their parents' later drawing back, and the state machine accepts only
// its transitions.
#include <gtest/gtest.h>

#include <functional>

#include "Layout/FlowDocument/ContentStream/Private/BufferReplay.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;
using Block = ContentBlock;

// Exceptions keep the last part of the source path.
constexpr const char* kBlockFile = "ContentBlock";

// Drives blocks on a real stream and reads the outcome from a recorder, from the block's state and
// from its buffers. Take gives a block that waits for its pre move, SetPreMove makes that move
// known and so starts delivery, and InState builds on both to reach a wanted state. The blocks of
// a test share one stream and its pools, so handles and buffers that were given back can turn up
// again in later steps.
class ContentBlockTest : public ::testing::Test {
protected:
    // A block taken into use on the stream, as a result box takes one.
    BlockHandle Take(Block::Target max_target) {
        const BlockHandle handle = m_stream.AcquireBlock();
        Block& block = m_stream.Block(handle);
        block.m_final_stream = &m_stream;
        // An acquired block is still vacant; eInit moves it to eWaitingOnPreMove. The target set
        // next limits how far the drawing may go: eBaseStream lets it reach the stream, ePreBuffer
        // keeps it in the block.
        block.TransitionState(Block::eInit);
        block.SetMaxTarget(max_target);
        return handle;
    }
    Block& B(BlockHandle handle) { return m_stream.Block(handle); }
    // The values and flags are written first, because CheckPreMove acts on what the fields hold
    // when it is called. The block must be waiting on its pre move or on a child; CheckPreMove
    // raises while it is streaming.
    void SetPreMove(BlockHandle handle, std::int32_t x, std::int32_t y) {
        Block& block = B(handle);
        block.m_pre_move.m_value[0] = x;
        block.m_pre_move.m_value[1] = y;
        block.m_pre_move.m_known[0] = true;
        block.m_pre_move.m_known[1] = true;
        block.CheckPreMove();
    }
    // A block brought into `state` (the waiting-on-child one with a child attached).
    BlockHandle InState(Block::State state) {
        // Take would run eInit and so leave the vacant state; a block that is merely acquired is
        // still in it.
        if (state == Block::eVacant) {
            return m_stream.AcquireBlock();
        }
        const BlockHandle handle = Take(Block::eBaseStream);
        if (state == Block::eWaitingOnPreMove) {
            return handle;
        }
        SetPreMove(handle, 0, 0);
        // eStreaming needs no branch, since the known pre move has already brought the block
        // there. The child attached here has no known position of its own and stays unfinished,
        // which keeps the parent waiting.
        if (state == Block::eWaitingOnChild) {
            B(handle).AttachDependent(Take(Block::ePreBuffer));
        } else if (state == Block::eComplete) {
            B(handle).FinalizeContent();
        }
        // This is an EXPECT because the ASSERT macros return without a value and do not compile in
        // a function that returns a handle.
        EXPECT_EQ(state, B(handle).m_state);
        return handle;
    }

    // Declared before m_stream, which is built on it: members are destroyed in reverse order, so
    // the recorder outlives the stream.
    RecordingContentHandler m_output;
    PromiseStream m_stream{m_output, nullptr};
};

TEST_F(ContentBlockTest, HoldsItsDrawingUntilItsPositionIsKnown) {
    const BlockHandle h = Take(Block::eBaseStream);
    B(h).LineRelative(1, 1);
    B(h).m_extents = PaddingX4{5, 6, 30, 40};
    B(h).m_header_outset = PaddingX4{1, 2, 0, 0};
    // Only x is known at first, and one axis is not enough: CheckPreMove has to leave the block
    // waiting and the output empty.
    B(h).m_pre_move.m_value[0] = 10;
    B(h).m_pre_move.m_known[0] = true;
    B(h).CheckPreMove();
    EXPECT_TRUE(m_output.GetCalls().empty());
    EXPECT_EQ(Block::eWaitingOnPreMove, B(h).m_state);

    SetPreMove(h, 10, 20);
    EXPECT_EQ(Block::eStreaming, B(h).m_state);
    // The rectangle joins the extents and the header outset: its origin is -(5 + 1) = -6 and -(6 +
    // 2) = -8, its size 30 + 6 = 36 by 40 + 8 = 48. The line drawn while waiting follows this
    // header.
    EXPECT_EQ((Calls{"MoveRelative 10 20", "MarkRefPosition 15 -6 -8 36 48", "LineRelative 1 1"}),
              m_output.Take());
    B(h).LineRelative(2, 2);
    // Take also empties the recorder, so each check sees just the calls made since the one before.
    EXPECT_EQ((Calls{"LineRelative 2 2"}), m_output.Take());

    // No known flags are set for the post move; FinalizeContent plays the values it finds as the
    // block's last call.
    B(h).m_post_move.m_value[0] = -10;
    B(h).m_post_move.m_value[1] = -20;
    B(h).FinalizeContent();
    EXPECT_EQ(Block::eComplete, B(h).m_state);
    EXPECT_TRUE(B(h).HasReachedCompletion());
    EXPECT_EQ((Calls{"MoveRelative -10 -20"}), m_output.Take());
    // Release takes a complete block back to vacant, and its slot is the next one handed out.
    B(h).TransitionState(Block::eRelease);
    EXPECT_EQ(Block::eVacant, B(h).m_state);
    EXPECT_EQ(h, m_stream.AcquireBlock());
}

TEST_F(ContentBlockTest, FinalizingAWaitingBlockTakesThePreMoveSetSoFar) {
    const BlockHandle h = Take(Block::eBaseStream);
    B(h).HandleSignal("a");
    // y is neither set nor known, yet finalizing does not wait for it: the header goes out as 5 0,
    // and the untouched post move closes the block as 0 0.
    B(h).m_pre_move.m_value[0] = 5;
    B(h).m_pre_move.m_known[0] = true;
    B(h).FinalizeContent();
    EXPECT_EQ(Block::eComplete, B(h).m_state);
    EXPECT_EQ((Calls{"MoveRelative 5 0", "MarkRefPosition 15 0 0 0 0", "HandleSignal \"a\"",
                     "MoveRelative 0 0"}),
              m_output.Take());
}

TEST_F(ContentBlockTest, DrawingAfterAnUnfinishedChildFollowsTheChildsDrawing) {
    const BlockHandle parent = Take(Block::eBaseStream);
    SetPreMove(parent, 0, 0);
    // Drops the parent's own header, so that the checks below see only what follows it.
    m_output.Take();
    const BlockHandle child = Take(Block::ePreBuffer);
    // The child still has ePreBuffer as its highest target, which attaching demands. Once
    // attached, its drawing can pass through the parent to the output.
    B(parent).AttachDependent(child);
    EXPECT_EQ(Block::eWaitingOnChild, B(parent).m_state);
    // The parent draws first in time, but the child was attached before this drawing and so
    // precedes it in the document. The signal has to wait until the child is complete.
    B(parent).HandleSignal("parent");
    B(child).HandleSignal("child");
    EXPECT_TRUE(m_output.GetCalls().empty());

    SetPreMove(child, 3, 4);
    EXPECT_EQ((Calls{"MoveRelative 3 4", "MarkRefPosition 15 0 0 0 0", "HandleSignal \"child\""}),
              m_output.Take());
    // Completing the child plays its closing move first and then frees the parent, which plays the
    // signal it held and returns to streaming.
    B(child).FinalizeContent();
    EXPECT_EQ(Block::eComplete, B(child).m_state);
    EXPECT_EQ(Block::eStreaming, B(parent).m_state);
    EXPECT_EQ((Calls{"MoveRelative 0 0", "HandleSignal \"parent\""}), m_output.Take());
    B(parent).HandleSignal("streams");
    EXPECT_EQ((Calls{"HandleSignal \"streams\""}), m_output.Take());
}

TEST_F(ContentBlockTest, FinalizingAParentCutsItsUnfinishedChildLoose) {
    const BlockHandle known = Take(Block::eBaseStream);
    SetPreMove(known, 0, 0);
    const BlockHandle unknown = Take(Block::eBaseStream);
    const BlockHandle child_of_known = Take(Block::ePreBuffer);
    const BlockHandle child_of_unknown = Take(Block::ePreBuffer);
    B(known).AttachDependent(child_of_known);
    B(unknown).AttachDependent(child_of_unknown);
    m_output.Take();

    B(known).FinalizeContent();
    EXPECT_EQ(Block::eComplete, B(known).m_state);
    // This parent drops its child too but cannot complete while its own position is unknown. A
    // waiting block that had no child completes at once when finalized.
    B(unknown).FinalizeContent();
    EXPECT_EQ(Block::eWaitingOnPreMove, B(unknown).m_state);

    // The children keep their drawing in their own pre buffers.
    for (const BlockHandle child : {child_of_known, child_of_unknown}) {
        EXPECT_FALSE(B(child).m_parent.IsValid());
        // With the parent gone the target is back at ePreBuffer, so the child's drawing cannot run
        // ahead into the output and the child meets the condition for being attached again.
        EXPECT_EQ(Block::ePreBuffer, B(child).m_max_base_target);
        B(child).HandleSignal("kept");
        SetPreMove(child, 1, 1);
        EXPECT_EQ(Block::eStreaming, B(child).m_state);
    }
    // This is the closing move of the known parent. Nothing of the unknown parent or of either
    // child has come out.
    EXPECT_EQ((Calls{"MoveRelative 0 0"}), m_output.Take());
    RecordingContentHandler held;
    // The result counts stored units, not calls: the three calls below fill 7, the move alone
    // taking two.
    EXPECT_EQ(7u, ReplayBlock(B(child_of_known), held));
    EXPECT_EQ((Calls{"MoveRelative 1 1", "MarkRefPosition 15 0 0 0 0", "HandleSignal \"kept\""}),
              held.GetCalls());
}

TEST_F(ContentBlockTest, AttachingACompleteChildHandsItsDrawingOverAtOnce) {
    const BlockHandle parent = Take(Block::eBaseStream);
    B(parent).HandleSignal("parent");
    const BlockHandle child = Take(Block::ePreBuffer);
    B(child).HandleSignal("child");
    SetPreMove(child, 2, 2);
    B(child).FinalizeContent();
    EXPECT_EQ(Block::eComplete, B(child).m_state);

    // A complete child leaves nothing to wait for: its drawing, closing move included, goes into
    // the parent's buffers, no link to it is kept, and the parent waits on for its own position
    // only.
    B(parent).AttachDependent(child);
    EXPECT_EQ(Block::eWaitingOnPreMove, B(parent).m_state);
    EXPECT_FALSE(B(parent).m_child.IsValid());
    EXPECT_TRUE(B(child).m_pre_buffer_collection.IsEmpty());
    RecordingContentHandler held;
    ReplayBlock(B(parent), held);
    // The parent's header reads 0 0 because its move is not known yet. The child's calls follow
    // what the parent drew before the attachment.
    EXPECT_EQ((Calls{"MoveRelative 0 0", "MarkRefPosition 15 0 0 0 0", "HandleSignal \"parent\"",
                     "MoveRelative 2 2", "MarkRefPosition 15 0 0 0 0", "HandleSignal \"child\"",
                     "MoveRelative 0 0"}),
              held.GetCalls());
    EXPECT_TRUE(m_output.GetCalls().empty());
}

TEST_F(ContentBlockTest, ABlockThatMayNotPassItsDrawingOnKeepsIt) {
    const BlockHandle h = Take(Block::ePreBuffer);
    SetPreMove(h, 1, 2);
    // Streaming here means that the position is known, not that the drawing goes out: the
    // ePreBuffer target still holds it in the block.
    EXPECT_EQ(Block::eStreaming, B(h).m_state);
    B(h).HandleSignal("x");
    B(h).AddElements(ElementSpan());
    EXPECT_TRUE(m_output.GetCalls().empty());
    RecordingContentHandler held;
    ReplayBlock(B(h), held);
    EXPECT_EQ((Calls{"MoveRelative 1 2", "MarkRefPosition 15 0 0 0 0", "HandleSignal \"x\""}),
              held.GetCalls());
}

TEST_F(ContentBlockTest, APreMoveNoticeAfterDeliveryTouchesNoHandedBackBuffer) {
    const BlockHandle parent = Take(Block::eBaseStream);
    SetPreMove(parent, 7, 8);
    // The parent's header went back to the pool; the child's header reuses it.
    const BlockHandle child = Take(Block::ePreBuffer);
    // Attaching puts the parent in eWaitingOnChild, where a second CheckPreMove is accepted; on a
    // streaming parent it would raise.
    B(parent).AttachDependent(child);
    B(child).HandleSignal("abcdefgh");
    B(child).MoveRelative(5, 5);
    B(child).LineRelative(6, 6);
    // If the parent wrote its header again into the buffer it gave back, the child's first call
    // would read 7 8 instead of 0 0.
    SetPreMove(parent, 7, 8);
    EXPECT_EQ(Block::eWaitingOnChild, B(parent).m_state);
    RecordingContentHandler held;
    ReplayBlock(B(child), held);
    EXPECT_EQ((Calls{"MoveRelative 0 0", "MarkRefPosition 15 0 0 0 0", "HandleSignal \"abcdefgh\"",
                     "MoveRelative 5 5", "LineRelative 6 6"}),
              held.GetCalls());
}

TEST_F(ContentBlockTest, DiscardWorksInEveryStateReleaseOnlyWhenComplete) {
    const Block::State kStates[] = {Block::eVacant, Block::eWaitingOnPreMove,
                                    Block::eWaitingOnChild, Block::eStreaming, Block::eComplete};
    for (const Block::State state : kStates) {
        SCOPED_TRACE(state);
        const BlockHandle h = InState(state);
        B(h).TransitionState(Block::eDiscard);
        EXPECT_EQ(Block::eVacant, B(h).m_state);
        EXPECT_TRUE(B(h).m_pre_buffer_collection.IsEmpty());
        EXPECT_TRUE(B(h).m_post_buffer_collection.IsEmpty());
        EXPECT_FALSE(B(h).m_pre_buffer.IsValid());
        // Getting the same handle again shows that the slot went back to the pool and was not
        // merely marked vacant.
        EXPECT_EQ(h, m_stream.AcquireBlock());
    }

    // The entries run parallel to kStates; "none" is what CaughtCheck reports when nothing was
    // raised.
    const char* const kReleaseChecks[] = {
        "trans == eUnspecified",
        "trans == eUnspecified || trans == eAttachToParent || trans == eFlush",
        "trans == eUnspecified", "none", "none"};
    for (std::uint32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(kStates[i]);
        const BlockHandle h = InState(kStates[i]);
        EXPECT_EQ(kReleaseChecks[i],
                  CaughtCheck([&] { B(h).TransitionState(Block::eRelease); }).message);
        // A streaming block takes eRelease without raising but stays streaming, so the message
        // alone cannot tell a release from an ignored request.
        EXPECT_EQ(kStates[i] == Block::eComplete ? Block::eVacant : kStates[i], B(h).m_state);
    }
}

TEST_F(ContentBlockTest, TransitionFiveIsIgnoredOnlyWhileStreaming) {
    const struct {
        Block::State state;
        const char* message;
    } kCases[] = {
        {Block::eVacant, "trans == eUnspecified"},
        {Block::eWaitingOnPreMove,
         "trans == eUnspecified || trans == eAttachToParent || trans == eFlush"},
        {Block::eWaitingOnChild, "trans == eUnspecified"},
        {Block::eStreaming, "none"},
        {Block::eComplete, "trans == eFlush || trans == eUnspecified"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.state);
        const BlockHandle h = InState(c.state);
        const FailedCheck failed =
            CaughtCheck([&] { B(h).TransitionState(static_cast<Block::Transition>(5)); });
        EXPECT_EQ(c.message, failed.message);
        // The streaming case raises nothing, so it has no file or function to compare.
        if (failed.message != "none") {
            EXPECT_EQ(kBlockFile, failed.file);
            EXPECT_EQ("TransitionState", failed.function);
        }
        // Raised or ignored, the transition must leave the state as it was.
        EXPECT_EQ(c.state, B(h).m_state);
    }
}

TEST_F(ContentBlockTest, BrokenRulesRaise) {
    const BlockHandle h = Take(Block::eBaseStream);
    struct Case {
        const char* message;
        const char* function;
        std::function<void()> action;
    };
    const BlockHandle other = Take(Block::eBaseStream);
    // The actions run later, inside CaughtCheck, so building the table raises nothing. The
    // function column names the place of the check, not the call made: attaching other, whose
    // target is eBaseStream, fails inside AttachToParent.
    const Case kCases[] = {
        {"handle != m_handle", "AttachDependent", [&] { B(h).AttachDependent(h); }},
        {"m_max_base_target == ePreBuffer", "AttachToParent", [&] { B(h).AttachDependent(other); }},
        {"m_parent.IsValid()", "Parent", [&] { B(h).Parent(); }},
        {"target == ePostBuffer || m_base_target >= target", "SetSelfTarget",
         [&] { B(h).SetSelfTarget(Block::eBaseStream); }},
        {"!\"Bad base target value\"", "ChooseStream",
         [&] { B(h).ChooseStream(Block::eNoTarget); }},
        {"m_state == eWaitingOnChild || m_state == eWaitingOnPreMove", "CheckPreMove",
         [&] { B(InState(Block::eStreaming)).CheckPreMove(); }},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.message);
        const FailedCheck failed = CaughtCheck(c.action);
        EXPECT_EQ(c.message, failed.message);
        EXPECT_EQ(c.function, failed.function);
        EXPECT_EQ(kBlockFile, failed.file);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
