/*
 * Turns one Coons or tensor-product patch into a triangle mesh. BuildGrid evaluates the patch at
 * the crossings of the u and v values held in two sets and can split quads until their colour is
 * flat enough. ResolveFolds then handles patches that overlap themselves: it splits overlapping
 * quads and sorts them into painting order. Triangulate has to come last, as it writes triangles,
 * edges and outline from the quads as they then stand, and GetMesh hands out pointers into those
 * arrays. The two patch classes differ in how Evaluate maps (u, v) to a point; the colour is
 * blended from the four corners in both.
 */
#include "PDF/Shading/ShadingPatch.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <queue>
#include <utility>

#include "Common/Exception.h"

namespace qel {
namespace PDF {
namespace Shd {
namespace {

// The four cubic weights, which sum to 1 for any t; at t = 0.5 they are 1/8, 3/8, 3/8 and 1/8. Any
// k other than 0, 1 and 2 is taken as 3.
double Bernstein(int k, double t) {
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
    return {Bernstein(0, t) * p0.x + Bernstein(1, t) * p1.x + Bernstein(2, t) * p2.x +
                Bernstein(3, t) * p3.x,
            Bernstein(0, t) * p0.y + Bernstein(1, t) * p1.y + Bernstein(2, t) * p2.y +
                Bernstein(3, t) * p3.y};
}

// Twice the signed area of the triangle spanned by a and b; the sign tells on which side of a the
// vector b lies, and 0 means parallel. (1, 0) and (0, 1) give 1, swapped they give -1.
double Cross(const PatchPoint& a, const PatchPoint& b) {
    return a.x * b.y - a.y * b.x;
}

PatchPoint Minus(const PatchPoint& a, const PatchPoint& b) {
    return {a.x - b.x, a.y - b.y};
}

double Length(const PatchPoint& a) {
    return std::sqrt(a.x * a.x + a.y * a.y);
}

// The distance of p from the line through a and b (from a when they coincide).
double LineDistance(const PatchPoint& p, const PatchPoint& a, const PatchPoint& b) {
    const PatchPoint direction = Minus(b, a);
    const double length = Length(direction);
    // Coinciding ends define no line, and dividing by their length would give NaN.
    if (length == 0) {
        return Length(Minus(p, a));
    }
    // Parallelogram area over base: for p (3, 4) and the line from (0, 0) to (10, 0) it is 40 / 10
    // = 4. The line has no ends here, so a point beyond b but in line with it has distance 0.
    return std::fabs(Cross(direction, Minus(p, a))) / length;
}

// The corner of exact parameters (0 (0, 0), 1 (0, 1), 2 (1, 1), 3 (1, 0)), or -1.
int CornerOf(double u, double v) {
    // The comparisons are exact on purpose: a value merely close to 0 or 1 has to go through the
    // full evaluation.
    if (u == 0) {
        return v == 0 ? 0 : v == 1 ? 1 : -1;
    }
    if (u == 1) {
        return v == 1 ? 2 : v == 0 ? 3 : -1;
    }
    return -1;
}

bool IsFinitePoint(const PatchPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// Whether b comes after a in (v, then u) order.
bool Follows(double bv, double bu, double av, double au) {
    // Strict: for two equal positions neither follows the other.
    return bv > av || (bv == av && bu > au);
}

// The longest interval first.
struct Interval {
    double t0;
    double t1;
    bool operator<(const Interval& other) const {
        // The standard priority queue puts the greatest element on top, so comparing by length
        // makes the longest gap come out first.
        return std::fabs(t1 - t0) < std::fabs(other.t1 - other.t0);
    }
};

// Whether segments p and q cross inside both (touching ends and near-parallel ones do not).
bool SegmentsCross(const CurveSegment& p, const CurveSegment& q) {
    const PatchPoint dp = Minus(p.second, p.first);
    const PatchPoint dq = Minus(q.second, q.first);
    const double d = Cross(dp, dq);
    // Written as a negated comparison so that NaN is turned away too. The product grows with the
    // lengths of both segments, so very short segments also count as parallel.
    if (!(std::fabs(d) > 0.001)) {
        return false;
    }
    const PatchPoint w = Minus(q.first, p.first);
    // Solves p.first + t * dp = q.first + s * dq. For p from (0, 0) to (10, 0) and q from (5, -5)
    // to (5, 5), d is 100 and t and s are both 0.5, a crossing. The limits 0.01 and 0.99 leave out
    // segments that only meet at their ends.
    const double t = Cross(w, dq) / d;
    const double s = Cross(w, dp) / d;
    return t > 0.01 && t < 0.99 && s > 0.01 && s < 0.99;
}

}  // namespace

// Empties the grid and lays it over the given box, whose ends may come in either order. Item
// numbers passed to Insert and Query index an array of the size given here, so they must stay
// below `items`.
void PatchQuadGrid::Init(double xa, double xb, double ya, double yb, std::int32_t nx,
                         std::int32_t ny, std::size_t items) {
    m_nx = std::max(nx, 1);
    m_ny = std::max(ny, 1);
    m_cells.assign(static_cast<std::size_t>(m_nx) * static_cast<std::size_t>(m_ny), {});
    m_item_cells.assign(items, {});
    m_x0 = std::min(xa, xb);
    m_x1 = std::max(xa, xb);
    m_y0 = std::min(ya, yb);
    m_y1 = std::max(ya, yb);
    m_cell_width = (m_x1 - m_x0) / m_nx;
    m_cell_height = (m_y1 - m_y0) / m_ny;
}

std::int32_t PatchQuadGrid::CellX(double x) const {
    // A box of no width puts everything in column 0 instead of dividing by zero. Positions outside
    // are clamped to the border columns: with 10 columns over 0 to 100, x = 100 gives 10 and
    // becomes 9, and x = -5 becomes 0. NaN fails the comparison and gives 0.
    const double cell = m_cell_width > 0 ? std::floor((x - m_x0) / m_cell_width) : 0;
    return cell >= 0 ? (cell < m_nx ? static_cast<std::int32_t>(cell) : m_nx - 1) : 0;
}

std::int32_t PatchQuadGrid::CellY(double y) const {
    const double cell = m_cell_height > 0 ? std::floor((y - m_y0) / m_cell_height) : 0;
    return cell >= 0 ? (cell < m_ny ? static_cast<std::int32_t>(cell) : m_ny - 1) : 0;
}

// Records the pair in both directions, item by cell and cell by item, because Query walks from an
// item to its cells and on to their items. False means that the item was already there, which
// keeps Insert from counting a cell twice and makes its fill end.
bool PatchQuadGrid::Enter(std::int32_t cell, std::int32_t item) {
    if (!m_cells[static_cast<std::size_t>(cell)].insert(item).second) {
        return false;
    }
    m_item_cells[static_cast<std::size_t>(item)].insert(cell);
    return true;
}

// Enters the item in the cells of its four sides first and then fills inwards from the centre. The
// order matters, since the side cells are the wall that stops the fill. Returns the number of
// cells newly taken.
std::size_t PatchQuadGrid::Insert(const PatchPoint (&corners)[4], const PatchPoint& centre,
                                  std::int32_t item) {
    std::size_t entered = 0;
    for (int side = 0; side < 4; ++side) {
        const PatchPoint& a = corners[side];
        const PatchPoint& b = corners[(side + 1) % 4];
        // Samples at most half a cell apart visit every cell the side passes through.
        const double across =
            std::max(m_cell_width > 0 ? std::fabs(b.x - a.x) / m_cell_width : 0,
                     m_cell_height > 0 ? std::fabs(b.y - a.y) / m_cell_height : 0);
        // Corners inside the grid stay below this limit; it bounds the work when a corner lies far
        // outside. A side spanning 3 cells takes 2 * 3 + 1 = 7 steps, so its samples are 3/7 of a
        // cell apart.
        const double limit = 2.0 * (m_nx + m_ny);
        const std::int32_t steps =
            static_cast<std::int32_t>(std::isfinite(across) ? std::min(2 * across, limit) : 0) + 1;
        for (std::int32_t k = 0; k <= steps; ++k) {
            const double t = static_cast<double>(k) / steps;
            const std::int32_t cell =
                CellY(a.y + t * (b.y - a.y)) * m_nx + CellX(a.x + t * (b.x - a.x));
            entered += Enter(cell, item) ? 1 : 0;
        }
    }
    if (!(centre.x >= m_x0 && centre.x <= m_x1 && centre.y >= m_y0 && centre.y <= m_y1)) {
        return entered;
    }
    // The inside, breadth first from the centre, bounded by the cells of the sides.
    const std::int32_t start = CellY(centre.y) * m_nx + CellX(centre.x);
    // When a side already passes through the centre's cell, as in a quad about one cell wide,
    // there is no fill.
    if (!Enter(start, item)) {
        return entered;
    }
    ++entered;
    std::deque<std::int32_t> open{start};
    while (!open.empty()) {
        const std::int32_t cell = open.front();
        open.pop_front();
        const std::int32_t x = cell % m_nx;
        const std::int32_t y = cell / m_nx;
        // Only the four direct neighbours are followed. A side may step diagonally from cell (2,
        // 2) to (3, 3), and a fill that also moved diagonally could slip through between the two.
        const std::int32_t next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto& n : next) {
            if (n[0] < 0 || n[0] >= m_nx || n[1] < 0 || n[1] >= m_ny) {
                continue;
            }
            const std::int32_t neighbour = n[1] * m_nx + n[0];
            if (Enter(neighbour, item)) {
                ++entered;
                open.push_back(neighbour);
            }
        }
    }
    return entered;
}

// Sharing a cell makes two items candidates, not proven overlaps, so the caller still has to
// compare their shapes. The set merges an item met in several shared cells.
void PatchQuadGrid::Query(std::set<std::int32_t>& out, std::int32_t item) const {
    out.clear();
    for (const std::int32_t cell : m_item_cells[static_cast<std::size_t>(item)]) {
        for (const std::int32_t other : m_cells[static_cast<std::size_t>(cell)]) {
            if (other != item) {
                out.insert(other);
            }
        }
    }
}

ShadingPatch::ShadingPatch() = default;

// Bilinear blend of the corner colours, which are stored in the order (0, 0), (0, 1), (1, 1), (1,
// 0). At u = 0.25, v = 0.5 the weights are 0.375, 0.375, 0.125 and 0.125 in that order. A negative
// component count is taken as 0 and leaves an empty colour.
void ShadingPatch::EvaluateColour(MeshVertex& out, double u, double v,
                                  std::int32_t components) const {
    const std::uint32_t n = static_cast<std::uint32_t>(std::max(components, 0));
    out.colour.SetCount(n);
    const ColorComponents& c00 = m_colours[0];
    const ColorComponents& c01 = m_colours[1];
    const ColorComponents& c11 = m_colours[2];
    const ColorComponents& c10 = m_colours[3];
    for (std::uint32_t k = 0; k < n; ++k) {
        out.colour.SetAt(k, c00.GetAt(k) * (1 - u) * (1 - v) + c10.GetAt(k) * u * (1 - v) +
                                c01.GetAt(k) * (1 - u) * v + c11.GetAt(k) * u * v);
    }
}

// The box in device space of points given in shading space. The first point starts the box, so
// count must be at least 1.
DeviceBox ShadingPatch::BoxOf(const PatchPoint* points, std::size_t count) const {
    const PatchPoint first = ToDevice(points[0]);
    DeviceBox box{first.x, first.y, first.x, first.y};
    for (std::size_t i = 1; i < count; ++i) {
        const PatchPoint p = ToDevice(points[i]);
        box.x1 = std::min(box.x1, p.x);
        box.y1 = std::min(box.y1, p.y);
        box.x2 = std::max(box.x2, p.x);
        box.y2 = std::max(box.y2, p.y);
    }
    return box;
}

bool ShadingPatch::AreColoursFinite() const {
    for (const ColorComponents& colour : m_colours) {
        for (std::int32_t k = 0; k < m_component_num; ++k) {
            if (!std::isfinite(colour.GetAt(static_cast<std::uint32_t>(k)))) {
                return false;
            }
        }
    }
    return true;
}

// The tiny flag is set from the patch box whether or not the patch meets the clip, and needs both
// extents below half a device unit: a box of 0.2 by 30 is not tiny.
bool ShadingPatch::IsVisible(bool* tiny) const {
    const DeviceBox box = GetBBox();
    if (tiny != nullptr) {
        *tiny = std::fabs(box.x1 - box.x2) < 0.5 && std::fabs(box.y1 - box.y2) < 0.5;
    }
    return box.Meets(m_clip);
}

void ShadingPatch::Corners(const PatchQuad& quad, PatchPoint (&out)[4]) const {
    for (int i = 0; i < 4; ++i) {
        out[i] = {Corner(quad, i).x, Corner(quad, i).y};
    }
}

// Tests the box around the corners, not the quad itself, so a slanting quad can count as in the
// clip when only its box reaches it.
bool ShadingPatch::QuadInClip(const PatchQuad& quad) const {
    PatchPoint corners[4];
    Corners(quad, corners);
    return BoxOf(corners, 4).Meets(m_clip);
}

// The patch point at the mean of the corner parameters. On a curved patch this differs from the
// mean of the corner points. No colour is computed.
PatchPoint ShadingPatch::QuadCentre(const PatchQuad& quad) const {
    double u = 0;
    double v = 0;
    for (int i = 0; i < 4; ++i) {
        u += Corner(quad, i).u;
        v += Corner(quad, i).v;
    }
    MeshVertex centre;
    Evaluate(centre, u / 4, v / 4, 0, false, true);
    return {centre.x, centre.y};
}

// Picks the diagonal to cut the quad along: 0 joins corners 1 and 3, 1 joins corners 0 and 2. The
// three signed areas agree when the fourth corner lies inside the triangle of the others, and the
// cut must then go through that corner. For (0, 0), (10, 0), (0, 10) and (2, 2) they are 20, 60
// and 20, giving 0; for a unit square they are 1, 1 and -1, giving 1.
std::int32_t ShadingPatch::ChooseDiagonal(const PatchQuad& quad) const {
    PatchPoint c[4];
    Corners(quad, c);
    const double a1 = Cross(Minus(c[1], c[0]), Minus(c[3], c[0]));
    const double a2 = Cross(Minus(c[2], c[1]), Minus(c[3], c[1]));
    const double a3 = Cross(Minus(c[0], c[2]), Minus(c[3], c[2]));
    const bool inside = (a1 > 0 && a2 > 0 && a3 > 0) || (a1 < 0 && a2 < 0 && a3 < 0);
    return inside ? 0 : 1;
}

// Compares the patch colour at the middle with what the triangles would show there, the mean of
// the two ends of the diagonal. With one component and corner values 0, 0, 1, 0 in quad order the
// middle is 0.25 and the mean over corners 0 and 2 is 0.5, so a tolerance of 0.1 asks for a split.
// Each split quarters the difference, here to 0.0625. A negative tolerance switches the test off.
bool ShadingPatch::IsQuadColourFlat(PatchQuad& quad, double tolerance) const {
    if (tolerance < 0) {
        return true;
    }
    if (quad.diagonal == -1) {
        // Kept in the quad, so that Triangulate later cuts along the same diagonal that was tested
        // here.
        quad.diagonal = ChooseDiagonal(quad);
    }
    double u = 0;
    double v = 0;
    for (int i = 0; i < 4; ++i) {
        u += Corner(quad, i).u;
        v += Corner(quad, i).v;
    }
    MeshVertex centre;
    Evaluate(centre, u / 4, v / 4, m_component_num, true, false);
    const int first = quad.diagonal == 1 ? 0 : 1;
    const ColorComponents& a = Corner(quad, first).colour;
    const ColorComponents& b = Corner(quad, first + 2).colour;
    for (std::int32_t k = 0; k < m_component_num; ++k) {
        const std::uint32_t i = static_cast<std::uint32_t>(k);
        // NaN is never flat.
        if (!(std::fabs(centre.colour.GetAt(i) - (a.GetAt(i) + b.GetAt(i)) / 2) <= tolerance)) {
            return false;
        }
    }
    return true;
}

// Whether further splitting is pointless at this tolerance, measured in device units. Two short
// sides are enough: 40 by 0.2 is small at 0.5. So is a sliver without short sides, when both
// corners opposite the longest side lie within the tolerance of its line.
bool ShadingPatch::IsQuadSmall(const PatchQuad& quad, double tolerance) const {
    PatchPoint c[4];
    Corners(quad, c);
    for (PatchPoint& p : c) {
        p = ToDevice(p);
    }
    int short_sides = 0;
    int longest = 0;
    // Below any real length, so the first side is taken even when it has length 0.
    double longest_length = -1;
    for (int side = 0; side < 4; ++side) {
        const double length = Length(Minus(c[(side + 1) % 4], c[side]));
        if (length < tolerance) {
            ++short_sides;
        }
        if (length > longest_length) {
            longest_length = length;
            longest = side;
        }
    }
    if (short_sides >= 2) {
        return true;
    }
    const PatchPoint& a = c[longest];
    const PatchPoint& b = c[(longest + 1) % 4];
    return LineDistance(c[(longest + 2) % 4], a, b) <= tolerance &&
           LineDistance(c[(longest + 3) % 4], a, b) <= tolerance;
}

// With want_point false the given point is kept and only the colour is evaluated. The append can
// move the vertex array, so references to vertices must not be held across a call.
std::int32_t ShadingPatch::AddVertex(double u, double v, bool want_point, const PatchPoint& point) {
    MeshVertex vertex;
    vertex.x = point.x;
    vertex.y = point.y;
    vertex.u = u;
    vertex.v = v;
    Evaluate(vertex, u, v, m_component_num, true, want_point);
    m_vertices.push_back(vertex);
    return static_cast<std::int32_t>(m_vertices.size() - 1);
}

// Replaces a quad by four, adding five vertices and four quads. The parent is only marked as
// removed and keeps its slot, so quad indices held elsewhere stay valid; callers drop the marked
// quads afterwards.
void ShadingPatch::SplitQuad(std::int32_t (&out)[4], std::int32_t index) {
    // Copies, here and for the corners below, because the appends in this function can move both
    // arrays.
    const PatchQuad parent = m_quads[static_cast<std::size_t>(index)];
    std::int32_t middle[4];
    double u = 0;
    double v = 0;
    for (int side = 0; side < 4; ++side) {
        const MeshVertex a = Corner(parent, side);
        const MeshVertex b = Corner(parent, (side + 1) % 4);
        // The middle of a side is put on the straight line between its ends, not on the curved
        // patch. A neighbour that stays whole therefore still meets the two halves without a gap.
        // The centre touches no neighbour and is taken from the patch itself.
        middle[side] =
            AddVertex((a.u + b.u) / 2, (a.v + b.v) / 2, false, {(a.x + b.x) / 2, (a.y + b.y) / 2});
        u += a.u;
        v += a.v;
    }
    const std::int32_t centre = AddVertex(u / 4, v / 4, true, {0, 0});
    m_quads[static_cast<std::size_t>(index)].removed = 1;
    const std::int32_t* const q = parent.q;
    // The pieces keep the parent's corner order: piece i has the parent's corner i as its own
    // corner i. That is why the side flags can be copied below under the same side number.
    const std::int32_t corners[4][4] = {{q[0], middle[0], centre, middle[3]},
                                        {middle[0], q[1], middle[1], centre},
                                        {centre, middle[1], q[2], middle[2]},
                                        {middle[3], centre, middle[2], q[3]}};
    // The sides of each piece that halve a side of the parent.
    const int halves[4][2] = {{0, 3}, {0, 1}, {1, 2}, {2, 3}};
    for (int piece = 0; piece < 4; ++piece) {
        PatchQuad quad;
        std::copy(corners[piece], corners[piece] + 4, quad.q);
        for (const int side : halves[piece]) {
            // Only the halves of the parent's sides can lie on the outline; the two inner sides of
            // a piece never do and are left unmarked.
            quad.side[side] = parent.side[side];
        }
        // The parameters of the first corner are the sort key of ResolveFolds, so each piece needs
        // its own.
        quad.u = Corner(quad, 0).u;
        quad.v = Corner(quad, 0).v;
        out[piece] = static_cast<std::int32_t>(m_quads.size());
        m_quads.push_back(quad);
    }
}

// Whether b can be painted after a without splitting either. It can when b starts past the end of
// a in (v, then u) order, or when a line parallel to one of the eight sides keeps the two apart.
bool ShadingPatch::QuadsOrdered(const PatchQuad& a, const PatchQuad& b) const {
    const MeshVertex& b_first = Corner(b, 0);
    const MeshVertex& a_third = Corner(a, 2);
    if (Follows(b_first.v, b_first.u, a_third.v, a_third.u)) {
        return true;
    }
    PatchPoint pa[4];
    PatchPoint pb[4];
    Corners(a, pa);
    Corners(b, pb);
    // Axes 0 to 3 are the normals of a's sides, 4 to 7 those of b's.
    for (int axis = 0; axis < 8; ++axis) {
        const PatchPoint* const quad = axis < 4 ? pa : pb;
        const PatchPoint direction = Minus(quad[(axis + 1) % 4], quad[axis % 4]);
        const double length = Length(direction);
        const PatchPoint normal =
            length > 0 ? PatchPoint{-direction.y / length, direction.x / length} : PatchPoint{0, 0};
        double min_a = 0, max_a = 0, min_b = 0, max_b = 0;
        for (int i = 0; i < 4; ++i) {
            const double qa = pa[i].x * normal.x + pa[i].y * normal.y;
            const double qb = pb[i].x * normal.x + pb[i].y * normal.y;
            min_a = i == 0 ? qa : std::min(min_a, qa);
            max_a = i == 0 ? qa : std::max(max_a, qa);
            min_b = i == 0 ? qb : std::min(min_b, qb);
            max_b = i == 0 ? qb : std::max(max_b, qb);
        }
        // An overlap of up to a fiftieth of the joint extent is accepted, so that neighbours
        // sharing a side pass. With a over 0 to 10 and b over 9.9 to 20 the margin is 0.4 and they
        // count as apart. An axis on which b reaches past a at both ends does not count.
        const double margin = (std::max(max_a, max_b) - std::min(min_a, min_b)) / 50;
        if ((max_a <= min_b + margin || max_b <= min_a + margin) &&
            (min_a <= min_b || max_b <= max_a)) {
            return true;
        }
    }
    return false;
}

// The parameter sets go as well, so u and v values must be put in again before the next BuildGrid.
// The vectors keep their capacity for the next mesh.
void ShadingPatch::ClearMesh() {
    m_u.clear();
    m_v.clear();
    m_vertices.clear();
    m_edges.clear();
    m_triangles.clear();
    m_quads.clear();
    m_boundary.clear();
}

// Measures how far a patch curve strays from the straight edge replacing it, at nine inner points.
// d1 is the distance from the line of the edge, d2 the distance from the edge point of the same
// parameter. A curve that is straight but stands at 30 of 100 when t is 0.5 has d1 = 0 there and
// d2 = 20.
void ShadingPatch::evalEdgeDistortion(double& d1, double& d2, const PatchPoint& start,
                                      const PatchPoint& end, double ua, double va, double ub,
                                      double vb) const {
    for (const double p : {ua, va, ub, vb}) {
        // Written as a negated range test so that NaN is refused too.
        if (!(p >= 0 && p <= 1)) {
            throw Common::FormatException(
                "ua>=0 && ua<=1 && va>=0 && va<=1 && ub>=0 && ub<=1 && vb>=0 && vb<=1", 160,
                "PDF/Shading/PatchShading", "evalEdgeDistortion", "Bad parameter values");
        }
    }
    const PatchPoint a = ToDevice(start);
    const PatchPoint b = ToDevice(end);
    d1 = 0;
    d2 = 0;
    MeshVertex sample;
    for (int k = 1; k <= 9; ++k) {
        const double t = k / 10.0;
        Evaluate(sample, ua + t * (ub - ua), va + t * (vb - va), 0, false, true);
        const PatchPoint s = ToDevice({sample.x, sample.y});
        const PatchPoint chord{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        d2 = std::max(d2, Length(Minus(s, chord)));
        d1 = std::max(d1, LineDistance(s, a, b));
    }
}

// Makes one vertex for each pair of u and v values, row by row in v, and one quad for each cell
// between them. Old vertices and quads are discarded, and any refinement with them. The sets are
// sorted, so corner 0 of a quad has its smallest u and v.
void ShadingPatch::BuildGrid(bool refine) {
    const std::vector<double> us(m_u.begin(), m_u.end());
    const std::vector<double> vs(m_v.begin(), m_v.end());
    const std::size_t nu = us.size();
    const std::size_t nv = vs.size();
    m_vertices.assign(nu * nv, MeshVertex());
    m_quads.clear();
    m_quads.reserve(nu * nv);
    std::deque<std::int32_t> open;
    for (std::size_t j = 0; j < nv; ++j) {
        for (std::size_t i = 0; i < nu; ++i) {
            MeshVertex& vertex = m_vertices[j * nu + i];
            Evaluate(vertex, us[i], vs[j], m_component_num, true, true);
            vertex.u = us[i];
            vertex.v = vs[j];
            if (i == 0 || j + 1 >= nv) {
                continue;
            }
            PatchQuad quad;
            // The quad to the left of vertex i and towards the next row. With 3 u values, i = 2
            // and j = 0 give the corners 1, 2, 5, 4. The next row is not evaluated yet, which does
            // no harm because only indices are stored.
            quad.q[0] = static_cast<std::int32_t>(j * nu + i - 1);
            quad.q[1] = static_cast<std::int32_t>(j * nu + i);
            quad.q[2] = static_cast<std::int32_t>((j + 1) * nu + i);
            quad.q[3] = static_cast<std::int32_t>((j + 1) * nu + i - 1);
            quad.u = us[i - 1];
            quad.v = vs[j];
            // Marks the sides on the patch outline, in corner order: v lowest, u highest, v
            // highest, u lowest. Triangulate builds the boundary from these marks.
            quad.side[0] = j == 0;
            quad.side[1] = i == nu - 1;
            quad.side[2] = j == nv - 2;
            quad.side[3] = i == 1;
            open.push_back(static_cast<std::int32_t>(m_quads.size()));
            m_quads.push_back(quad);
        }
    }
    if (!refine) {
        return;
    }
    m_spare_quads.clear();
    m_spare_quads.reserve(2 * m_quads.size());
    while (!open.empty()) {
        const std::int32_t k = open.front();
        open.pop_front();
        PatchQuad& quad = m_quads[static_cast<std::size_t>(k)];
        // Past the bound the remaining quads are taken as they are.
        if (m_quads.size() + 4 > kMaxQuads || IsQuadColourFlat(quad, m_tolerance)) {
            // Reads the quad again after the colour test, so the copy carries the diagonal chosen
            // there.
            m_spare_quads.push_back(m_quads[static_cast<std::size_t>(k)]);
            continue;
        }
        std::int32_t pieces[4];
        SplitQuad(pieces, k);
        // Pieces go to the back of the queue, so the whole patch is refined level by level. If the
        // quad bound is reached, the detail left out is spread over the patch and not gathered in
        // one corner.
        open.insert(open.end(), pieces, pieces + 4);
    }
    // Equal sizes mean that nothing was split. Otherwise the swap drops the split parents: 4 quads
    // with one split leave 8 in the array, of which 7 are kept.
    if (m_spare_quads.size() != m_quads.size()) {
        m_quads.swap(m_spare_quads);
    }
}

// Writes two triangles and six edges for each quad in the clip. An edge belongs to one triangle,
// so a side shared by two quads is listed once for each of them.
void ShadingPatch::Triangulate() {
    m_triangles.clear();
    m_triangles.reserve(2 * m_quads.size());
    m_edges.clear();
    m_edges.reserve(6 * m_quads.size());
    m_boundary.clear();
    m_boundary.reserve(static_cast<std::size_t>(std::sqrt(static_cast<double>(m_quads.size()))));
    // The vertices may carry marks from an earlier run, whose edge indices would point into the
    // list just cleared.
    for (MeshVertex& vertex : m_vertices) {
        vertex.out_edge = -1;
        vertex.in_edge = -1;
        vertex.in_view = 0;
    }
    for (PatchQuad& quad : m_quads) {
        if (!QuadInClip(quad)) {
            // Only ever cleared here, so it has to be set before the call.
            m_all_in_view = false;
            continue;
        }
        for (const std::int32_t corner : quad.q) {
            m_vertices[static_cast<std::size_t>(corner)].in_view = 1;
        }
        if (quad.diagonal == -1) {
            quad.diagonal = ChooseDiagonal(quad);
        }
        const std::int32_t* const q = quad.q;
        // Per triangle: its corners and its three edges (start, end, outline side or -1,
        // opposite corner).
        struct Side {
            std::int32_t a;
            std::int32_t b;
            int side;
            std::int32_t opposite;
        };
        struct Piece {
            std::int32_t corners[3];
            Side sides[3];
        };
        // Row 0 cuts from corner 1 to 3, row 1 from corner 0 to 2. The edges follow the quad's
        // corner order, so the diagonal runs one way in one triangle and the opposite way in the
        // other, and outline edges join end to start.
        const Piece pieces[2][2] = {
            {{{q[1], q[3], q[0]},
              {{q[0], q[1], 0, q[3]}, {q[3], q[0], 3, q[1]}, {q[1], q[3], -1, q[0]}}},
             {{q[1], q[2], q[3]},
              {{q[3], q[1], -1, q[2]}, {q[1], q[2], 1, q[3]}, {q[2], q[3], 2, q[1]}}}},
            {{{q[0], q[1], q[2]},
              {{q[0], q[1], 0, q[2]}, {q[1], q[2], 1, q[0]}, {q[2], q[0], -1, q[1]}}},
             {{q[0], q[2], q[3]},
              {{q[0], q[2], -1, q[3]}, {q[2], q[3], 2, q[0]}, {q[3], q[0], 3, q[2]}}}},
        };
        for (const Piece& piece : pieces[quad.diagonal == 1 ? 1 : 0]) {
            // The index that the triangle will have once it is appended below; its edges are
            // written first.
            const std::int32_t triangle = static_cast<std::int32_t>(m_triangles.size());
            for (const Side& side : piece.sides) {
                MeshEdge edge;
                edge.a = side.a;
                edge.b = side.b;
                edge.triangle = triangle;
                edge.opposite = side.opposite;
                const std::int32_t index = static_cast<std::int32_t>(m_edges.size());
                m_edges.push_back(edge);
                if (side.side >= 0 && quad.side[side.side] != 0) {
                    m_boundary.push_back(index);
                    // Links the outline: from a vertex one can step to the edge leaving it or go
                    // back to the one arriving. Vertices off the outline keep -1.
                    m_vertices[static_cast<std::size_t>(side.a)].out_edge = index;
                    m_vertices[static_cast<std::size_t>(side.b)].in_edge = index;
                }
            }
            MeshTriangle made;
            made.a = piece.corners[0];
            made.b = piece.corners[1];
            made.c = piece.corners[2];
            made.flag = 1;
            m_triangles.push_back(made);
        }
    }
}

// Prepares a self-overlapping patch for painting in order, and leaves a patch without folds as it
// is. It must run after BuildGrid and before Triangulate, which writes triangles in quad order.
void ShadingPatch::ResolveFolds(double tolerance, std::int32_t cells) {
    // -1 means not tested yet. The result is remembered, so the sampling runs once. A grid of at
    // most one cell returns without a verdict, and a later, finer grid is still tested.
    if (m_fold == -1) {
        if (m_u.size() <= 2 && m_v.size() <= 2) {
            return;
        }
        m_fold = DetectFold() ? 1 : 0;
    }
    // A grid without quads has nothing to order.
    if (m_fold != 1 || m_u.size() < 2 || m_v.size() < 2) {
        return;
    }
    // Both sets get as many values as the larger one, as far as the grid bound allows.
    const std::size_t n = std::max(m_u.size(), m_v.size());
    // A set never loses values, and the sizes are at least 2 here, so nothing divides by zero.
    // With 3 u and 9 v values both aim for 9; under a bound of 45, for example, u would get min(9,
    // max(3, 45 / 9)) = 5 and v would stay at 9.
    const std::size_t u = std::min(n, std::max(m_u.size(), kMaxGridVertices / m_v.size()));
    const std::size_t v = std::min(n, std::max(m_v.size(), kMaxGridVertices / u));
    if (m_u.size() < u || m_v.size() < v) {
        EqualizeParameters(static_cast<std::int32_t>(u - m_u.size()),
                           static_cast<std::int32_t>(v - m_v.size()));
        // The new parameters need a new grid. It is built without colour refinement, since the
        // splitting below works on the plain cells.
        BuildGrid(false);
    }
    if (SplitOverlaps(tolerance, cells)) {
        // Split parents still sit in the array beside their pieces and would be painted twice.
        m_spare_quads.clear();
        for (const PatchQuad& quad : m_quads) {
            if (quad.removed == 0) {
                m_spare_quads.push_back(quad);
            }
        }
        m_quads.swap(m_spare_quads);
    }
    // Where the patch covers itself, the part with the larger v, then the larger u, belongs on
    // top, so it has to come later in the list.
    std::sort(m_quads.begin(), m_quads.end(), [](const PatchQuad& a, const PatchQuad& b) {
        return a.v < b.v || (a.v == b.v && a.u < b.u);
    });
}

// Samples eight curves of constant v and then eight of constant u, and looks for two curves of one
// family that cross. On a patch without folds they do not. Each curve gives up to seven segments,
// so a family has at most 56.
bool ShadingPatch::DetectFold() const {
    static constexpr double kSamples[8] = {0, 0.15, 0.3, 0.45, 0.6, 0.75, 0.9, 1};
    for (int direction = 0; direction < 2; ++direction) {
        std::vector<CurveSegment> segments;
        segments.reserve(64);
        DeviceBox box;
        for (int k = 0; k < 8; ++k) {
            PatchPoint previous{0, 0};
            for (int m = 0; m < 8; ++m) {
                MeshVertex sample;
                if (direction == 0) {
                    Evaluate(sample, kSamples[m], kSamples[k], 0, false, true);
                } else {
                    Evaluate(sample, kSamples[k], kSamples[m], 0, false, true);
                }
                const PatchPoint point{sample.x, sample.y};
                // Segments of almost no length, as on a side collapsed to a point, have no usable
                // direction and are left out.
                if (m >= 1 && Length(Minus(point, previous)) > 1e-6) {
                    segments.push_back({previous, point, k});
                }
                previous = point;
                if (k == 0) {
                    box = {point.x, point.y, point.x, point.y};
                } else {
                    box.x1 = std::min(box.x1, point.x);
                    box.y1 = std::min(box.y1, point.y);
                    box.x2 = std::max(box.x2, point.x);
                    box.y2 = std::max(box.y2, point.y);
                }
            }
        }
        // The sweep runs along the longer extent of the samples.
        if (IsoCurvesCross(segments, box.x2 - box.x1 >= box.y2 - box.y1)) {
            return true;
        }
    }
    return false;
}

// Sweeps over the segments from left to right and compares neighbours in the sweep instead of all
// pairs. The segments are turned and reordered in place, so the caller's list is changed.
bool ShadingPatch::IsoCurvesCross(std::vector<CurveSegment>& segments, bool along_x) {
    const auto smaller = [](const PatchPoint& a, const PatchPoint& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    };
    for (CurveSegment& segment : segments) {
        if (!along_x) {
            // A quarter turn, which makes a sweep along y into one along x and keeps crossings as
            // they are.
            segment.first = {segment.first.y, -segment.first.x};
            segment.second = {segment.second.y, -segment.second.x};
        }
        if (smaller(segment.second, segment.first)) {
            std::swap(segment.first, segment.second);
        }
    }
    struct Event {
        double x;
        double y;
        std::size_t segment;
        bool start;
        // The heap gives the smallest x, then the smallest y, first.
        bool operator<(const Event& other) const {
            return x > other.x || (x == other.x && y > other.y);
        }
    };
    std::priority_queue<Event> events;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        events.push({segments[i].first.x, segments[i].first.y, i, true});
        events.push({segments[i].second.x, segments[i].second.y, i, false});
    }
    // The sweep set by the y of the segments' first points; an entry stands for every segment
    // of its key.
    std::map<double, std::size_t> sweep;
    std::vector<std::map<double, std::size_t>::iterator> entries(segments.size(), sweep.end());
    const auto curve = [&](std::map<double, std::size_t>::iterator it) {
        return segments[it->second].curve;
    };
    const auto cross = [&](std::map<double, std::size_t>::iterator a,
                           std::map<double, std::size_t>::iterator b) {
        return SegmentsCross(segments[a->second], segments[b->second]);
    };
    while (!events.empty()) {
        const Event event = events.top();
        events.pop();
        if (event.start) {
            // When the key is already present, emplace returns the existing entry and adds
            // nothing.
            const auto entry = sweep.emplace(segments[event.segment].first.y, event.segment).first;
            entries[event.segment] = entry;
            const std::int32_t own = segments[event.segment].curve;
            if (entry != sweep.begin()) {
                const auto before = std::prev(entry);
                // Segments of one curve are not compared, since consecutive ones share an end
                // point.
                if (curve(before) != own &&
                    SegmentsCross(segments[before->second], segments[event.segment])) {
                    return true;
                }
            }
            const auto after = std::next(entry);
            if (after != sweep.end() && curve(after) != own &&
                SegmentsCross(segments[after->second], segments[event.segment])) {
                return true;
            }
            continue;
        }
        const auto entry = entries[event.segment];
        if (entry == sweep.end() || entry == sweep.begin()) {
            continue;
        }
        const auto before = std::prev(entry);
        const auto after = std::next(entry);
        // Takes the two entries on either side of the ended segment and compares them with each
        // other, as it no longer stands between them.
        if (after != sweep.end() && curve(before) != curve(after) && cross(before, after)) {
            return true;
        }
    }
    return false;
}

// Adds values by halving the longest gap again and again, so existing values stay and the spacing
// evens out. {0, 0.25, 1} first gains 0.625 and then the middle of one of its 0.375 gaps. A set of
// fewer than two values has no gap and stays as it is; a negative extra counts as 0.
void ShadingPatch::EqualizeParameters(std::int32_t extra_u, std::int32_t extra_v) {
    const auto equalize = [](std::set<double>& set, std::int32_t extra) {
        const std::size_t target = set.size() + static_cast<std::size_t>(std::max(extra, 0));
        if (target == 0) {
            return;
        }
        std::priority_queue<Interval> open;
        for (auto it = set.begin(); it != set.end() && std::next(it) != set.end(); ++it) {
            open.push({*it, *std::next(it)});
        }
        while (set.size() < target && !open.empty()) {
            const Interval longest = open.top();
            open.pop();
            const double m = (longest.t0 + longest.t1) / 2;
            open.push({longest.t0, m});
            open.push({m, longest.t1});
            set.insert(m);
        }
    };
    equalize(m_u, extra_u);
    equalize(m_v, extra_v);
}

// Splits quads that overlap without a clear order, pass by pass, until none are left, the pieces
// are small or a bound is reached. Returns whether anything was split, which means that removed
// parents are in the array.
bool ShadingPatch::SplitOverlaps(double tolerance, std::int32_t cells) {
    bool changed = false;
    std::vector<std::int32_t> candidates;
    DeviceBox box;
    const auto extend = [&](const PatchQuad& quad) {
        for (int i = 0; i < 4; ++i) {
            const MeshVertex& corner = Corner(quad, i);
            // An empty candidate list starts a new box, so extend has to be called before the quad
            // is added to the list.
            if (candidates.empty() && i == 0) {
                box = {corner.x, corner.y, corner.x, corner.y};
            }
            box.x1 = std::min(box.x1, corner.x);
            box.y1 = std::min(box.y1, corner.y);
            box.x2 = std::max(box.x2, corner.x);
            box.y2 = std::max(box.y2, corner.y);
        }
    };
    for (std::size_t i = 0; i < m_quads.size(); ++i) {
        if (QuadInClip(m_quads[i])) {
            extend(m_quads[i]);
            candidates.push_back(static_cast<std::int32_t>(i));
        }
    }
    PatchQuadGrid grid;
    for (std::int32_t pass = 0; !candidates.empty() && pass < kMaxOverlapPasses; ++pass) {
        // Grid items are positions in the candidate list, not quad indices, and must be translated
        // back after a query.
        grid.Init(box.x1, box.x2, box.y1, box.y2, cells, cells, candidates.size());
        std::vector<bool> done(candidates.size(), false);
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            const PatchQuad& quad = m_quads[static_cast<std::size_t>(candidates[c])];
            // Only the first pass needs this test, because later candidates were checked when they
            // were made.
            if (pass == 0 && IsQuadSmall(quad, tolerance)) {
                done[c] = true;
                continue;
            }
            PatchPoint corners[4];
            Corners(quad, corners);
            grid.Insert(corners, QuadCentre(quad), static_cast<std::int32_t>(c));
        }
        // Splitting waits until all pairs are compared: it would move the quad array under the
        // references held in the loop. The set also keeps a quad with several overlaps from being
        // split twice.
        std::set<std::int32_t> to_split;
        std::set<std::int32_t> found;
        for (std::size_t c = 0; c < candidates.size(); ++c) {
            if (done[c]) {
                continue;
            }
            const PatchQuad& a = m_quads[static_cast<std::size_t>(candidates[c])];
            grid.Query(found, static_cast<std::int32_t>(c));
            bool any = false;
            for (const std::int32_t position : found) {
                const std::int32_t other = candidates[static_cast<std::size_t>(position)];
                if (other == candidates[c]) {
                    continue;
                }
                const PatchQuad& b = m_quads[static_cast<std::size_t>(other)];
                // Each pair is judged once, from its earlier quad. Two quads with the same start
                // are not compared.
                if (!Follows(b.v, b.u, a.v, a.u) || QuadsOrdered(a, b)) {
                    continue;
                }
                to_split.insert(other);
                any = true;
            }
            if (any) {
                to_split.insert(candidates[c]);
            }
        }
        // The next pass compares only the new pieces. Both quads of an overlapping pair were
        // marked for splitting, so their pieces meet again there.
        candidates.clear();
        for (const std::int32_t index : to_split) {
            // Splitting adds four quads; past the bound the remaining overlaps are left whole.
            if (m_quads.size() + 4 > kMaxQuads) {
                break;
            }
            std::int32_t pieces[4];
            SplitQuad(pieces, index);
            changed = true;
            for (const std::int32_t piece : pieces) {
                const PatchQuad& quad = m_quads[static_cast<std::size_t>(piece)];
                if (!IsQuadSmall(quad, tolerance)) {
                    extend(quad);
                    candidates.push_back(piece);
                }
            }
        }
    }
    return changed;
}

// The pointers lead into this patch's own arrays, so the mesh must not be used after those are
// rebuilt or the patch is gone. Empty arrays give null.
GouraudMesh ShadingPatch::GetMesh() const {
    GouraudMesh mesh;
    mesh.vertex_count = static_cast<std::int32_t>(m_vertices.size());
    mesh.triangle_count = static_cast<std::int32_t>(m_triangles.size());
    mesh.edge_count = static_cast<std::int32_t>(m_edges.size());
    mesh.boundary_count = static_cast<std::int32_t>(m_boundary.size());
    mesh.vertices = m_vertices.empty() ? nullptr : m_vertices.data();
    mesh.triangles = m_triangles.empty() ? nullptr : m_triangles.data();
    mesh.edges = m_edges.empty() ? nullptr : m_edges.data();
    mesh.boundary = m_boundary.empty() ? nullptr : m_boundary.data();
    return mesh;
}

DeviceBox CoonsPatch::GetBBox() const {
    return BoxOf(m_points, 12);
}

bool CoonsPatch::IsFinite() const {
    return std::all_of(m_points, m_points + 12, IsFinitePoint) && AreColoursFinite();
}

// Writes only what is asked for: colour, point or both. SplitQuad's side middles rely on the point
// being left alone when it is not wanted.
void CoonsPatch::Evaluate(MeshVertex& out, double u, double v, std::int32_t components,
                          bool want_colour, bool want_point) const {
    if (want_colour) {
        EvaluateColour(out, u, v, components);
    }
    if (!want_point) {
        return;
    }
    const PatchPoint* const p = m_points;
    static constexpr int kCorners[4] = {0, 3, 6, 9};
    // Returns the stored corner itself, so that no rounding separates patches that share it.
    const int corner = CornerOf(u, v);
    if (corner >= 0) {
        out.x = p[kCorners[corner]].x;
        out.y = p[kCorners[corner]].y;
        return;
    }
    // The boundary curves along u at v = 0 and 1, along v at u = 0 and 1.
    const PatchPoint c1 = Bezier(p[0], p[11], p[10], p[9], u);
    const PatchPoint c2 = Bezier(p[3], p[4], p[5], p[6], u);
    const PatchPoint d1 = Bezier(p[0], p[1], p[2], p[3], v);
    const PatchPoint d2 = Bezier(p[9], p[8], p[7], p[6], v);
    // Adds the surface between the two u curves to the one between the two v curves and subtracts
    // the bilinear surface of the corners, which is contained in both. At v = 0 all but c1
    // cancels, so the patch follows its boundary curve there. The member pointer lets x and y
    // share the formula.
    const auto blend = [&](double PatchPoint::*axis) {
        return (1 - v) * (c1.*axis) + v * (c2.*axis) + (1 - u) * (d1.*axis) + u * (d2.*axis) -
               ((1 - v) * ((1 - u) * (p[0].*axis) + u * (p[9].*axis)) +
                v * ((1 - u) * (p[3].*axis) + u * (p[6].*axis)));
    };
    out.x = blend(&PatchPoint::x);
    out.y = blend(&PatchPoint::y);
}

DeviceBox TensorPatch::GetBBox() const {
    return BoxOf(&m_points[0][0], 16);
}

bool TensorPatch::IsFinite() const {
    return std::all_of(&m_points[0][0], &m_points[0][0] + 16, IsFinitePoint) && AreColoursFinite();
}

// Here the inner control points take part as well: the first index goes with u, the second with v.
void TensorPatch::Evaluate(MeshVertex& out, double u, double v, std::int32_t components,
                           bool want_colour, bool want_point) const {
    if (want_colour) {
        EvaluateColour(out, u, v, components);
    }
    if (!want_point) {
        return;
    }
    const int corner = CornerOf(u, v);
    if (corner >= 0) {
        static constexpr int kI[4] = {0, 0, 3, 3};
        static constexpr int kJ[4] = {0, 3, 3, 0};
        out.x = m_points[kI[corner]][kJ[corner]].x;
        out.y = m_points[kI[corner]][kJ[corner]].y;
        return;
    }
    double x = 0;
    double y = 0;
    for (int i = 0; i < 4; ++i) {
        for (int j = 0; j < 4; ++j) {
            // The sixteen weights sum to 1. At u = v = 0.5 a corner point weighs 1/64 and an inner
            // one 9/64.
            const double w = Bernstein(i, u) * Bernstein(j, v);
            x += m_points[i][j].x * w;
            y += m_points[i][j].y * w;
        }
    }
    out.x = x;
    out.y = y;
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
