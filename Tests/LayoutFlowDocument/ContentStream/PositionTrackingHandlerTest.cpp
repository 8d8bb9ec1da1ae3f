// Position tracking: moves merged and sent before the operations that need the current point,
// the position they add up to, and the collector of potential paragraph breaks.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>

#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/Private/ElementDispatch.h"
#include "Layout/FlowDocument/ContentStream/Private/ParaBreakPositionsCollector.h"
#include "Layout/FlowDocument/ContentStream/Private/PositionTrackingHandler.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// Tracking starts at (100, 200), away from the origin, so that a start position left out of the
// sum would show.
TEST(PositionTrackingHandler, MergesMovesUntilTheCurrentPointMatters) {
    RecordingContentHandler downstream;
    PositionTrackingHandler tracker(downstream, IntPoint{100, 200});
    tracker.MoveRelative(10, 0);
    tracker.MoveRelative(-10, 0);
    EXPECT_TRUE(downstream.GetCalls().empty());
    // The pending moves are counted as well as summed. The sum here is 0 0, so only the count can
    // tell that there is something to send.
    EXPECT_EQ(2, tracker.GetPendingCount());
    tracker.ClosePath();
    // Moves that sum to nothing still start a subpath.
    EXPECT_EQ((Calls{"MoveRelative 0 0", "ClosePath"}), downstream.Take());

    tracker.MoveRelative(5, 6);
    tracker.MoveRelative(1, 1);
    // Neither of these two calls needs the current point, so they overtake the waiting move and
    // reach downstream before it.
    tracker.SetLineWidth(3);
    tracker.PopTransform("t");
    // The position covers only what has been sent; the waiting 6 7 is reported apart from it.
    EXPECT_EQ((IntPoint{100, 200}), tracker.GetPosition());
    EXPECT_EQ((IntPoint{6, 7}), tracker.GetPendingMove());
    tracker.LineRelative(1, 2);
    EXPECT_EQ(
        (Calls{"SetLineWidth 3", "PopTransform \"t\"", "MoveRelative 6 7", "LineRelative 1 2"}),
        downstream.Take());
    // 100 + 6 and 200 + 7. The line's own 1 2 is not added: only moves change the tracked
    // position.
    EXPECT_EQ((IntPoint{106, 207}), tracker.GetPosition());
    // Nothing pending: nothing to send.
    tracker.FlushPendingMove();
    EXPECT_TRUE(downstream.GetCalls().empty());
    // Four direct calls (ClosePath, SetLineWidth, PopTransform, LineRelative) and two merged
    // moves. The four incoming moves count as the two that were sent.
    EXPECT_EQ(6u, tracker.GetPassThroughCount());
}

TEST(PositionTrackingHandler, FlushesBeforeEveryOperationThatDependsOnThePoint) {
    // The names are the first words of the recorder's lines. PushTransform is here but
    // PopTransform is not, so a pending move may pass over a pop.
    const std::set<std::string> flushing = {
        "LineRelative",  "CurveRelative",     "QuadCurveRelative", "ArcRelative",  "RectRelative",
        "ClosePath",     "SetStrokeGradient", "SetFillGradient",   "HandleSignal", "AddGlyphs",
        "OnBoundingBox", "OnImage",           "SetContentFlag",    "EndPage",      "AddLink",
        "SetClipPath",   "PushClipPath",      "PushReferenceClip", "PopClipPath",  "PushTransform",
        "HandleMarker",  "MarkRefPosition",   "AddInternalData"};
    // The same drawing is recorded twice, as text for the expected lines and as stored units for
    // the playing. The loop below relies on both having the same order.
    RecordingContentHandler direct;
    DrawEveryOperation(direct);
    const Calls every = direct.Take();
    ContentBufferSink sink;
    DrawEveryOperation(sink);
    const ElementSpan units = std::as_const(sink).SavedStream(false);

    // Each call of the drawing but the move, played with a move pending.
    RecordingContentHandler downstream;
    PositionTrackingHandler tracker(downstream);
    std::size_t call = 0;
    // An element can take several units, so index advances by its size while call advances by one.
    // The increment of call stands in the loop header so that a skipped move is counted too.
    for (std::uint32_t index = 0; index < units.GetCount(); ++call) {
        const uStreamContent* el = units.GetData() + index;
        index += ElementSize(el);
        // For a call without arguments, find returns npos and substr then yields the whole line.
        const std::string name = every[call].substr(0, every[call].find(' '));
        // A move would merge with the pending one instead of being sent, so it fits neither
        // expectation.
        if (name == "MoveRelative") {
            continue;
        }
        SCOPED_TRACE(name);
        tracker.MoveRelative(1000, 0);
        DispatchElement(tracker, el);
        if (flushing.count(name) != 0) {
            EXPECT_EQ((Calls{"MoveRelative 1000 0", every[call]}), downstream.Take());
        } else {
            EXPECT_EQ((Calls{every[call]}), downstream.Take());
            EXPECT_EQ(1, tracker.GetPendingCount());
            // Without this the next turn would start with a move already waiting and would see
            // 2000 0 instead of 1000 0.
            tracker.DiscardPendingMove();
        }
    }
    // Holds only if each recorded line had exactly one stored element, which confirms that the two
    // sequences stayed in step.
    EXPECT_EQ(every.size(), call);
}

TEST(PositionTrackingHandler, ReplayLeavesAFinalMovePendingOnlyOutsideAddElements) {
    ContentBufferSink sink;
    sink.LineRelative(1, 1);
    sink.MoveRelative(4, 5);
    const ElementSpan span = std::as_const(sink).SavedStream(false);

    RecordingContentHandler downstream;
    PositionTrackingHandler all(downstream);
    // AddElements sends the trailing move itself, so nothing is left waiting when it returns.
    all.AddElements(span);
    EXPECT_EQ((Calls{"LineRelative 1 1", "MoveRelative 4 5"}), downstream.Take());
    EXPECT_EQ(0, all.GetPendingCount());
    EXPECT_EQ((IntPoint{4, 5}), all.GetPosition());

    PositionTrackingHandler basic(downstream);
    // AddBasicElements keeps the trailing move back, where a later move could still merge with it;
    // the image is what finally brings it out.
    basic.AddBasicElements(span);
    EXPECT_EQ((Calls{"LineRelative 1 1"}), downstream.Take());
    EXPECT_EQ((IntPoint{4, 5}), basic.GetPendingMove());
    basic.OnImage(ObjectDescription());
    EXPECT_EQ("MoveRelative 4 5", downstream.Take().front());
}

TEST(PositionTrackingHandler, MarksABoxAsItsReferencePositions) {
    RecordingContentHandler downstream;
    PositionTrackingHandler tracker(downstream);
    tracker.MoveRelative(3, 3);
    // The pending move goes out once, ahead of the first mark. Six of the twelve marks carry the
    // box and the other six carry zeros.
    tracker.MarkBoxRefPositions(1, 2, 30, 40);
    EXPECT_EQ(
        (Calls{"MoveRelative 3 3", "MarkRefPosition 2 1 2 30 40", "MarkRefPosition 16 1 2 30 40",
               "MarkRefPosition 5 1 2 30 40", "MarkRefPosition 3 1 2 30 40",
               "MarkRefPosition 4 1 2 30 40", "MarkRefPosition 7 1 2 30 40",
               "MarkRefPosition 11 0 0 0 0", "MarkRefPosition 12 0 0 0 0",
               "MarkRefPosition 13 0 0 0 0", "MarkRefPosition 14 0 0 0 0",
               "MarkRefPosition 9 0 0 0 0", "MarkRefPosition 10 0 0 0 0"}),
        downstream.Take());
    // Reference positions are not counted; the move is.
    EXPECT_EQ(1u, tracker.GetPassThroughCount());
}

TEST(ParaBreakPositionsCollector, RecordsTheYOfEachPotentialBreak) {
    FlexVector<std::int32_t> breaks;
    RecordingContentHandler downstream;
    ParaBreakPositionsCollector collector(breaks, downstream, IntPoint{0, 50});
    // Taking back a break while the list is empty does nothing.
    collector.HandleSignal("{{PopPotentialParaBreak}}");
    collector.MoveRelative(7, 10);
    // Recorded as 60, the starting 50 plus the move of 10. Two breaks at the same height are both
    // kept.
    collector.HandleSignal("{{PotentialParaBreak}}");
    collector.HandleSignal("{{PotentialParaBreak}}");
    collector.MoveRelative(0, 25);
    // The text must match in full: with the extra x nothing is recorded, although y is now 85.
    collector.HandleSignal("{{PotentialParaBreak}}x");
    collector.HandleSignal("{{URL}}");
    ASSERT_EQ(2u, breaks.GetCount());
    EXPECT_EQ(60, breaks[0]);
    EXPECT_EQ(60, breaks[1]);
    collector.LineRelative(0, 0);
    // Adds 85, giving 60, 60, 85. The two pops then take entries off the end and leave the first
    // 60.
    collector.HandleSignal("{{PotentialParaBreak}}");
    collector.HandleSignal("{{PopPotentialParaBreak}}");
    collector.HandleSignal("{{PopPotentialParaBreak}}");
    ASSERT_EQ(1u, breaks.GetCount());
    EXPECT_EQ(60, breaks[0]);
    // No signal goes on.
    EXPECT_EQ((Calls{"MoveRelative 7 10", "MoveRelative 0 25", "LineRelative 0 0"}),
              downstream.Take());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
