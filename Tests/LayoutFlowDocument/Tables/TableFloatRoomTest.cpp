// The search of a table for room beside a page's floats, over a scripted float layout, and the
// retry counters a table raises while placing from a retry candidate.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

#include "Layout/FlowDocument/Tables/Private/TableFloatRoom.h"
#include "Tests/LayoutFlowDocument/FloatFixtures.h"
#include "Tests/LayoutFlowDocument/PlacementFixtures.h"
#include "Tests/LayoutFlowDocument/ScriptedFloats.h"

namespace qel {
namespace Layout {
namespace {

using TestFixtures::PlacementSetUp;
using TestFixtures::ScriptedFloats;

// One scripted page with the expected outcome. The map key is the offset down the page at which a
// list of free spans applies, and each span is a start and a width. An empty map means that no
// float is in the way.
struct RoomCase {
    const char* name;
    std::map<std::int32_t, std::vector<FreeInterval>> spans;
    std::int32_t need;
    bool found;
    TableRoom room;
    std::int32_t offset;
    std::vector<TableRetryEntry> retries;
};

TEST(TableFloatRoom, FindsTheFirstBandWithAWideEnoughSpan) {
    const std::vector<FreeInterval> whole{FreeInterval{0, 10000}};
    // The 100 passed to the search moves a span's start to the left but keeps its width: the span
    // from 3000 of width 7000 becomes a room at 2900 of width 7000. In the fifth case the need is
    // 3500, so width 1000 at offset 0 and width 2000 at offset 2000 are passed over, and the span
    // of 4000 at 6000 wins as 5900. Rooms found below offset 0 also leave one retry entry, which
    // carries the height 600 given to the call.
    const RoomCase cases[] = {
        {"no float meets the band", {}, 8000, true, {0, 10000}, 0, {}},
        {"beside a float at the top left", {{0, {{3000, 7000}}}}, 5000, true, {2900, 7000}, 0, {}},
        {"the first of two spans that is wide enough",
         {{0, {{0, 1000}, {4000, 6000}}}},
         5000,
         true,
         {3900, 6000},
         0,
         {}},
        {"below a float wider than the room left beside it",
         {{0, {{3000, 2000}}}, {4000, whole}},
         5000,
         true,
         {0, 10000},
         4000,
         {{0, 10000, 4000, 600}}},
        {"past two boundaries, the second one beside a narrower float",
         {{0, {{3000, 1000}}}, {2000, {{0, 2000}, {6000, 4000}}}, {5000, whole}},
         3500,
         true,
         {5900, 4000},
         2000,
         {{5900, 4000, 2000, 600}}},
        {"floats down the whole page", {{0, {{3000, 2000}}}}, 5000, false, {0, 10000}, 20000, {}},
    };
    PlacementSetUp set_up;
    PlacementContext& context = set_up.m_context;
    context.m_bounds = PaddingX4(0, 0, 10000, 20000);
    for (const RoomCase& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedFloats floats(c.spans);
        // The outputs start at -1, a value no case expects, so a result the search failed to write
        // shows up. When nothing fits, the room is still the full width and the offset is the page
        // bottom, 20000.
        TableRoom room{-1, -1};
        std::int32_t offset = -1;
        std::vector<TableRetryEntry> retries;
        EXPECT_EQ(FindRoomBesideFloats(floats, context, 600, c.need, 100, room, offset, retries),
                  c.found);
        EXPECT_EQ(room.m_x, c.room.m_x);
        EXPECT_EQ(room.m_width, c.room.m_width);
        EXPECT_EQ(offset, c.offset);
        // The sizes must agree before the loop, because it indexes the expected list by the
        // position in the actual one.
        ASSERT_EQ(retries.size(), c.retries.size());
        for (std::size_t i = 0; i < retries.size(); ++i) {
            EXPECT_EQ(retries[i].m_x, c.retries[i].m_x);
            EXPECT_EQ(retries[i].m_width, c.retries[i].m_width);
            EXPECT_EQ(retries[i].m_offset, c.retries[i].m_offset);
            EXPECT_EQ(retries[i].m_height, c.retries[i].m_height);
        }
    }
}

TEST(TableFloatRoom, ABoundaryThatDoesNotMoveTheBandEndsTheSearch) {
    PlacementSetUp set_up;
    set_up.m_context.m_bounds = PaddingX4(0, 0, 10000, 20000);
    // Both spans are 2000 wide against a need of 5000, so neither band could end the search by
    // fitting.
    ScriptedFloats floats({{0, {{3000, 2000}}}, {4000, {{3000, 2000}}}});
    floats.m_stuck = true;
    TableRoom room;
    std::int32_t offset = 0;
    std::vector<TableRetryEntry> retries;
    EXPECT_FALSE(
        FindRoomBesideFloats(floats, set_up.m_context, 600, 5000, 0, room, offset, retries));
    EXPECT_EQ(offset, 20000);
    // Just the band at 0 was asked for. A search that went on from a boundary that does not
    // advance would query the same band again and again.
    EXPECT_EQ(floats.m_queries, std::vector<std::int32_t>{0});
}

TEST(TableFloatRoom, RetryCountersComeBackOnEveryExit) {
    PlacementSetUp set_up;
    PlacementContext& context = set_up.m_context;
    // This is a reference to the live state, not a copy, so the loops below see the counters
    // change as the scopes open and close.
    const PageStateEntry& state = set_up.m_pagination.m_placement.m_page_state;
    EXPECT_TRUE(IsRetryFree(context));
    try {
        // Two nested scopes raise each group's first counter to 2, which shows that they add up
        // instead of setting a flag. The throw then unwinds both, and the counters must be back at
        // 0 without any explicit reset.
        ScopedRetryCounters outer(context);
        ScopedRetryCounters inner(context);
        for (const auto& group : state.m_groups) {
            EXPECT_EQ(group[0], 2);
        }
        EXPECT_FALSE(IsRetryFree(context));
        throw std::runtime_error("row placement failed");
    } catch (const std::runtime_error&) {
    }
    for (const auto& group : state.m_groups) {
        EXPECT_EQ(group[0], 0);
    }
    EXPECT_TRUE(IsRetryFree(context));
}

// The page's float source over a float from 1000 to 3000 down the page: the next boundary is
// the first at or below the band, and a band lying on one moves one raster step (1.1 / 0.1
// rounded up: 11 units) past it.
TEST(TableFloatRoom, ThePageSourceStepsPastABoundaryTheBandLiesOn) {
    PlacementSetUp set_up;
    FloatManager& manager = set_up.m_pagination.GetPageLayoutContext();
    manager.m_float_handling = true;
    manager.BeginPage(24480, 31680);
    manager.m_floats_present = true;
    manager.RegisterFloatPosition(TestFixtures::RectFloat(1, {2000, 1000, 3000, 2000}));
    struct Case {
        std::int32_t m_from;
        bool m_found;
        std::int32_t m_to;
    };
    // An offset of 2000 lies inside the float, so its lower edge at 3000 is next. From 3001 no
    // boundary is left: the call returns false and leaves the offset as it was.
    const Case cases[] = {{0, true, 1000},
                          {1000, true, 1011},
                          {2000, true, 3000},
                          {3000, true, 3011},
                          {3001, false, 3001}};
    for (const Case& c : cases) {
        std::int32_t offset = c.m_from;
        EXPECT_EQ(c.m_found, PageFloatSource().NextBoundary(set_up.m_context, offset)) << c.m_from;
        EXPECT_EQ(c.m_to, offset) << c.m_from;
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
