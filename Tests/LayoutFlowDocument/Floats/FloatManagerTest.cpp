// The float manager: raster and grid sizes, intersection tests and band queries beside floats of
// known rectangles, registration and its stored records, the retry of a page, the float content
// buffers and the completion of a page area.
#include "Layout/FlowDocument/Floats/FloatManager.h"

#include <gtest/gtest.h>

#include <string>

#include "Common/ExceptionKinds.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/PromiseStream.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/Floats/Private/RectQuadtree.h"
#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Model/SimpleGroup.h"
#include "Layout/FlowDocument/Pagination/Private/PageAreaCompletion.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Tests/LayoutFlowDocument/FloatFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"

namespace qel {
namespace Layout {
namespace {

constexpr std::int32_t kPageWidth = 24480;
constexpr std::int32_t kPageHeight = 31680;

// Runs the callable and returns the condition text of the layout assertion it raises, so a test
// can name the exact check that fired. Exceptions of other types are not caught and end the test.
template <class tRun>
std::string FailedCheck(tRun run) {
    try {
        run();
    } catch (const LayoutAssertException& e) {
        return e.GetCondition();
    }
    return "no failure";
}

// A float of a known rectangle, without outline content.
FloatRegistration RectFloat(std::int32_t id, const IntBox& rect, std::uint32_t move_bits = 0) {
    // Starts from the shared fixture and adds the move bits, which decide what a second
    // registration of the same id may change.
    FloatRegistration registration = TestFixtures::RectFloat(id, rect);
    registration.m_move_bits = move_bits;
    return registration;
}

class FloatManagerTest : public ::testing::Test {
protected:
    // m_floats_present is set last, after the page has begun. Registrations store nothing while it
    // is false, so the tests here depend on it unless they clear it on purpose.
    FloatManagerTest() {
        Manager().m_float_handling = true;
        Manager().BeginPage(kPageWidth, kPageHeight);
        Manager().m_floats_present = true;
    }

    FloatManager& Manager() { return m_setup.m_pagination.GetPageLayoutContext(); }

    TestFixtures::PlacementSetUp m_setup;
};

// A raster cell is 10 units wide and high. Sizes round up to whole cells, negative sizes give
// none, and the count stops at 57600 a side.
TEST_F(FloatManagerTest, RasterSizeCountsAnyPartOfACellAsACell) {
    struct Case {
        std::int32_t width, height, columns, rows;
    };
    for (const Case& c :
         {Case{24480, 31680, 2448, 3168}, Case{24481, 31680, 2449, 3168}, Case{24489, 1, 2449, 1},
          Case{0, 0, 0, 0}, Case{-50, -1, 0, 0}, Case{2147483647, 576001, 57600, 57600}}) {
        // 24481 needs 2449 cells, since its last unit starts a new one. 576001 would need 57601
        // and is held at 57600. The largest 32-bit value also checks the rounding, where adding 9
        // before dividing would overflow.
        Manager().SetRasterSize(c.width, c.height);
        EXPECT_EQ(c.columns, Manager().GetRasterSize().x) << c.width;
        EXPECT_EQ(c.rows, Manager().GetRasterSize().y) << c.height;
        EXPECT_EQ(0, Manager().GetRasterFrame()[0]);
        // The frame is measured in 256ths of a cell.
        EXPECT_EQ(c.columns * 256, Manager().GetRasterFrame()[2]);
        EXPECT_EQ(c.rows * 256, Manager().GetRasterFrame()[3]);
    }
    Manager().SetRasterSize(24480, 31680);
    // 24480 / 10 = 2448 cells, times 256 gives 626688; likewise 3168 * 256 = 811008.
    EXPECT_EQ(626688, Manager().GetRasterFrame()[2]);
    EXPECT_EQ(811008, Manager().GetRasterFrame()[3]);
}

TEST_F(FloatManagerTest, GridsTakePowerOfTwoSides) {
    struct Case {
        std::int32_t size, side;
    };
    // The side is the smallest power of two that holds the size: both page sides lie between 16384
    // and 32768. Zero stays zero rather than becoming 1.
    for (const Case& c : {Case{24480, 32768}, Case{31680, 32768}, Case{0, 0}, Case{1, 1}}) {
        Manager().InitRaster(3, c.size, c.size);
        EXPECT_EQ(c.side, Manager().GetGrid(3).RootWidth()) << c.size;
        EXPECT_EQ(c.side, Manager().GetGrid(3).RootHeight()) << c.size;
        EXPECT_EQ(0u, Manager().GetGrid(3).InsertCount());
    }
}

TEST_F(FloatManagerTest, WithoutFloatsNothingMeetsAFloatAndNothingIsStored) {
    Manager().m_floats_present = false;
    // The position is still returned as given, so a caller can place the float even though nothing
    // was stored for it.
    const IntPoint at = Manager().RegisterFloatPosition(RectFloat(4, {100, 100, 2000, 2000}));
    EXPECT_EQ(100, at.x);
    EXPECT_TRUE(Manager().GetRecords().empty());
    EXPECT_FALSE(Manager().HasFloatRasterIntersection({0, 0, kPageWidth, kPageHeight}));
    // Not even a negative width is looked at.
    EXPECT_FALSE(Manager().HasFloatRasterIntersection({0, 0, -5, 10}));

    // Floats present but none placed: the raster has no row.
    Manager().m_floats_present = true;
    EXPECT_FALSE(Manager().HasFloatRasterIntersection({0, 0, kPageWidth, kPageHeight}));
    // An id of -1 registers nothing.
    Manager().RegisterFloatPosition(RectFloat(-1, {100, 100, 2000, 2000}));
    EXPECT_TRUE(Manager().GetRecords().empty());
}

TEST_F(FloatManagerTest, RectanglesMeetTheFloatOnlyWhereItObstructs) {
    // The float obstructs x 2000 to 5000 and y 4000 to 5000. The near misses below keep 10 units,
    // one raster cell, from its left, right and upper edges.
    Manager().RegisterFloatPosition(RectFloat(1, {2000, 4000, 3000, 1000}));
    ASSERT_EQ(1u, Manager().GetRecords().size());
    EXPECT_EQ(1u, Manager().GetIdTableCount());
    struct Case {
        IntBox rect;
        bool meets;
    };
    // The lower edge is exclusive: a rectangle that starts at y 5000 is free, so text can continue
    // directly below the float.
    for (const Case& c : {
             Case{{0, 4200, 10000, 100}, true},     // across the float
             Case{{2500, 4200, 100, 100}, true},    // inside it
             Case{{0, 4200, 1990, 100}, false},     // left of it
             Case{{5010, 4200, 4000, 100}, false},  // right of it
             Case{{0, 3000, 10000, 990}, false},    // above it
             Case{{0, 5000, 10000, 400}, false},    // from its lower edge down
             Case{{2500, 4200, 0, 100}, false},     // no width
         }) {
        EXPECT_EQ(c.meets, Manager().HasFloatRasterIntersection(c.rect))
            << c.rect.x << " " << c.rect.y << " " << c.rect.width << " " << c.rect.height;
    }
    // With a float placed the width is checked, and the assertion's text identifies which
    // condition failed.
    EXPECT_EQ("(rect.Width() >= 0)", FailedCheck([&] {
                  Manager().HasFloatRasterIntersection({1000, 4200, -4000, 100});
              }));
    // This query is asked about the float's box, not the raster, and agrees with it for a point
    // inside and one far away.
    EXPECT_TRUE(Manager().BoxHitsFloatBox({2500, 4200, 10, 10}));
    EXPECT_FALSE(Manager().BoxHitsFloatBox({0, 0, 10, 10}));
}

TEST_F(FloatManagerTest, TheBandQueryGivesTheFreeSpansBesideTheFloat) {
    // The bands below are given as paddings around the origin, so left and top carry the opposite
    // sign of their coordinates: (0, -4100, 10000, 4300) is x 0 to 10000 and y 4100 to 4300.
    Manager().RegisterFloatPosition(RectFloat(1, {2000, 4000, 3000, 1000}));
    // Beside the float: a leading entry, then the spans left and right of it.
    const std::vector<FreeInterval> beside = Manager().QueryBand(PaddingX4(0, -4100, 10000, 4300));
    // The float takes 2000 to 5000 out of the band, leaving 0 to 2000 and 5000 to 10000. Real
    // spans start at index 1 here, so a reader must skip the leading entry.
    ASSERT_EQ(3u, beside.size());
    EXPECT_EQ(0, beside[1].m_start);
    EXPECT_EQ(2000, beside[1].m_length);
    EXPECT_EQ(5000, beside[2].m_start);
    EXPECT_EQ(5000, beside[2].m_length);
    // Below every raster row: one span over the band.
    const std::vector<FreeInterval> below = Manager().QueryBand(PaddingX4(-100, -6000, 9100, 6300));
    // This band is x 100 to 9100 at y 6000 to 6300. There is no leading entry in this case, so the
    // span is at index 0.
    ASSERT_EQ(1u, below.size());
    EXPECT_EQ(100, below[0].m_start);
    EXPECT_EQ(9000, below[0].m_length);
    // Above them, the band's rows hold no span: the leading entry and the whole band.
    const std::vector<FreeInterval> above = Manager().QueryBand(PaddingX4(-100, 0, 9100, 300));
    // The band has the same x range, and its length of 9000 is now at index 1, behind the leading
    // entry.
    ASSERT_EQ(2u, above.size());
    EXPECT_EQ(9000, above[1].m_length);
    // Wholly covered: only the leading entry is left.
    const std::vector<FreeInterval> covered =
        Manager().QueryBand(PaddingX4(-2100, -4100, 4900, 4300));
    // The band is x 2100 to 4900, inside the float's 2000 to 5000. A result of one entry can thus
    // mean all free or nothing free, and its length tells which.
    ASSERT_EQ(1u, covered.size());
    EXPECT_EQ(0, covered[0].m_length);
}

TEST_F(FloatManagerTest, AMarginKeepsTheTextFurtherAway) {
    FloatRegistration registration = RectFloat(1, {2000, 4000, 3000, 1000});
    // In the order left, top, right, bottom, the margins widen the obstruction to x 1500 to 6000
    // and y 3800 to 5000. The four probes lie just inside or outside the left, upper and right
    // limits of that area.
    registration.m_padding = PaddingX4(500, 200, 1000, 0);
    Manager().RegisterFloatPosition(registration);
    EXPECT_TRUE(Manager().HasFloatRasterIntersection({1600, 3850, 10, 10}));
    EXPECT_TRUE(Manager().HasFloatRasterIntersection({5900, 4500, 10, 10}));
    EXPECT_FALSE(Manager().HasFloatRasterIntersection({6100, 4500, 10, 10}));
    EXPECT_FALSE(Manager().HasFloatRasterIntersection({1600, 3700, 10, 10}));
}

TEST_F(FloatManagerTest, AKnownFloatRegisteredAgainUnchangedChangesOnlyItsSize) {
    // The float has no move bits, so its first position is binding: registering it again may
    // change the size but neither its place nor the state of the page.
    const IntPoint first = Manager().RegisterFloatPosition(RectFloat(7, {1000, 2000, 500, 600}));
    EXPECT_EQ(1000, first.x);
    EXPECT_EQ(2000, first.y);
    // This is a copy, because the second registration changes the stored record itself.
    const FloatRecord before = Manager().GetRecords()[0];
    EXPECT_EQ(FloatRecord::kPlaced | FloatRecord::kRegistered | FloatRecord::kMarked,
              before.m_flags);
    const std::uint32_t manager_flags = Manager().m_flags;
    const std::uint32_t changes = Manager().m_num_changes;

    const IntPoint again = Manager().RegisterFloatPosition(RectFloat(7, {1000, 2000, 800, 900}));
    EXPECT_EQ(1000, again.x);
    EXPECT_EQ(2000, again.y);
    const FloatRecord& after = Manager().GetRecords()[0];
    EXPECT_EQ(800, after.m_width);
    EXPECT_EQ(900, after.m_height);
    EXPECT_EQ(before.m_flags, after.m_flags);
    EXPECT_EQ(before.m_x, after.m_x);
    EXPECT_EQ(before.m_y, after.m_y);
    // Neither the manager's flags nor its change count moved, so a mere change of size does not
    // cause another pass over the page.
    EXPECT_EQ(manager_flags, Manager().m_flags);
    EXPECT_EQ(changes, Manager().m_num_changes);
    // The known id finds its existing record, so the table does not grow.
    EXPECT_EQ(1u, Manager().GetIdTableCount());

    // A float whose vertical position may follow moves, and the page must be redone.
    Manager().RegisterFloatPosition(RectFloat(8, {1000, 9000, 500, 600}, 0x100));
    // Bit 0x100 lets the vertical position follow: the second call moves the float from 9000 to
    // 9500 and returns the new place.
    const IntPoint moved =
        Manager().RegisterFloatPosition(RectFloat(8, {1000, 9500, 500, 600}, 0x100));
    EXPECT_EQ(9500, moved.y);
    EXPECT_EQ(9500, Manager().FindRecord(8)->m_saved_y);
    EXPECT_NE(0u, Manager().m_flags & FloatManager::kRetryPage);
    // The lazy redraw puts the obstruction where the float went.
    EXPECT_FALSE(Manager().BoxHitsFloatBox({1000, 9000, 500, 400}));
    // The float now covers y 9500 to 10100, so a strip at 10000 meets it. At its old place it
    // ended at 9600 and the strip would have been free.
    EXPECT_TRUE(Manager().HasFloatRasterIntersection({1000, 10000, 500, 10}));
}

TEST_F(FloatManagerTest, APlainRetryDropsTheRecordsAndPutsTheFloatOff) {
    Manager().RegisterFloatPosition(RectFloat(3, {1000, 2000, 500, 600}));
    // The first retry keeps the float placed where it was.
    Manager().RetryPage(kPageWidth, kPageHeight);
    // One retry is a grace pass: the record survives it, so the float still obstructs while the
    // content is laid out again.
    ASSERT_EQ(1u, Manager().GetRecords().size());
    EXPECT_NE(0u, Manager().GetRecords()[0].m_flags & FloatRecord::kPlaced);
    // The probe runs from x 900 to 1400 at y 2100 and so crosses the float's left edge at 1000.
    EXPECT_TRUE(Manager().HasFloatRasterIntersection({900, 2100, 500, 10}));
    EXPECT_FALSE(Manager().IsRetriedFloat(3));
    // Not registered again on that pass, it is taken out on the next one.
    Manager().RetryPage(kPageWidth, kPageHeight);
    // After the second retry the record, its id entry and its obstruction are all gone. The id is
    // remembered as retried, which is how the float can be told apart from one never seen.
    EXPECT_TRUE(Manager().GetRecords().empty());
    EXPECT_EQ(0u, Manager().GetIdTableCount());
    EXPECT_TRUE(Manager().IsRetriedFloat(3));
    EXPECT_EQ(2u, Manager().m_retry_count);
    EXPECT_FALSE(Manager().HasFloatRasterIntersection({900, 2100, 500, 10}));
}

TEST_F(FloatManagerTest, AnAreaPromotesWhatItRegisteredAndForgetsTheRetriedIds) {
    // The three floats do not touch one another, so none is moved and their flags differ only by
    // what the test sets below.
    Manager().RegisterFloatPosition(RectFloat(1, {0, 0, 100, 100}));
    Manager().RegisterFloatPosition(RectFloat(2, {0, 500, 100, 100}));
    Manager().RegisterFloatPosition(RectFloat(3, {0, 900, 100, 100}));
    // Without kRegistered this record stands for a float that was placed but not registered again
    // on the current pass.
    Manager().FindRecord(2)->m_flags = FloatRecord::kPlaced | FloatRecord::kMarked;
    Manager().FindRecord(3)->m_flags = FloatRecord::kPlaced | FloatRecord::kInSection;
    // The buffers are committed first and the records promoted after.
    Manager().CommitFloatBuffers();
    Manager().PromoteFloatRecords();
    // Three outcomes by flag: a registered record becomes kept and placed and loses its mark, one
    // that was not registered is set to move again, and one in a section is left alone.
    EXPECT_EQ(FloatRecord::kKept | FloatRecord::kPlaced, Manager().FindRecord(1)->m_flags);
    EXPECT_EQ(FloatRecord::kMoveAgain, Manager().FindRecord(2)->m_flags);
    EXPECT_EQ(FloatRecord::kPlaced | FloatRecord::kInSection, Manager().FindRecord(3)->m_flags);
    // The counters of the attempt return to zero, so the next area starts its own count of changes
    // and retries.
    EXPECT_EQ(0u, Manager().m_num_changes);
    EXPECT_EQ(0u, Manager().GetRetriedCount());
    // The ids placed on the area went into the id set.
    EXPECT_EQ(3u, Manager().m_placed_ids.GetCount());
}

TEST_F(FloatManagerTest, FloatBuffersFollowTheNestingLevelAndCommitInOrder) {
    FloatFilteringBuffer& base = Manager().CurrentFloatBuffer();
    // Jumping from level 0 to 2 also creates the buffer of level 1, so the index of a buffer
    // remains equal to its level.
    Manager().m_nesting_level = 2;
    FloatFilteringBuffer& second = Manager().CurrentFloatBuffer();
    EXPECT_NE(&base, &second);
    Manager().m_nesting_level = 0;
    // Going back to level 0 finds the same base buffer: changing the level selects a buffer and
    // does not discard any.
    EXPECT_EQ(&base, &Manager().CurrentFloatBuffer());
    Manager().CommitFloatBuffers();
    // The base buffer and both further ones, the one never used included.
    ASSERT_EQ(3u, Manager().GetHandlerStack().size());
    // The stack takes over the buffers themselves, in order of level, so the references taken
    // earlier remain usable.
    EXPECT_EQ(&base, Manager().GetHandlerStack()[0].get());
    EXPECT_EQ(&second, Manager().GetHandlerStack()[2].get());
    // A fresh base buffer replaces the committed one, so writing after a commit cannot alter
    // content that is already on the stack.
    EXPECT_NE(&base, &Manager().CurrentFloatBuffer());
    // Committing again pushes the fresh, empty buffer.
    Manager().CommitFloatBuffers();
    // Three buffers from before plus the new base buffer. The two nested ones are not pushed
    // again.
    EXPECT_EQ(4u, Manager().GetHandlerStack().size());
}

TEST_F(FloatManagerTest, TheFloatBufferKeepsReferencesAndMarksContentMeetingALateFloat) {
    FloatFilteringBuffer& buffer = Manager().CurrentFloatBuffer();
    buffer.MoveRelative(100, 200);
    buffer.MarkRefPosition(3, {10, 20, 300, 400});
    // The stored corner is the current point plus the offset: 100 + 10 and 200 + 20.
    EXPECT_EQ(110, buffer.ReferenceRect(3).x);
    EXPECT_EQ(220, buffer.ReferenceRect(3).y);
    EXPECT_EQ(400, buffer.ReferenceRect(3).height);
    // An entry that was not set and an id outside the table both read as zero, so a lookup needs
    // no check beforehand.
    EXPECT_EQ(0, buffer.ReferenceRect(0).width);
    EXPECT_EQ(0, buffer.ReferenceRect(40).width);

    // Content already drawn over a float registered later marks the page.
    Manager().RegisterFloatPosition(RectFloat(1, {2000, 4000, 3000, 1000}));
    // From the point (100, 200) this box spans y 200 to 300, far above the float at 4000.
    buffer.OnBoundingBox(0, 0, 1000, 100, 8);
    EXPECT_EQ(0u, Manager().m_flags & FloatManager::kRetryPage);
    // The current point matters here: 200 + 3900 puts the box at y 4100 to 4200, inside the
    // float's rows. Without the 200 it would end exactly at the float's upper edge.
    buffer.OnBoundingBox(0, 3900, 5000, 100, 8);
    EXPECT_NE(0u, Manager().m_flags & FloatManager::kRetryPage);
    EXPECT_LT(0u, buffer.GetRecording().GetElementCount());
    // Reset clears the reference table as well as the recording, so a reused buffer does not
    // answer with entries of earlier content.
    buffer.Reset();
    EXPECT_EQ(0u, buffer.GetRecording().GetElementCount());
    EXPECT_EQ(0, buffer.ReferenceRect(3).height);
}

// Records the signals of the float buffer's content.
class SignalDecoration final : public iDrawableBox {
public:
    // Writes one signal to the foreground and ignores the other two arguments, so the draw count
    // and the recorded signal both show whether the decoration ran.
    void Draw(const PaddingX4&, iContentHandler& foreground, iContentHandler&) const override {
        foreground.HandleSignal("decoration");
        ++m_draws;
    }
    // Mutable because Draw is const in the interface.
    mutable int m_draws = 0;
};

TEST_F(FloatManagerTest, CompletingAnAreaFinishesItsBoxAndCommitsItsFloats) {
    Manager().RegisterFloatPosition(RectFloat(1, {0, 0, 100, 100}));
    PromiseStream& stream = m_setup.m_pagination.GetOutputHead();
    ResultBox area(stream);
    area.SetPreMove(0, 0);
    SignalDecoration decoration;
    area.m_decoration = &decoration;
    // No pending element is passed, so this shows what completion does by itself: it draws the
    // decoration once, completes the block, commits the float buffers and promotes the records.
    PlaceDeferredContent(Manager(), nullptr, m_setup.m_context, area);
    EXPECT_EQ(ContentBlock::eComplete, area.Block().m_state);
    EXPECT_EQ(1, decoration.m_draws);
    // The decoration stays with the box.
    EXPECT_EQ(&decoration, area.m_decoration);
    EXPECT_EQ(1u, Manager().GetHandlerStack().size());
    // The same flags that PromoteFloatRecords leaves on a registered float, so the area's
    // completion includes that step.
    EXPECT_EQ(FloatRecord::kKept | FloatRecord::kPlaced, Manager().GetRecords()[0].m_flags);
}

TEST_F(FloatManagerTest, AnAreasPendingElementIsPlacedIntoTheFloatBuffer) {
    SpecificObjectPoolManager<TestFixtures::CountingElement> pool;
    SimpleGroup* holder = m_setup.m_document.GetCurrentSection().AddGroup(ChildPosition::AtEnd());
    std::int32_t placed = 0;
    // The leaf runs this callback when it is placed. The counter shows that placement happens
    // exactly once, and the signal gives the buffer content that can be detected.
    iConstElement* pending = holder->Create<TestFixtures::FakeLeaf>(
        ChildPosition::AtEnd(), pool, [&placed](TestFixtures::CountingElement& e, ResultBox& box) {
            ++placed;
            box.Block().HandleSignal("pending");
            // The callback reports the element it placed through the box.
            box.m_last_element = &e;
        });
    // The reference is taken before completion, because the commit inside it replaces the current
    // buffer; asking again afterwards would give the new, empty one.
    FloatFilteringBuffer& buffer = Manager().CurrentFloatBuffer();
    PromiseStream& stream = m_setup.m_pagination.GetOutputHead();
    ResultBox area(stream);
    area.SetPreMove(0, 0);
    PlaceDeferredContent(Manager(), pending, m_setup.m_context, area);
    EXPECT_EQ(1, placed);
    EXPECT_EQ(ContentBlock::eComplete, area.Block().m_state);
    ASSERT_EQ(1u, Manager().GetHandlerStack().size());
    // The pending element went into the buffer that was current before the call, which now belongs
    // to the handler stack.
    EXPECT_EQ(&buffer, Manager().GetHandlerStack()[0].get());
    EXPECT_LT(0u, buffer.GetRecording().GetElementCount());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
