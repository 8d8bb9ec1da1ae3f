// One patch of a Coons or tensor-product patch mesh with the operations its tessellation into
// Gouraud quads and triangles performs: evaluation at (u, v), the device bounding box, the
// distortion of an edge against its chord, and the tests and splits of the quads.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "Common/ColorComponents.h"
#include "Common/Matrix2D.h"

namespace qel {
namespace PDF {
namespace Shd {

struct PatchPoint {
    double x = 0;
    double y = 0;
};

// A vertex of the tessellation: patch-space point, colour and patch parameters.
struct PatchVertex {
    PatchPoint point;
    ColorComponents colour{0, 0, 0, 0};
    // Kept for the tessellation driver.
    std::int32_t mark[2] = {-1, -1};
    double u = -1;
    double v = -1;
    std::uint8_t flags = 0;
};

// A quad of the tessellation: four vertex indices in order around it.
struct PatchQuad {
    std::int32_t corners[4] = {0, 0, 0, 0};
    std::uint8_t flags[4] = {0, 0, 0, 0};
    // The (u, v) of the first corner.
    double u = -1;
    double v = -1;
    // 1 once the quad has been split.
    std::int32_t split = 0;
    // -1 not decided, 1 the diagonal corner 0 - corner 2, another value corner 1 - corner 3.
    std::int32_t diagonal = -1;
};

class ShadingPatch {
public:
    ShadingPatch() = default;
    virtual ~ShadingPatch() = default;

    // The device bounding box of the control points as x1, y1 (minima), x2, y2 (maxima).
    virtual void GetBBox(double& x1, double& y1, double& x2, double& y2) const = 0;
    // The colour (`components` of them) and/or the patch-space point at (u, v); the four
    // corners give their stored points exactly. Parameters outside 0..1 extrapolate.
    virtual void Evaluate(PatchVertex& out, double u, double v, std::int32_t components,
                          bool want_colour, bool want_point) const = 0;

    // How far the patch edge from (ua, va) to (ub, vb) deviates, at nine interior samples, from
    // the chord between the patch-space points start and end, in device units: `dev` the
    // largest distance from the chord point, `dist` the largest distance from the chord's line
    // (from start when start and end coincide). Parameters outside 0..1 raise "Bad parameter
    // values".
    void evalEdgeDistortion(double& dist, double& dev, const PatchPoint& start,
                            const PatchPoint& end, double ua, double va, double ub,
                            double vb) const;

    // The quad operations; quads and vertices are those of the patch's lists.
    void GetQuadCorners(const PatchQuad& quad, PatchPoint* corners) const;
    PatchPoint GetQuadCentre(const PatchQuad& quad) const;
    // Decides and stores the diagonal that splits the quad into two triangles.
    std::int32_t ChooseDiagonal(PatchQuad& quad) const;
    // Whether the colour at the quad's centre is within the tolerance of the mean of its
    // diagonal's corner colours; always when the tolerance is negative.
    bool IsColorFlat(PatchQuad& quad) const;
    // Whether the quad is thinner than `width` in device space.
    bool IsThin(const PatchQuad& quad, double width) const;
    // Whether quads a and b overlap in device space; quads that only touch are separate.
    bool Overlap(const PatchQuad& a, const PatchQuad& b) const;
    // Replaces the quad at `index` by four: five vertices (the edge midpoints and the centre)
    // and four quads are appended and the quad is marked split.
    void SplitQuad(std::size_t index);
    // Drops the tessellation data.
    void Clear();

    // The control points and corner colours of both kinds; each kind reads its own.
    PatchPoint m_coons[12];
    ColorComponents m_colours[5] = {
        {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}};
    PatchPoint m_tensor[4][4];
    // The tessellation state, filled and read by the tessellation driver.
    std::int32_t m_reserved = -1;
    bool m_valid = false;
    bool m_quads_built = false;
    std::int32_t m_component_num = 3;
    double m_tolerance = -1;
    std::set<double> m_u_params;
    std::set<double> m_v_params;
    std::vector<PatchVertex> m_vertices;
    std::vector<std::int32_t> m_indices[4];
    std::vector<PatchQuad> m_quads;
    std::vector<std::int32_t> m_triangles;
    Matrix2D m_device_matrix;
    double m_clip[4] = {0, 0, 0, 0};
    std::int32_t m_setting = 0;

protected:
    // The device point of a patch-space point.
    PatchPoint ToDevice(const PatchPoint& p) const;
    // The colour of the four corners (0, 0), (1, 0), (0, 1), (1, 1) in the patch's slots.
    void EvaluateColour(PatchVertex& out, double u, double v, std::int32_t components,
                        const ColorComponents& c00, const ColorComponents& c10,
                        const ColorComponents& c01, const ColorComponents& c11) const;
    void BBoxOf(const PatchPoint* points, std::size_t count, double& x1, double& y1, double& x2,
                double& y2) const;
};

// Coons patch: points P0 .. P11 in stream order, P0 (0, 0), P3 (0, 1), P6 (1, 1), P9 (1, 0);
// corner colours in slots 1 to 4 in the same order.
class CoonsPatch : public ShadingPatch {
public:
    void GetBBox(double& x1, double& y1, double& x2, double& y2) const override;
    void Evaluate(PatchVertex& out, double u, double v, std::int32_t components, bool want_colour,
                  bool want_point) const override;
};

// Tensor-product patch: the grid p[i][j], i along u and j along v; corner colours in slots 0
// to 3 for (0, 0), (0, 1), (1, 1), (1, 0).
class TensorPatch : public ShadingPatch {
public:
    void GetBBox(double& x1, double& y1, double& x2, double& y2) const override;
    void Evaluate(PatchVertex& out, double u, double v, std::int32_t components, bool want_colour,
                  bool want_point) const override;
};

// Whether two patch-space points fall into the same device pixel (integer parts of both
// coordinates, truncated toward zero).
bool IsSamePixel(const Matrix2D& device, const PatchPoint& a, const PatchPoint& b);

// The items other than `item` that share an entry with it.
void CollectNeighbours(const std::vector<std::vector<std::int32_t>>& items, std::size_t item,
                       std::set<std::size_t>& out);

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
