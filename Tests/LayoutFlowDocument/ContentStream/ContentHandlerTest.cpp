// The null and pass-through handlers and the default rectangle of the content-handler interface.
#include <gtest/gtest.h>

#include <utility>

#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/PassThroughContentHandler.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;
using Calls = RecordingContentHandler::Calls;

// Plays the default rectangle of the interface, not the recorder's own.
class DefaultRectangle : public RecordingContentHandler {
public:
    // The qualified call bypasses virtual dispatch and runs the interface's own body. The moves
    // and lines which that body issues are still virtual and land in the recorder.
    void RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override {
        iPathContentHandler::RectRelative(x, y, w, h);
    }
};

TEST(ContentHandler, DefaultRectangleReturnsToItsStart) {
    DefaultRectangle handler;
    // The pen goes to 5 6, round the sides by 30 0, 0 40, -30 0 and 0 -40, which add up to zero,
    // and after ClosePath back by -5 -6.
    handler.RectRelative(5, 6, 30, 40);
    // A rectangle without size is not skipped: it gives the same seven calls, filled with zeros.
    handler.RectRelative(0, 0, 0, 0);
    EXPECT_EQ((Calls{"MoveRelative 5 6", "LineRelative 30 0", "LineRelative 0 40",
                     "LineRelative -30 0", "LineRelative 0 -40", "ClosePath", "MoveRelative -5 -6",
                     "MoveRelative 0 0", "LineRelative 0 0", "LineRelative 0 0", "LineRelative 0 0",
                     "LineRelative 0 0", "ClosePath", "MoveRelative 0 0"}),
              handler.GetCalls());
}

TEST(PassThroughContentHandler, ForwardsEveryCallAndCountsTheDrawingOnes) {
    RecordingContentHandler direct;
    // The run without the wrapper supplies the expected calls, so the comparison needs no list of
    // its own.
    DrawEveryOperation(direct);

    RecordingContentHandler downstream;
    PassThroughContentHandler pass(downstream);
    DrawEveryOperation(pass);
    EXPECT_EQ(direct.GetCalls(), downstream.GetCalls());
    EXPECT_EQ(43u, pass.GetPassThroughCount());

    // The reference positions, internal data, callbacks and footnote references are not
    // counted.
    PassThroughContentHandler uncounted(downstream);
    uncounted.MarkRefPosition(1, {0, 0, 0, 0});
    uncounted.AddInternalData(InternalStreamData());
    uncounted.InvokeCallback(nullptr, ElementSpan());
    uncounted.AddFootnoteReference(1, 2);
    EXPECT_EQ(0u, uncounted.GetPassThroughCount());
    // These three show that the same handler does count drawing calls, so the zero above is not
    // due to a counter that stands still.
    uncounted.MoveRelative(1, 1);
    uncounted.SetBlendMode(2);
    uncounted.PushDepthLevel(1, false);
    EXPECT_EQ(3u, uncounted.GetPassThroughCount());
}

TEST(PassThroughContentHandler, CountsReplayedElementsOneByOne) {
    ContentBufferSink sink;
    DrawEveryOperation(sink);
    RecordingContentHandler direct;
    DrawEveryOperation(direct);

    RecordingContentHandler downstream;
    PassThroughContentHandler pass(downstream);
    pass.AddElements(std::as_const(sink).SavedStream(false));
    // One AddElements call counts as many as the single calls do, because each element played is
    // counted, not the span.
    EXPECT_EQ(43u, pass.GetPassThroughCount());
    EXPECT_EQ(direct.GetCalls(), downstream.GetCalls());
}

TEST(NullContentStream, ReplaysEveryKindWithoutEffect) {
    ContentBufferSink sink;
    DrawEveryOperation(sink);
    NullContentStream null_stream;
    // The span points into the sink's storage, so the sink must stay alive and unchanged while it
    // is replayed.
    const ElementSpan all = std::as_const(sink).SavedStream(false);
    // There is no output to compare; the test passes as long as none of the replays raises,
    // whatever kinds they meet.
    null_stream.AddElements(all);
    null_stream.AddBasicElements(all);
    null_stream.AddPathElements(all);
    SharedNullContentStream().AddElements(all);
    // Two calls must give the same object, since callers share it.
    EXPECT_EQ(&SharedNullContentStream(), &SharedNullContentStream());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
