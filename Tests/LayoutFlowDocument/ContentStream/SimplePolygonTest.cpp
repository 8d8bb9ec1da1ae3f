// The plain polygon: its points, their box, their replacement and its serialised form.
#include <gtest/gtest.h>

#include <string>

#include "Common/JsonSerializer.h"
#include "Layout/FlowDocument/ContentStream/SimplePolygon.h"
#include "Tests/LayoutFlowDocument/StreamFixtures.h"

namespace qel {
namespace Layout {
namespace {

// Checks SimplePolygon from outside: points are added singly or set together, and the tests then
// read back the box, the capacity, the points and the serialised text. This helper turns a polygon
// into that text for exact comparison.
std::string Json(const iPolygon2D& polygon) {
    JsonSerializer json(false, false, true);
    polygon.Serialize(json);
    return json.GetText().ToString();
}

TEST(SimplePolygon, BoxesItsPoints) {
    SimplePolygon polygon;
    // Nothing is allocated for an empty polygon, and its box is the default one instead of an
    // error.
    EXPECT_EQ(nullptr, polygon.GetPoints().GetData());
    EXPECT_EQ(0u, polygon.GetPoints().GetCount());
    EXPECT_EQ(IntBox(), polygon.GetBBox());
    polygon.AddPoint(5, -3);
    // The box holds a corner and a size, not two corners: a single point gives its own coordinates
    // with width and height 0.
    EXPECT_EQ((IntBox{5, -3, 0, 0}), polygon.GetBBox());

    SimplePolygon rectangle;
    const IntPoint corners[4] = {{0, 0}, {10, 0}, {10, 20}, {0, 20}};
    rectangle.SetPoints(PointSpan(corners, 4));
    EXPECT_EQ((IntBox{0, 0, 10, 20}), rectangle.GetBBox());
}

TEST(SimplePolygon, GrowsByDoublingAndReplacesOnSet) {
    SimplePolygon polygon;
    EXPECT_EQ(0u, polygon.GetCapacity());
    // Sixteen points end exactly at a capacity of 16, so the seventeenth is the one that doubles
    // it to 32. The loop after that confirms that the points survived the growth.
    for (std::int32_t i = 0; i < 16; ++i) {
        polygon.AddPoint(i, -i);
    }
    EXPECT_EQ(16u, polygon.GetCapacity());
    polygon.AddPoint(16, -16);
    EXPECT_EQ(32u, polygon.GetCapacity());
    ASSERT_EQ(17u, polygon.GetPoints().GetCount());
    for (std::int32_t i = 0; i < 17; ++i) {
        EXPECT_EQ((IntPoint{i, -i}), polygon.GetPoints()[i]);
    }

    // Brings the polygon to 100 points, so that setting four has to lower the count and not just
    // overwrite the front.
    for (std::int32_t i = 17; i < 100; ++i) {
        polygon.AddPoint(i, i);
    }
    const IntPoint four[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
    polygon.SetPoints(PointSpan(four, 4));
    ASSERT_EQ(4u, polygon.GetPoints().GetCount());
    EXPECT_EQ((IntPoint{7, 8}), polygon.GetPoints()[3]);
    // A copy of itself changes nothing.
    polygon.CopyFrom(polygon);
    EXPECT_EQ(4u, polygon.GetPoints().GetCount());

    SimplePolygon copy;
    copy.CopyFrom(polygon);
    ASSERT_EQ(4u, copy.GetPoints().GetCount());
    EXPECT_EQ((IntPoint{1, 2}), copy.GetPoints()[0]);
    // Copying an empty polygon clears the target; the earlier four points don't remain.
    copy.CopyFrom(SimplePolygon());
    EXPECT_EQ(0u, copy.GetPoints().GetCount());
}

TEST(SimplePolygon, SerializesItsTypeAndVertices) {
    SimplePolygon polygon;
    // The vertex array is written even when there is nothing to put in it.
    EXPECT_EQ(R"({"Type":"Polygon2D","Vertices":[]})", Json(polygon));
    polygon.AddPoint(1, -2);
    polygon.AddPoint(30, 40);
    EXPECT_EQ(R"({"Type":"Polygon2D","Vertices":[[1,-2],[30,40]]})", Json(polygon));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
