// Paths and shapes: painting operators by pen, brush and fill mode, the path bracket, point
// and type paths, arcs and their directions, ellipses under rotation, rounded rectangles,
// pixels, raster operations, point records whose counts exceed the record, the 16-bit point
// records beside their 32-bit twins, the records that start at and move the current position,
// the line state records, and the brush origin's shift of a pattern.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/EMF2PDF/ConverterRig.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

using testing::ConverterRig;
using testing::EmfBuilder;
using testing::HasSequence;
using testing::Paints;
using Tokens = std::vector<std::string>;

// A rig with a solid red pen in slot 1 and a solid blue brush in slot 2, neither selected.
ConverterRig& WithPenAndBrush(ConverterRig& rig) {
    rig.Record(38, {1, 0, 0, 0, 0x0000FF});
    rig.Record(39, {2, 0, 0xFF0000, 0});
    return rig;
}

const std::initializer_list<std::int64_t> kTriangle = {0, 0, 0, 0, 3, 0, 0, 50, 0, 50, 50};

TEST(EmfPaths, LineToStrokesFromTheCurrentPosition) {
    ConverterRig rig;
    WithPenAndBrush(rig);
    rig.Record(37, {1});
    rig.Record(27, {10, 20});
    rig.Record(54, {30, 40});
    EXPECT_DOUBLE_EQ(0.3, rig->m_dc->m_currentPos.x);
    EXPECT_DOUBLE_EQ(0.6, rig->m_dc->m_currentPos.y);
    rig.Record(37, {0x80000008});
    rig.Record(54, {50, 50});
    const Tokens tokens = rig.Tokens();
    EXPECT_TRUE(HasSequence(tokens, {"0.1", "0.8", "m", "0.3", "0.6", "l", "S"}));
    EXPECT_TRUE(HasSequence(tokens, {"0.3", "0.6", "m", "0.5", "0.5", "l", "n"}));
    EXPECT_TRUE(HasSequence(tokens, {"1", "0", "0", "RG"}));
}

TEST(EmfPaths, PolygonPaintingOperators) {
    const struct {
        bool pen;
        std::int64_t fill_mode;
        const char* paint;
    } cases[] = {{false, 2, "f"}, {false, 1, "f*"}, {true, 2, "B"}, {true, 1, "B*"}};
    for (const auto& c : cases) {
        ConverterRig rig;
        WithPenAndBrush(rig);
        rig.Record(37, {2});
        rig.Record(37, {c.pen ? 1 : 0x80000008});
        rig.Record(19, {c.fill_mode});
        rig.Record(3, kTriangle);
        const Tokens tokens = rig.Tokens();
        EXPECT_EQ((Tokens{c.paint}), Paints(tokens)) << c.paint;
        EXPECT_TRUE(HasSequence(tokens, {"h", c.paint})) << c.paint;
    }
}

TEST(EmfPaths, BracketPaintsOnlyAtItsPaintingRecord) {
    ConverterRig rig;
    WithPenAndBrush(rig);
    rig.Record(37, {1});
    rig.Record(27, {10, 10});
    rig.Record(59, {});
    rig.Record(54, {20, 10});
    rig.Record(59, {});
    rig.Record(54, {20, 20});
    rig.Record(60, {});
    EXPECT_TRUE(Paints(rig.Tokens()).empty());

    ConverterRig stroked;
    WithPenAndBrush(stroked);
    stroked.Record(37, {1});
    stroked.Record(27, {10, 10});
    stroked.Record(59, {});
    stroked.Record(54, {20, 10});
    stroked.Record(54, {20, 20});
    stroked.Record(60, {});
    stroked.Record(64, {0, 0, 0, 0});
    const Tokens tokens = stroked.Tokens();
    EXPECT_TRUE(
        HasSequence(tokens, {"0.1", "0.9", "m", "0.2", "0.9", "l", "0.2", "0.8", "l", "S"}));
    EXPECT_EQ((Tokens{"S"}), Paints(tokens));
}

TEST(EmfPaths, SavedPathIsRepaintedUntilAborted) {
    ConverterRig rig;
    WithPenAndBrush(rig);
    rig.Record(37, {2});
    rig.Record(3, kTriangle);
    rig.Record(62, {0, 0, 0, 0});
    // Painted: the saved path is gone.
    rig.Record(62, {0, 0, 0, 0});
    rig.Record(3, kTriangle);
    rig.Record(68, {});
    rig.Record(62, {0, 0, 0, 0});
    EXPECT_EQ((Tokens{"f*", "f*", "f*"}), Paints(rig.Tokens()));

    // FILLPATH with a bracket open and nothing saved only ends the bracket (no painting).
    ConverterRig open;
    WithPenAndBrush(open);
    open.Record(37, {2});
    open.Record(59, {});
    open.Record(54, {50, 0});
    open.Record(54, {50, 50});
    open.Record(62, {0, 0, 0, 0});
    // A second one then fills that path.
    open.Record(62, {0, 0, 0, 0});
    EXPECT_EQ((Tokens{"f*"}), Paints(open.Tokens()));
}

TEST(EmfPaths, BracketOpenAtTheEndIsStroked) {
    ConverterRig rig;
    WithPenAndBrush(rig);
    rig.Record(37, {1});
    rig.Record(59, {});
    rig.Record(54, {20, 20});
    rig.Record(14, {0, 16, 20});
    const Tokens tokens = rig.Tokens();
    EXPECT_EQ((Tokens{"S"}), Paints(tokens));
    EXPECT_EQ("Q", tokens.back());
}

TEST(EmfPaths, PolyDrawClosesMovedFiguresAndNeedsWholeCurves) {
    ConverterRig rig;
    WithPenAndBrush(rig);
    rig.Record(37, {1});
    // Three points: move, line, line; the figure is closed at the end.
    std::vector<std::uint32_t> fields = {0, 0, 0, 0, 3, 0, 0, 10, 0, 10, 10};
    fields.push_back(6 | (2 << 8) | (2 << 16));
    EmfBuilder draw;
    draw.Record(56, fields);
    rig.Process(draw);
    EXPECT_DOUBLE_EQ(0.1, rig->m_dc->m_currentPos.x);
    EXPECT_TRUE(HasSequence(rig.Tokens(), {"l", "h", "S"}));

    ConverterRig bad;
    std::vector<std::uint32_t> curve = {0, 0, 0, 0, 3, 0, 0, 10, 0, 10, 10};
    curve.push_back(6 | (4 << 8) | (4 << 16));
    EmfBuilder short_curve;
    short_curve.Record(56, curve);
    EXPECT_EQ("Not enough data provided to complete bezier curve",
              TestSupport::CaughtMessage([&] { bad.Process(short_curve); }));
}

TEST(EmfPaths, ArcSweepsFollowTheArcDirection) {
    ConverterRig rig;
    // From 3 o'clock to 6 o'clock of the box, logical y pointing down.
    EmfArcGeometry g = rig->ComputeArcGeometry(0, 0, 100, 100, {100, 50}, {50, 100});
    EXPECT_NEAR(-270, g.sweep * 180 / M_PI, 1e-9);
    rig.Record(57, {2});
    g = rig->ComputeArcGeometry(0, 0, 100, 100, {100, 50}, {50, 100});
    EXPECT_NEAR(90, g.sweep * 180 / M_PI, 1e-9);
    // Radials on one ray: the whole ellipse, in the direction's sense.
    g = rig->ComputeArcGeometry(0, 0, 100, 100, {100, 50}, {200, 50});
    EXPECT_NEAR(360, g.sweep * 180 / M_PI, 1e-9);
    rig.Record(57, {1});
    g = rig->ComputeArcGeometry(0, 0, 100, 100, {100, 50}, {200, 50});
    EXPECT_NEAR(-360, g.sweep * 180 / M_PI, 1e-9);

    // Drawn: an ARC of the whole ellipse is four curves; a PIE is closed and filled.
    WithPenAndBrush(rig);
    rig.Record(37, {1});
    rig.Record(37, {2});
    rig.Record(45, {0, 0, 100, 100, 100, 50, 200, 50});
    rig.Record(47, {0, 0, 100, 100, 100, 50, 50, 100});
    const Tokens tokens = rig.Tokens();
    EXPECT_EQ(4 + 3, std::count(tokens.begin(), tokens.end(), "c"));
    EXPECT_EQ((Tokens{"S", "B*"}), Paints(tokens));
}

TEST(EmfPaths, EllipseFollowsRotation) {
    ConverterRig rig;
    WithPenAndBrush(rig);
    rig.Record(37, {1});
    // A turn of 90 degrees about the origin, then a shift into the frame.
    rig.Record(35, {0, EmfBuilder::FloatBits(1), EmfBuilder::FloatBits(-1), 0,
                    EmfBuilder::FloatBits(100), 0});
    rig.Record(42, {10, 40, 50, 60});
    const Tokens tokens = rig.Tokens();
    // The box of 40 by 20 logical units turns into one of 20 by 40: its first point, at
    // angle 0 of (50, 50), lands at logical (50, 50) turned: (50, 50) → (100 - 50, 50).
    EXPECT_TRUE(HasSequence(tokens, {"0.5", "0.5", "m"}));
    double min_x = 1e9;
    double max_x = -1e9;
    for (std::size_t i = 0; i + 2 < tokens.size(); ++i) {
        if (tokens[i + 2] == "c" || tokens[i + 2] == "m") {
            min_x = std::min(min_x, std::stod(tokens[i]));
            max_x = std::max(max_x, std::stod(tokens[i]));
        }
    }
    EXPECT_NEAR(0.2, max_x - min_x, 1e-3);
    EXPECT_EQ((Tokens{"S"}), Paints(tokens));
}

TEST(EmfPaths, RoundRectClampsCornersAndKeepsTheArcDirection) {
    ConverterRig rig;
    WithPenAndBrush(rig);
    rig.Record(37, {2});
    rig.Record(44, {0, 0, 40, 20, 100, 100});
    EXPECT_EQ(1, rig->m_dc->m_arcDirection);
    const Tokens tokens = rig.Tokens();
    EXPECT_EQ((Tokens{"f*"}), Paints(tokens));
    EXPECT_EQ(4, std::count(tokens.begin(), tokens.end(), "c"));
    // Corners as large as the box: the path starts at the middle of the left side.
    const auto move = std::find(tokens.begin(), tokens.end(), "m");
    ASSERT_TRUE(move - tokens.begin() >= 2);
    EXPECT_NEAR(0, std::stod(*(move - 2)), 1e-6);
    EXPECT_NEAR(0.9, std::stod(*(move - 1)), 1e-6) << *(move - 1);
}

TEST(EmfPaths, PixelsFillWithTheirColourOnly) {
    ConverterRig rig;
    WithPenAndBrush(rig);
    rig.Record(37, {1});
    rig.Record(15, {10, 10, 0x00FF00});
    const Tokens tokens = rig.Tokens();
    EXPECT_EQ((Tokens{"f*"}), Paints(tokens));
    EXPECT_TRUE(HasSequence(tokens, {"0", "1", "0", "rg"}));
}

TEST(EmfPaths, RasterOperationsMapColours) {
    const struct {
        std::int64_t rop;
        const char* paint;
        Tokens colour;
        std::int32_t blend;
        std::int32_t stored;
    } cases[] = {
        {11, "n", {}, 1, 11},
        {4, "B*", {"0", "1", "1", "RG"}, 1, 4},
        {9, "B*", {"1", "0", "0", "RG"}, 2, 9},
        {12, "B*", {"0", "1", "1", "RG"}, 3, 12},
        {0, "B*", {"1", "0", "0", "RG"}, 1, 13},
        {17, "B*", {"1", "0", "0", "RG"}, 1, 13},
    };
    for (const auto& c : cases) {
        ConverterRig rig;
        WithPenAndBrush(rig);
        rig.Record(37, {1});
        rig.Record(37, {2});
        rig.Record(20, {c.rop});
        rig.Record(3, kTriangle);
        EXPECT_EQ(c.blend, rig->m_dc->m_blendMode) << c.rop;
        EXPECT_EQ(c.stored, rig->m_dc->m_rop2) << c.rop;
        const Tokens tokens = rig.Tokens();
        EXPECT_EQ((Tokens{c.paint}), Paints(tokens)) << c.rop;
        if (!c.colour.empty()) {
            EXPECT_TRUE(HasSequence(tokens, c.colour)) << c.rop;
        }
    }
}

// Points as the 16-bit records hold them, x in the low half of each 32-bit field.
std::vector<std::int64_t> Packed16(const std::vector<std::int64_t>& points) {
    std::vector<std::int64_t> fields;
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        fields.push_back((points[i] & 0xFFFF) | ((points[i + 1] & 0xFFFF) << 16));
    }
    return fields;
}

// The content of a rig with the red pen and the blue brush selected after `before`, then the
// record of `fields`.
Tokens Drawn(std::uint32_t type, const std::vector<std::int64_t>& fields,
             const std::vector<std::pair<std::uint32_t, std::vector<std::int64_t>>>& before = {}) {
    ConverterRig rig;
    WithPenAndBrush(rig);
    rig.Record(37, {1});
    rig.Record(37, {2});
    for (const auto& [t, f] : before) {
        EmfBuilder b;
        b.Record(t, std::vector<std::uint32_t>(f.begin(), f.end()));
        rig.Process(b);
    }
    EmfBuilder b;
    b.Record(type, std::vector<std::uint32_t>(fields.begin(), fields.end()));
    rig.Process(b);
    return rig.Tokens();
}

TEST(EmfPaths, ShortPointRecordsDrawAsTheirLongTwins) {
    const std::vector<std::int64_t> bounds = {0, 0, 0, 0};
    const std::vector<std::int64_t> curve = {10, 10, 20, 40, 40, 40, 50, 10};
    const std::vector<std::int64_t> triangle = {10, 10, 50, 10, 30, 40};
    const std::vector<std::int64_t> two = {10, 10, 30, 30, 50, 10, 70, 30};
    const std::vector<std::int64_t> six = {10, 10, 30, 10, 20, 30, 50, 50, 70, 50, 60, 80};
    const auto join = [](std::vector<std::int64_t> a, const std::vector<std::int64_t>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const auto count = [](const std::vector<std::int64_t>& points) {
        return std::vector<std::int64_t>{static_cast<std::int64_t>(points.size() / 2)};
    };
    // PT_MOVETO, PT_LINETO, PT_LINETO | PT_CLOSEFIGURE in the types' one 32-bit field.
    const std::vector<std::int64_t> types = {0x030206};
    const std::vector<std::pair<std::uint32_t, std::vector<std::int64_t>>> at_10_20 = {
        {27, {10, 20}}};
    const struct {
        const char* name;
        std::uint32_t long_type;
        std::uint32_t short_type;
        std::vector<std::int64_t> head;
        std::vector<std::int64_t> points;
        std::vector<std::int64_t> tail;
        std::vector<std::pair<std::uint32_t, std::vector<std::int64_t>>> before;
    } kCases[] = {
        {"POLYBEZIER", 2, 85, join(bounds, count(curve)), curve, {}, {}},
        {"POLYGON", 3, 86, join(bounds, count(triangle)), triangle, {}, {}},
        {"POLYLINE", 4, 87, join(bounds, count(triangle)), triangle, {}, {}},
        {"POLYBEZIERTO", 5, 88, join(bounds, {3}), {20, 40, 40, 40, 50, 10}, {}, at_10_20},
        {"POLYLINETO", 6, 89, join(bounds, count(triangle)), triangle, {}, at_10_20},
        {"POLYPOLYLINE", 7, 90, join(bounds, {2, 4, 2, 2}), two, {}, {}},
        {"POLYPOLYGON", 8, 91, join(bounds, {2, 6, 3, 3}), six, {}, {}},
        {"POLYDRAW", 56, 92, join(bounds, count(triangle)), triangle, types, {}},
    };
    for (const auto& c : kCases) {
        const Tokens long_form = Drawn(c.long_type, join(join(c.head, c.points), c.tail), c.before);
        const Tokens short_form =
            Drawn(c.short_type, join(join(c.head, Packed16(c.points)), c.tail), c.before);
        EXPECT_FALSE(Paints(long_form).empty()) << c.name;
        EXPECT_EQ(long_form, short_form) << c.name;
    }
}

TEST(EmfPaths, PositionRecordsArcsAndLineStateInOneTable) {
    const struct {
        const char* name;
        std::vector<std::pair<std::uint32_t, std::vector<std::int64_t>>> records;
        std::vector<Tokens> sequences;
        // The current position afterwards, in form units; none when x is below 0.
        double x;
        double y;
    } kCases[] = {
        // The TO records start at the current position and move it to their last point.
        {"POLYLINETO",
         {{27, {10, 20}}, {6, {0, 0, 0, 0, 2, 30, 40, 50, 20}}},
         {{"0.1", "0.8", "m", "0.3", "0.6", "l", "0.5", "0.8", "l", "S"}},
         0.5,
         0.8},
        {"POLYBEZIERTO",
         {{27, {10, 20}}, {5, {0, 0, 0, 0, 3, 20, 40, 40, 40, 50, 20}}},
         {{"0.1", "0.8", "m", "0.2", "0.6", "0.4", "0.6", "0.5", "0.8", "c"}},
         0.5,
         0.8},
        // ARCTO draws a line from the position to the arc's start, and ends at the arc's end.
        {"ARCTO",
         {{27, {10, 20}}, {55, {10, 10, 50, 50, 50, 30, 30, 10}}},
         {{"0.1", "0.8", "m", "0.5", "0.7", "l"}},
         0.3,
         0.9},
        // The window origin moves every point.
        {"SETWINDOWORGEX",
         {{10, {10, 10}}, {27, {20, 20}}, {54, {30, 30}}},
         {{"0.1", "0.9", "m", "0.2", "0.8", "l", "S"}},
         0.2,
         0.8},
        // A chord closes its figure and is stroked and filled by the alternate rule.
        {"CHORD", {{46, {10, 10, 50, 50, 50, 30, 30, 10}}}, {{"h"}, {"B*"}}, -1, 0},
        {"SETMITERLIMIT", {{58, {7}}, {27, {10, 10}}, {54, {50, 50}}}, {{"7", "M"}}, -1, 0},
        // A closed figure of a bracket, stroked and filled.
        {"CLOSEFIGURE, STROKEANDFILLPATH",
         {{59, {}},
          {27, {10, 10}},
          {54, {50, 10}},
          {54, {30, 40}},
          {61, {}},
          {60, {}},
          {63, {0, 0, 0, 0}}},
         {{"h"}, {"B*"}},
         -1,
         0},
    };
    for (const auto& c : kCases) {
        ConverterRig rig;
        WithPenAndBrush(rig);
        rig.Record(37, {1});
        rig.Record(37, {2});
        for (const auto& [type, fields] : c.records) {
            EmfBuilder b;
            b.Record(type, std::vector<std::uint32_t>(fields.begin(), fields.end()));
            rig.Process(b);
        }
        if (c.x >= 0) {
            EXPECT_NEAR(c.x, rig->m_dc->m_currentPos.x, 1e-9) << c.name;
            EXPECT_NEAR(c.y, rig->m_dc->m_currentPos.y, 1e-9) << c.name;
        }
        const Tokens tokens = rig.Tokens();
        for (const Tokens& sequence : c.sequences) {
            EXPECT_TRUE(HasSequence(tokens, sequence)) << c.name << " " << sequence.front();
        }
    }
}

TEST(EmfPaths, AngleArcCounterClockwiseNegatesBothAngles) {
    // Centre (50, 50), radius 20, from 30 degrees over 60: the two directions end mirrored
    // about the centre's horizontal line.
    Matrix2D::Point ends[2];
    for (const std::int64_t direction : {1, 2}) {
        ConverterRig rig;
        rig.Record(37, {0x80000007});
        rig.Record(57, {direction});
        rig.Record(27, {50, 50});
        rig.Record(41, {50, 50, 20, EmfBuilder::FloatBits(30), EmfBuilder::FloatBits(60)});
        ends[direction - 1] = rig->m_dc->m_currentPos;
    }
    EXPECT_NEAR(ends[0].x, ends[1].x, 1e-9);
    EXPECT_NEAR(ends[0].y - 0.5, 0.5 - ends[1].y, 1e-9);
    EXPECT_GT(std::fabs(ends[0].y - 0.5), 0.1);
}

TEST(EmfPaths, BrushOriginShiftsThePatternMatrix) {
    ConverterRig rig;
    rig.Record(39, {1, 2, 0x0000FF, 4});
    rig.Record(37, {1});
    rig.Record(13, {-3, 2});
    SDF::Obj* const pattern = rig->m_objects[1].m_pattern.GetSDFObj();
    ASSERT_NE(nullptr, pattern);
    SDF::Obj* const matrix = pattern->FindObj(SDF::Name("Matrix"));
    ASSERT_NE(nullptr, matrix);
    const double cell = rig.m_options.m_brush_pixel_size * rig->m_scaleX;
    EXPECT_NEAR(-3 * cell, matrix->GetAt(4)->GetNumber(), 1e-12);
    EXPECT_NEAR(2 * cell, matrix->GetAt(5)->GetNumber(), 1e-12);
}

TEST(EmfPaths, CountsBeyondTheRecordSkipIt) {
    ConverterRig rig;
    WithPenAndBrush(rig);
    rig.Record(37, {1});
    // Polylines, poly-polylines and point-type paths claiming more points than they hold,
    // and a poly-polyline whose counts exceed its points.
    rig.Record(4, {0, 0, 0, 0, 1000, 0, 0, 10, 10});
    rig.Record(87, {0, 0, 0, 0, 0x40000000, 0});
    rig.Record(7, {0, 0, 0, 0, 0x7FFFFFFF, 2, 1, 1, 0, 0, 5, 5});
    rig.Record(56, {0, 0, 0, 0, 2, 0, 0, 10, 10});
    EXPECT_TRUE(Paints(rig.Tokens()).empty());
    ConverterRig fits;
    WithPenAndBrush(fits);
    fits.Record(37, {1});
    fits.Record(7, {0, 0, 0, 0, 2, 3, 1, 2, 0, 0, 10, 10, 20, 20});
    const Tokens tokens = fits.Tokens();
    EXPECT_EQ(2, std::count(tokens.begin(), tokens.end(), "m"));
    EXPECT_EQ(1, std::count(tokens.begin(), tokens.end(), "l"));
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
