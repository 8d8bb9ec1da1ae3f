// The float content buffer: its reference table and the clips that name it, the runs of depth
// levels, and the records around the first content box of a page that meets a float.
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/Private/ElementDispatch.h"
#include "Layout/FlowDocument/Floats/FloatManager.h"
#include "Tests/LayoutFlowDocument/FloatFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;

// Both sides are multiples of 10, the raster cell size that the float manager tests work out, so
// no partial cell arises at the page's right or lower edge.
constexpr std::int32_t kPageWidth = 24480;
constexpr std::int32_t kPageHeight = 31680;

// Logs calls, the path of a clip included.
class ClipRecorder final : public TestSupport::RecordingContentHandler {
public:
    // The base class logs the clip itself first, then the path is replayed into this same
    // recorder. That order is why each expected list has its RectRelative directly after its
    // PushClipPath.
    void PushClipPath(StringRef label, ElementSpan path) override {
        RecordingContentHandler::PushClipPath(label, path);
        ReplayElements(*this, path);
    }
};

// Each call uses a new recorder, so a result holds the calls of these units alone and several runs
// can be compared one by one.
Calls Replayed(ElementSpan units) {
    ClipRecorder recorder;
    ReplayElements(recorder, units);
    return recorder.Take();
}

// Reads what the buffer has recorded so far without resetting it, so a test can go on writing to
// the buffer afterwards.
Calls Recorded(const FloatFilteringBuffer& buffer) {
    return Replayed(buffer.GetRecording().SavedStream(false));
}

class FloatFilteringBufferTest : public ::testing::Test {
protected:
    // m_floats_present is not set here; the tests whose result depends on it set it themselves.
    FloatFilteringBufferTest() {
        Manager().m_float_handling = true;
        Manager().BeginPage(kPageWidth, kPageHeight);
    }

    FloatManager& Manager() { return m_setup.m_pagination.GetPageLayoutContext(); }
    // Looks the buffer up again at each use, so it follows m_nesting_level: after a test sets the
    // level to 1, the same call reaches a different buffer.
    FloatFilteringBuffer& Buffer() { return Manager().CurrentFloatBuffer(); }

    TestFixtures::PlacementSetUp m_setup;
};

// Bits above the id choose which part of the rectangle is stored, and the current point is added
// to the offsets.
TEST_F(FloatFilteringBufferTest, ReferencesAreStoredAtThePositionAndNeverRecorded) {
    Buffer().MoveRelative(100, 200);
    // With 0x400 only the vertical part counts: y is 200 + 20 = 220 and the height is 40, while x
    // stays at the current point, 100, with width 0.
    Buffer().MarkRefPosition(0x400 | 5, {10, 20, 30, 40});
    EXPECT_EQ((IntBox{100, 220, 0, 40}), Buffer().ReferenceRect(5));
    // 0x800 is the horizontal counterpart: x is 100 + 10 = 110 and the width is 30, while y stays
    // at 200 with height 0.
    Buffer().MarkRefPosition(0x800 | 6, {10, 20, 30, 40});
    EXPECT_EQ((IntBox{110, 200, 30, 0}), Buffer().ReferenceRect(6));
    Buffer().MarkRefPosition(0, {1, 2, 3, 4});
    EXPECT_EQ((IntBox{101, 202, 3, 4}), Buffer().ReferenceRect(0));
    // Id 1 and ids outside the table are dropped.
    for (const std::int32_t id : {1, 19, -1, 0x800 | 30, 0x1000 | 2}) {
        // Entry 2 is read back below because 0x1000 | 2 would land there if the extra bit were
        // simply masked off.
        Buffer().MarkRefPosition(id, {1, 2, 3, 4});
    }
    EXPECT_EQ(IntBox(), Buffer().ReferenceRect(1));
    EXPECT_EQ(IntBox(), Buffer().ReferenceRect(2));
    EXPECT_EQ(IntBox(), Buffer().ReferenceRect(19));
    // Only the move reached the recording.
    EXPECT_EQ(Calls{"MoveRelative 100 200"}, Recorded(Buffer()));
}

// Entries are kept in buffer coordinates, so a clip pushed after a move has to be converted back
// to offsets from the new current point.
TEST_F(FloatFilteringBufferTest, AReferenceClipIsARectangleOfTheNamedEdges) {
    Buffer().MoveRelative(100, 200);
    // Stored as x 90 and y 220. The width of -30 comes out as 30 in the clip while x stays at -10,
    // so the sign of a size does not shift the rectangle.
    Buffer().MarkRefPosition(2, {-10, 20, -30, 40});
    Buffer().PushReferenceClip("box", 2, 2, 2, 2);
    Buffer().MarkRefPosition(3, {0, 0, 500, 600});
    Buffer().MoveRelative(50, 50);
    // x and y of entry 2, width and height of entry 3, from the current point.
    Buffer().PushReferenceClip("mixed", 2, 2, 3, 3);
    // Ids outside the table read as zero.
    Buffer().PushReferenceClip("outside", 40, -1, 19, 19);
    // For "mixed" the point is (150, 250): 90 - 150 = -60 and 220 - 250 = -30, with 500 by 600
    // taken from entry 3. For "outside" the zero entries give 0 - 150 and 0 - 250 with no size.
    EXPECT_EQ(
        (Calls{"MoveRelative 100 200", "PushClipPath \"box\" 3", "RectRelative -10 20 30 40",
               "MoveRelative 50 50", "PushClipPath \"mixed\" 3", "RectRelative -60 -30 500 600",
               "PushClipPath \"outside\" 3", "RectRelative -150 -250 0 0"}),
        Recorded(Buffer()));
    // Every level reads the base buffer's table.
    Manager().m_nesting_level = 1;
    // The buffer of level 1 has not moved, so its point is the origin and entry 3 appears at its
    // stored 100, 200. The recording read next is that buffer's own and holds nothing of the base
    // buffer.
    Buffer().PushReferenceClip("nested", 3, 3, 3, 3);
    EXPECT_EQ((Calls{"PushClipPath \"nested\" 3", "RectRelative 100 200 500 600"}),
              Recorded(Buffer()));
}

TEST_F(FloatFilteringBufferTest, APaddingClipIsOneRectangleAroundTheCurrentPoint) {
    ClipRecorder out;
    // The paddings reach outwards from the point: x is -10, y is -20, the width is 10 + 300 = 310
    // and the height is 20 + 400 = 420.
    FloatFilteringBuffer::PushPaddingClip(PaddingX4(10, 20, 300, 400), out, "page");
    // Here the sums are 10 - 300 = -290 and 20 - 400 = -380. The sizes are written without their
    // sign, and the corner stays at -10, -20.
    FloatFilteringBuffer::PushPaddingClip(PaddingX4(10, 20, -300, -400), out, "turned");
    EXPECT_EQ((Calls{"PushClipPath \"page\" 3", "RectRelative -10 -20 310 420",
                     "PushClipPath \"turned\" 3", "RectRelative -10 -20 290 380"}),
              out.Take());
}

TEST_F(FloatFilteringBufferTest, DepthLevelsSplitTheRecordingIntoRuns) {
    Buffer().MoveRelative(30, 40);
    Buffer().HandleSignal("flow");
    // The base run already has key 0, so opening and closing a level of key 0 starts no further
    // run. That is why three runs are expected and not five.
    Buffer().PushDepthLevel(0.0, false);
    Buffer().PushDepthLevel(5.0, false);
    Buffer().HandleSignal("float");
    // Closing the level does not reopen the first run: what follows goes into a third run that has
    // key 0 again, which keeps the recorded order.
    Buffer().PopDepthLevel(5.0, false);
    Buffer().HandleSignal("after");
    Buffer().PopDepthLevel(0.0, false);
    std::vector<DepthRun> runs;
    Buffer().CollectRuns(runs);
    ASSERT_EQ(3u, runs.size());
    EXPECT_EQ(0.0, runs[0].m_key);
    EXPECT_EQ(5.0, runs[1].m_key);
    EXPECT_EQ(1, runs[1].m_order);
    EXPECT_EQ(0.0, runs[2].m_key);
    EXPECT_EQ((Calls{"MoveRelative 30 40", "HandleSignal \"flow\""}), Replayed(runs[0].m_units));
    // The level's run starts from the origin under the transform in force and moves back to
    // where it opened; afterwards the position is that again.
    EXPECT_EQ((Calls{"PushTransform \"DLT\" 1 0 0 1 0 0", "MoveRelative 30 40",
                     "HandleSignal \"float\"", "MoveRelative -30 -40", "PopTransform \"DLT\""}),
              Replayed(runs[1].m_units));
    EXPECT_EQ(Calls{"HandleSignal \"after\""}, Replayed(runs[2].m_units));
    EXPECT_EQ((IntPoint{30, 40}), Buffer().GetPosition());

    // Pops with nothing open are dropped; Reset leaves the one base run.
    Buffer().PopDepthLevel(3.0, false);
    Buffer().PopTransform("none");
    // The vector is emptied before it is filled again, so the count below is that of this call
    // alone.
    runs.clear();
    Buffer().CollectRuns(runs);
    EXPECT_EQ(3u, runs.size());
    Buffer().Reset();
    runs.clear();
    Buffer().CollectRuns(runs);
    ASSERT_EQ(1u, runs.size());
    // Even an empty buffer yields one run, so a reader of the runs has to cope with a run that
    // holds no units.
    EXPECT_EQ(0u, runs[0].m_units.GetCount());
}

TEST_F(FloatFilteringBufferTest, ALevelTakesTheTransformItOpensUnderAndRelativeKeysAdd) {
    Buffer().PushTransform("turn", Matrix2D(0, 1, -1, 0, 0, 0));
    Buffer().MoveRelative(10, 0);
    Buffer().PushDepthLevel(2.0, false);
    // A relative key adds to the key of the enclosing level, 2 + 1 = 3, and closing that level
    // returns to 2. The keys are therefore 0, 2, 3, 2, 0.
    Buffer().PushDepthLevel(1.0, true);
    Buffer().PopDepthLevel(1.0, true);
    Buffer().PopDepthLevel(2.0, false);
    std::vector<DepthRun> runs;
    Buffer().CollectRuns(runs);
    ASSERT_EQ(5u, runs.size());
    EXPECT_EQ(2.0, runs[1].m_key);
    EXPECT_EQ(3.0, runs[2].m_key);
    // Nothing was written between the two pops, yet the return to key 2 still counts as a run.
    EXPECT_EQ(2.0, runs[3].m_key);
    EXPECT_EQ(0.0, runs[4].m_key);
    // The level's run opens with the matrix of "turn", so it can be replayed away from the run in
    // which that transform was pushed.
    EXPECT_EQ("PushTransform \"DLT\" 0 1 -1 0 0 0", Replayed(runs[1].m_units).front());
}

TEST_F(FloatFilteringBufferTest, InCellModeLevelsAreRecordedAsTheyCome) {
    // The second argument puts this manager in cell mode. It shares the pagination of the set-up
    // but has a float buffer of its own.
    FloatManager cell(m_setup.m_pagination, true);
    FloatFilteringBuffer& buffer = cell.CurrentFloatBuffer();
    buffer.PushDepthLevel(5.0, false);
    buffer.PopDepthLevel(5.0, false);
    std::vector<DepthRun> runs;
    buffer.CollectRuns(runs);
    // The level stays inside the single run as ordinary calls, leaving it to whoever receives the
    // replay to split by depth.
    ASSERT_EQ(1u, runs.size());
    EXPECT_EQ((Calls{"PushDepthLevel 5 0", "PopDepthLevel 5 0"}), Replayed(runs[0].m_units));
}

TEST_F(FloatFilteringBufferTest, TheFirstBoxMeetingAFloatIsBracketed) {
    Manager().m_floats_present = true;
    // The float covers x 2000 to 5000 and y 4000 to 5000.
    Manager().RegisterFloatPosition(TestFixtures::RectFloat(1, {2000, 4000, 3000, 1000}));
    Buffer().MoveRelative(0, 3900);
    // After the move this box spans y 3900 to 3950 and ends at x 1000, so it is clear of the float
    // and gets no record.
    Buffer().OnBoundingBox(0, 0, 1000, 50, 8);
    // This box spans y 3900 to 4100 and x 2500 to 3500, so it overlaps the float from y 4000 on
    // and is the first one to meet it.
    Buffer().OnBoundingBox(2500, 0, 1000, 200, 8);
    // This box meets the float too, but no further pair of records is written: the marking happens
    // once.
    Buffer().OnBoundingBox(2500, 0, 1000, 300, 8);
    // An empty box is dropped.
    Buffer().OnBoundingBox(2500, 0, 0, 300, 8);
    // Content on a float also asks for the page to be laid out again.
    EXPECT_NE(0u, Manager().m_flags & FloatManager::kRetryPage);
    EXPECT_EQ((Calls{"MoveRelative 0 3900", "OnBoundingBox 0 0 1000 50 8",
                     "AddInternalData 1 44FFA52560DF8501 0000000000000028",
                     "OnBoundingBox 2500 0 1000 200 8",
                     "AddInternalData 1 111CD4C54295C12F 0000000000000028",
                     "OnBoundingBox 2500 0 1000 300 8"}),
              Recorded(Buffer()));
    // The three boxes are the page's content, in page coordinates.
    ASSERT_EQ(3u, Manager().GetContentRects().size());
    // The y of 3900 comes from the move, as the box itself was given at y 0.
    EXPECT_EQ((FloatRect{2500, 3900, 1000, 300}), Manager().GetContentRects()[2]);
    // The union of the boxes: x from 0 to 3500, and y from 3900 to 4200, the lower edge of the
    // tallest one.
    EXPECT_EQ((FloatRect{0, 3900, 3500, 300}), Manager().GetContentBounds());
    EXPECT_EQ(3u, Manager().GetPendingContentCount());
}

TEST_F(FloatFilteringBufferTest, WithoutFloatsBoxesPassUnchanged) {
    Manager().m_floats_present = false;
    // The same kind of empty box is dropped when floats are present; here it is recorded, and no
    // content rectangle is kept for it.
    Buffer().OnBoundingBox(5, 6, 0, 0, 1);
    EXPECT_EQ(Calls{"OnBoundingBox 5 6 0 0 1"}, Recorded(Buffer()));
    EXPECT_TRUE(Manager().GetContentRects().empty());
}

TEST_F(FloatFilteringBufferTest, ATableRestoresTheTableReference) {
    // The buffer is still at its origin, so the stored entries equal the rectangles given.
    Buffer().MarkRefPosition(16, {1, 2, 3, 4});
    // Opening a table keeps the entry 16 in force so that the matching end can bring it back.
    // Marks made inside the table thus do not leak out of it.
    Buffer().BeginTag("<<Table::1>>");
    Buffer().MarkRefPosition(16, {5, 6, 7, 8});
    Buffer().BeginTag("<<P>>");
    // Only table tags act on the entry: closing the paragraph leaves the inner table's mark in
    // place.
    Buffer().EndTag("<<P>>");
    EXPECT_EQ((IntBox{5, 6, 7, 8}), Buffer().ReferenceRect(16));
    Buffer().EndTag("<<Table::1>>");
    EXPECT_EQ((IntBox{1, 2, 3, 4}), Buffer().ReferenceRect(16));
    // An end without its start leaves the entry.
    Buffer().EndTag("<<Table::2>>");
    EXPECT_EQ((IntBox{1, 2, 3, 4}), Buffer().ReferenceRect(16));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
