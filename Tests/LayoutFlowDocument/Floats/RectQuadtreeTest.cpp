// The rectangle quadtree: sizing, inserting with leaves that split and quadrants that fill,
// the meeting and covering queries, and the walk that lists its union as rectangles.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/Floats/Private/GridCellCollection.h"
#include "Layout/FlowDocument/Floats/Private/RectQuadtree.h"

namespace qel {
namespace Layout {
namespace {

// The area of the union as CollectGridCells lists it (its rectangles never overlap).
std::int64_t CollectedArea(const RectQuadtree& tree) {
    FlexVector<IntBox> cells;
    // The sum runs over the reported range, from collected.first for count entries, rather than
    // over the whole vector.
    const CollectedCells collected = CollectGridCells(tree, cells);
    std::int64_t area = 0;
    for (std::uint32_t i = collected.first; i < collected.first + collected.count; ++i) {
        // The width is widened before the multiplication, so a large cell's area is computed in 64
        // bits.
        area += std::int64_t{cells[i].width} * cells[i].height;
    }
    return area;
}

TEST(RectQuadtree, SizingTakesPowersOfTwoNotBelowTheRegion) {
    struct Case {
        std::int32_t width;
        std::int32_t height;
        std::int32_t root_width;
        std::int32_t root_height;
    };
    // Each axis is rounded on its own: 1024 is already a power of two and stays, while 1025 goes
    // up to 2048. A negative width gives a root width of 0, yet Region() still reports the -5 it
    // was given.
    const Case cases[] = {{2448, 3168, 4096, 4096},
                          {24480, 31680, 32768, 32768},
                          {0, 0, 0, 0},
                          {1, 1, 1, 1},
                          {1024, 1025, 1024, 2048},
                          {-5, 3, 0, 4}};
    for (const Case& c : cases) {
        RectQuadtree tree;
        tree.SetSize(c.width, c.height);
        EXPECT_EQ(c.root_width, tree.RootWidth());
        EXPECT_EQ(c.root_height, tree.RootHeight());
        EXPECT_EQ((IntBox{0, 0, c.width, c.height}), tree.Region());
    }
    RectQuadtree fresh;
    EXPECT_EQ(1024, fresh.RootWidth());
    EXPECT_EQ(3u, fresh.NodeCount());
}

TEST(RectQuadtree, RejectsWhatLiesOutsideTheRegion) {
    RectQuadtree tree;
    tree.SetSize(100, 100);
    // In turn: no width; ending at x = -20 + 20 = 0, where the region begins; starting on the
    // right edge, 100; starting below the bottom. The third would still fit in the root, which is
    // 128 wide, so the region decides, not the root.
    const IntBox rejected[] = {{0, 0, 0, 10}, {-20, 0, 20, 10}, {100, 0, 5, 5}, {0, 200, 5, 5}};
    for (const IntBox& r : rejected) {
        tree.Insert(r);
    }
    EXPECT_EQ(0u, tree.InsertCount());
    EXPECT_FALSE(tree.Intersects(IntBox{0, 0, 100, 100}));

    RectQuadtree zero;
    zero.SetSize(0, 0);
    zero.Insert(IntBox{0, 0, 10, 10});
    EXPECT_EQ(0u, zero.InsertCount());
    EXPECT_FALSE(zero.Intersects(IntBox{0, 0, 10, 10}));
}

TEST(RectQuadtree, TheWholeRootFillsItsFourSlots) {
    RectQuadtree tree;
    tree.SetSize(64, 64);
    // Each 32 by 32 quadrant is covered whole, so its slot is marked full and needs no node: the
    // count stays at the 3 of a fresh tree.
    tree.Insert(IntBox{0, 0, 64, 64});
    const QuadNode& root = tree.Node(RectQuadtree::kRootNode);
    for (std::int32_t slot : root.values) {
        EXPECT_EQ(RectQuadtree::kFullSlot, slot);
    }
    EXPECT_EQ(3u, tree.NodeCount());
    EXPECT_TRUE(tree.Intersects(IntBox{63, 63, 1, 1}));
    EXPECT_TRUE(tree.IsCovered(IntBox{0, 0, 64, 64}));
    FlexVector<IntBox> cells;
    // Full quadrants are listed one by one, not joined into a single 64 by 64 rectangle.
    EXPECT_EQ(4u, CollectGridCells(tree, cells).count);

    // Reset drops the content but keeps the size, so the tree can be filled again without another
    // SetSize.
    tree.Reset();
    EXPECT_EQ(0u, tree.InsertCount());
    EXPECT_FALSE(tree.Intersects(IntBox{0, 0, 64, 64}));
    EXPECT_EQ(64, tree.RootWidth());
}

TEST(RectQuadtree, LeavesKeepContainReplaceOrSplit) {
    RectQuadtree tree;
    tree.SetSize(64, 64);
    tree.Insert(IntBox{4, 4, 10, 10});
    const std::int32_t leaf = tree.Node(RectQuadtree::kRootNode).values[0];
    // This has to stop the test on failure, because the value is used as a node index from here
    // on.
    ASSERT_GE(leaf, 2);
    // A leaf keeps its rectangle in the values that hold slots in an internal node: the origin 4
    // at index 0, the size 10 at index 2.
    EXPECT_EQ(4, tree.Node(leaf).values[0]);
    EXPECT_EQ(10, tree.Node(leaf).values[2]);

    // Inside the stored one: nothing changes.
    tree.Insert(IntBox{5, 5, 2, 2});
    EXPECT_EQ(0, tree.Node(leaf).internal);
    EXPECT_EQ(10, tree.Node(leaf).values[2]);
    // Holding the stored one: it is replaced.
    tree.Insert(IntBox{2, 2, 20, 20});
    EXPECT_EQ(0, tree.Node(leaf).internal);
    EXPECT_EQ(2, tree.Node(leaf).values[0]);
    EXPECT_EQ(20, tree.Node(leaf).values[2]);
    // Overlapping it partly: the leaf splits into quadrants.
    tree.Insert(IntBox{20, 20, 8, 8});
    EXPECT_EQ(1, tree.Node(leaf).internal);
    // The count is of accepted calls, not stored rectangles: the contained one and the replaced
    // one are both in it.
    EXPECT_EQ(4u, tree.InsertCount());
    // The stored square spans 2 to 22 and the new one 20 to 28, so they share 2 by 2 units,
    // counted once: 400 + 64 - 4 = 460.
    EXPECT_EQ(20 * 20 + 8 * 8 - 2 * 2, CollectedArea(tree));
    EXPECT_TRUE(tree.Intersects(IntBox{27, 27, 1, 1}));
    EXPECT_FALSE(tree.Intersects(IntBox{28, 28, 4, 4}));
}

TEST(RectQuadtree, MeetingNeedsMoreThanATouchingEdge) {
    RectQuadtree tree;
    tree.SetSize(100, 100);
    tree.Insert(IntBox{10, 10, 20, 20});
    struct Case {
        IntBox query;
        bool meets;
    };
    // The stored square covers 10 up to but not including 30 on both axes. A query starting at 30
    // or ending at 10 only touches it, one from 29 shares a unit, and the last reaches -50 + 61 =
    // 11, just past the edge. A query without width meets nothing, even inside.
    const Case cases[] = {{{30, 10, 5, 5}, false}, {{0, 0, 10, 50}, false},
                          {{29, 29, 5, 5}, true},  {{0, 0, 100, 100}, true},
                          {{15, 15, 0, 5}, false}, {{-50, -50, 61, 61}, true}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.meets, tree.Intersects(c.query))
            << c.query.x << " " << c.query.y << " " << c.query.width << " " << c.query.height;
    }
}

TEST(RectQuadtree, CoveredWhenTheUnionHoldsEveryPart) {
    RectQuadtree tree;
    tree.SetSize(128, 128);
    tree.Insert(IntBox{0, 0, 50, 40});
    tree.Insert(IntBox{50, 0, 30, 40});
    // Neither rectangle holds this query alone: it runs from x = 10 to 70, across their seam at
    // 50.
    EXPECT_TRUE(tree.IsCovered(IntBox{10, 10, 60, 20}));
    EXPECT_TRUE(tree.IsCovered(IntBox{0, 0, 80, 40}));
    // This one ends at x = 90, past the union's 80; the next ends at y = 50, past its 40.
    EXPECT_FALSE(tree.IsCovered(IntBox{10, 10, 80, 20}));
    EXPECT_FALSE(tree.IsCovered(IntBox{10, 30, 20, 20}));
    EXPECT_EQ(80 * 40, CollectedArea(tree));
}

TEST(RectQuadtree, NodesOneUnitWideStillFillCorrectly) {
    // A root two units wide makes quadrants one unit wide, whose own quadrants lie beside them,
    // over the neighbour's area.
    RectQuadtree tree;
    tree.SetSize(2, 8);
    tree.Insert(IntBox{0, 0, 1, 3});
    // Rows 0 to 3 and 1 to 4 overlap without either holding the other, which forces the
    // one-unit-wide leaf to split.
    tree.Insert(IntBox{0, 1, 1, 3});
    tree.Insert(IntBox{1, 0, 1, 8});
    // The left column is now covered down to y = 4, the quadrant's whole height, yet its slot
    // still leads to a split node instead of being marked full.
    const std::int32_t thin = tree.Node(RectQuadtree::kRootNode).values[0];
    ASSERT_GE(thin, 2);
    EXPECT_EQ(1, tree.Node(thin).internal);
    EXPECT_TRUE(tree.Intersects(IntBox{0, 3, 1, 1}));
    EXPECT_FALSE(tree.Intersects(IntBox{0, 4, 1, 4}));
    EXPECT_EQ(4 + 8, CollectedArea(tree));
    // The thin node's empty side quadrants do not hide the full neighbour.
    EXPECT_TRUE(tree.IsCovered(IntBox{0, 0, 2, 4}));
    EXPECT_FALSE(tree.IsCovered(IntBox{0, 0, 2, 5}));

    RectQuadtree unit;
    unit.SetSize(1, 1);
    unit.Insert(IntBox{0, 0, 1, 1});
    EXPECT_TRUE(unit.Intersects(IntBox{0, 0, 5, 5}));
    EXPECT_EQ(1, CollectedArea(unit));
}

TEST(RectQuadtree, FilledQuadrantsFreeTheirNodesForReuse) {
    RectQuadtree tree;
    tree.SetSize(64, 64);
    tree.Insert(IntBox{0, 0, 16, 16});
    tree.Insert(IntBox{16, 0, 16, 16});
    tree.Insert(IntBox{0, 16, 16, 16});
    // Taken while three of the four 16 by 16 squares tile the 32 by 32 quadrant, before the last
    // one collapses it.
    const std::uint32_t nodes = tree.NodeCount();
    // The top-left quadrant is now wholly covered: its subtree goes and the slot is full.
    tree.Insert(IntBox{16, 16, 16, 16});
    EXPECT_EQ(RectQuadtree::kFullSlot, tree.Node(RectQuadtree::kRootNode).values[0]);
    // This lands in the bottom-right quadrant and needs a leaf there; a freed node serves, so the
    // count does not pass the one noted above.
    tree.Insert(IntBox{40, 40, 3, 3});
    EXPECT_EQ(nodes, tree.NodeCount());
    EXPECT_EQ(32 * 32 + 9, CollectedArea(tree));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
