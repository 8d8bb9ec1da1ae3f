// The drawing of box borders: backgrounds, round corners, image fills, uniform outlines, passes
// of multi-line edges, clips, obstructions, depth levels and transformations, drawn boxes, and
// the current point that ends where it began.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/Styles/SimpleDrawnBox.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Tests/Support/RecordingContentHandler.h"

namespace qel {
namespace Layout {
namespace {

using TestSupport::RecordingContentHandler;

// A 100 x 40 box around the current point.
const PaddingX4 kBox(50, 20, 50, 20);

// How far the recorded moves, lines and arcs take the current point.
std::pair<long, long> Displacement(const RecordingContentHandler::Calls& calls) {
    long x = 0;
    long y = 0;
    for (const std::string& call : calls) {
        std::istringstream in(call);
        std::string name;
        in >> name;
        long a = 0, b = 0, c = 0, d = 0;
        if (name == "MoveRelative" || name == "LineRelative") {
            in >> a >> b;
            x += a;
            y += b;
        } else if (name == "ArcRelative") {
            in >> a >> b >> c >> d;
            x += c;
            y += d;
        }
    }
    return {x, y};
}

long Count(const RecordingContentHandler::Calls& calls, const std::string& prefix) {
    return std::count_if(calls.begin(), calls.end(),
                         [&](const std::string& call) { return call.rfind(prefix, 0) == 0; });
}

struct Drawn {
    RecordingContentHandler::Calls foreground;
    RecordingContentHandler::Calls background;
};

Drawn Draw(const iDrawableBox& box, const PaddingX4& extents = kBox) {
    RecordingContentHandler foreground;
    RecordingContentHandler background;
    box.Draw(extents, foreground, background);
    return {foreground.GetCalls(), background.GetCalls()};
}

TEST(BoxBorderDrawing, BackgroundNeedsAlphaAGradientOrAnImage) {
    SimpleBoxBorder border;
    border.SetBackground(0x00ff0000);
    EXPECT_TRUE(Draw(border).background.empty());

    border.SetBackground(0x80ff0000);
    EXPECT_EQ(Draw(border).background,
              (RecordingContentHandler::Calls{"SetStrokeColor 00000000", "SetFillColor 80FF0000",
                                              "RectRelative -50 -20 100 40"}));

    // The text background is drawn the same way, without edges.
    SimpleTextStyle style;
    style.SetTextBackgroundColor(0xff00ff00);
    const Drawn text = Draw(style);
    EXPECT_EQ(text.background.at(1), "SetFillColor FF00FF00");
    EXPECT_EQ(Count(text.foreground, "LineRelative"), 0);
}

TEST(BoxBorderDrawing, RoundCornersTakeTheArcSizeOfTheSmallerSide) {
    SimpleBoxBorder border;
    border.SetBackground(0xff000000);
    border.SetRelativeArcSize(0.5);
    const Drawn drawn = Draw(border);
    EXPECT_EQ(Count(drawn.background, "ArcRelative 20 20 20 20 0 4"), 1);
    EXPECT_EQ(Count(drawn.background, "ArcRelative 20 20 -20 -20 0 4"), 1);
    EXPECT_EQ(Displacement(drawn.background), std::make_pair(0L, 0L));
    // An odd radius closes its path too.
    const Drawn odd = Draw(border, PaddingX4(50, 21, 50, 21));
    EXPECT_EQ(Count(odd.background, "ArcRelative 21 21 -21 21 0 4"), 1);
    EXPECT_EQ(Displacement(odd.background), std::make_pair(0L, 0L));
}

TEST(BoxBorderDrawing, ImageFillsAreStretchedOrTiled) {
    SimpleBoxBorder border;
    ImageFill image;
    image.m_width = 30;
    image.m_height = 15;
    struct Case {
        std::int32_t tiles;
        std::int32_t width;
        bool tiled;
    };
    for (const Case& c : {Case{1, 30, false}, Case{0, 30, false}, Case{-1, 30, false},
                          Case{2, 30, true}, Case{2, 0, false}, Case{-3, -5, false}}) {
        image.m_num_tiles_x = c.tiles;
        image.m_width = c.width;
        border.SetBackgroundImage(&image);
        const Drawn drawn = Draw(border);
        const auto at =
            std::find_if(drawn.background.begin(), drawn.background.end(),
                         [](const std::string& call) { return call.rfind("OnImage", 0) == 0; });
        ASSERT_NE(at, drawn.background.end()) << c.tiles;
        EXPECT_EQ(Count(drawn.background, "PushClipPath \"bg_pattern_clip\""), c.tiled ? 1 : 0);
        EXPECT_EQ(Count(drawn.background, "PopClipPath \"bg_pattern_clip\""), c.tiled ? 1 : 0);
        if (c.tiled) {
            EXPECT_NE(at->find(" 00000200 30 15 "), std::string::npos) << *at;
            EXPECT_NE(at->find("\"bg_pattern_clip\" 4 3"), std::string::npos) << *at;
        } else {
            EXPECT_NE(at->find(" 00000000 100 40 "), std::string::npos) << *at;
        }
        EXPECT_EQ(Displacement(drawn.background), std::make_pair(0L, 0L));
        EXPECT_EQ(border.GetBackgroundImage()->m_num_tiles_x, c.tiles);
    }
}

TEST(BoxBorderDrawing, EqualSolidEdgesAreOneOutlineOthersGoEdgeByEdge) {
    SimpleBoxBorder solid;
    solid.SetAllThickness(4);
    solid.SetAllColor(0xff0000ff);
    Drawn drawn = Draw(solid);
    EXPECT_EQ(Count(drawn.foreground, "RectRelative -50 -20 100 40"), 1);
    EXPECT_EQ(Count(drawn.foreground, "SetLineJoin 2"), 1);
    EXPECT_EQ(Count(drawn.foreground, "LineRelative"), 0);

    SimpleBoxBorder dotted = solid;
    dotted.SetAllStyle(3);
    drawn = Draw(dotted);
    EXPECT_EQ(Count(drawn.foreground, "RectRelative"), 0);
    EXPECT_EQ(Count(drawn.foreground, "SetDashArray 4"), 4);
    // The top and bottom, both drawn rightwards, reach over the corners; the sides, both drawn
    // downwards, stop short of them.
    EXPECT_EQ(Count(drawn.foreground, "LineRelative 104 0"), 2);
    EXPECT_EQ(Count(drawn.foreground, "LineRelative 0 36"), 2);
    EXPECT_EQ(Displacement(drawn.foreground), std::make_pair(0L, 0L));
    EXPECT_EQ(drawn.foreground.back(), "SetDashArray");

    // Edges that differ, one of them 0 thick: it still moves the current point.
    SimpleBoxBorder mixed;
    mixed.MutableBorder(1).SetThickness(6);
    mixed.MutableBorder(1).SetColor(0xff000000);
    mixed.MutableBorder(2).SetThickness(3);
    mixed.MutableBorder(2).SetStyle(9);
    mixed.MutableBorder(3).SetOffset(5);
    drawn = Draw(mixed);
    EXPECT_EQ(Count(drawn.foreground, "LineRelative"), 2);
    EXPECT_EQ(Displacement(drawn.foreground), std::make_pair(0L, 0L));
}

TEST(BoxBorderDrawing, DoubleEdgesDrawInTwoPasses) {
    SimpleBoxBorder border;
    border.SetAllStyle(1);
    border.SetAllThickness(4);
    border.SetAllColor(0xff000000);
    const Drawn drawn = Draw(border);
    EXPECT_EQ(Count(drawn.foreground, "RectRelative -54 -24 108 48"), 1);
    EXPECT_EQ(Count(drawn.foreground, "RectRelative -46 -16 92 32"), 1);
}

// A border with nothing to draw (no background, clip, placement or edge of any width) leaves
// nothing behind and no path in front, through the drawing entry of the line decorations too.
TEST(BoxBorderDrawing, ABorderWithNothingToDrawWritesNoPath) {
    SimpleBoxBorder border;
    RecordingContentHandler main;
    RecordingContentHandler background;
    DrawBoxBorder(border, kBox, main, background);
    EXPECT_TRUE(background.GetCalls().empty());
    for (const char* path : {"MoveRelative", "LineRelative", "RectRelative", "ArcRelative"}) {
        EXPECT_EQ(Count(main.GetCalls(), path), 0) << path;
    }
    EXPECT_EQ(main.GetCalls(), Draw(border).foreground);
}

TEST(BoxBorderDrawing, ClipsDiagonalsAndObstructionsKeepThePoint) {
    SimpleBoxBorder border;
    const PaddingX4 insets(1, 2, 3, 4);
    border.SetClipping(&insets);
    border.MutableDiagonal(0).SetThickness(2);
    border.MutableDiagonal(1).SetThickness(2);
    border.MutableDiagonal(1).SetStyle(1);
    border.SetFloatingObstruction(true);
    const Drawn first = Draw(border);
    EXPECT_EQ(first.background.front(), "OnBoundingBox -50 -20 100 40 1");
    ASSERT_EQ(Count(first.background, "PushClipPath"), 1);
    const std::string pushed = first.background.back();
    const std::string name =
        pushed.substr(pushed.find('"'), pushed.rfind('"') + 1 - pushed.find('"'));
    EXPECT_NE(name.find("_clip\""), std::string::npos);
    EXPECT_EQ(first.foreground.front(), "PopClipPath " + name);
    // The down diagonal has two passes, the up one only the first; in the second pass the up
    // diagonal still moves to its start, along its absent line and back.
    EXPECT_EQ(Count(first.foreground, "LineRelative"), 3);
    EXPECT_EQ(Count(first.foreground, "MoveRelative"), 9);
    EXPECT_EQ(Displacement(first.foreground), std::make_pair(0L, 0L));
    EXPECT_EQ(Displacement(first.background), std::make_pair(0L, 0L));

    // Clips drawn in quick succession are named apart.
    std::set<std::string> names{first.foreground.front()};
    for (int i = 0; i < 500; ++i) {
        EXPECT_TRUE(names.insert(Draw(border).foreground.front()).second) << i;
    }
}

// The name in the first quotes of a recorded call.
std::string QuotedName(const std::string& call) {
    return call.substr(call.find('"'), call.find('"', call.find('"') + 1) + 1 - call.find('"'));
}

TEST(BoxBorderDrawing, PlacementOpensBehindAndClosesInFront) {
    SimpleBoxBorder border;
    const PaddingX4 insets(1, 1, 1, 1);
    border.SetClipping(&insets);
    BoxPlacement placement;
    placement.m_depth_level = 2.5;
    placement.m_has_transformation = true;
    placement.m_transformation = Matrix2D(1, 0, 0, 1, 40, 80);
    border.SetPlacement(placement);
    const Drawn drawn = Draw(border);
    ASSERT_EQ(drawn.background.size(), 3u);
    EXPECT_EQ(drawn.background[0].rfind("PushClipPath", 0), 0u);
    EXPECT_EQ(drawn.background[1], "PushDepthLevel 2.5 1");
    EXPECT_EQ(drawn.background[2].rfind("PushTransform", 0), 0u);
    const std::string transform = QuotedName(drawn.background[2]);
    EXPECT_NE(transform.find("_tf\""), std::string::npos);
    EXPECT_NE(drawn.background[2].find(" 1 0 0 1 40 80"), std::string::npos) << drawn.background[2];
    ASSERT_GE(drawn.foreground.size(), 3u);
    EXPECT_EQ(drawn.foreground[0], "PopTransform " + transform);
    EXPECT_EQ(drawn.foreground[1], "PopDepthLevel 2.5 1");
    EXPECT_EQ(drawn.foreground[2], "PopClipPath " + QuotedName(drawn.background[0]));
    // Every transformation gets a name of its own.
    EXPECT_NE(QuotedName(Draw(border).background[2]), transform);

    // An absolute depth level is opened even at 0; a relative one at 0 is not.
    placement = BoxPlacement();
    placement.m_depth_is_relative = false;
    border.SetPlacement(placement);
    EXPECT_EQ(Count(Draw(border).background, "PushDepthLevel 0 0"), 1);
    border.SetPlacement(BoxPlacement());
    const Drawn plain = Draw(border);
    EXPECT_EQ(Count(plain.background, "PushDepthLevel"), 0);
    EXPECT_EQ(Count(plain.background, "PushTransform"), 0);
}

TEST(BoxBorderDrawing, PlacementIsKeptByValueCopiesOnly) {
    SimpleBoxBorder border;
    EXPECT_EQ(border.GetPlacement(), nullptr);
    BoxPlacement placement;
    placement.m_depth_level = 1;
    border.SetPlacement(placement);
    const SimpleBoxBorder copy(border);
    ASSERT_NE(copy.GetPlacement(), nullptr);
    EXPECT_EQ(copy.GetPlacement()->m_depth_level, 1.0);
    // CopyFrom leaves the target's own placement, and equality does not look at it.
    SimpleBoxBorder copied;
    placement.m_depth_level = 7;
    copied.SetPlacement(placement);
    copied.CopyFrom(border);
    EXPECT_EQ(copied.GetPlacement()->m_depth_level, 7.0);
    EXPECT_TRUE(copied.Equals(border));
}

TEST(BoxBorderDrawing, ADrawnBoxDrawsOverItsOwnExtents) {
    SimpleDrawnBox box(PaddingX4(10, 5, 10, 5));
    box.SetBackground(0xff000000);
    box.SetAllThickness(2);
    box.SetAllColor(0xff000000);
    const Drawn drawn = Draw(box);
    EXPECT_EQ(drawn.background.back(), "RectRelative -10 -5 20 10");
    EXPECT_EQ(Count(drawn.foreground, "RectRelative -10 -5 20 10"), 1);
}

TEST(BoxBorderDrawing, ADiagonalOfNegativeThicknessDrawsNothingAndKeepsThePoint) {
    SimpleBoxBorder border;
    border.MutableDiagonal(1).SetThickness(-40);
    const Drawn drawn = Draw(border);
    EXPECT_EQ(Count(drawn.foreground, "LineRelative"), 0);
    EXPECT_EQ(Displacement(drawn.foreground), std::make_pair(0L, 0L));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
