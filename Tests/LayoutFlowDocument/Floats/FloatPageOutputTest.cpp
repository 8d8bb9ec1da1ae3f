// The float manager around a page: the start of a page or an attempt, floats moved down off the
// floats they meet, content met by a later float, the trees a float's flags choose, and the
// page's output in depth order inside its clip and transform.
#include "Layout/FlowDocument/Floats/FloatManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Common/HashTableProbing.h"
#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Floats/Private/RectQuadtree.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/IndirectStreamState.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Tests/LayoutFlowDocument/FloatFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using Calls = TestSupport::RecordingContentHandler::Calls;

constexpr std::int32_t kPageWidth = 24480;
constexpr std::int32_t kPageHeight = 31680;

// The extra bits go into m_record_bits here, where they choose the trees a float is entered in and
// whether it may be moved down. The move bits stay at their default.
FloatRegistration RectFloat(std::int32_t id, const IntBox& rect, std::uint32_t bits = 0) {
    FloatRegistration registration = TestFixtures::RectFloat(id, rect);
    registration.m_record_bits = bits;
    return registration;
}

class FloatPageOutputTest : public ::testing::Test {
protected:
    // Float handling is switched on before the page begins, and floats are declared present
    // afterwards, so that registrations are stored.
    FloatPageOutputTest() {
        Manager().m_float_handling = true;
        Manager().BeginPage(kPageWidth, kPageHeight);
        Manager().m_floats_present = true;
    }

    // The manager belongs to the pagination of the set-up, so the promises of the aligned pages
    // and the page output work on the same context.
    FloatManager& Manager() { return m_setup.m_pagination.GetPageLayoutContext(); }
    // Commits the current buffers to the handler stack.
    void Commit() { Manager().CommitFloatBuffers(); }

    TestFixtures::PlacementSetUp m_setup;
};

// Asking for 1024 entries gives 2048 buckets, which keeps the table at most half full.
TEST_F(FloatPageOutputTest, TheIdTableDoublesAtHalfItsRoom) {
    HashTableProbing<std::uint32_t, std::uint32_t> table;
    table.Rehash(1024);
    EXPECT_EQ(2048u, table.GetBucketCount());
    // Keys 0 to 1022 make 1023 entries, one short of half of 2048, so the table has not grown yet.
    for (std::uint32_t key = 0; key < 1023; ++key) {
        table.Insert(key) = key;
    }
    EXPECT_EQ(2048u, table.GetBucketCount());
    // The 1024th entry reaches half the buckets and doubles them to 4096.
    table.Insert(1023) = 1023;
    EXPECT_EQ(4096u, table.GetBucketCount());
}

TEST_F(FloatPageOutputTest, AFloatMeetingAnEarlierOneMovesToTheFirstEdgeBelowIt) {
    // Float 1 ends at y 1000 and float 2 starts at 2000, so those two are clear of each other.
    // Only float 3, at x 500 to 1500 and y 1500 to 2500, overlaps an earlier float.
    Manager().RegisterFloatPosition(RectFloat(1, {0, 0, 1000, 1000}));
    Manager().RegisterFloatPosition(RectFloat(2, {0, 2000, 1000, 500}));
    Manager().RegisterFloatPosition(RectFloat(3, {500, 1500, 1000, 1000}));
    const FloatRecord* clear = Manager().FindRecord(2);
    EXPECT_FALSE(clear->m_moved);
    EXPECT_EQ(2000, clear->m_y);
    // Float 3 meets float 2 from 2000 to 2500: it moves to 2500, where it meets nothing.
    const FloatRecord* moved = Manager().FindRecord(3);
    // m_moved tells a float that was pushed down from one that got the place it asked for.
    EXPECT_TRUE(moved->m_moved);
    EXPECT_EQ(2500, moved->m_y);
    // The footprint is computed after the move, so it starts at 2500 and not at the requested
    // 1500.
    EXPECT_EQ((FloatRect{500, 2500, 1000, 1000}), moved->m_footprint);
    // A float that wraps at its sides keeps its place.
    Manager().RegisterFloatPosition(RectFloat(4, {0, 2100, 1000, 100}, FloatRecord::kSideWrap));
    // Float 4 at y 2100 to 2200 lies across float 2, and the side wrap bit alone keeps it from
    // being moved.
    EXPECT_FALSE(Manager().FindRecord(4)->m_moved);
    EXPECT_EQ(2100, Manager().FindRecord(4)->m_y);
}

TEST_F(FloatPageOutputTest, ARebuildKeepsTheFootprintsAsTheyWereComputed) {
    // Clamped to the page at registration; rebuilt on a narrower raster, the float blocks only
    // what lies on it, and its stored footprint stays.
    Manager().RegisterFloatPosition(RectFloat(1, {20000, 0, 10000, 1000}));
    // The float asks for x 20000 to 30000, but the page ends at 24480, which leaves a width of
    // 4480.
    const FloatRect registered{20000, 0, 4480, 1000};
    EXPECT_EQ(registered, Manager().FindRecord(1)->m_footprint);
    // The new raster ends at x 12000, so the float lies wholly to the right of it. Computing the
    // footprint again would lose it, and the stored one must survive the rebuild.
    Manager().SetRasterSize(12000, kPageHeight);
    Manager().ResetPage();
    EXPECT_EQ(registered, Manager().FindRecord(1)->m_footprint);
}

TEST_F(FloatPageOutputTest, FlagsChooseTheTreesAndMarginsTheInnerRectangle) {
    FloatRegistration padded = RectFloat(1, {1000, 1000, 1000, 1000});
    // With 100 on the left and right the obstruction is x 900 to 2100, while the float's own box
    // remains 1000 to 2000.
    padded.m_padding = PaddingX4(100, 0, 100, 0);
    Manager().RegisterFloatPosition(padded);
    EXPECT_TRUE(Manager().GetInnerTree().Intersects({1000, 1000, 10, 10}));
    // The probe at x 950 to 990 lies in the left margin: the inner tree misses it, and grid 0,
    // which includes the margins, meets it.
    EXPECT_FALSE(Manager().GetInnerTree().Intersects({950, 1000, 40, 10}));
    EXPECT_TRUE(Manager().GetGrid(0).Intersects({950, 1000, 40, 10}));
    // Floats 2 and 3 are both in a section and differ in one bit: own grid for the first, side
    // wrap for the second. Comparing them shows what that bit decides.
    Manager().RegisterFloatPosition(
        RectFloat(2, {5000, 0, 100, 100}, FloatRecord::kInSection | FloatRecord::kOwnGrid));
    Manager().RegisterFloatPosition(
        RectFloat(3, {7000, 0, 100, 100}, FloatRecord::kInSection | FloatRecord::kSideWrap));
    FloatRegistration exclusive = RectFloat(4, {9000, 0, 100, 100}, FloatRecord::kExclusive);
    // The margin makes this float reach from x 8990 to 9110.
    exclusive.m_padding = PaddingX4(10, 0, 10, 0);
    Manager().RegisterFloatPosition(exclusive);
    struct Case {
        const RectQuadtree& tree;
        bool at[4];
    };
    // One probe for each float. The last one, at x 8995, lies in the margin of float 4 and not in
    // its box, which starts at 9000.
    const IntBox probes[4] = {
        {1500, 1500, 1, 1}, {5050, 50, 1, 1}, {7050, 50, 1, 1}, {8995, 50, 1, 1}};
    // Float 2 is in the side and own grid trees, while float 3 with its side wrap is in neither.
    // Float 4 is in the exclusive tree. The inner tree holds all four, and for the exclusive float
    // it includes the margin, unlike for float 1.
    for (const Case& c : {Case{Manager().GetSideTree(), {false, true, false, false}},
                          Case{Manager().GetOwnGridTree(), {false, true, false, false}},
                          Case{Manager().GetExclusiveTree(), {false, false, false, true}},
                          Case{Manager().GetInnerTree(), {true, true, true, true}}}) {
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(c.at[i], c.tree.Intersects(probes[i])) << i;
        }
    }
}

TEST_F(FloatPageOutputTest, ContentCoveredByALaterFloatMarksThePage) {
    // The content comes first here and the floats later, the reverse of a box that runs into a
    // float already placed.
    FloatFilteringBuffer& buffer = Manager().CurrentFloatBuffer();
    buffer.OnBoundingBox(0, 4000, 8000, 400, 1);
    buffer.OnBoundingBox(0, 9000, 8000, 400, 1);
    // The first float changed nothing yet: no box was checked.
    EXPECT_EQ(0u, Manager().m_flags & FloatManager::kRetryPage);
    // This float spans y 6000 to 8000, between the boxes at 4000 to 4400 and 9000 to 9400, so it
    // meets neither and the page stands.
    Manager().RegisterFloatPosition(RectFloat(1, {0, 6000, 2000, 2000}));
    EXPECT_EQ(0u, Manager().m_flags & FloatManager::kRetryPage);
    // Registering a float moves the waiting boxes into the content tree, where later floats are
    // tested against them. The pending count falls to zero, so no box is entered twice.
    EXPECT_EQ(2u, Manager().GetContentTree().InsertCount());
    EXPECT_EQ(0u, Manager().GetPendingContentCount());
    // The float spans x 4000 to 6000 from y 9200 down and covers part of the second box, so the
    // page must be laid out again.
    Manager().RegisterFloatPosition(RectFloat(2, {4000, 9200, 2000, 2000}));
    EXPECT_NE(0u, Manager().m_flags & FloatManager::kRetryPage);
}

TEST_F(FloatPageOutputTest, StartingAPageForgetsThePageAndKeepsOnlyWhatIsAsked) {
    Manager().RegisterFloatPosition(RectFloat(1, {0, 0, 1000, 1000}));
    Manager().CurrentFloatBuffer().OnBoundingBox(0, 0, 100, 100, 1);
    Manager().CurrentFloatBuffer().HandleSignal("content");
    // Leaves the manager on a nested level with content in two buffers, so the start of the page
    // has both to clear.
    Manager().m_nesting_level = 1;
    Manager().CurrentFloatBuffer().HandleSignal("nested");
    // The rectangle is put straight into list 0, as a header or footer float would have left it.
    Manager().m_category_lists[0].push_back(FloatRect{0, 0, 2000, 500});

    // Kept: the header and footer floats are drawn again.
    Manager().StartPage(nullptr, true);
    EXPECT_TRUE(Manager().GetRecords().empty());
    EXPECT_EQ(0u, Manager().GetIdTableCount());
    EXPECT_TRUE(Manager().GetContentRects().empty());
    // The level has to return to 0 as well, or the new page's content would go into a nested
    // buffer.
    EXPECT_EQ(0u, Manager().m_nesting_level);
    EXPECT_EQ(0u, Manager().CurrentFloatBuffer().GetRecording().GetElementCount());
    // A null size keeps the page size that was in force.
    EXPECT_EQ(kPageWidth, Manager().m_page_width);
    // Merging the kept floats sets the general flag and the one of the list that had an entry; all
    // other flags are cleared.
    EXPECT_EQ(FloatManager::kMergedHeaderFooter | FloatManager::kCategoryZero, Manager().m_flags);
    // The probe lies inside the kept rectangle of 2000 by 500, which shows that it was drawn into
    // grid 1 again.
    EXPECT_TRUE(Manager().GetGrid(1).Intersects({100, 100, 10, 10}));

    // Not kept: they go too, and the new size holds.
    const IntPoint size{10000, 20000};
    Manager().StartPage(&size, false);
    EXPECT_EQ(0u, Manager().m_flags);
    // Without the request to keep them the lists themselves are emptied, so a later start that
    // asks to keep them finds nothing.
    EXPECT_TRUE(Manager().m_category_lists[0].empty());
    EXPECT_FALSE(Manager().GetGrid(1).Intersects({100, 100, 10, 10}));
    // 10000 / 10 = 1000 columns and 20000 / 10 = 2000 rows.
    EXPECT_EQ((IntPoint{1000, 2000}), Manager().GetRasterSize());

    // Kept without any: nothing is rebuilt.
    Manager().StartPage(nullptr, true);
    // Asking to keep floats is not enough to set the merge flags; a list has to hold an entry.
    EXPECT_EQ(0u, Manager().m_flags);

    // Float handling off: no raster, the trees still cover the area.
    Manager().m_float_handling = false;
    Manager().StartPage(nullptr, false);
    EXPECT_EQ(IntPoint(), Manager().GetRasterSize());
    // The size of 10000 by 20000 is still in force, and the trees round it up to powers of two:
    // 16384 wide and 32768 high.
    EXPECT_EQ(16384, Manager().GetContentTree().RootWidth());
    EXPECT_EQ(32768, Manager().GetInnerTree().RootHeight());
}

TEST_F(FloatPageOutputTest, AnEmptyPageWritesNothingAndResetsTheBuffer) {
    // The page is written from the handler stack, so content that was not committed before the
    // output is discarded and does not reach the page.
    Manager().CurrentFloatBuffer().HandleSignal("not committed");
    TestSupport::RecordingContentHandler out;
    Manager().WrapPageContent(out);
    EXPECT_TRUE(out.GetCalls().empty());
    EXPECT_EQ(0u, Manager().CurrentFloatBuffer().GetRecording().GetElementCount());
}

TEST_F(FloatPageOutputTest, RunsGoOutInKeyOrderInsideTheClipAndTransform) {
    // Signal names give the buffer and the key. The levels are written in the order 0, 2, -1, so
    // the output can come out sorted only if the page does the sorting.
    FloatFilteringBuffer& first = Manager().CurrentFloatBuffer();
    first.HandleSignal("a0");
    first.PushDepthLevel(2.0, false);
    first.HandleSignal("a2");
    first.PopDepthLevel(2.0, false);
    first.PushDepthLevel(-1.0, false);
    first.HandleSignal("a-1");
    first.PopDepthLevel(-1.0, false);
    // Left off its origin: moved back before its runs are taken.
    first.MoveRelative(7, 8);
    Manager().m_nesting_level = 1;
    // The second buffer uses keys 0 and 2 as well, which tests the order of runs that have equal
    // keys.
    FloatFilteringBuffer& second = Manager().CurrentFloatBuffer();
    second.HandleSignal("b0");
    second.PushDepthLevel(2.0, false);
    second.HandleSignal("b2");
    second.PopDepthLevel(2.0, false);
    // Returns to the base level before the commit, which takes the buffers of both levels.
    Manager().m_nesting_level = 0;
    Commit();
    Manager().m_page_clip = std::make_unique<PaddingX4>(0, 0, 1000, 2000);
    Manager().m_page_transform = std::make_unique<Matrix2D>(2, 0, 0, 2, 0, 0);

    TestSupport::RecordingContentHandler out;
    Manager().WrapPageContent(out);
    Calls signals;
    // Keeps signals, pushes and pops only. Moves are left out because they would clutter the order
    // being tested; the one that matters is checked separately below.
    for (const std::string& call : out.GetCalls()) {
        if (call.rfind("HandleSignal", 0) == 0 || call.rfind("Push", 0) == 0 ||
            call.rfind("Pop", 0) == 0) {
            signals.push_back(call);
        }
    }
    // Key -1 comes first, then 0, then 2, and runs of equal key keep the order of their buffers.
    // The clip encloses the transform, and both enclose all the runs, so they are closed in
    // reverse order.
    EXPECT_EQ(
        (Calls{"PushClipPath \"page_content_clipping\" 3",
               "PushTransform \"page_content_transform\" 2 0 0 2 0 0",
               "PushTransform \"DLT\" 1 0 0 1 0 0", "HandleSignal \"a-1\"", "PopTransform \"DLT\"",
               "HandleSignal \"a0\"", "HandleSignal \"b0\"", "PushTransform \"DLT\" 1 0 0 1 0 0",
               "HandleSignal \"a2\"", "PopTransform \"DLT\"", "PushTransform \"DLT\" 1 0 0 1 0 0",
               "HandleSignal \"b2\"", "PopTransform \"DLT\"",
               "PopTransform \"page_content_transform\"", "PopClipPath \"page_content_clipping\""}),
        signals);
    const Calls& calls = out.GetCalls();
    // The first buffer ended at (7, 8). This move brings it back to its origin, so that content
    // written after it is not shifted.
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "MoveRelative -7 -8"));
    // Writing the page uses up the committed buffers, so they cannot be written a second time.
    EXPECT_TRUE(Manager().GetHandlerStack().empty());
}

// A page of one box 400 high at the top, and a promise whose box, 200 high, is placed later.
class AlignedPageTest : public FloatPageOutputTest {
protected:
    // Builds a page in which the second box exists only as a promise: the box is saved under an
    // index, and a record in the buffer marks where it belongs.
    AlignedPageTest() {
        FloatFilteringBuffer& buffer = Manager().CurrentFloatBuffer();
        buffer.RectRelative(0, 0, 100, 400);
        IndirectStreamState& streams = m_setup.m_pagination.m_indirect_streams;
        const std::int32_t index = streams.AddSavedBox();
        ResultBox promised(m_setup.m_pagination.GetOutputHead());
        promised.Block().RectRelative(0, 400, 100, 200);
        // The swap puts the filled box into the saved slot, so its content remains available after
        // this constructor ends.
        streams.SavedBox(index).Swap(promised);
        InternalStreamData promise;
        promise.m_data_type = InternalStreamData::kReplacementPoint;
        // The index of the saved box travels in the upper 32 bits of the word: index 3 would give
        // 0x300000000.
        promise.m_word_b = std::uint64_t(std::uint32_t(index)) << 32;
        buffer.AddInternalData(promise);
        // The buffer must be on the handler stack, as the page is written from there.
        Commit();
        // The space to align in is larger than the content of 600, so there is room to move it
        // down.
        Manager().m_content_height = 1000;
    }

    Calls Written() {
        TestSupport::RecordingContentHandler out;
        Manager().WrapPageContent(out);
        return out.Take();
    }
};

TEST_F(AlignedPageTest, BottomAlignmentMeasuresThePromisedBoxAndSplicesItOnce) {
    // The promised box has to be counted: 400 + 200 = 600, and 1000 - 600 = 400. Measuring only
    // what is in the buffer would give 600 and push the box past the lower end.
    Manager().m_vertical_alignment = FloatManager::kAlignBottom;
    // 600 of content in 1000: 400 down. The box's block comes with its header.
    EXPECT_EQ(
        (Calls{"MoveRelative 0 400", "RectRelative 0 0 100 400", "MoveRelative 0 0",
               "MarkRefPosition 15 0 0 0 0", "RectRelative 0 400 100 200", "MoveRelative 0 -400"}),
        Written());
    // Splicing settles the promise and empties the saved box, so the box cannot go out twice.
    EXPECT_EQ(0, m_setup.m_pagination.m_indirect_streams.GetPromiseCount());
    EXPECT_FALSE(m_setup.m_pagination.m_indirect_streams.SavedBox(0).HoldsHandle());
}

TEST_F(AlignedPageTest, CentringNeverMovesUp) {
    Manager().m_vertical_alignment = FloatManager::kAlignCentre;
    // Centring 600 of content in 300 would mean (300 - 600) / 2 = -150. The shift is held at zero,
    // and then no move is written at all, neither before nor after the content.
    Manager().m_content_height = 300;
    EXPECT_EQ((Calls{"RectRelative 0 0 100 400", "MoveRelative 0 0", "MarkRefPosition 15 0 0 0 0",
                     "RectRelative 0 400 100 200"}),
              Written());
}

TEST_F(AlignedPageTest, WithoutPendingPromisesTheMarkGoesOutAsItIs) {
    // Settling the promise beforehand leaves none pending, so the output does not look for saved
    // boxes: the page measures only its own 400 and the promised 200 are not counted.
    m_setup.m_pagination.m_indirect_streams.SettlePromise();
    Manager().m_vertical_alignment = FloatManager::kAlignCentre;
    const Calls calls = Written();
    // 400 in 1000: 300 down.
    ASSERT_EQ(4u, calls.size());
    EXPECT_EQ("MoveRelative 0 300", calls[0]);
    // The record is passed on in its original place, where the other tests have the content of the
    // saved box.
    EXPECT_EQ(0u, calls[2].rfind("AddInternalData 2", 0));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
