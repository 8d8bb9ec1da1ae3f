/*
 * Measures the extent of a drawing from its content calls and draws nothing. The current point
 * m_pos follows the relative moves in untransformed units; a drawing call maps the points or the
 * box it covers through the pushed transforms and adds them to m_bb. FirstMove anchors the still
 * empty box at the first position, so the shapes call StartIfNeeded before they include anything.
 * For arcs, the helpers at the top work out in doubles which extremes of the ellipse the arc
 * passes, and ArcRelative rounds the result outward.
 */
#include "Layout/FlowDocument/ContentStream/Private/BBoxFindingStream.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/LayoutAssert.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/ContentStream/BBoxFindingStream";
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;
// Added to the greatest coordinates of an arc before they are rounded.
constexpr double kUpperRounding = 0.499999999999999;

// The angle of the vector about its origin in [0, 2π), y downward. The cosine is kept within
// [-1, 1], which its rounding may leave by an ulp.
double AngleOf(double vx, double vy) {
    const double sign = vy > 0 ? 1.0 : -1.0;
    const double cosine = std::clamp(vx / std::sqrt(vx * vx + vy * vy), -1.0, 1.0);
    // For vy of 0 or less the angle is 2π less the arc cosine: (0, -1) gives 3π/2. The remainder
    // brings the 2π of (1, 0) back to 0.
    return std::fmod(kTwoPi + sign * std::acos(cosine), kTwoPi);
}

// The extent of an elliptical arc, in doubles, before its rounding.
struct Extent {
    double min_x;
    double min_y;
    double max_x;
    double max_y;
};

Extent PointsExtent(double ax, double ay, double bx, double by) {
    return {std::min(ax, bx), std::min(ay, by), std::max(ax, bx), std::max(ay, by)};
}

// An extreme of the whole ellipse: its coordinate and its angle about the centre.
struct Extreme {
    double value;
    double angle;
};

// The extent of the arc from s to e: the extremes of its ellipse that lie on it, else the end
// points. Kinds 1 and 2 take the large arc, kinds 1 and 3 turn towards decreasing angles.
Extent ArcExtent(double sx, double sy, double ex, double ey, const ArcSegment& arc) {
    const std::int32_t kind = arc.m_arc_kind;
    const bool large = kind == 1 || kind == 2;
    const bool decreasing = kind == 1 || kind == 3;
    double rx = std::fabs(static_cast<double>(arc.m_rx));
    double ry = std::fabs(static_cast<double>(arc.m_ry));
    // A zero radius leaves a straight line between the end points, and the divisions by the radii
    // below need both to be non-zero.
    if (rx == 0 || ry == 0) {
        return PointsExtent(sx, sy, ex, ey);
    }
    const double phi = arc.m_rotation;
    const double cos_phi = std::cos(phi);
    const double sin_phi = std::sin(phi);
    // Half the chord, turned into the ellipse's own axes as (x1, y1).
    const double hx = (sx - ex) / 2;
    const double hy = (sy - ey) / 2;
    const double x1 = StoredDouble(cos_phi * hx + sin_phi * hy);
    const double y1 = StoredDouble(-sin_phi * hx + cos_phi * hy);
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    // With L = x1²/rx² + y1²/ry², r is 1/L - 1: zero when the chord is a diameter, negative when
    // the ellipse cannot span it. Radii of 5 and a level chord of 6 give L = 0.36 and r = 16/9, so
    // the factor 4/3 times the half chord 3 puts the centre 4 from the chord.
    const double r =
        StoredDouble((rx2 * ry2 - rx2 * y1 * y1 - ry2 * x1 * x1) / (rx2 * y1 * y1 + ry2 * x1 * x1));
    if (std::isinf(r)) {
        // Coinciding end points make the divisor zero. A large arc then counts as a whole ellipse
        // above the point when decreasing, below it otherwise; a small arc is just the point.
        if (sx - ex == 0 && sy - ey == 0 && large) {
            return decreasing ? Extent{sx - rx, sy - 2 * ry, sx + rx, sy}
                              : Extent{sx - rx, sy, sx + rx, sy + 2 * ry};
        }
        return {sx, sy, sx, sy};
    }
    double cxp = 0;
    double cyp = 0;
    if (r < 0) {
        // Radii too small for the chord: scaled up until the chord is a diameter.
        const double q = rx / ry;
        // The ratio of the radii is kept. Radii of 1 with a half chord of (3, 4) give p = 16 + 9 =
        // 25, so both become 5 and the centre stays at the middle of the chord.
        const double p = y1 * y1 + x1 * x1 / (q * q);
        if (p < 0) {
            return PointsExtent(sx, sy, ex, ey);
        }
        ry = std::sqrt(p);
        rx = q * ry;
    } else {
        // Two ellipses pass through both end points; the sign picks the centre, positive for kinds
        // 1 and 4, negative for 2 and 3.
        const double f = large != decreasing ? -std::sqrt(r) : std::sqrt(r);
        cxp = f * rx * y1 / ry;
        cyp = -f * ry * x1 / rx;
    }
    const double cx = StoredDouble(cos_phi * cxp - sin_phi * cyp + (sx + ex) / 2);
    const double cy = StoredDouble(sin_phi * cxp + cos_phi * cyp + (sy + ey) / 2);

    Extreme lo_x;
    Extreme hi_x;
    Extreme lo_y;
    Extreme hi_y;
    if (phi == 0 || phi == kPi) {
        lo_x = {cx - rx, kPi};
        hi_x = {cx + rx, 0};
        lo_y = {cy - ry, 3 * kPi / 2};
        hi_y = {cy + ry, kPi / 2};
    } else if (phi == kPi / 2 || phi == 3 * kPi / 2) {
        // A quarter turn exchanges the radii: rx now reaches along y.
        lo_x = {cx - ry, kPi};
        hi_x = {cx + ry, 0};
        lo_y = {cy - rx, 3 * kPi / 2};
        hi_y = {cy + rx, kPi / 2};
    } else {
        const double tan_phi = std::tan(phi);
        const auto point_at = [&](double t) {
            const double px = cx + rx * std::cos(t) * cos_phi - ry * std::sin(t) * sin_phi;
            const double py = cy + rx * std::cos(t) * sin_phi + ry * std::sin(t) * cos_phi;
            return Matrix2D::Point{px, py};
        };
        // t is the ellipse's parameter, not an angle about the centre, so the angle is measured
        // from the computed point to be comparable with those of the end points.
        const auto x_extreme = [&](double t) {
            const Matrix2D::Point p = point_at(t);
            return Extreme{p.x, AngleOf(p.x - cx, p.y - cy)};
        };
        const auto y_extreme = [&](double t) {
            const Matrix2D::Point p = point_at(t);
            return Extreme{p.y, AngleOf(p.x - cx, p.y - cy)};
        };
        // The parameter where x stops changing; the opposite extreme lies π further on. Which of
        // the two is the smaller depends on the rotation, hence the swap.
        const double t1 = -std::atan(ry * tan_phi / rx);
        lo_x = x_extreme(t1);
        hi_x = x_extreme(kPi + t1);
        if (hi_x.value < lo_x.value) {
            std::swap(lo_x, hi_x);
        }
        const double t3 = std::atan(ry / (tan_phi * rx));
        lo_y = y_extreme(t3);
        hi_y = y_extreme(t3 + kPi);
        if (hi_y.value < lo_y.value) {
            std::swap(lo_y, hi_y);
        }
    }

    const double start_angle = AngleOf(sx - cx, sy - cy);
    const double end_angle = AngleOf(ex - cx, ey - cy);
    const double lo = decreasing ? start_angle : end_angle;
    const double hi = decreasing ? end_angle : start_angle;
    // When lo < hi the arc passes through angle 0 and covers what lies outside [lo, hi]:
    // decreasing from 1 to 5 radians runs 1, 0, 5. Otherwise it covers [hi, lo].
    const auto on_arc = [lo, hi](double angle) {
        if (lo < hi) {
            return !(angle >= lo && angle <= hi);
        }
        return angle >= hi && angle <= lo;
    };
    // Each side is decided on its own. A quarter circle of radius 10 about (0, 0), increasing from
    // (10, 0) to (0, 10), passes the right and bottom extremes only, so the left and top sides
    // come from the end points: 0 to 10 on both axes.
    return {on_arc(lo_x.angle) ? lo_x.value : std::min(sx, ex),
            on_arc(lo_y.angle) ? lo_y.value : std::min(sy, ey),
            on_arc(hi_x.angle) ? hi_x.value : std::max(sx, ex),
            on_arc(hi_y.angle) ? hi_y.value : std::max(sy, ey)};
}

}  // namespace

BBoxFindingStream::BBoxFindingStream(bool count_optional_boxes)
    : PassThroughContentHandler(SharedNullContentStream()),
      m_count_optional_boxes(count_optional_boxes) {}

IntBox BBoxFindingStream::Transformed(const IntBox& box) const {
    if (m_transforms.IsEmpty()) {
        return box;
    }
    // All four corners are needed, since a rotation can make any of them the outermost: a quarter
    // turn taking (x, y) to (-y, x) maps a 10 by 4 box at (0, 0) to a 4 by 10 box at (-4, 0).
    const IntPoint corners[4] = {
        Transformed(box.x, box.y),
        Transformed(box.x + box.width, box.y),
        Transformed(box.x, box.y + box.height),
        Transformed(box.x + box.width, box.y + box.height),
    };
    IntBox result{corners[0].x, corners[0].y, 0, 0};
    for (const IntPoint& corner : corners) {
        result.IncludePoint(corner);
    }
    return result;
}

void BBoxFindingStream::FirstMove() {
    // The additions below would shift a box that already has a size instead of anchoring it.
    if (!(m_bb.width == 0 && m_bb.height == 0)) {
        RaiseLayoutAssert("(m_bb.Size() == 0).All()", 220, kFile, "FirstMove");
    }
    const IntPoint start = Transformed(m_pos);
    m_bb.x += start.x;
    m_bb.y += start.y;
    m_started = true;
}

void BBoxFindingStream::IncludeRectAt(std::int32_t x, std::int32_t y, std::int32_t w,
                                      std::int32_t h) {
    // The point is moved to the rectangle's corner before the start, so a box begun here starts at
    // that corner and not at the current point. It is put back afterwards: a rectangle does not
    // move the current point.
    m_pos.x += x;
    m_pos.y += y;
    StartIfNeeded();
    m_bb.IncludeBox(Transformed(IntBox{m_pos.x, m_pos.y, w, h}));
    m_pos.x -= x;
    m_pos.y -= y;
}

// Includes nothing, so a move with no drawing after it does not enlarge the box.
void BBoxFindingStream::MoveRelative(std::int32_t dx, std::int32_t dy) {
    m_pos.x += dx;
    m_pos.y += dy;
}

void BBoxFindingStream::LineRelative(std::int32_t dx, std::int32_t dy) {
    StartIfNeeded();
    Include(m_pos);
    m_pos.x += dx;
    m_pos.y += dy;
    Include(m_pos);
}

void BBoxFindingStream::CurveRelative(const std::int32_t (&values)[6]) {
    StartIfNeeded();
    const IntPoint start = m_pos;
    Include(start);
    // The middle of the two control points stands for the bulge: from (0, 0), control points (0,
    // 10) and (10, 10) include (5, 10). All three offsets count from the start point.
    Include({start.x + (values[0] + values[2]) / 2, start.y + (values[1] + values[3]) / 2});
    m_pos = {start.x + values[4], start.y + values[5]};
    Include(m_pos);
}

void BBoxFindingStream::QuadCurveRelative(const std::int32_t (&values)[4]) {
    StartIfNeeded();
    const IntPoint start = m_pos;
    Include(start);
    // The curve stays within the triangle of its start, control and end points, so including the
    // control point covers it, sometimes with room to spare.
    Include({start.x + values[0], start.y + values[1]});
    m_pos = {start.x + values[2], start.y + values[3]};
    Include(m_pos);
}

void BBoxFindingStream::ArcRelative(const ArcSegment& arc) {
    StartIfNeeded();
    const IntPoint start = m_pos;
    const IntPoint end{start.x + arc.m_dx, start.y + arc.m_dy};
    const Extent extent = ArcExtent(start.x, start.y, end.x, end.y, arc);
    // The half unit pushes each bound outward: with rounding to nearest, 2.3 becomes 2 as a lower
    // bound and 3 as an upper one, while an upper bound of exactly 3 stays 3.
    const IntPoint lo{RoundToUnits(extent.min_x - 0.5), RoundToUnits(extent.min_y - 0.5)};
    const IntPoint hi{RoundToUnits(extent.max_x + kUpperRounding),
                      RoundToUnits(extent.max_y + kUpperRounding)};
    IntBox box{start.x, start.y, 0, 0};
    box.IncludePoint(lo);
    box.IncludePoint(hi);
    m_bb.IncludeBox(Transformed(box));
    m_pos = end;
}

void BBoxFindingStream::RectRelative(std::int32_t x, std::int32_t y, std::int32_t w,
                                     std::int32_t h) {
    IncludeRectAt(x, y, w, h);
}

void BBoxFindingStream::SetTextStyle(const TextStyleRecord& style) {
    m_text_scale = style.m_width_factor;
}

void BBoxFindingStream::AddGlyphs(GlyphSpan glyphs) {
    StartIfNeeded();
    Include(m_pos);
    for (const PositionedGlyph& glyph : glyphs) {
        // Only the glyph's position is included, not its shape. The width factor stretches x
        // alone, and the current point stays put.
        Include({m_pos.x + RoundToUnits(glyph.m_x * m_text_scale), m_pos.y + glyph.m_y});
    }
}

void BBoxFindingStream::OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w,
                                      std::int32_t h, std::int32_t kind) {
    // Counted reports return early because IncludeRectAt starts the box itself; starting it here
    // first would draw the current point in.
    if (kind == 1 || kind == 2 || (kind == kOptionalBoxKind && m_count_optional_boxes)) {
        IncludeRectAt(x, y, w, h);
        return;
    }
    StartIfNeeded();
}

void BBoxFindingStream::OnImage(const ObjectDescription& object) {
    StartIfNeeded();
    const auto scaled = [](std::int32_t size, std::int32_t repeat) {
        // The sign of the repeat is dropped, so a width of 100 repeated -3 times gives 300. The
        // 64-bit product holds even the negated smallest repeat and is clamped on its way back to
        // 32 bits.
        const std::int64_t magnitude = repeat < 0 ? -static_cast<std::int64_t>(repeat) : repeat;
        return static_cast<std::int32_t>(
            std::clamp<std::int64_t>(magnitude * size, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
    };
    m_bb.IncludeBox(Transformed(IntBox{m_pos.x, m_pos.y, scaled(object.m_width, object.m_repeat_x),
                                       scaled(object.m_height, object.m_repeat_y)}));
}

void BBoxFindingStream::PushTransform(StringRef, const Matrix2D& matrix) {
    // The matrix is pushed together with the current point, so a push must keep its place among
    // the moves.
    m_transforms.Push(matrix, m_pos);
}

void BBoxFindingStream::PopTransform(StringRef) {
    // The tag is not compared with that of the push; transforms pair up by nesting order alone.
    m_transforms.Pop();
}

}  // namespace Layout
}  // namespace qel
