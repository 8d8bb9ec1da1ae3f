// One-side borders (line geometry, shading, equality, property receiver), four-direction
// records and the merge of extent pairs.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"

namespace qel {
namespace Layout {
namespace {

// The colour defaults to 0, as the geometry tests do not look at it.
SimpleBorder Border(std::int32_t style, std::int32_t thickness, std::uint32_t color = 0) {
    SimpleBorder border;
    border.SetStyle(style);
    border.SetThickness(thickness);
    border.SetColor(color);
    return border;
}

TEST(SimpleBorder, LineGeometryOfTheStyles) {
    struct Case {
        std::int32_t style;
        std::int32_t thickness;
        std::int32_t lines;
        std::int32_t offsets[3];
        std::int32_t widths[3];
    };
    // Offsets are measured from the middle of the border. In style 12 at thickness 40 the middle
    // line covers -20 to 20 and the outer ones, 10 wide at 35 and -35, cover 30 to 40 on either
    // side, leaving gaps of 10. Entries past the line count are checked too: they give offset 0
    // and the full thickness. Style 99 stands for a number without a geometry of its own and acts
    // as a single line.
    for (const Case& c :
         {Case{1, 40, 2, {40, -40, 0}, {40, 40, 40}}, Case{2, 10, 3, {20, 0, -20}, {10, 10, 10}},
          Case{12, 40, 3, {35, 0, -35}, {10, 40, 10}}, Case{10, 6, 2, {4, -2, 0}, {2, 6, 6}},
          Case{8, 5, 2, {2, -2, 0}, {5, 5, 5}}, Case{15, 8, 3, {10, 0, -10}, {4, 8, 4}},
          Case{16, 9, 1, {0, 0, 0}, {9, 9, 9}}, Case{99, 9, 1, {0, 0, 0}, {9, 9, 9}}}) {
        const SimpleBorder border = Border(c.style, c.thickness);
        EXPECT_EQ(border.GetLineCount(), c.lines) << c.style;
        for (int line = 0; line < 3; ++line) {
            EXPECT_EQ(border.GetLineOffset(line), c.offsets[line]) << c.style << " " << line;
            EXPECT_EQ(border.GetLineWidth(line), c.widths[line]) << c.style << " " << line;
        }
    }
}

TEST(SimpleBorder, HugeThicknessesSaturateTheLineGeometry) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    // Style 2 puts its outer lines two thicknesses off the middle; style 4 dashes three long.
    const SimpleBorder doubled = Border(2, kMax);
    EXPECT_EQ(doubled.GetLineOffset(0), kMax);
    EXPECT_EQ(doubled.GetLineOffset(2), kMin);
    // A negative thickness swaps the ends. The mirrored offset has to reach kMax, although
    // negating kMin in 32 bits would overflow.
    const SimpleBorder negative = Border(2, kMin);
    EXPECT_EQ(negative.GetLineOffset(0), kMin);
    EXPECT_EQ(negative.GetLineOffset(2), kMax);
    std::int32_t dashes[4] = {};
    // The return value is the number of dash lengths written, so only the first entry is looked
    // at.
    ASSERT_EQ(Border(4, kMax).GetDashPattern(dashes, 4, 0), 1);
    EXPECT_EQ(dashes[0], kMax);
    ASSERT_EQ(Border(4, kMin).GetDashPattern(dashes, 4, 0), 1);
    EXPECT_EQ(dashes[0], kMin);
}

TEST(SimpleBorder, DrawnWidthScalesByTheLineStyle) {
    const std::int32_t cases[][2] = {{0, 10},  {1, 30},  {15, 30}, {2, 50}, {10, 15}, {11, 15},
                                     {12, 20}, {13, 20}, {14, 20}, {3, 10}, {16, 10}};
    SimpleBorder border;
    border.SetThickness(10);
    for (const auto& c : cases) {
        border.SetStyle(c[0]);
        EXPECT_EQ(BorderEdgeDrawnWidth(border), c[1]) << c[0];
    }
    // One and a half of an odd thickness rounds halves to even.
    border.SetThickness(5);
    border.SetStyle(10);
    EXPECT_EQ(BorderEdgeDrawnWidth(border), 8);
    border.SetThickness(3);
    // 3 * 1.5 = 4.5 becomes 4, while 5 * 1.5 = 7.5 above becomes 8. Rounding halves upwards would
    // pass the first check and fail this one.
    EXPECT_EQ(BorderEdgeDrawnWidth(border), 4);
    border.SetThickness(std::numeric_limits<std::int32_t>::max());
    border.SetStyle(2);
    EXPECT_EQ(BorderEdgeDrawnWidth(border), std::numeric_limits<std::int32_t>::max());
}

TEST(SimpleBorder, RaisedAndSunkenSidesAreDarkened) {
    const SimpleBorder raised = Border(16, 1, 0xFF808080);
    const SimpleBorder sunken = Border(17, 1, 0xFF808080);
    for (std::int32_t side = 0; side < 4; ++side) {
        // Sides 2 and 3 are darkened on a raised border, sides 0 and 1 on a sunken one. Darkening
        // takes each colour channel from 0x80 to 0x40 and keeps the full alpha.
        const bool far_side = side >= 2;
        EXPECT_EQ(raised.GetEffectiveColor(side), far_side ? 0xFF404040u : 0xFF808080u) << side;
        EXPECT_EQ(sunken.GetEffectiveColor(side), far_side ? 0xFF808080u : 0xFF404040u) << side;
    }
    // Alpha is not simply kept: a fully transparent colour comes out with alpha 0x80. Style 1, on
    // the next line, is not shaded on this side.
    EXPECT_EQ(Border(16, 1, 0x00000000).GetEffectiveColor(2), 0x80000000u);
    EXPECT_EQ(Border(1, 1, 0x12345678).GetEffectiveColor(3), 0x12345678u);
}

TEST(SimpleBorder, EqualityIgnoresOffsetButNotGradients) {
    SimpleBorder a = Border(1, 20, 0xFF000000);
    SimpleBorder b = Border(1, 20, 0xFF000000);
    b.SetOffset(7);
    EXPECT_TRUE(a.Equals(b));
    GradientFill gradient;
    gradient.m_stops.push_back({0.5, 0xFF0000FF});
    b.SetGradient(&gradient);
    // Compared both ways round, since only one of the two borders has a gradient.
    EXPECT_FALSE(a.Equals(b));
    EXPECT_FALSE(b.Equals(a));
    a.SetGradient(&gradient);
    EXPECT_TRUE(a.Equals(b));
    // Changes only the local gradient. That the borders differ after `a` is set again shows that
    // `b` kept the old colour and does not follow this object.
    gradient.m_stops[0].m_color = 1;
    a.SetGradient(&gradient);
    EXPECT_FALSE(a.Equals(b));
    // A copy owns its own gradient.
    SimpleBorder c = a;
    EXPECT_NE(c.GetGradient(), a.GetGradient());
    EXPECT_TRUE(c.Equals(a));
    EXPECT_FALSE(Border(2, 20, 0xFF000000).Equals(Border(1, 20, 0xFF000000)));
}

TEST(SimpleBorder, PropertiesReadBack) {
    SimpleBorder border;
    GradientFill gradient;
    border.SetGradient(&gradient);
    // Numbers lose their fraction towards zero: 12.9 gives 12 and -3.7 gives -3. The -1 sent to
    // the colour becomes 0xFFFFFFFF.
    EXPECT_TRUE(border.SetProperty(3, PropertyValue::Number(12.9)));
    EXPECT_TRUE(border.SetProperty(23, PropertyValue::Number(-1)));
    EXPECT_TRUE(border.SetProperty(102, PropertyValue::Number(-3.7)));
    EXPECT_TRUE(border.SetProperty(103, PropertyValue::Bool(true)));
    EXPECT_TRUE(border.SetProperty(104, PropertyValue::Number(1)));
    // An id the border does not know is refused by returning false. By the end of the accepted
    // calls, the gradient set at the start is gone.
    EXPECT_FALSE(border.SetProperty(105, PropertyValue::Number(1)));
    EXPECT_EQ(border.GetStyle(), 12);
    EXPECT_EQ(border.GetColor(), 0xFFFFFFFFu);
    EXPECT_EQ(border.GetThickness(), -3);
    EXPECT_EQ(border.GetOffset(), 0);
    EXPECT_EQ(border.GetGradient(), nullptr);
}

TEST(PaddingX4, ReadsTheFourDirections) {
    PaddingX4 padding(1, 2, 3, 4);
    // A string is accepted for a direction and reads as 0. Id 13 is not sent, so the right side
    // keeps its 3, and 1e20 stops at the largest 32-bit value.
    EXPECT_TRUE(padding.SetProperty(11, PropertyValue::String("x")));
    EXPECT_TRUE(padding.SetProperty(12, PropertyValue::Number(-7.9)));
    EXPECT_TRUE(padding.SetProperty(14, PropertyValue::Number(1e20)));
    EXPECT_FALSE(padding.SetProperty(15, PropertyValue::Number(1)));
    EXPECT_EQ(padding.m_left, 0);
    EXPECT_EQ(padding.m_top, -7);
    EXPECT_EQ(padding.m_right, 3);
    EXPECT_EQ(padding.m_bottom, 2147483647);
}

TEST(PaddingX4, MergeExtentPair) {
    struct Case {
        std::int32_t c, d, a, b;
        std::int32_t first, second;
    };
    // With both second extents non-negative, the first case keeps the larger sum, 10 + 20 = 30:
    // the larger first extent, 15, leaves 15. When one second extent is negative it is kept, and
    // the first takes the larger sum: 30 against 5 - 3 = 2, then 5 + 3 = 8 against 10 - 4 = 6.
    for (const Case& k : {Case{10, 20, 15, 5, 15, 15}, Case{10, 20, 5, -3, 30, -3},
                          Case{10, -4, 5, 3, 8, -4}, Case{0, 0, 0, 0, 0, 0},
                          // A sum past the 32-bit range stays at its end.
                          Case{0, -1, INT32_MAX, 1, INT32_MAX, -1},
                          Case{INT32_MIN, -1, INT32_MIN, -1, INT32_MIN, -1}}) {
        PaddingX4 first;
        PaddingX4 second;
        first.At(2) = k.c;
        second.At(2) = k.d;
        MergeExtentPair(first, second, 2, k.a, k.b);
        EXPECT_EQ(first.At(2), k.first) << k.a << " " << k.b;
        EXPECT_EQ(second.At(2), k.second) << k.a << " " << k.b;
        // The merge works on direction 2 alone, so another side must still be 0.
        EXPECT_EQ(first.m_left, 0);
    }
}

}  // namespace
}  // namespace Layout
}  // namespace qel
