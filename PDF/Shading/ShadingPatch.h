// One patch of a Coons or tensor-product patch mesh and its tessellation into Gouraud quads and
// triangles: evaluation at (u, v), the device bounding box, the distortion of an edge against
// its chord, the parameter grid with its colour refinement, the quad tests and splits, the
// triangulation with the patch outline, and the resolution of patches that fold over themselves.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/Matrix2D.h"
#include "PDF/Shading/Mesh.h"

namespace qel {
namespace PDF {
namespace Shd {

using PatchPoint = Matrix2D::Point;

// A quad of the tessellation: corner vertices q0 (u[i-1], v[j]), q1 (u[i], v[j]), q2 (u[i],
// v[j+1]), q3 (u[i-1], v[j+1]) of the grid, whether each side q0-q1, q1-q2, q2-q3, q3-q0 lies
// on the patch outline, the parameters of q0, whether it was split, and its diagonal (-1
// undecided, 1 along q0-q2, 0 along q1-q3).
struct PatchQuad {
    std::int32_t q[4] = {0, 0, 0, 0};
    std::uint8_t side[4] = {0, 0, 0, 0};
    double u = -1;
    double v = -1;
    std::uint8_t removed = 0;
    std::int32_t diagonal = -1;
};

// A segment of a sampled iso-parameter curve (fold detection).
struct CurveSegment {
    PatchPoint first;
    PatchPoint second;
    std::int32_t curve = 0;
};

// A uniform cell index over quads: which items lie in which cells of a box.
class PatchQuadGrid {
public:
    // Empties the cells and makes nx x ny of them over the box of the two bounds in each
    // direction, and `items` empty cell sets.
    void Init(double xa, double xb, double ya, double yb, std::int32_t nx, std::int32_t ny,
              std::size_t items);
    // Enters the item into every cell its four sides pass through, then into the cells inside
    // them reached from the centre's cell; gives the number of cells entered.
    std::size_t Insert(const PatchPoint (&corners)[4], const PatchPoint& centre, std::int32_t item);
    // The other items that share a cell with the item.
    void Query(std::set<std::int32_t>& out, std::int32_t item) const;

private:
    std::int32_t CellX(double x) const;
    std::int32_t CellY(double y) const;
    // Enters the item into the cell; false when it was there already.
    bool Enter(std::int32_t cell, std::int32_t item);

    std::vector<std::set<std::int32_t>> m_cells;
    std::vector<std::set<std::int32_t>> m_item_cells;
    double m_x0 = 0;
    double m_x1 = 0;
    double m_y0 = 0;
    double m_y1 = 0;
    std::int32_t m_nx = 0;
    std::int32_t m_ny = 0;
    double m_cell_width = 0;
    double m_cell_height = 0;
};

class ShadingPatch {
public:
    // Bounds of the tessellation of one patch: a parameter set stops growing at
    // kMaxParameters values and the grid U x V at about kMaxGridVertices, colour refinement and
    // overlap splitting stop at kMaxQuads quads, overlap splitting after kMaxOverlapPasses
    // passes; each keeps what it has.
    static constexpr std::size_t kMaxParameters = 4096;
    static constexpr std::size_t kMaxGridVertices = std::size_t{1} << 18;
    static constexpr std::size_t kMaxQuads = 65536;
    static constexpr std::int32_t kMaxOverlapPasses = 32;

    ShadingPatch();
    virtual ~ShadingPatch() = default;

    // The bounding box of the control points under the patch's transform.
    virtual DeviceBox GetBBox() const = 0;
    // The colour (its first `components` components, bilinear between the corners) and/or the
    // shading-space point at (u, v) into the vertex; the four corners give their control
    // points exactly.
    virtual void Evaluate(MeshVertex& out, double u, double v, std::int32_t components,
                          bool want_colour, bool want_point) const = 0;
    // Whether every control point and corner colour component is a finite number.
    virtual bool IsFinite() const = 0;

    // Whether the bounding box meets the clip; `tiny` tells whether it is below half a unit
    // on both axes.
    bool IsVisible(bool* tiny) const;
    // Whether the device box of the quad's corners meets the clip.
    bool QuadInClip(const PatchQuad& quad) const;
    // The patch point at the mean parameters of the quad's corners.
    PatchPoint QuadCentre(const PatchQuad& quad) const;
    // 0 when q3 lies strictly inside the triangle q0 q1 q2, else 1.
    std::int32_t ChooseDiagonal(const PatchQuad& quad) const;
    // Whether the colour at the quad's centre is within the tolerance of the mean of its
    // diagonal's ends (deciding the diagonal when undecided); always for a negative tolerance.
    bool IsQuadColourFlat(PatchQuad& quad, double tolerance) const;
    // Whether two sides are shorter than the tolerance in device space, or the two corners off
    // the longest side lie within it of that side's line.
    bool IsQuadSmall(const PatchQuad& quad, double tolerance) const;
    // Splits the quad into four at the midpoints of its sides and its centre; `out` gets the
    // indices of the new quads.
    void SplitQuad(std::int32_t (&out)[4], std::int32_t index);
    // Whether painting a and then b is right: b starts after a ends in (v, u) order, or a side
    // normal of either separates them.
    bool QuadsOrdered(const PatchQuad& a, const PatchQuad& b) const;
    // Empties U, V and the vertex, edge, triangle, quad and outline lists.
    void ClearMesh();
    // The largest distances, in device units, of the patch edge from (ua, va) to (ub, vb) from
    // the line through the device points of start and end (`d1`) and from the chord's points
    // (`d2`), at nine inner samples. A parameter outside 0..1 raises "Bad parameter values".
    void evalEdgeDistortion(double& d1, double& d2, const PatchPoint& start, const PatchPoint& end,
                            double ua, double va, double ub, double vb) const;

    // Vertices and quads of the grid U x V, then, when asked, the splitting of quads whose
    // colour is not flat.
    void BuildGrid(bool refine);
    // Two triangles per quad in the clip, their edges, and the outline.
    void Triangulate();
    // Detects a fold once; in a folded patch splits the quads that overlap in the wrong order
    // until they are smaller than the tolerance, and sorts the quads by (v, u).
    void ResolveFolds(double tolerance, std::int32_t cells);
    // Whether sampled iso-parameter curves of one direction cross each other.
    bool DetectFold() const;
    static bool IsoCurvesCross(std::vector<CurveSegment>& segments, bool along_x);
    // Halves the longest intervals of U and V until they hold that many more values.
    void EqualizeParameters(std::int32_t extra_u, std::int32_t extra_v);
    // Splits the quads in the clip that overlap a later one in the wrong order; whether any
    // was split.
    bool SplitOverlaps(double tolerance, std::int32_t cells);

    // The view of the mesh.
    GouraudMesh GetMesh() const;

    // The corner colours c00, c01, c11, c10 of (u, v) = (0, 0), (0, 1), (1, 1), (1, 0).
    ColorComponents m_colours[4] = {{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    std::int32_t m_component_num = 3;
    double m_tolerance = -1;
    // -1 unknown, 0 no fold, 1 folds.
    std::int32_t m_fold = -1;
    bool m_visible = false;
    bool m_all_in_view = false;
    std::set<double> m_u;
    std::set<double> m_v;
    std::vector<MeshVertex> m_vertices;
    std::vector<MeshEdge> m_edges;
    std::vector<MeshTriangle> m_triangles;
    std::vector<PatchQuad> m_quads;
    std::vector<PatchQuad> m_spare_quads;
    std::vector<std::int32_t> m_boundary;
    Matrix2D m_transform;
    DeviceBox m_clip;

protected:
    PatchPoint ToDevice(const PatchPoint& p) const { return m_transform.MultPoint(p); }
    void EvaluateColour(MeshVertex& out, double u, double v, std::int32_t components) const;
    DeviceBox BoxOf(const PatchPoint* points, std::size_t count) const;
    bool AreColoursFinite() const;

private:
    const MeshVertex& Corner(const PatchQuad& quad, int i) const {
        return m_vertices[static_cast<std::size_t>(quad.q[i])];
    }
    void Corners(const PatchQuad& quad, PatchPoint (&out)[4]) const;
    // Appends the vertex of the parameters, with its colour and, when asked, its point.
    std::int32_t AddVertex(double u, double v, bool want_point, const PatchPoint& point);
};

// Coons patch: the control points in stream order p00 p01 p02 p03 p13 p23 p33 p32 p31 p30 p20
// p10, evaluated on the Coons surface.
class CoonsPatch : public ShadingPatch {
public:
    DeviceBox GetBBox() const override;
    void Evaluate(MeshVertex& out, double u, double v, std::int32_t components, bool want_colour,
                  bool want_point) const override;
    bool IsFinite() const override;

    PatchPoint m_points[12];
};

// Tensor-product patch: the grid m_points[i][j], i along u and j along v.
class TensorPatch : public ShadingPatch {
public:
    DeviceBox GetBBox() const override;
    void Evaluate(MeshVertex& out, double u, double v, std::int32_t components, bool want_colour,
                  bool want_point) const override;
    bool IsFinite() const override;

    PatchPoint m_points[4][4];
};

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
