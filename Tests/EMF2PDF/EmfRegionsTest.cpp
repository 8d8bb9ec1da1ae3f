// Regions and clipping: the clip groups that clip rectangles, regions and clip paths open, the
// clip state of each save level, the meta region, the painting and framing of regions, and the
// polygon clipper with the flattening of clip-path curves.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "EMF2PDF/RegionPolygon.h"
#include "Tests/EMF2PDF/ConverterRig.h"
#include "Tests/EMF2PDF/EmfBuilder.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace EMF {
namespace {

using testing::ConverterRig;
using testing::EmfBuilder;
using testing::HasSequence;

using Contour = std::vector<Matrix2D::Point>;

// The area the polygon's contours enclose (holes run the other way).
double Area(const RegionPolygon& polygon) {
    double twice = 0;
    for (const Contour& c : polygon.m_contours) {
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Matrix2D::Point& a = c[i];
            const Matrix2D::Point& b = c[(i + 1) % c.size()];
            twice += a.x * b.y - b.x * a.y;
        }
    }
    return std::fabs(twice) / 2;
}

// Whether the contours wind around the point.
bool Contains(const RegionPolygon& polygon, double x, double y) {
    int winding = 0;
    for (const Contour& c : polygon.m_contours) {
        for (std::size_t i = 0; i < c.size(); ++i) {
            const Matrix2D::Point& a = c[i];
            const Matrix2D::Point& b = c[(i + 1) % c.size()];
            const double side = (b.x - a.x) * (y - a.y) - (x - a.x) * (b.y - a.y);
            if (a.y <= y && b.y > y && side > 0) {
                ++winding;
            } else if (a.y > y && b.y <= y && side < 0) {
                --winding;
            }
        }
    }
    return winding != 0;
}

Contour Square(double x, double y, double size) {
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}};
}

int Count(const std::vector<std::string>& tokens, const std::string& token) {
    return static_cast<int>(std::count(tokens.begin(), tokens.end(), token));
}

// An EXTSELECTCLIPRGN of the device rectangles; `count` replaces their number in the header.
EmfBuilder SelectClipRegion(std::int32_t mode, const std::vector<std::vector<std::int64_t>>& rects,
                            std::int64_t count = -1) {
    const std::int64_t n = count >= 0 ? count : static_cast<std::int64_t>(rects.size());
    std::initializer_list<std::int64_t> none{};
    std::vector<std::uint32_t> fields = {static_cast<std::uint32_t>(32 + 16 * rects.size()),
                                         static_cast<std::uint32_t>(mode),
                                         32,
                                         1,
                                         static_cast<std::uint32_t>(n),
                                         0,
                                         0,
                                         0,
                                         0,
                                         0};
    for (const auto& r : rects) {
        for (const std::int64_t v : r) {
            fields.push_back(static_cast<std::uint32_t>(v));
        }
    }
    static_cast<void>(none);
    EmfBuilder b;
    b.Record(75, fields);
    return b;
}

// A FILLRGN (71), PAINTRGN (74) or FRAMERGN (72) of one logical rectangle.
EmfBuilder RegionRecord(std::uint32_t type, const std::vector<std::int64_t>& rect,
                        std::uint32_t brush = 0, std::int32_t stroke = 0) {
    std::vector<std::uint32_t> fields = {0, 0, 100, 100, 48};
    if (type != 74) {
        fields.push_back(brush);
    }
    if (type == 72) {
        fields.push_back(static_cast<std::uint32_t>(stroke));
        fields.push_back(static_cast<std::uint32_t>(stroke));
    }
    for (const std::uint32_t v : {32u, 1u, 1u, 16u, 0u, 0u, 0u, 0u}) {
        fields.push_back(v);
    }
    for (const std::int64_t v : rect) {
        fields.push_back(static_cast<std::uint32_t>(v));
    }
    EmfBuilder b;
    b.Record(type, fields);
    return b;
}

const EMF_ClipState& ClipOf(ConverterRig& rig) {
    return *rig->m_dc->m_clipState;
}

TEST(EmfRegions, EachClipChangeReopensTheClipGroup) {
    ConverterRig rig;
    rig.Record(30, {10, 10, 50, 50});
    EXPECT_NEAR(0.16, Area(ClipOf(rig).m_clipPolygon), 1e-6);
    rig.Record(30, {20, 20, 80, 80});
    EXPECT_NEAR(0.09, Area(ClipOf(rig).m_clipPolygon), 1e-6);
    const std::vector<std::string> tokens = rig.Tokens();
    const std::vector<std::string> meta = {"0", "1", "m", "1", "1", "l",  "1", "0",
                                           "l", "0", "0", "l", "h", "W*", "n"};
    std::vector<std::string> first = {"q"};
    first.insert(first.end(), meta.begin(), meta.end());
    first.insert(first.end(), {"0.1", "0.9", "m"});
    EXPECT_TRUE(HasSequence(tokens, first));
    std::vector<std::string> second = {"Q", "q"};
    second.insert(second.end(), meta.begin(), meta.end());
    EXPECT_TRUE(HasSequence(tokens, second));
    EXPECT_EQ(4, Count(tokens, "W*"));
}

TEST(EmfRegions, EachRectangleIsExcludedOncePerPicture) {
    ConverterRig rig;
    // Without a clip the meta region less the rectangle is left.
    rig.Record(29, {10, 10, 50, 50});
    EXPECT_NEAR(0.84, Area(ClipOf(rig).m_clipPolygon), 1e-6);
    EXPECT_FALSE(Contains(ClipOf(rig).m_clipPolygon, 0.3, 0.7));
    EXPECT_TRUE(Contains(ClipOf(rig).m_clipPolygon, 0.05, 0.05));
    // The same rectangle again changes nothing, also in a saved level.
    rig.Record(29, {10, 10, 50, 50});
    rig.Record(33, {});
    rig.Record(29, {10, 10, 50, 50});
    EXPECT_NEAR(0.84, Area(ClipOf(rig).m_clipPolygon), 1e-6);
    // A rectangle excluded in a saved level stays excluded for the picture: after the level
    // goes, the clip is the one saved and the same record does nothing.
    rig.Record(29, {60, 60, 70, 70});
    EXPECT_NEAR(0.83, Area(ClipOf(rig).m_clipPolygon), 1e-6);
    rig.Record(34, {-1});
    EXPECT_NEAR(0.84, Area(ClipOf(rig).m_clipPolygon), 1e-6);
    rig.Record(29, {60, 60, 70, 70});
    EXPECT_NEAR(0.84, Area(ClipOf(rig).m_clipPolygon), 1e-6);
    EXPECT_TRUE(Contains(ClipOf(rig).m_clipPolygon, 0.65, 0.35));
    EXPECT_EQ(2, Count(rig.Tokens(), "W*") / 2);
}

TEST(EmfRegions, ClipThatEnclosesNothingHidesTheDrawing) {
    ConverterRig rig;
    rig.Record(30, {10, 10, 20, 20});
    rig.Record(30, {50, 50, 60, 60});
    EXPECT_TRUE(ClipOf(rig).m_hasClip);
    EXPECT_TRUE(ClipOf(rig).m_clipPolygon.IsEmpty());
    EXPECT_FALSE(rig->m_dc->m_clipVisible);
    // A later change keeps nothing visible; a union with a rectangle shows it again.
    rig.Record(30, {0, 0, 100, 100});
    EXPECT_FALSE(rig->m_dc->m_clipVisible);
    rig.Process(SelectClipRegion(2, {{10, 10, 20, 20}}));
    EXPECT_TRUE(rig->m_dc->m_clipVisible);
    const std::vector<std::string> tokens = rig.Tokens();
    const std::vector<std::string> nothing = {"0", "0", "m", "0", "0", "l", "h", "W", "n"};
    std::vector<std::string> twice = {"q"};
    twice.insert(twice.end(), nothing.begin(), nothing.end());
    twice.insert(twice.end(), {"Q", "q"});
    twice.insert(twice.end(), nothing.begin(), nothing.end());
    EXPECT_TRUE(HasSequence(tokens, twice));
}

TEST(EmfRegions, SelectedClipRegions) {
    {
        // RGN_AND without a clip: the union of the region's rectangles.
        ConverterRig rig;
        rig.Process(SelectClipRegion(1, {{10, 10, 50, 50}, {30, 30, 70, 70}}));
        EXPECT_NEAR(0.16 + 0.16 - 0.04, Area(ClipOf(rig).m_clipPolygon), 1e-6);
        EXPECT_EQ(2, ClipOf(rig).m_sourceKind);
    }
    {
        // RGN_COPY with rectangles sets the clip; without region data it removes it with a
        // "Q" and nothing else.
        ConverterRig rig;
        rig.Record(30, {0, 0, 50, 50});
        rig.Process(SelectClipRegion(5, {{10, 10, 20, 20}}));
        EXPECT_NEAR(0.01, Area(ClipOf(rig).m_clipPolygon), 1e-6);
        const std::size_t before = rig.m_records.size();
        rig.Record(75, {0, 5});
        EXPECT_GT(rig.m_records.size(), before);
        EXPECT_FALSE(ClipOf(rig).m_hasClip);
        EXPECT_FALSE(ClipOf(rig).m_groupOpen);
        const std::vector<std::string> tokens = rig.Tokens();
        // Two opening groups, then two clip groups of which the second is closed by the copy;
        // the rest closes the opening groups.
        EXPECT_EQ(4, Count(tokens, "q"));
        EXPECT_EQ(4, Count(tokens, "W*"));
    }
    {
        // A count beyond the region data skips the record.
        ConverterRig rig;
        rig.Process(SelectClipRegion(1, {{10, 10, 50, 50}}, 2));
        EXPECT_FALSE(ClipOf(rig).m_hasClip);
        rig.Process(SelectClipRegion(1, {{10, 10, 50, 50}}, 0x10000001));
        EXPECT_FALSE(ClipOf(rig).m_hasClip);
    }
}

TEST(EmfRegions, SavedLevelsNestTheirClipGroups) {
    ConverterRig rig;
    rig.Record(37, {0x80000007});
    rig.Record(33, {});
    rig.Record(30, {10, 10, 50, 50});
    rig.Record(54, {40, 40});
    rig.Record(34, {-1});
    EXPECT_FALSE(ClipOf(rig).m_hasClip);
    rig.Record(54, {90, 90});
    const std::vector<std::string> tokens = rig.Tokens();
    const auto at = [&](const std::vector<std::string>& part, std::size_t from) {
        for (std::size_t i = from; i + part.size() <= tokens.size(); ++i) {
            if (std::equal(part.begin(), part.end(), tokens.begin() + static_cast<long>(i))) {
                return i;
            }
        }
        return tokens.size();
    };
    // The clip group with the meta region and the clip, the first line, "Q", then the second
    // line unclipped.
    const std::size_t clip_group = at({"q", "0", "1", "m"}, 0);
    const std::size_t first_line = at({"S"}, clip_group);
    const std::size_t restore = at({"Q"}, clip_group);
    const std::size_t second_line = at({"S"}, first_line + 1);
    EXPECT_LT(clip_group, first_line);
    EXPECT_LT(first_line, restore);
    EXPECT_LT(restore, second_line);
    EXPECT_LT(second_line, tokens.size());
}

TEST(EmfRegions, ClipPathsFollowThePolygonFillMode) {
    const auto clip_path = [](std::int64_t fill_mode, std::int64_t mode) {
        auto rig = std::make_unique<ConverterRig>();
        rig->Record(19, {fill_mode});
        rig->Record(59, {});
        rig->Record(43, {10, 10, 50, 50});
        rig->Record(43, {30, 30, 70, 70});
        // An open last figure counts as well.
        rig->Record(27, {80, 80});
        rig->Record(54, {90, 80});
        rig->Record(54, {90, 90});
        rig->Record(60, {});
        rig->Record(67, {mode});
        return rig;
    };
    {
        auto rig = clip_path(1, 1);
        const RegionPolygon& clip = ClipOf(*rig).m_clipPolygon;
        EXPECT_TRUE(Contains(clip, 0.2, 0.8));
        EXPECT_FALSE(Contains(clip, 0.4, 0.6));
        EXPECT_TRUE(Contains(clip, 0.88, 0.15));
        EXPECT_GE(Count(rig->Tokens(), "W*"), 2);
    }
    {
        auto rig = clip_path(2, 1);
        const RegionPolygon& clip = ClipOf(*rig).m_clipPolygon;
        EXPECT_EQ(3u, clip.m_contours.size());
        EXPECT_TRUE(Contains(clip, 0.4, 0.6));
        const std::vector<std::string> tokens = rig->Tokens();
        EXPECT_EQ(2, Count(tokens, "W"));
        EXPECT_EQ(0, Count(tokens, "W*"));
    }
    {
        // RGN_COPY without a clip does nothing.
        auto rig = clip_path(1, 5);
        EXPECT_FALSE(ClipOf(*rig).m_hasClip);
        EXPECT_FALSE(ClipOf(*rig).m_groupOpen);
    }
}

TEST(EmfRegions, MetaRegionAndMovedRegions) {
    {
        ConverterRig rig;
        rig.Record(30, {10, 10, 50, 50});
        rig.Record(28, {});
        EXPECT_NEAR(0.16, Area(ClipOf(rig).m_metaPolygon), 1e-6);
        EXPECT_FALSE(ClipOf(rig).m_hasClip);
        // The next clip rectangle starts from no clip, inside the new meta region.
        rig.Record(30, {40, 40, 90, 90});
        EXPECT_NEAR(0.25, Area(ClipOf(rig).m_clipPolygon), 1e-6);
        // Clip rectangles are not moved.
        rig.Record(26, {10, 10});
        EXPECT_TRUE(Contains(ClipOf(rig).m_clipPolygon, 0.45, 0.55));
        EXPECT_EQ(5, Count(rig.Tokens(), "W*"));
    }
    {
        ConverterRig rig;
        rig.Process(SelectClipRegion(1, {{10, 10, 20, 20}}));
        rig.Record(26, {50, 50});
        EXPECT_FALSE(Contains(ClipOf(rig).m_clipPolygon, 0.15, 0.85));
        EXPECT_TRUE(Contains(ClipOf(rig).m_clipPolygon, 0.65, 0.35));
    }
}

TEST(EmfRegions, RegionsAreFilledAndFramed) {
    {
        ConverterRig rig;
        rig.Process(RegionRecord(71, {10, 10, 50, 50}, 0x80000004));
        rig.Process(RegionRecord(71, {10, 10, 50, 50}, 0x80000005));
        EXPECT_EQ(0u, rig->m_dc->m_brush);
        // PAINTRGN with no brush selected paints nothing.
        rig.Process(RegionRecord(74, {10, 10, 50, 50}));
        const std::vector<std::string> tokens = rig.Tokens();
        EXPECT_TRUE(HasSequence(tokens, {"0", "0", "0", "rg"}));
        EXPECT_TRUE(HasSequence(tokens, {"h", "f*"}));
        EXPECT_EQ(2, Count(tokens, "n"));
    }
    {
        // A frame of (2, 2) at one unit a form unit: clipped to the region, stroked 4 wide.
        ConverterRig rig(testing::EmfHeaderFields(), Rect(0, 0, 100, 100));
        rig.Process(RegionRecord(72, {10, 10, 50, 50}, 0x80000004, 2));
        // An index that names no brush draws no frame.
        rig.Process(RegionRecord(72, {10, 10, 50, 50}, 5000, 2));
        rig.Process(RegionRecord(72, {10, 10, 50, 50}, 0x80000005, 2));
        const std::vector<std::string> tokens = rig.Tokens();
        EXPECT_TRUE(HasSequence(tokens, {"rg", "q"}));
        EXPECT_TRUE(HasSequence(tokens, {"h", "W*", "n", "0", "0", "0", "RG"}));
        EXPECT_TRUE(HasSequence(tokens, {"4", "w"}));
        EXPECT_TRUE(HasSequence(tokens, {"h", "S", "Q"}));
        EXPECT_EQ(1, Count(tokens, "S"));
    }
    {
        // Region data shorter than its count draws nothing.
        ConverterRig rig;
        EmfBuilder b = RegionRecord(71, {10, 10, 50, 50}, 0x80000004);
        std::string bytes = b.Bytes();
        bytes[40] = 2;  // nCount 2 in 48 bytes of data
        EmfBuilder damaged;
        damaged.Raw(71, bytes.substr(8));
        rig.Process(damaged);
        EXPECT_EQ(0, Count(rig.Tokens(), "f*"));
    }
}

TEST(EmfRegions, PolygonClipperOperations) {
    RegionPolygon a;
    AddPolygonContour(a, Square(0, 0, 2));
    RegionPolygon b;
    AddPolygonContour(b, Square(1, 1, 2));
    const struct {
        ClipOperation operation;
        double area;
    } kCases[] = {
        {e_ClipDifference, 3}, {e_ClipIntersection, 1}, {e_ClipExclusiveOr, 6}, {e_ClipUnion, 7}};
    for (const auto& c : kCases) {
        RegionPolygon result;
        ClipPolygons(c.operation, a, b, result);
        EXPECT_NEAR(c.area, Area(result), 1e-9) << c.operation;
    }
    // No operands at all give an empty result.
    RegionPolygon none = a;
    ClipPolygons(e_ClipExclusiveOr, RegionPolygon(), RegionPolygon(), none);
    EXPECT_TRUE(none.IsEmpty());
    // The result may be an operand.
    RegionPolygon c = a;
    ClipPolygons(e_ClipIntersection, c, b, c);
    EXPECT_NEAR(1, Area(c), 1e-6);
    // Disjoint squares intersect to no contours.
    RegionPolygon far;
    AddPolygonContour(far, Square(10, 10, 1));
    ClipPolygons(e_ClipIntersection, a, far, c);
    EXPECT_TRUE(c.IsEmpty());
    // Contours against each other's direction still unite.
    Contour reversed = Square(1, 1, 2);
    std::reverse(reversed.begin(), reversed.end());
    EXPECT_NEAR(7, Area(UniteContours({Square(0, 0, 2), reversed})), 1e-6);

    // Coordinates the clipper cannot hold raise and leave the result.
    RegionPolygon huge;
    AddPolygonContour(huge, {{0, 0}, {1e300, 0}, {0, 1}});
    RegionPolygon kept = a;
    EXPECT_EQ("The polygon clipper failed",
              TestSupport::CaughtMessage([&] { ClipPolygons(e_ClipUnion, huge, b, kept); }));
    EXPECT_NEAR(4, Area(kept), 1e-6);
    AddPolygonContour(huge, {{0, 0}, {NAN, 0}, {0, 1}});
    EXPECT_EQ("The polygon clipper failed",
              TestSupport::CaughtMessage([&] { ClipPolygons(e_ClipUnion, b, huge, kept); }));
}

TEST(EmfRegions, ClipPathCurvesAreFlattened) {
    ConverterRig rig(testing::EmfHeaderFields(), Rect(0, 0, 100, 100));
    PathData path;
    // A quarter circle of radius 50 closed through its centre.
    path.m_codes = {1, 3, 2, 6};
    path.m_coordinates = {50, 0, 77.614, 0, 100, 22.386, 100, 50, 50, 50};
    const RegionPolygon polygon = rig->PathToPolygon(path);
    ASSERT_EQ(1u, polygon.m_contours.size());
    EXPECT_GT(polygon.m_contours[0].size(), 8u);
    EXPECT_NEAR(M_PI * 2500 / 4, Area(polygon), 25);
    // A curve of a billion units yields no more vertices than one of ten thousand.
    path.m_codes = {1, 3};
    path.m_coordinates = {0, 0, 0, 1e9, 1e9, 1e9, 1e9, 0};
    const std::size_t vertices = rig->PathToPolygon(path).m_contours.at(0).size();
    path.m_coordinates = {0, 0, 0, 3333, 3333, 3333, 3333, 0};
    EXPECT_LE(vertices, rig->PathToPolygon(path).m_contours.at(0).size() + 2);
    // Codes whose coordinates run out end the walk.
    path.m_codes = {1, 2, 2, 3};
    path.m_coordinates = {0, 0, 10, 0, 10, 10, 5};
    EXPECT_NEAR(50, Area(rig->PathToPolygon(path)), 1e-6);
}

}  // namespace
}  // namespace EMF
}  // namespace PDF
}  // namespace qel
