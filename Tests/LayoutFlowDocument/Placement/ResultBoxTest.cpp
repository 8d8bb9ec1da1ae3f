// Result boxes: the life of their content blocks, their pre-moves, the completion of children
// and the fit test of elements of fixed extent.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::CountingElement;
using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// Returns the condition text of a failed check. Without a failure it gives "no failure", so the
// tests can compare the text directly.
template <class tRun>
std::string FailedCheck(tRun run) {
    try {
        run();
    } catch (const LayoutAssertException& e) {
        return e.GetCondition();
    }
    return "no failure";
}

// A decoration that records where it was drawn.
class RecordingDecoration : public iDrawableBox {
public:
    void Draw(const PaddingX4& box, iContentHandler& foreground, iContentHandler&) const override {
        foreground.HandleSignal("decoration");
        m_drawn = std::to_string(box.m_left) + " " + std::to_string(box.m_right);
    }
    // Mutable because Draw is const. It stays empty until the first drawing and holds the left and
    // right extents that the decoration received.
    mutable std::string m_drawn;
};

// A decoration that marks what it draws behind and in front of the content.
class LayeredDecoration : public iDrawableBox {
public:
    void Draw(const PaddingX4&, iContentHandler& foreground,
              iContentHandler& background) const override {
        // The two signals go to different handlers, so their order in the output shows where each
        // layer ends up and not in which order Draw issued them.
        background.HandleSignal("behind");
        foreground.HandleSignal("front");
    }
};

class ResultBoxTest : public ::testing::Test {
protected:
    // A page-area box whose position is known, its start-up output taken.
    void Open(ResultBox& box) {
        // Knowing both axes starts the streaming of the block, which writes its opening calls.
        // Take removes them, so the output that a test looks at later comes from its own steps.
        box.SetPreMove(0, 0);
        m_output.Take();
    }

    RecordingContentHandler m_output;
    // Built on m_output and therefore declared after it; destruction in reverse order ends the
    // stream while its target still exists.
    PromiseStream m_stream{m_output, nullptr};
    TestFixtures::PlacementSetUp m_setup;
};

TEST_F(ResultBoxTest, CannotPlaceNeedsAShortfallAndClearsTheExtents) {
    ResultBox box(m_stream);
    box.Block().m_extents = PaddingX4{1, 2, 3, 4};
    box.Block().m_padding_extents = PaddingX4{5, 6, 7, 8};
    // An arbitrary earlier flag: it must survive the refused calls, and it must be gone after the
    // accepted one, which sets the flags anew and does not add to them.
    box.m_flags = 0x1000;
    // None of these pairs has a value above zero. One positive axis is enough, as (0, 12) and (3,
    // -1) show further down.
    for (const auto& shortfall : {std::pair<int, int>{0, 0}, {-3, 0}, {0, -1}}) {
        EXPECT_EQ(FailedCheck([&] { box.SetCannotPlace(shortfall.first, shortfall.second); }),
                  "((shortfall[eRightDir] > 0 || shortfall[eDownDir] > 0))");
    }
    EXPECT_EQ(box.m_flags, 0x1000u);
    box.SetCannotPlace(0, 12);
    EXPECT_EQ(box.m_flags, ResultBox::kCannotPlace);
    EXPECT_EQ(box.Block().m_extents.m_right, 0);
    EXPECT_EQ(box.Block().m_padding_extents.m_bottom, 0);
    EXPECT_EQ(box.m_shortfall[1], 12);

    // A box without a content block accepts the call too; the flag and the shortfall live in the
    // box, and there are no extents to clear.
    ResultBox empty;
    empty.SetCannotPlace(3, -1);
    EXPECT_EQ(empty.m_flags, ResultBox::kCannotPlace);
    EXPECT_EQ(empty.m_shortfall[0], 3);
}

TEST_F(ResultBoxTest, APreMoveMaySoonBeRepeatedButNotChanged) {
    ResultBox box(m_stream);
    // While one axis is still unknown the position is not fixed, so the 7 may be overwritten by 3.
    // Once both are known the block streams its content at that position, and from then on a
    // different value fails the check.
    box.SetPreMoveOnAxis(eRightDir, 7);
    // One axis only: both are set without a check.
    box.SetPreMove(3, 4);
    EXPECT_EQ(box.Block().m_pre_move.m_value[0], 3);
    EXPECT_EQ(box.Block().m_state, ContentBlock::eStreaming);
    box.SetPreMove(3, 4);
    EXPECT_EQ(FailedCheck([&] { box.SetPreMove(3, 5); }),
              "((pos == IntVec2(block.m_pre_move.m_value.XY())).All())");

    // Along the negative directions a repeat compares the value with its sign, as stored.
    ResultBox left(m_stream);
    // Left and up are stored as negative values on the axes of right and down, so 10 to the left
    // becomes -10.
    left.SetPreMoveOnAxis(eLeftDir, 10);
    left.SetPreMoveOnAxis(eUpDir, 20);
    EXPECT_EQ(left.Block().m_pre_move.m_value[0], -10);
    EXPECT_EQ(left.Block().m_pre_move.m_value[1], -20);
    left.SetPreMoveOnAxis(eLeftDir, 10);
    // The same stored value by another way: -10 to the right is -10 as well and passes as a
    // repeat. Going up by -20 would be stored as 20, which differs from -20 and fails.
    left.SetPreMoveOnAxis(eRightDir, -10);
    EXPECT_EQ(FailedCheck([&] { left.SetPreMoveOnAxis(eUpDir, -20); }),
              "(pos == block.m_pre_move.m_value[d])");
}

TEST_F(ResultBoxTest, ChildrenAreCompletedOnceTheirPositionIsKnown) {
    ResultBox parent(m_stream);
    Open(parent);
    // A detached child collects its content by itself, so it can be filled before its position in
    // the parent is known.
    ResultBox child(parent, ResultBox::Detached{});
    child.Block().HandleSignal("child");
    child.Block().m_extents = PaddingX4{0, 0, 50, 10};
    child.SetPreMoveOnAxis(eDownDir, 5);
    // The horizontal position is still missing, so the call does nothing: the child keeps its
    // block and nothing is output. Calling again after the other axis is set is allowed and
    // needed.
    parent.CompleteChild(child);
    EXPECT_TRUE(child.HoldsHandle());
    EXPECT_TRUE(m_output.GetCalls().empty());

    child.SetPreMoveOnAxis(eRightDir, 0);
    parent.CompleteChild(child);
    EXPECT_FALSE(child.HoldsHandle());
    const Calls calls = m_output.Take();
    ASSERT_FALSE(calls.empty());
    // The move comes first, so that all the child's calls are relative to its position. Its values
    // are the 0 to the right and the 5 down set on separate axes.
    EXPECT_EQ(calls.front(), "MoveRelative 0 5");
    EXPECT_NE(std::find(calls.begin(), calls.end(), "HandleSignal \"child\""), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "OnBoundingBox 0 0 50 10 0"), calls.end());
}

TEST_F(ResultBoxTest, ChildrenThatCannotBePlacedAreDiscardedUnlessDecorated) {
    ResultBox parent(m_stream);
    Open(parent);
    {
        ResultBox child(parent, ResultBox::Detached{});
        child.Block().HandleSignal("dropped");
        // The position is set so that the child is ready for completion; otherwise it would be
        // left pending and the test would not reach the discarding.
        child.SetPreMove(0, 0);
        child.SetCannotPlace(1, 0);
        parent.CompleteChild(child);
        // The block is given up together with the signal it held, so the parent's output shows no
        // trace of the child.
        EXPECT_FALSE(child.HoldsHandle());
    }
    EXPECT_TRUE(m_output.GetCalls().empty());

    RecordingDecoration decoration;
    ResultBox child(parent, ResultBox::Detached{});
    child.SetPreMove(0, 0);
    child.SetCannotPlace(1, 0);
    // The decoration makes the difference to the case above: the refused child is still output,
    // since its decoration has to be drawn.
    child.m_decoration = &decoration;
    parent.CompleteChild(child);
    // SetCannotPlace cleared the extents, so the decoration is drawn around an empty box. The
    // pointer is reset afterwards, which keeps it from being drawn twice.
    EXPECT_EQ(decoration.m_drawn, "0 0");
    EXPECT_EQ(child.m_decoration, nullptr);
    const Calls calls = m_output.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "HandleSignal \"decoration\""), calls.end());
}

TEST_F(ResultBoxTest, ADecorationsBackgroundLiesBehindAllTheContentItsBlockHolds) {
    ResultBox parent(m_stream);
    Open(parent);
    ResultBox box(parent, ResultBox::Detached{});
    // Recorded before the child and the decoration, so the background has to be put in front of
    // content that is already in the block.
    box.Block().HandleSignal("own");
    {
        ResultBox child(box, ResultBox::Detached{});
        child.Block().HandleSignal("child");
        child.SetPreMove(0, 0);
        // Suppresses the report of the extents, which keeps OnBoundingBox calls out of the output.
        child.m_flags = ResultBox::kNoExtentReport;
        box.CompleteChild(child);
    }
    LayeredDecoration decoration;
    box.m_decoration = &decoration;
    box.m_flags = ResultBox::kNoExtentReport;
    box.SetPreMove(0, 0);
    parent.CompleteChild(box);
    Calls signals;
    for (const std::string& call : m_output.Take()) {
        // rfind with position 0 can match at the start alone, so this tests for a prefix. Moves
        // and marks are dropped and just the order of the signals is compared.
        if (call.rfind("HandleSignal", 0) == 0) {
            signals.push_back(call);
        }
    }
    EXPECT_EQ(signals, (Calls{"HandleSignal \"behind\"", "HandleSignal \"own\"",
                              "HandleSignal \"child\"", "HandleSignal \"front\""}));
}

TEST_F(ResultBoxTest, LeavingAScopeReleasesCompleteBlocksAndDiscardsTheOthers) {
    ResultBox parent(m_stream);
    Open(parent);
    {
        // Built without Detached, the child is registered as the open child of the parent's block.
        // The inner scope matters, as the end of the box decides what becomes of its content.
        ResultBox child(parent);
        child.SetPreMove(0, 0);
        child.Block().HandleSignal("kept");
        child.m_flags = ResultBox::kNoExtentReport;
        // Completes the block before the scope ends. The signal was issued after the position
        // became known, and the output is checked after the box is gone.
        child.FinalizeContent();
    }
    EXPECT_EQ(m_output.Take(), (Calls{"MoveRelative 0 0", "MarkRefPosition 15 0 0 0 0",
                                      "HandleSignal \"kept\"", "MoveRelative 0 0"}));
    {
        // Neither positioned nor finalized, so the destructor drops the block with its signal. The
        // parent then has no open child and is still streaming, ready for the next one.
        ResultBox child(parent);
        child.Block().HandleSignal("lost");
    }
    EXPECT_TRUE(m_output.GetCalls().empty());
    EXPECT_FALSE(parent.Block().m_child.IsValid());
    EXPECT_EQ(parent.Block().m_state, ContentBlock::eStreaming);

    // A box that holds a block cannot be opened again.
    EXPECT_EQ(FailedCheck([&] { parent.Reset(&parent); }), "(!m_content.IsValid())");
    ResultBox line(parent);
    // Giving up the block first is what makes the Reset below legal. Afterwards the parent's block
    // refers to the new block of `line` as its child.
    line.DiscardContentBlock();
    EXPECT_FALSE(line.HoldsHandle());
    line.Reset(&parent);
    EXPECT_TRUE(line.IsValid());
    EXPECT_EQ(parent.Block().m_child, line.GetHandle());
}

TEST_F(ResultBoxTest, ExtentsAtTheLimitsSaturateInTheReportedRegion) {
    ResultBox box(m_stream);
    // The left and top extents are reported with their sign turned. INT32_MIN has no positive
    // counterpart in 32 bits, so it is held at 2147483647 and does not wrap; INT32_MAX turns into
    // -2147483647 without loss.
    box.Block().m_extents = PaddingX4{INT32_MIN, INT32_MAX, INT32_MAX, INT32_MAX};
    box.Block().m_header_outset = PaddingX4{INT32_MAX, 0, 0, 0};
    box.FinalizeContent();
    const Calls calls = m_output.Take();
    EXPECT_NE(std::find(calls.begin(), calls.end(),
                        "OnBoundingBox 2147483647 -2147483647 1 2147483647 0"),
              calls.end());
    // With the header outset the left side is INT32_MIN + INT32_MAX = -1, reported as 1, so the
    // two calls differ in their left value.
    EXPECT_EQ(calls[1], "MarkRefPosition 15 1 -2147483647 2147483647 2147483647");
}

TEST_F(ResultBoxTest, MovesAndSwapsKeepTheShortfall) {
    ResultBox first(m_stream);
    ResultBox second(m_stream);
    first.m_shortfall[0] = 1;
    second.m_shortfall[0] = 2;
    first.m_flags = 0x8;
    const BlockHandle handle = first.GetHandle();
    // Exchanges the blocks and the flags. The shortfalls stay with their boxes, so `first` still
    // has its 1.
    first.Swap(second);
    EXPECT_EQ(second.GetHandle(), handle);
    EXPECT_EQ(second.m_flags, 0x8u);
    EXPECT_EQ(first.m_shortfall[0], 1);

    NullElement* overstack = NullElement::Make(m_setup.m_context, nullptr, nullptr);
    // An element from the context's pools, which lives past the next sweep only if it is marked.
    second.m_overstack_next = overstack;
    ResultBox taker;
    // Despite its name this takes the contents over: the block has one owner, so `second` loses
    // its handle and its overstack pointer. The element is marked on the way, and the shortfall is
    // not carried along, so the 0 of `taker` remains.
    taker.CopyFrom(second);
    EXPECT_EQ(taker.GetHandle(), handle);
    EXPECT_FALSE(second.HoldsHandle());
    EXPECT_EQ(second.m_overstack_next, nullptr);
    EXPECT_EQ(taker.m_overstack_next, overstack);
    EXPECT_TRUE(taker.HasOOBContent());
    EXPECT_TRUE(overstack->IsMarked());
    EXPECT_EQ(taker.m_shortfall[0], 0);
}

TEST_F(ResultBoxTest, TheFitTestToleratesOnePerCentOfOverflow) {
    SpecificObjectPoolManager<CountingElement> manager;
    CountingElement* element = CountingElement::Make(manager, m_setup.m_context, nullptr);
    struct Case {
        std::int32_t m_width;
        std::uint16_t m_refusal;
        std::uint32_t m_axis_state;
        bool m_fits;
        std::uint32_t m_flags;
    };
    // Content 1000 wide and 10 high in room 1000 - overflow wide and 5 high.
    const Case cases[] = {
        {991, 257, 0, true, ResultBox::kAcceptedOverflow},
        {990, 257, 0, false, ResultBox::kCannotPlace},
        {990, 257, 0x200, true, ResultBox::kAcceptedOverflow},
        // Refusal along one axis only never refuses along the other.
        {500, 0x100, 0, true, 0},
        {500, 0x001, 0, false, ResultBox::kCannotPlace},
        {2000, 0x001, 0, true, 0},
        {1000, 0, 0, true, 0},
    };
    // The low byte of m_refusal is for the width and the high byte for the height, so 257 (0x101)
    // refuses along both. An overflow of 1000 - 991 = 9 is accepted; 1000 - 990 = 10, exactly one
    // per cent, is refused unless the axis state has 0x200.
    for (const Case& c : cases) {
        // A new box per case, so that flags from the case before cannot stand in for those of this
        // one.
        ResultBox box(m_stream);
        // The height is 5 for the case with the width 2000 and 10 otherwise, so that case alone
        // overflows downwards, by 10 - 5 = 5, while its width fits easily.
        m_setup.m_context.m_bounds = PaddingX4{0, 0, c.m_width, c.m_width == 2000 ? 5 : 10};
        m_setup.m_context.m_axis_state[0] = c.m_axis_state;
        const FixedExtent extent{PaddingX4{0, 0, 1000, 10}, PaddingX4{}};
        EXPECT_EQ(CheckFit(*element, m_setup.m_context, &extent, c.m_refusal, box), c.m_fits)
            << c.m_width << " " << c.m_refusal;
        // The accepted overflow is flagged along a refusing axis alone: with 0x100 the width
        // overflows by 500, yet the flags stay 0.
        EXPECT_EQ(box.m_flags, c.m_flags) << c.m_width << " " << c.m_refusal;
        if (!c.m_fits) {
            // A refused element is recorded as the one where placement stopped and as the one to
            // go on with, so it can be tried again elsewhere.
            EXPECT_EQ(box.m_last_element, element);
            EXPECT_EQ(box.m_next_element, element);
        }
    }
    ResultBox box(m_stream);
    box.Block().m_extents = PaddingX4{1, 1, 1, 1};
    // Without a fixed extent there is nothing to measure: the element fits even with refusal along
    // both axes, and the old extents of the block are reset to zero.
    EXPECT_TRUE(CheckFit(*element, m_setup.m_context, nullptr, 257, box));
    EXPECT_EQ(box.Block().m_extents.m_left, 0);
}

TEST_F(ResultBoxTest, ATopLevelBlockHoldsItsContentForReplay) {
    ResultBox box(m_stream);
    // The constructor already opened a block on m_stream. It is given up so that InitTopLevel can
    // open one that keeps its content to itself.
    box.DiscardContentBlock();
    box.InitTopLevel();
    box.Block().HandleSignal("held");
    box.SetPreMove(0, 0);
    // Even with a known position nothing reaches m_output, unlike a block opened on the stream.
    // The content stays in the block until it is replayed into a handler.
    EXPECT_TRUE(m_output.GetCalls().empty());
    RecordingContentHandler replay;
    // The units that the three calls take in the buffer.
    EXPECT_EQ(ReplayContent(box.Block(), replay), 7u);
    // The move and the mark come ahead of the signal although the position was set after it, since
    // held content is written out behind its position.
    EXPECT_EQ(replay.GetCalls(),
              (Calls{"MoveRelative 0 0", "MarkRefPosition 15 0 0 0 0", "HandleSignal \"held\""}));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
