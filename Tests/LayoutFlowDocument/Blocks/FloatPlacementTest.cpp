// The arithmetic that positions floating boxes: reference kinds, alignment offsets, keeping a box
// inside the page, the anchor adjustment, the test of a box beside the body area, the bits of a
// registration and the turn of an outline.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "Layout/FlowDocument/Blocks/Private/FloatPlacement.h"

namespace qel {
namespace Layout {
namespace {

// Pins down the integer arithmetic behind floating boxes with tables of inputs and expected
// results. The functions are called directly with plain values, without a document or a fixture,
// so the tests share no state and can run in any order. Most of the rows sit on a boundary: an
// area number out of range, a box that just fits, a gap one unit too wide.
TEST(FloatPlacement, PageAreasStandForReferenceKinds) {
    struct Case {
        std::int32_t area;
        std::int32_t horizontal;
        std::int32_t vertical;
    };
    // The second argument picks the axis, 0 across and 1 down. Only areas 8 and 9 differ between
    // the axes, areas 5 and 6 share kind 6, and numbers outside the table, such as 14 and -1, fall
    // back to 0.
    const Case cases[] = {{0, 0, 0},    {1, 2, 2},    {2, 3, 3},  {3, 4, 4},
                          {4, 5, 5},    {5, 6, 6},    {6, 6, 6},  {7, 7, 7},
                          {8, 11, 13},  {9, 12, 14},  {10, 9, 9}, {11, 10, 10},
                          {12, 15, 15}, {13, 16, 16}, {14, 0, 0}, {-1, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(ReferenceKindOf(c.area, 0), c.horizontal) << c.area;
        EXPECT_EQ(ReferenceKindOf(c.area, 1), c.vertical) << c.area;
    }
}

TEST(FloatPlacement, AlignmentOffsetsFollowTheAlignmentAndThePageParity) {
    struct Case {
        std::uint8_t alignment;
        std::int32_t area;
        std::int32_t origin;
        std::int32_t extent;
        bool odd;
        std::int32_t offset;
    };
    // Alignment 2 gives (area - extent) / 2 - origin: (100 - 30) / 2 - 10 = 25, and 51 / 2 drops
    // to 25. Alignment 3 may go negative, 20 - 30 = -10. Alignments 4 and 5 choose start or end by
    // page parity, in opposite ways, and give 0 when the box is wider than the area. Other values
    // give 0.
    const Case cases[] = {
        {1, 100, 5, 50, true, -5},  {2, 101, 0, 50, true, 25}, {2, 100, 10, 30, true, 25},
        {3, 100, 0, 30, true, 70},  {3, 20, 0, 30, true, -10}, {4, 100, 0, 30, true, 0},
        {4, 100, 0, 30, false, 70}, {4, 20, 0, 30, false, 0},  {5, 100, 0, 30, true, 70},
        {5, 100, 0, 30, false, 0},  {5, 20, 0, 30, true, 0},   {6, 100, 0, 30, true, 0},
        {0, 100, 0, 30, true, 0},   {7, 100, 0, 30, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AlignmentOffset(c.alignment, c.area, c.origin, c.extent, c.odd), c.offset)
            << int(c.alignment) << " " << c.area << " " << c.odd;
    }
}

TEST(FloatPlacement, BoxesAreKeptInsideTheArea) {
    struct Case {
        std::int32_t start;
        std::int32_t size;
        std::int32_t move;
    };
    // The area runs from 100 to 600.
    const Case cases[] = {{150, 100, 0}, {50, 100, 50},    {550, 100, -50},
                          {50, 700, 50}, {300, 600, -200}, {100, 500, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(KeepInsideArea(c.start, c.size, 100, 500), c.move) << c.start << " " << c.size;
    }
}

TEST(FloatPlacement, TheAnchorAdjustmentBringsTheBoxIntoTheArea) {
    // The area runs from 100 down to 600.
    EXPECT_EQ(AnchorAdjustment(200, 100, 100, 500), 0);
    EXPECT_EQ(AnchorAdjustment(550, 100, 100, 500), -50);
    EXPECT_EQ(AnchorAdjustment(50, 100, 100, 500), 50);
    // The box ends at 750, which is 150 too low, yet it rises by only 50, because its top may not
    // go above 100.
    EXPECT_EQ(AnchorAdjustment(150, 600, 100, 500), -50);
}

TEST(FloatPlacement, BoxesWellBesideTheBodyAreaAreOutsideIt) {
    // The body runs from 1000 to 9000 across. A box counts as outside once the gap exceeds 320:
    // ending at 680 it is still beside the text, ending at 679 it is not. On the right the limit
    // is 9000 + 320.
    const IntBox body{1000, 1000, 8000, 10000};
    EXPECT_FALSE(IsOutsideTextArea(IntBox{500, 2000, 300, 300}, body, false));
    EXPECT_FALSE(IsOutsideTextArea(IntBox{380, 2000, 300, 300}, body, false));
    EXPECT_TRUE(IsOutsideTextArea(IntBox{379, 2000, 300, 300}, body, false));
    EXPECT_FALSE(IsOutsideTextArea(IntBox{9320, 2000, 300, 300}, body, false));
    EXPECT_TRUE(IsOutsideTextArea(IntBox{9321, 2000, 300, 300}, body, false));
    // Hugging: an area narrower, shorter and at or beyond the box's corner.
    const IntBox large{500, 500, 9000, 11000};
    EXPECT_FALSE(IsOutsideTextArea(large, body, false));
    EXPECT_TRUE(IsOutsideTextArea(large, body, true));
    // Starting at 1500, the box no longer has the body's left edge at or beyond its corner, so its
    // greater size is not enough.
    EXPECT_FALSE(IsOutsideTextArea(IntBox{1500, 500, 9000, 11000}, body, true));
}

TEST(FloatPlacement, RegistrationsCarryTheirModeAndAnchorBits) {
    EXPECT_EQ(RegistrationBits(2, 0, false, false, 0), 0u);
    EXPECT_EQ(RegistrationBits(2, -1, true, true, 0), 0x4u | 0x20u | 0x80u);
    EXPECT_EQ(RegistrationBits(5, 0, false, false, 0), 0x1100u);
    // A 0x4 in the last argument takes away the 0x1000 that mode 5 sets otherwise, while 0x100
    // remains.
    EXPECT_EQ(RegistrationBits(5, 0, false, false, 0x4), 0x100u);
    EXPECT_EQ(RegistrationBits(6, 0, false, false, 0), 0x2000u);
    EXPECT_EQ(MoveBits(1, 1), 0u);
    // The two arguments set separate bits: 4 or 5 in the first gives 0x1, and 5 or 7 in the second
    // gives 0x100. A 4 in the second sets nothing.
    EXPECT_EQ(MoveBits(4, 4), 0x1u);
    EXPECT_EQ(MoveBits(5, 7), 0x101u);
    EXPECT_EQ(MoveBits(2, 5), 0x100u);
}

TEST(FloatPlacement, OutlinesTurnWithinHalfATurnOfZero) {
    EXPECT_DOUBLE_EQ(OutlineTurn(0), 0);
    // Degrees go in and radians come out: 450 loses a full turn and becomes 90.
    EXPECT_DOUBLE_EQ(OutlineTurn(450), M_PI / 2);
    // The range includes its lower end only, so a half turn comes out as minus pi, not pi.
    EXPECT_DOUBLE_EQ(OutlineTurn(180), -M_PI);
    EXPECT_DOUBLE_EQ(OutlineTurn(-90), -M_PI / 2);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
