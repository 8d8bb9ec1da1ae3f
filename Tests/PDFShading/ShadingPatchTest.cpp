#include "PDF/Shading/ShadingPatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace PDF {
namespace Shd {
namespace {

// A Coons patch with straight sides through the points at thirds: u runs from p00 to p30 and v
// from p00 to p03. Red at (0, 0), blue at the other corners.
CoonsPatch Straight(PatchPoint p00, PatchPoint p03, PatchPoint p33, PatchPoint p30) {
    CoonsPatch patch;
    const auto third = [](PatchPoint a, PatchPoint b, double t) {
        return PatchPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
    };
    const PatchPoint points[12] = {p00, third(p00, p03, 1 / 3.0), third(p00, p03, 2 / 3.0),
                                   p03, third(p03, p33, 1 / 3.0), third(p03, p33, 2 / 3.0),
                                   p33, third(p30, p33, 2 / 3.0), third(p30, p33, 1 / 3.0),
                                   p30, third(p00, p30, 2 / 3.0), third(p00, p30, 1 / 3.0)};
    std::copy(points, points + 12, patch.m_points);
    patch.m_colours[0].Set4(1, 0, 0, 0);
    for (int slot : {1, 2, 3}) {
        patch.m_colours[slot].Set4(0, 0, 1, 0);
    }
    patch.m_clip = {-1000, -1000, 1000, 1000};
    return patch;
}

// The square 0..30, u along x and v along y.
CoonsPatch Square() {
    return Straight({0, 0}, {0, 30}, {30, 30}, {30, 0});
}

std::vector<double> At(const ShadingPatch& patch, double u, double v) {
    MeshVertex vertex;
    patch.Evaluate(vertex, u, v, 3, true, true);
    return {vertex.x, vertex.y, vertex.colour.GetAt(0), vertex.colour.GetAt(2)};
}

TEST(ShadingPatchTest, CoonsAndTensorSurfacesAndBoxes) {
    const CoonsPatch square = Square();
    EXPECT_EQ((std::vector<double>{0, 30, 0, 1}), At(square, 0, 1));
    EXPECT_EQ((std::vector<double>{30, 0, 0, 1}), At(square, 1, 0));
    const std::vector<double> centre = At(square, 0.5, 0.5);
    EXPECT_NEAR(15, centre[0], 1e-12);
    EXPECT_NEAR(15, centre[1], 1e-12);
    EXPECT_EQ(0.25, centre[2]);
    EXPECT_EQ(0.75, centre[3]);
    TensorPatch tensor;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            tensor.m_points[i][j] = {10.0 * i, 10.0 * j + (i == 1 && j == 1 ? 5 : 0)};
        }
    }
    EXPECT_EQ((std::vector<double>{0, 30, 0, 0}), At(tensor, 0, 1));
    // The raised inner point p11 lifts the surface near it.
    EXPECT_GT(At(tensor, 1 / 3.0, 1 / 3.0)[1], 10);
    tensor.m_transform = Matrix2D(2, 0, 0, 2, 1, 0);
    const DeviceBox box = tensor.GetBBox();
    EXPECT_EQ((std::vector<double>{1, 0, 61, 60}),
              (std::vector<double>{box.x1, box.y1, box.x2, box.y2}));
    // Visible and tiny against the clip.
    CoonsPatch small = Straight({0, 0}, {0, 0.4}, {0.4, 0.4}, {0.4, 0});
    bool tiny = false;
    EXPECT_TRUE(small.IsVisible(&tiny));
    EXPECT_TRUE(tiny);
    small.m_clip = {1, 1, 2, 2};
    EXPECT_FALSE(small.IsVisible(&tiny));
}

TEST(ShadingPatchTest, EdgeDistortion) {
    const CoonsPatch patch = Square();
    double d1 = -1;
    double d2 = -1;
    patch.evalEdgeDistortion(d1, d2, {0, 0}, {0, 30}, 0, 0, 0, 1);
    EXPECT_NEAR(0, d1, 1e-12);
    EXPECT_NEAR(0, d2, 1e-12);
    // A chord of one point: distances from it, the farthest sample at 0.9.
    patch.evalEdgeDistortion(d1, d2, {0, 0}, {0, 0}, 0, 0, 0, 1);
    EXPECT_NEAR(27, d1, 1e-9);
    EXPECT_NEAR(27, d2, 1e-9);
    EXPECT_EQ("Bad parameter values", TestSupport::CaughtMessage([&] {
                  patch.evalEdgeDistortion(d1, d2, {0, 0}, {0, 30}, 0, 0, 0, 1.5);
              }));
}

// The patch with the grid of its parameter sets.
template <class tPatch>
tPatch& Grid(tPatch& patch, std::set<double> u, std::set<double> v) {
    patch.m_u = std::move(u);
    patch.m_v = std::move(v);
    patch.BuildGrid(false);
    return patch;
}

TEST(ShadingPatchTest, SplitQuadAndTheQuadTests) {
    CoonsPatch patch = Square();
    Grid(patch, {0, 1}, {0, 1});
    ASSERT_EQ(1u, patch.m_quads.size());
    patch.m_quads[0].side[0] = 1;
    patch.m_quads[0].side[1] = 0;
    EXPECT_EQ(1, patch.ChooseDiagonal(patch.m_quads[0]));
    // Too coarse for the tolerance, fine for a negative one.
    EXPECT_FALSE(patch.IsQuadColourFlat(patch.m_quads[0], 0.01));
    EXPECT_EQ(1, patch.m_quads[0].diagonal);
    EXPECT_TRUE(patch.IsQuadColourFlat(patch.m_quads[0], -1));
    EXPECT_TRUE(patch.IsQuadColourFlat(patch.m_quads[0], 0.25));
    EXPECT_FALSE(patch.IsQuadSmall(patch.m_quads[0], 1));
    EXPECT_TRUE(patch.IsQuadSmall(patch.m_quads[0], 31));

    std::int32_t pieces[4];
    patch.SplitQuad(pieces, 0);
    EXPECT_EQ((std::vector<std::int32_t>{1, 2, 3, 4}),
              std::vector<std::int32_t>(pieces, pieces + 4));
    EXPECT_EQ(9u, patch.m_vertices.size());
    EXPECT_EQ(1, patch.m_quads[0].removed);
    const MeshVertex& centre = patch.m_vertices[8];
    EXPECT_EQ((std::vector<double>{15, 15, 0.5, 0.5}),
              (std::vector<double>{centre.x, centre.y, centre.u, centre.v}));
    EXPECT_EQ(0.25, centre.colour.GetAt(0));
    // The midpoint of q0 q1, on the chord, with the colour of its parameters.
    EXPECT_EQ((std::vector<double>{15, 0, 0.5, 0}),
              (std::vector<double>{patch.m_vertices[4].x, patch.m_vertices[4].y,
                                   patch.m_vertices[4].u, patch.m_vertices[4].v}));
    EXPECT_EQ(0.5, patch.m_vertices[4].colour.GetAt(0));
    const PatchQuad& third = patch.m_quads[3];
    EXPECT_EQ((std::vector<std::int32_t>{8, 5, 3, 6}),
              std::vector<std::int32_t>(third.q, third.q + 4));
    EXPECT_EQ((std::vector<double>{0.5, 0.5}), (std::vector<double>{third.u, third.v}));
    EXPECT_EQ(-1, third.diagonal);
    // Half sides keep the parent's outline flags (all but q1 q2 here).
    EXPECT_EQ((std::vector<int>{1, 0, 0, 1}),
              std::vector<int>(patch.m_quads[1].side, patch.m_quads[1].side + 4));
    EXPECT_EQ((std::vector<int>{1, 0, 0, 0}),
              std::vector<int>(patch.m_quads[2].side, patch.m_quads[2].side + 4));
    EXPECT_EQ((std::vector<int>{0, 0, 1, 0}), std::vector<int>(third.side, third.side + 4));

    // Quads later in (v, u) order, or separated by a side's normal, are ordered.
    const PatchQuad& low_left = patch.m_quads[1];
    const PatchQuad& low_right = patch.m_quads[2];
    const PatchQuad& high_right = patch.m_quads[3];
    EXPECT_TRUE(patch.QuadsOrdered(low_left, high_right));
    EXPECT_TRUE(patch.QuadsOrdered(low_left, low_right));
    EXPECT_FALSE(patch.QuadsOrdered(low_left, low_left));
    patch.ClearMesh();
    EXPECT_TRUE(patch.m_vertices.empty() && patch.m_quads.empty() && patch.m_u.empty());
}

TEST(ShadingPatchTest, DiagonalFollowsTheFourthCorner) {
    CoonsPatch patch = Square();
    Grid(patch, {0, 1}, {0, 1});
    // q3 strictly inside the triangle q0 q1 q2.
    patch.m_vertices[2] = patch.m_vertices[3];
    patch.m_vertices[2].x = 10;
    patch.m_vertices[2].y = 3;
    patch.m_vertices[3].x = 20;
    patch.m_vertices[3].y = 20;
    patch.m_vertices[1].x = 30;
    patch.m_vertices[1].y = -10;
    EXPECT_EQ(0, patch.ChooseDiagonal(patch.m_quads[0]));
}

TEST(ShadingPatchTest, GridTrianglesAndOutline) {
    CoonsPatch patch = Square();
    Grid(patch, {0, 1}, {0, 1});
    patch.Triangulate();
    ASSERT_EQ(2u, patch.m_triangles.size());
    EXPECT_EQ((std::vector<std::int32_t>{0, 1, 3, 0, 3, 2}),
              (std::vector<std::int32_t>{patch.m_triangles[0].a, patch.m_triangles[0].b,
                                         patch.m_triangles[0].c, patch.m_triangles[1].a,
                                         patch.m_triangles[1].b, patch.m_triangles[1].c}));
    EXPECT_EQ(1, patch.m_triangles[0].flag);
    ASSERT_EQ(6u, patch.m_edges.size());
    EXPECT_EQ(4u, patch.m_boundary.size());
    // The outline runs around the vertices: each one leaves by one edge and arrives by another.
    for (const MeshVertex& vertex : patch.m_vertices) {
        ASSERT_GE(vertex.out_edge, 0);
        ASSERT_GE(vertex.in_edge, 0);
        EXPECT_EQ(patch.m_edges[vertex.out_edge].a, patch.m_edges[vertex.in_edge].b);
        EXPECT_EQ(1, vertex.in_view);
    }
    EXPECT_EQ(3, patch.m_edges[0].opposite);
    EXPECT_EQ(0, patch.m_edges[0].triangle);
    EXPECT_EQ(-1, patch.m_edges[0].neighbour);
    // A clip outside the quad makes no triangles.
    patch.m_clip = {100, 100, 200, 200};
    patch.m_all_in_view = true;
    patch.Triangulate();
    EXPECT_TRUE(patch.m_triangles.empty());
    EXPECT_FALSE(patch.m_all_in_view);
    EXPECT_EQ(0, patch.m_vertices[0].in_view);
}

TEST(ShadingPatchTest, ColourRefinementSplitsUntilFlat) {
    CoonsPatch patch = Square();
    patch.m_tolerance = 1 / 128.0;
    Grid(patch, {0, 1}, {0, 1});
    patch.m_u = {0, 1};
    patch.m_v = {0, 1};
    patch.BuildGrid(true);
    EXPECT_GT(patch.m_quads.size(), 4u);
    EXPECT_TRUE(std::none_of(patch.m_quads.begin(), patch.m_quads.end(),
                             [](const PatchQuad& quad) { return quad.removed != 0; }));
    for (PatchQuad& quad : patch.m_quads) {
        EXPECT_TRUE(patch.IsQuadColourFlat(quad, 1 / 128.0));
    }
    // Colours that are not numbers are never flat: the refinement stops at its bound.
    patch.m_colours[3].Set4(std::nan(""), 0, 0, 0);
    patch.BuildGrid(true);
    EXPECT_LE(patch.m_quads.size(), ShadingPatch::kMaxQuads);
    EXPECT_FALSE(patch.IsFinite());
}

TEST(ShadingPatchTest, QuadGridEntersSidesAndInside) {
    PatchQuadGrid grid;
    grid.Init(10, 0, 0, 10, 10, 10, 3);
    // A square over cells 2..5 in both directions: its sides and its inside.
    const PatchPoint square[4] = {{2.5, 2.5}, {5.5, 2.5}, {5.5, 5.5}, {2.5, 5.5}};
    EXPECT_EQ(16u, grid.Insert(square, {4, 4}, 0));
    const PatchPoint corner[4] = {{0, 0}, {1.5, 0}, {1.5, 1.5}, {0, 1.5}};
    EXPECT_EQ(4u, grid.Insert(corner, {20, 20}, 1));
    const PatchPoint inside[4] = {{3.2, 3.2}, {4.8, 3.2}, {4.8, 4.8}, {3.2, 4.8}};
    grid.Insert(inside, {4, 4}, 2);
    std::set<std::int32_t> found{9};
    grid.Query(found, 2);
    EXPECT_EQ((std::set<std::int32_t>{0}), found);
    grid.Query(found, 1);
    EXPECT_TRUE(found.empty());
}

// A Coons patch folded like a bow tie: the sides at u = 1 run downwards, so every two curves of
// constant v cross in the middle.
CoonsPatch BowTie() {
    return Straight({0, 0}, {0, 30}, {30, 0}, {30, 30});
}

TEST(ShadingPatchTest, FoldedPatchIsSplitAndSorted) {
    CoonsPatch folded = BowTie();
    EXPECT_TRUE(folded.DetectFold());
    Grid(folded, {0, 0.5, 1}, {0, 1});
    folded.ResolveFolds(1.0, 100);
    EXPECT_EQ(1, folded.m_fold);
    EXPECT_EQ((std::set<double>{0, 0.5, 1}), folded.m_v);
    // The 3 x 3 grid without refinement comes first in the vertex list.
    ASSERT_GE(folded.m_vertices.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_EQ((std::vector<double>{(i % 3) / 2.0, (i / 3) / 2.0}),
                  (std::vector<double>{folded.m_vertices[i].u, folded.m_vertices[i].v}));
    }
    EXPECT_GE(folded.m_quads.size(), 4u);
    for (std::size_t i = 0; i < folded.m_quads.size(); ++i) {
        EXPECT_EQ(0, folded.m_quads[i].removed);
        if (i > 0) {
            const PatchQuad& a = folded.m_quads[i - 1];
            const PatchQuad& b = folded.m_quads[i];
            EXPECT_TRUE(a.v < b.v || (a.v == b.v && a.u <= b.u)) << i;
        }
    }

    // A plain patch keeps its grid; a grid of only its corners is never examined.
    CoonsPatch plain = Square();
    EXPECT_FALSE(plain.DetectFold());
    Grid(plain, {0, 0.5, 1}, {0, 0.25, 0.5, 1});
    const std::size_t quads = plain.m_quads.size();
    plain.m_quads[0].diagonal = 7;
    plain.ResolveFolds(1.0, 100);
    EXPECT_EQ(0, plain.m_fold);
    EXPECT_EQ(quads, plain.m_quads.size());
    EXPECT_EQ(7, plain.m_quads[0].diagonal);
    CoonsPatch corners = BowTie();
    Grid(corners, {0, 1}, {0, 1});
    corners.ResolveFolds(1.0, 100);
    EXPECT_EQ(-1, corners.m_fold);
}

TEST(ShadingPatchTest, IsoCurvesThatOnlyTouchOrOverlapDoNotCross) {
    struct Case {
        std::vector<CurveSegment> segments;
        bool cross;
    };
    const Case cases[] = {
        {{{{0, 0}, {10, 10}, 0}, {{0, 10}, {10, 0}, 1}}, true},
        // Touching at an end.
        {{{{0, 0}, {10, 10}, 0}, {{10, 10}, {20, 0}, 1}}, false},
        // Overlapping along a line.
        {{{{0, 0}, {10, 0}, 0}, {{5, 0}, {15, 0}, 1}}, false},
        // Segments of one curve are not compared.
        {{{{0, 0}, {10, 10}, 0}, {{0, 10}, {10, 0}, 0}}, false},
    };
    for (const Case& c : cases) {
        for (const bool along_x : {true, false}) {
            std::vector<CurveSegment> segments = c.segments;
            EXPECT_EQ(c.cross, ShadingPatch::IsoCurvesCross(segments, along_x))
                << c.segments.size() << along_x;
        }
    }
}

TEST(ShadingPatchTest, EqualizeHalvesTheLongestIntervals) {
    CoonsPatch patch = Square();
    patch.m_u = {0, 0.25, 1};
    patch.m_v = {0, 1};
    patch.EqualizeParameters(2, -3);
    EXPECT_EQ((std::set<double>{0, 0.25, 0.4375, 0.625, 1}), patch.m_u);
    EXPECT_EQ((std::set<double>{0, 1}), patch.m_v);
}

}  // namespace
}  // namespace Shd
}  // namespace PDF
}  // namespace qel
