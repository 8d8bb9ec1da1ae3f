#include "PDF/Shading/ShadingPatch.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace Shd {
namespace {

// A Coons patch on the square 0..30 with straight sides: u along x, v along y.
CoonsPatch Square() {
    CoonsPatch patch;
    const PatchPoint points[12] = {{0, 0},   {0, 10},  {0, 20},  {0, 30}, {10, 30}, {20, 30},
                                   {30, 30}, {30, 20}, {30, 10}, {30, 0}, {20, 0},  {10, 0}};
    std::copy(points, points + 12, patch.m_coons);
    // Red at (0, 0), blue at the other corners.
    patch.m_colours[1].Set4(1, 0, 0, 0);
    for (int slot : {2, 3, 4}) {
        patch.m_colours[slot].Set4(0, 0, 1, 0);
    }
    return patch;
}

std::vector<double> Point(const PatchVertex& vertex) {
    return {vertex.point.x, vertex.point.y};
}

TEST(ShadingPatchTest, CoonsCornersAreExactAndTheCentreIsBilinear) {
    const CoonsPatch patch = Square();
    struct Case {
        double u, v;
        std::vector<double> point;
    };
    const Case cases[] = {{0, 0, {0, 0}},  {0, 1, {0, 30}},      {1, 1, {30, 30}},
                          {1, 0, {30, 0}}, {0.5, 0.5, {15, 15}}, {0.25, 0.5, {7.5, 15}}};
    for (const Case& c : cases) {
        PatchVertex vertex;
        patch.Evaluate(vertex, c.u, c.v, 3, false, true);
        EXPECT_NEAR(c.point[0], vertex.point.x, 1e-12) << c.u << " " << c.v;
        EXPECT_NEAR(c.point[1], vertex.point.y, 1e-12) << c.u << " " << c.v;
    }
    PatchVertex vertex;
    patch.Evaluate(vertex, 0.5, 0.5, 3, true, false);
    EXPECT_EQ((std::vector<double>{0.25, 0, 0.75}),
              (std::vector<double>{vertex.colour.GetAt(0), vertex.colour.GetAt(1),
                                   vertex.colour.GetAt(2)}));
}

TEST(ShadingPatchTest, TensorPatchAndBoundingBox) {
    TensorPatch patch;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            patch.m_tensor[i][j] = {10.0 * i, 10.0 * j + (i == 1 && j == 1 ? 5 : 0)};
        }
    }
    PatchVertex vertex;
    patch.Evaluate(vertex, 0, 1, 3, false, true);
    EXPECT_EQ((std::vector<double>{0, 30}), Point(vertex));
    patch.Evaluate(vertex, 1, 0, 3, false, true);
    EXPECT_EQ((std::vector<double>{30, 0}), Point(vertex));
    patch.m_device_matrix = Matrix2D(2, 0, 0, 2, 1, 0);
    double x1, y1, x2, y2;
    patch.GetBBox(x1, y1, x2, y2);
    EXPECT_EQ((std::vector<double>{1, 0, 61, 60}), (std::vector<double>{x1, y1, x2, y2}));
    const CoonsPatch square = Square();
    square.GetBBox(x1, y1, x2, y2);
    EXPECT_EQ((std::vector<double>{0, 0, 30, 30}), (std::vector<double>{x1, y1, x2, y2}));
}

TEST(ShadingPatchTest, EdgeDistortion) {
    const CoonsPatch patch = Square();
    double dist = -1;
    double dev = -1;
    // The straight edge u = 0 matches its chord.
    patch.evalEdgeDistortion(dist, dev, {0, 0}, {0, 30}, 0, 0, 0, 1);
    EXPECT_NEAR(0, dist, 1e-12);
    EXPECT_NEAR(0, dev, 1e-12);
    // A chord of one point: the distance is from that point, the farthest sample at 0.9.
    patch.evalEdgeDistortion(dist, dev, {0, 0}, {0, 0}, 0, 0, 0, 1);
    EXPECT_NEAR(27, dist, 1e-9);
    EXPECT_NEAR(27, dev, 1e-9);
    EXPECT_EQ("Bad parameter values", TestSupport::CaughtMessage([&] {
                  patch.evalEdgeDistortion(dist, dev, {0, 0}, {0, 30}, 0, 0, 0, 1.5);
              }));
}

// A patch whose vertex list holds the corners of quads given by their points and parameters.
class QuadTest : public ::testing::Test {
protected:
    PatchQuad AddQuad(const std::vector<PatchPoint>& points, const std::vector<double>& uv) {
        PatchQuad quad;
        for (int i = 0; i < 4; ++i) {
            PatchVertex vertex;
            vertex.point = points[static_cast<std::size_t>(i)];
            vertex.u = uv[static_cast<std::size_t>(2 * i)];
            vertex.v = uv[static_cast<std::size_t>(2 * i + 1)];
            m_patch.Evaluate(vertex, vertex.u, vertex.v, 3, true, false);
            quad.corners[i] = static_cast<std::int32_t>(m_patch.m_vertices.size());
            m_patch.m_vertices.push_back(vertex);
        }
        return quad;
    }

    CoonsPatch m_patch = Square();
};

TEST_F(QuadTest, SplitAddsFiveVerticesAndFourQuads) {
    m_patch.m_quads.push_back(
        AddQuad({{0, 0}, {0, 30}, {30, 30}, {30, 0}}, {0, 0, 0, 1, 1, 1, 1, 0}));
    m_patch.SplitQuad(0);
    EXPECT_EQ(9u, m_patch.m_vertices.size());
    ASSERT_EQ(5u, m_patch.m_quads.size());
    EXPECT_EQ(1, m_patch.m_quads[0].split);
    const PatchVertex& centre = m_patch.m_vertices[8];
    EXPECT_EQ((std::vector<double>{15, 15}), Point(centre));
    EXPECT_EQ(0.25, centre.colour.GetAt(0));
    EXPECT_EQ((std::vector<double>{0, 15}), Point(m_patch.m_vertices[4]));
    const PatchQuad& child = m_patch.m_quads[3];
    EXPECT_EQ((std::vector<int>{2, 6, 8, 5}), std::vector<int>(child.corners, child.corners + 4));
    EXPECT_EQ(1, child.u);
    EXPECT_EQ(1, child.v);
    EXPECT_EQ(-1, child.diagonal);
    m_patch.Clear();
    EXPECT_TRUE(m_patch.m_vertices.empty());
    EXPECT_TRUE(m_patch.m_quads.empty());
}

TEST_F(QuadTest, OverlapThinnessDiagonalAndFlatness) {
    PatchQuad a = AddQuad({{0, 0}, {0, 10}, {10, 10}, {10, 0}}, {0, 0, 0, 0.5, 0.5, 0.5, 0.5, 0});
    const PatchQuad touching =
        AddQuad({{10, 0}, {10, 10}, {20, 10}, {20, 0}}, {0.5, 0, 0.5, 0.5, 1, 0.5, 1, 0});
    const PatchQuad overlapping =
        AddQuad({{5, 0}, {5, 10}, {15, 10}, {15, 0}}, {0.25, 0, 0.25, 0.5, 0.75, 0.5, 0.75, 0});
    EXPECT_FALSE(m_patch.Overlap(a, touching));
    EXPECT_TRUE(m_patch.Overlap(a, overlapping));
    const PatchQuad later =
        AddQuad({{5, 0}, {5, 10}, {15, 10}, {15, 0}}, {0, 0.75, 0, 1, 1, 1, 1, 0.75});
    EXPECT_FALSE(m_patch.Overlap(a, later));

    const PatchQuad thin =
        AddQuad({{0, 0}, {0, 0.1}, {10, 0.1}, {10, 0}}, {0, 0, 0, 0.5, 0.5, 0.5, 0.5, 0});
    EXPECT_TRUE(m_patch.IsThin(thin, 0.5));
    EXPECT_FALSE(m_patch.IsThin(a, 0.5));

    EXPECT_EQ(1, m_patch.ChooseDiagonal(a));
    // Corner 3 strictly inside the triangle of corners 0, 1, 2.
    PatchQuad dart = AddQuad({{0, 0}, {10, 10}, {20, 0}, {10, 3}}, {0, 0, 0, 1, 1, 1, 1, 0});
    EXPECT_EQ(0, m_patch.ChooseDiagonal(dart));
    EXPECT_EQ(0, dart.diagonal);

    EXPECT_TRUE(m_patch.IsColorFlat(a));
    m_patch.m_tolerance = 0.01;
    EXPECT_FALSE(m_patch.IsColorFlat(a));
    m_patch.m_tolerance = 0.2;
    EXPECT_TRUE(m_patch.IsColorFlat(a));
}

TEST(ShadingPatchTest, SamePixelAndNeighbours) {
    const Matrix2D device(10, 0, 0, 10, 0, 0);
    EXPECT_TRUE(IsSamePixel(device, {0.11, 0.12}, {0.19, 0.15}));
    EXPECT_FALSE(IsSamePixel(device, {0.11, 0.12}, {0.21, 0.12}));
    std::set<std::size_t> neighbours{7};
    CollectNeighbours({{1, 2}, {2, 3}, {4}, {1}}, 0, neighbours);
    EXPECT_EQ((std::set<std::size_t>{1, 3}), neighbours);
}

}  // namespace
}  // namespace Shd
}  // namespace PDF
}  // namespace qel
