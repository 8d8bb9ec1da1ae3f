// Paths and shapes: painting operators by pen, brush and fill mode, the path bracket, point
// and type paths, arcs and their directions, ellipses under rotation, rounded rectangles,
// pixels, raster operations, and point records whose counts exceed the record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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
