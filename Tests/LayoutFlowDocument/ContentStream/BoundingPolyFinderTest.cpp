// The bounding-polygon finder: the vertices and records of subpaths, rectangles and images, the
// state each record carries, arcs as drawn and transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/Private/BoundingPolyFinder.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"

namespace qel {
namespace Layout {
namespace {

constexpr unsigned kEndOfPolygon = 0x4F;

// A vertex as "command x y".
std::string VertexText(unsigned command, double x, double y) {
    // The %g format keeps six significant digits, so tiny floating-point errors from turns vanish
    // in the text. This does not help near zero, where an error would still appear as a number
    // such as 6e-17.
    char text[64];
    std::snprintf(text, sizeof text, "%u %g %g", command, x, y);
    return text;
}

std::vector<std::string> Vertices(const BoundingPolyFinder& finder) {
    std::vector<std::string> vertices;
    // The path is read by index, so nothing in it is changed and a test can list it more than
    // once. The commands are those of AGG: 0 stops, 1 moves, 2 draws a line and 4 marks a point of
    // a cubic curve.
    const agg::path_storage& path = finder.GetPath();
    for (unsigned i = 0; i < path.total_vertices(); ++i) {
        double x = 0;
        double y = 0;
        const unsigned command = path.vertex(i, &x, &y);
        vertices.push_back(VertexText(command, x, y));
    }
    return vertices;
}

using Texts = std::vector<std::string>;

TEST(BoundingPolyFinder, RecordsEachSubpathWithItsBox) {
    BoundingPolyFinder empty{ElementSpan()};
    // One open record exists from the start, so the count is one more than the number of finished
    // outlines throughout these tests.
    EXPECT_EQ(1u, empty.GetRecords().GetCount());
    EXPECT_EQ(0u, empty.GetPath().total_vertices());
    EXPECT_EQ(3, empty.GetRecords()[0].m_line_join);

    ContentBufferSink sink;
    sink.MoveRelative(10, 10);
    sink.LineRelative(100, 0);
    sink.LineRelative(0, 50);
    sink.LineRelative(-100, 0);
    sink.ClosePath();
    sink.SetLineWidth(40);
    sink.LineRelative(5, 5);
    // This move ends the open subpath without a ClosePath. It starts no new one, since a subpath
    // begins only with the next drawing call.
    sink.MoveRelative(0, 0);
    const ElementSpan content = std::as_const(sink).SavedStream(false);
    BoundingPolyFinder finder(content);
    EXPECT_EQ(content.GetData(), finder.GetContent().GetData());
    // Nothing is read before the content is played.
    EXPECT_EQ(0u, finder.GetPath().total_vertices());
    finder.AddElements(content);
    // The value 79 is AGG's end-of-polygon command, 0x0F, with its close flag, 0x40. The stop
    // vertex between two subpaths is added when the next one begins, so none follows the last.
    // Closing leaves the current point where it was: the second subpath starts at (10, 60), not at
    // (10, 10).
    EXPECT_EQ((Texts{"1 10 10", "2 110 10", "2 110 60", "2 10 60", "79 0 0", "0 0 0", "1 10 60",
                     "2 15 65", "79 0 0"}),
              Vertices(finder));
    ASSERT_EQ(3u, finder.GetRecords().GetCount());
    const OutlineRecord& first = finder.GetRecords()[0];
    EXPECT_EQ((IntBox{10, 10, 100, 50}), first.m_box);
    EXPECT_EQ(0u, first.m_first_vertex);
    // The width was set after this subpath had been closed, so it must not reach back into its
    // record.
    EXPECT_EQ(0, first.m_line_width);
    const OutlineRecord& second = finder.GetRecords()[1];
    // Four corners, the end of the polygon and the stop come first, which puts the second subpath
    // at vertex 6.
    EXPECT_EQ(6u, second.m_first_vertex);
    EXPECT_EQ((IntBox{10, 60, 5, 5}), second.m_box);
    EXPECT_EQ(40, second.m_line_width);
    // The open record is a copy of the last finished one.
    EXPECT_EQ(6u, finder.GetRecords()[2].m_first_vertex);
    EXPECT_FALSE(finder.IsPathOpen());
}

TEST(BoundingPolyFinder, CarriesTheStateInForceIntoTheRecords) {
    BoundingPolyFinder finder{ElementSpan()};
    // Visibility depends on the top byte of the colour alone: 0x00FF0000 is invisible, while
    // 0x01000000 counts as visible although its other bytes are 0.
    finder.SetFillColor(0x00FF0000u);
    finder.SetStrokeColor(0x01000000u);
    finder.SetLineJoin(1);
    finder.LineRelative(10, 0);
    // Changing a colour while a subpath is open finishes that subpath, which keeps the old state.
    // The stroke change that follows finds nothing open and adds no record.
    finder.SetFillColor(0x01000000u);
    finder.SetStrokeColor(0x00FFFFFFu);
    // Curves do not grow the box.
    finder.CurveRelative({0, 10, 10, 10, 10, 0});
    finder.ClosePath();
    const auto& records = finder.GetRecords();
    ASSERT_EQ(3u, records.GetCount());
    EXPECT_FALSE(records[0].m_fill_visible);
    EXPECT_TRUE(records[0].m_stroke_visible);
    EXPECT_EQ(1, records[0].m_line_join);
    EXPECT_TRUE(records[1].m_fill_visible);
    EXPECT_FALSE(records[1].m_stroke_visible);
    EXPECT_EQ(1, records[1].m_line_join);
    // The box holds just the start point, although the curve ends at (20, 0).
    EXPECT_EQ((IntBox{10, 0, 0, 0}), records[1].m_box);
    EXPECT_EQ((Texts{"1 0 0", "2 10 0", "79 0 0", "0 0 0", "1 10 0", "4 10 10", "4 20 10", "4 20 0",
                     "79 0 0"}),
              Vertices(finder));
}

TEST(BoundingPolyFinder, RecordsBoxReportsAndImagesAsFilledRectangles) {
    BoundingPolyFinder finder{ElementSpan()};
    finder.MoveRelative(100, 100);
    // A report is dropped when both sides are 0 or when its kind is 2. The later one of 0 by 20 is
    // kept, so a single empty side is not enough to drop it.
    finder.OnBoundingBox(0, 0, 0, 0, 1);
    finder.OnBoundingBox(0, 0, 30, 30, 2);
    EXPECT_EQ(1u, finder.GetRecords().GetCount());
    finder.OnBoundingBox(0, 0, 0, 20, 1);
    ASSERT_EQ(2u, finder.GetRecords().GetCount());
    EXPECT_TRUE(finder.GetRecords()[0].m_fill_visible);
    EXPECT_EQ((IntBox{100, 100, 0, 20}), finder.GetRecords()[0].m_box);

    ObjectDescription image;
    image.m_width = 100;
    image.m_height = 50;
    image.m_rotation = 90;
    finder.OnImage(image);
    ASSERT_EQ(3u, finder.GetRecords().GetCount());
    const OutlineRecord& turned = finder.GetRecords()[1];
    // The image turns about its centre, (150, 125). A quarter turn swaps its sides, so the 50 by
    // 100 box starts at (150 - 25, 125 - 50).
    EXPECT_EQ((IntBox{125, 75, 50, 100}), turned.m_box);
    EXPECT_EQ(8u, turned.m_first_vertex);
    EXPECT_EQ((Texts{"1 100 100", "1 100 100", "2 100 100", "2 100 120", "2 100 120", "2 100 100",
                     "79 0 0", "0 0 0", "1 100 100", "1 125 75", "2 175 75", "2 175 175",
                     "2 125 175", "2 125 75", "79 0 0"}),
              Vertices(finder));
    // Text does not shape the footprint.
    finder.AddGlyphs(GlyphSpan(kGlyphs, 2));
    EXPECT_EQ(3u, finder.GetRecords().GetCount());
}

TEST(BoundingPolyFinder, TracesArcsAsTheyAreDrawn) {
    struct Case {
        std::int32_t kind;
        double top;
        double bottom;
    };
    // A half circle from (0, 0) to (20, 0): below the chord (y downward) for kinds 1 and 3.
    const Case cases[] = {{3, 0, 10}, {1, 0, 10}, {4, -10, 0}, {2, -10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        BoundingPolyFinder finder{ElementSpan()};
        ArcSegment arc;
        arc.m_rx = 10;
        arc.m_ry = 10;
        arc.m_dx = 20;
        arc.m_arc_kind = c.kind;
        finder.ArcRelative(arc);
        agg::path_storage& path = finder.GetPath();
        double top = 0;
        double bottom = 0;
        unsigned curves = 0;
        for (unsigned i = 0; i < path.total_vertices(); ++i) {
            double x = 0;
            double y = 0;
            // Control points also carry the curve command and are included in the extremes, so
            // these are limits of the control polygon and not of sampled curve points.
            curves += path.vertex(i, &x, &y) == agg::path_cmd_curve4 ? 1 : 0;
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
        EXPECT_GT(curves, 0u);
        // The curves of quarter circles: their control points stay within the circle's box.
        EXPECT_NEAR(c.top, top, 1e-9);
        EXPECT_NEAR(c.bottom, bottom, 1e-9);
        double x = 0;
        double y = 0;
        // The arc finishes with a line to the exact end point. The end can thus be compared
        // without the tolerance that the curve points need.
        EXPECT_EQ(agg::path_cmd_line_to, path.last_vertex(&x, &y));
        EXPECT_EQ(20, x);
        EXPECT_EQ(0, y);
    }
}

TEST(BoundingPolyFinder, MapsThroughTransformsAboutTheCurrentPoint) {
    BoundingPolyFinder finder{ElementSpan()};
    finder.MoveRelative(10, 10);
    // (x, y) to (-y, x).
    finder.PushTransform("turn", Matrix2D(0, 1, -1, 0, 0, 0));
    // The finder keeps its position unmapped, here (30, 10), and maps it only for output. Turned
    // about (10, 10), that point is (10, 30).
    finder.LineRelative(20, 0);
    ArcSegment arc;
    arc.m_rx = 5;
    arc.m_ry = 5;
    arc.m_dx = 10;
    arc.m_arc_kind = 3;
    finder.ArcRelative(arc);
    finder.PopTransform("turn");
    finder.PopTransform("unpaired");
    // Popping does not move the current point, which is still the unmapped (40, 10). The line
    // therefore ends at (40, 15), far from the last turned vertex at (10, 40).
    finder.LineRelative(0, 5);
    finder.OnBoundingBox(0, 0, 4, 2, 1);
    const agg::path_storage& path = finder.GetPath();
    double x = 0;
    double y = 0;
    path.vertex(0, &x, &y);
    EXPECT_EQ(VertexText(1, 10, 10), VertexText(1, x, y));
    path.vertex(1, &x, &y);
    EXPECT_EQ(VertexText(2, 10, 30), VertexText(2, x, y));
    // The arc from (30, 10) to (40, 10) turned: from (10, 30) to (10, 40), bulging to x < 10.
    unsigned last_turned = 0;
    // Vertices 0 and 1 are the start and the turned line. The scan checks the curve points after
    // them until it meets the line that ends the arc, and a result of 0 means that no such line
    // was found.
    for (unsigned i = 2; i < path.total_vertices(); ++i) {
        if (path.vertex(i, &x, &y) == agg::path_cmd_line_to && y == 40) {
            last_turned = i;
            EXPECT_EQ(10, x);
            break;
        }
        EXPECT_LE(x, 10.0 + 1e-9);
    }
    ASSERT_NE(0u, last_turned);
    path.vertex(last_turned + 1, &x, &y);
    EXPECT_EQ(VertexText(2, 40, 15), VertexText(2, x, y));
    const auto& records = finder.GetRecords();
    ASSERT_EQ(3u, records.GetCount());
    // The box spans x from 10 to 40 and y from 10 to 30. The turned end of the arc at y = 40 is
    // left out, since arcs, like curves, do not grow the box.
    EXPECT_EQ((IntBox{10, 10, 30, 20}), records[0].m_box);
    EXPECT_EQ((IntBox{40, 15, 4, 2}), records[1].m_box);
}

}  // namespace
}  // namespace Layout
}  // namespace qel
