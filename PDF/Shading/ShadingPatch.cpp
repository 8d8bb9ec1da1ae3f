#include "PDF/Shading/ShadingPatch.h"

#include <algorithm>
#include <cmath>

#include "Common/Exception.h"

namespace qel {
namespace PDF {
namespace Shd {
namespace {

double B(int k, double t) {
    const double s = 1 - t;
    switch (k) {
        case 0:
            return s * s * s;
        case 1:
            return 3 * t * s * s;
        case 2:
            return 3 * t * t * s;
        default:
            return t * t * t;
    }
}

PatchPoint Bezier(const PatchPoint& p0, const PatchPoint& p1, const PatchPoint& p2,
                  const PatchPoint& p3, double t) {
    return {B(0, t) * p0.x + B(1, t) * p1.x + B(2, t) * p2.x + B(3, t) * p3.x,
            B(0, t) * p0.y + B(1, t) * p1.y + B(2, t) * p2.y + B(3, t) * p3.y};
}

double Cross(const PatchPoint& a, const PatchPoint& b) {
    return a.x * b.y - a.y * b.x;
}

PatchPoint Minus(const PatchPoint& a, const PatchPoint& b) {
    return {a.x - b.x, a.y - b.y};
}

double Squared(const PatchPoint& a) {
    return a.x * a.x + a.y * a.y;
}

// The distance of p from the line through a and b (from a when they coincide).
double LineDistance(const PatchPoint& p, const PatchPoint& a, const PatchPoint& b) {
    const PatchPoint direction = Minus(b, a);
    const double length = std::sqrt(Squared(direction));
    if (length == 0) {
        return std::sqrt(Squared(Minus(p, a)));
    }
    return std::fabs(Cross(direction, Minus(p, a))) / length;
}

// The exact corner of (u, v), or none.
int CornerOf(double u, double v) {
    if (u == 0 && v == 0) {
        return 0;
    }
    if (u == 0 && v == 1) {
        return 1;
    }
    if (u == 1 && v == 1) {
        return 2;
    }
    if (u == 1 && v == 0) {
        return 3;
    }
    return -1;
}

}  // namespace

PatchPoint ShadingPatch::ToDevice(const PatchPoint& p) const {
    PatchPoint device = p;
    m_device_matrix.Mult(device.x, device.y);
    return device;
}

void ShadingPatch::EvaluateColour(PatchVertex& out, double u, double v, std::int32_t components,
                                  const ColorComponents& c00, const ColorComponents& c10,
                                  const ColorComponents& c01, const ColorComponents& c11) const {
    const std::uint32_t n = static_cast<std::uint32_t>(std::max(components, 0));
    // The corner colours hold four components.
    const std::uint32_t stored = std::min(n, 4u);
    out.colour.SetCount(n);
    for (std::uint32_t k = 0; k < n; ++k) {
        out.colour.SetAt(k, k < stored
                                ? c00.GetAt(k) * (1 - u) * (1 - v) + c10.GetAt(k) * u * (1 - v) +
                                      c01.GetAt(k) * (1 - u) * v + c11.GetAt(k) * u * v
                                : 0);
    }
}

void ShadingPatch::BBoxOf(const PatchPoint* points, std::size_t count, double& x1, double& y1,
                          double& x2, double& y2) const {
    const PatchPoint first = ToDevice(points[0]);
    x1 = x2 = first.x;
    y1 = y2 = first.y;
    for (std::size_t i = 1; i < count; ++i) {
        const PatchPoint p = ToDevice(points[i]);
        x1 = std::min(x1, p.x);
        y1 = std::min(y1, p.y);
        x2 = std::max(x2, p.x);
        y2 = std::max(y2, p.y);
    }
}

void ShadingPatch::evalEdgeDistortion(double& dist, double& dev, const PatchPoint& start,
                                      const PatchPoint& end, double ua, double va, double ub,
                                      double vb) const {
    for (double p : {ua, va, ub, vb}) {
        if (!(p >= 0 && p <= 1)) {
            throw Common::FormatException(
                "ua>=0 && ua<=1 && va>=0 && va<=1 && ub>=0 && ub<=1 && "
                "vb>=0 && vb<=1",
                160, "PDF/Shading/PatchShading", "evalEdgeDistortion", "Bad parameter values");
        }
    }
    const PatchPoint a = ToDevice(start);
    const PatchPoint b = ToDevice(end);
    double largest_dev = 0;
    double largest_dist = 0;
    PatchVertex sample;
    for (int k = 1; k <= 9; ++k) {
        const double t = k / 10.0;
        Evaluate(sample, ua + t * (ub - ua), va + t * (vb - va), 0, false, true);
        const PatchPoint s = ToDevice(sample.point);
        const PatchPoint chord{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        largest_dev = std::max(largest_dev, Squared(Minus(s, chord)));
        const double line = LineDistance(s, a, b);
        largest_dist = std::max(largest_dist, line * line);
    }
    dev = std::sqrt(largest_dev);
    dist = std::sqrt(largest_dist);
}

void ShadingPatch::GetQuadCorners(const PatchQuad& quad, PatchPoint* corners) const {
    for (int i = 0; i < 4; ++i) {
        corners[i] = m_vertices[static_cast<std::size_t>(quad.corners[i])].point;
    }
}

PatchPoint ShadingPatch::GetQuadCentre(const PatchQuad& quad) const {
    double u = 0;
    double v = 0;
    for (int i = 0; i < 4; ++i) {
        u += m_vertices[static_cast<std::size_t>(quad.corners[i])].u / 4;
        v += m_vertices[static_cast<std::size_t>(quad.corners[i])].v / 4;
    }
    PatchVertex centre;
    Evaluate(centre, u, v, 0, false, true);
    return centre.point;
}

std::int32_t ShadingPatch::ChooseDiagonal(PatchQuad& quad) const {
    PatchPoint c[4];
    GetQuadCorners(quad, c);
    const double a1 = Cross(Minus(c[1], c[0]), Minus(c[3], c[0]));
    const double a2 = Cross(Minus(c[2], c[1]), Minus(c[3], c[1]));
    const double a3 = Cross(Minus(c[0], c[2]), Minus(c[3], c[2]));
    const bool inside = a1 != 0 && a2 != 0 && a3 != 0 &&
                        ((a1 > 0 && a2 > 0 && a3 > 0) || (a1 < 0 && a2 < 0 && a3 < 0));
    quad.diagonal = inside ? 0 : 1;
    return quad.diagonal;
}

bool ShadingPatch::IsColorFlat(PatchQuad& quad) const {
    if (m_tolerance < 0) {
        return true;
    }
    if (quad.diagonal == -1) {
        ChooseDiagonal(quad);
    }
    double u = 0;
    double v = 0;
    for (int i = 0; i < 4; ++i) {
        u += m_vertices[static_cast<std::size_t>(quad.corners[i])].u / 4;
        v += m_vertices[static_cast<std::size_t>(quad.corners[i])].v / 4;
    }
    PatchVertex centre;
    Evaluate(centre, u, v, m_component_num, true, false);
    const int first = quad.diagonal == 1 ? 0 : 1;
    const PatchVertex& a = m_vertices[static_cast<std::size_t>(quad.corners[first])];
    const PatchVertex& b = m_vertices[static_cast<std::size_t>(quad.corners[first + 2])];
    for (std::int32_t k = 0; k < m_component_num; ++k) {
        const std::uint32_t i = static_cast<std::uint32_t>(k);
        if (!(std::fabs(centre.colour.GetAt(i) - (a.colour.GetAt(i) + b.colour.GetAt(i)) / 2) <=
              m_tolerance)) {
            return false;
        }
    }
    return true;
}

bool ShadingPatch::IsThin(const PatchQuad& quad, double width) const {
    PatchPoint c[4];
    GetQuadCorners(quad, c);
    for (PatchPoint& p : c) {
        p = ToDevice(p);
    }
    int short_edges = 0;
    int longest = 0;
    double longest_length = -1;
    for (int e = 0; e < 4; ++e) {
        const double length = Squared(Minus(c[(e + 1) % 4], c[e]));
        if (length < width * width) {
            ++short_edges;
        }
        if (length > longest_length) {
            longest_length = length;
            longest = e;
        }
    }
    if (short_edges > 1) {
        return true;
    }
    const PatchPoint& a = c[longest];
    const PatchPoint& b = c[(longest + 1) % 4];
    return LineDistance(c[(longest + 2) % 4], a, b) <= width &&
           LineDistance(c[(longest + 3) % 4], a, b) <= width;
}

bool ShadingPatch::Overlap(const PatchQuad& a, const PatchQuad& b) const {
    const PatchVertex& b_first = m_vertices[static_cast<std::size_t>(b.corners[0])];
    const PatchVertex& a_third = m_vertices[static_cast<std::size_t>(a.corners[2])];
    if (b_first.v > a_third.v || (b_first.v == a_third.v && b_first.u > a_third.u)) {
        return false;
    }
    PatchPoint pa[4];
    PatchPoint pb[4];
    GetQuadCorners(a, pa);
    GetQuadCorners(b, pb);
    for (int i = 0; i < 4; ++i) {
        pa[i] = ToDevice(pa[i]);
        pb[i] = ToDevice(pb[i]);
    }
    for (int e = 0; e < 8; ++e) {
        const PatchPoint* const quad = e < 4 ? pa : pb;
        PatchPoint direction = Minus(quad[(e + 1) % 4], quad[e % 4]);
        const double length = std::sqrt(Squared(direction));
        if (length > 0) {
            direction = {direction.x / length, direction.y / length};
        }
        const PatchPoint normal{-direction.y, direction.x};
        double min_a = 0, max_a = 0, min_b = 0, max_b = 0;
        for (int i = 0; i < 4; ++i) {
            const double qa = pa[i].x * normal.x + pa[i].y * normal.y;
            const double qb = pb[i].x * normal.x + pb[i].y * normal.y;
            min_a = i == 0 ? qa : std::min(min_a, qa);
            max_a = i == 0 ? qa : std::max(max_a, qa);
            min_b = i == 0 ? qb : std::min(min_b, qb);
            max_b = i == 0 ? qb : std::max(max_b, qb);
        }
        const double r = (std::max(max_a, max_b) - std::min(min_a, min_b)) / 50;
        const bool inside = min_a > min_b && max_a < max_b;
        if ((max_a <= min_b + r || max_b <= min_a + r) && !inside) {
            return false;
        }
    }
    return true;
}

void ShadingPatch::SplitQuad(std::size_t index) {
    const PatchQuad quad = m_quads[index];
    const std::int32_t first_new = static_cast<std::int32_t>(m_vertices.size());
    for (int e = 0; e < 4; ++e) {
        const PatchVertex a = m_vertices[static_cast<std::size_t>(quad.corners[e])];
        const PatchVertex b = m_vertices[static_cast<std::size_t>(quad.corners[(e + 1) % 4])];
        PatchVertex mid;
        mid.point = {(a.point.x + b.point.x) / 2, (a.point.y + b.point.y) / 2};
        mid.u = (a.u + b.u) / 2;
        mid.v = (a.v + b.v) / 2;
        Evaluate(mid, mid.u, mid.v, m_component_num, true, false);
        m_vertices.push_back(mid);
    }
    PatchVertex centre;
    double u = 0;
    double v = 0;
    for (int i = 0; i < 4; ++i) {
        u += m_vertices[static_cast<std::size_t>(quad.corners[i])].u / 4;
        v += m_vertices[static_cast<std::size_t>(quad.corners[i])].v / 4;
    }
    centre.u = u;
    centre.v = v;
    Evaluate(centre, u, v, m_component_num, true, true);
    m_vertices.push_back(centre);
    const std::int32_t centre_index = first_new + 4;
    m_quads[index].split = 1;
    for (int c = 0; c < 4; ++c) {
        PatchQuad child;
        // The corner, the midpoint of the edge after it, the centre, the midpoint of the edge
        // before it.
        child.corners[0] = quad.corners[c];
        child.corners[1] = first_new + c;
        child.corners[2] = centre_index;
        child.corners[3] = first_new + (c + 3) % 4;
        const PatchVertex& corner = m_vertices[static_cast<std::size_t>(quad.corners[c])];
        child.u = corner.u;
        child.v = corner.v;
        m_quads.push_back(child);
    }
}

void ShadingPatch::Clear() {
    m_u_params.clear();
    m_v_params.clear();
    m_vertices.clear();
    for (std::vector<std::int32_t>& list : m_indices) {
        list.clear();
    }
    m_quads.clear();
    m_triangles.clear();
}

void CoonsPatch::GetBBox(double& x1, double& y1, double& x2, double& y2) const {
    BBoxOf(m_coons, 12, x1, y1, x2, y2);
}

void CoonsPatch::Evaluate(PatchVertex& out, double u, double v, std::int32_t components,
                          bool want_colour, bool want_point) const {
    if (want_colour) {
        EvaluateColour(out, u, v, components, m_colours[1], m_colours[4], m_colours[2],
                       m_colours[3]);
    }
    if (!want_point) {
        return;
    }
    const PatchPoint* const p = m_coons;
    static constexpr int kCorners[4] = {0, 3, 6, 9};
    const int corner = CornerOf(u, v);
    if (corner >= 0) {
        out.point = p[kCorners[corner]];
        return;
    }
    const PatchPoint c1 = Bezier(p[0], p[11], p[10], p[9], u);
    const PatchPoint c2 = Bezier(p[3], p[4], p[5], p[6], u);
    const PatchPoint d1 = Bezier(p[0], p[1], p[2], p[3], v);
    const PatchPoint d2 = Bezier(p[9], p[8], p[7], p[6], v);
    const auto blend = [&](double PatchPoint::*axis) {
        return (1 - v) * (c1.*axis) + v * (c2.*axis) + (1 - u) * (d1.*axis) + u * (d2.*axis) -
               ((1 - v) * ((1 - u) * (p[0].*axis) + u * (p[9].*axis)) +
                v * ((1 - u) * (p[3].*axis) + u * (p[6].*axis)));
    };
    out.point = {blend(&PatchPoint::x), blend(&PatchPoint::y)};
}

void TensorPatch::GetBBox(double& x1, double& y1, double& x2, double& y2) const {
    BBoxOf(&m_tensor[0][0], 16, x1, y1, x2, y2);
}

void TensorPatch::Evaluate(PatchVertex& out, double u, double v, std::int32_t components,
                           bool want_colour, bool want_point) const {
    if (want_colour) {
        EvaluateColour(out, u, v, components, m_colours[0], m_colours[3], m_colours[1],
                       m_colours[2]);
    }
    if (!want_point) {
        return;
    }
    const int corner = CornerOf(u, v);
    if (corner >= 0) {
        static constexpr int kI[4] = {0, 0, 3, 3};
        static constexpr int kJ[4] = {0, 3, 3, 0};
        out.point = m_tensor[kI[corner]][kJ[corner]];
        return;
    }
    PatchPoint point;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            const double w = B(i, u) * B(j, v);
            point.x += m_tensor[i][j].x * w;
            point.y += m_tensor[i][j].y * w;
        }
    }
    out.point = point;
}

bool IsSamePixel(const Matrix2D& device, const PatchPoint& a, const PatchPoint& b) {
    PatchPoint da = a;
    PatchPoint db = b;
    device.Mult(da.x, da.y);
    device.Mult(db.x, db.y);
    return std::trunc(da.x) == std::trunc(db.x) && std::trunc(da.y) == std::trunc(db.y);
}

void CollectNeighbours(const std::vector<std::vector<std::int32_t>>& items, std::size_t item,
                       std::set<std::size_t>& out) {
    out.clear();
    for (std::int32_t entry : items[item]) {
        for (std::size_t other = 0; other < items.size(); ++other) {
            if (other != item &&
                std::find(items[other].begin(), items[other].end(), entry) != items[other].end()) {
                out.insert(other);
            }
        }
    }
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
