// Curved shapes as path segments of an element builder.
#include "PDF/Annots/PathShapeWriter.h"

#include <algorithm>
#include <cmath>

#include "PDF/Annots/Annots.h"
#include "PDF/Content/ElementBuilderImpl.h"

namespace qel {
namespace PDF {

namespace {

// Arcs are turned into cubic Bezier curves and passed to the element builder as path segments. Two
// descriptions of an arc, a bounding box with angles in degrees and a pair of end points with
// radii, both end in ArcPoints, which splits the sweep into spans of about a quarter turn and
// places a unit segment for each. Ellipses and rounded rectangles use the first form, cloudy
// outlines the second through ArcTo. Arc and ArcTo continue from the builder's current point, so a
// path must already have been started. Apart from RoundedRect, the shapes leave preparing and
// finishing the element to the caller.
constexpr double kDegree = 0.017453292519943295;
constexpr double kPi = 3.14159265358979323846;
constexpr double kHalfPi = kPi / 2;
constexpr double kTwoPi = 2 * kPi;

// The unit points (start, first control, second control, end) of an arc segment of span
// 2 * theta symmetric about the x axis.
void UnitSegment(double theta, bool quarter, PathShapeWriter::Point (&unit)[4]) {
    double c;
    double sn;
    double k;
    double g;
    if (quarter) {
        // A negative span flips the signs of `sn` and `g`, which swaps the two halves of the
        // segment and makes it run clockwise. The constants are the general formulas below at 45
        // degrees.
        const double sign = theta < 0 ? -1 : 1;
        c = 0.7071067811865476;
        sn = sign * 0.7071067811865475;
        k = 1.0976310729378174;
        g = sign * 0.3165824894352775;
    } else {
        c = std::cos(theta);
        sn = std::sin(theta);
        // With this value the middle of the curve, (c + 3 * k) / 4, is exactly 1, so the curve
        // touches the circle at its midpoint as well as at both ends.
        k = (4 - c) / 3;
        // Divides by the sine, so the span must not be zero. The callers drop sweeps below 1e-10,
        // and a remainder after full quarters is larger than 0.01.
        g = (1 - c) * (3 - c) / (3 * sn);
    }
    unit[0] = {c, -sn};
    unit[1] = {k, -g};
    unit[2] = {k, g};
    unit[3] = {c, sn};
}

// The spans of the segments of a sweep: quarters, the last up to 0.01 radian longer; at most
// four. The quarters are the spans before the last.
std::vector<double> SegmentSpans(double sweep) {
    std::vector<double> spans;
    double done = 0;
    while (spans.size() < 4) {
        // The tolerance avoids a tiny leftover segment: 90.5 degrees stays one span, while 95
        // degrees becomes 90 and 5. A full turn gives four quarters. Both callers keep the sweep
        // within one turn, so the limit of four spans does not cut an arc short.
        if (sweep >= 0 ? done + kHalfPi < sweep - 0.01 : done - kHalfPi > sweep + 0.01) {
            const double quarter = sweep >= 0 ? kHalfPi : -kHalfPi;
            spans.push_back(quarter);
            done += quarter;
        } else {
            spans.push_back(sweep - done);
            break;
        }
    }
    return spans;
}

// The points of the arc from `start` over `sweep` (radians) of the ellipse of radii (rx, ry)
// about (cx, cy).
std::vector<PathShapeWriter::Point> ArcPoints(double cx, double cy, double rx, double ry,
                                              double start, double sweep) {
    std::vector<PathShapeWriter::Point> points;
    double beta = start;
    const std::vector<double> spans = SegmentSpans(sweep);
    for (std::size_t s = 0; s < spans.size(); ++s) {
        const double span = spans[s];
        const double theta = span / 2;
        // The unit segment is symmetric about the x axis, so it is turned to the middle of its
        // span. The radii are applied after the turn, which stretches the circle into the ellipse.
        const double phi = beta + theta;
        PathShapeWriter::Point unit[4];
        UnitSegment(theta, s + 1 < spans.size(), unit);
        const double cos_phi = std::cos(phi);
        const double sin_phi = std::sin(phi);
        // Later segments skip their first point, which is the end of the previous one. The result
        // is one start point plus three points per segment, 13 for a full turn.
        for (int i = points.empty() ? 0 : 1; i < 4; ++i) {
            const double u = unit[i].x;
            const double v = unit[i].y;
            points.push_back(
                {cx + rx * (u * cos_phi - v * sin_phi), cy + ry * (u * sin_phi + v * cos_phi)});
        }
        beta += span;
    }
    return points;
}

double NormalizedAngle(double angle) {
    // fmod keeps the sign of its argument, so a negative remainder is moved up by one turn: -90
    // degrees comes out as 270, both in radians.
    double a = std::fmod(angle, kTwoPi);
    return a < 0 ? a + kTwoPi : a;
}

}  // namespace

void PathShapeWriter::ArcToBeziers(double x, double y, double width, double height, double start,
                                   double sweep, std::vector<Point>& points) {
    double sigma = sweep * kDegree;
    const double alpha = std::fmod(start * kDegree, kTwoPi);
    // More than one turn would only retrace the ellipse, so the sweep is limited to a full turn in
    // either direction.
    if (sigma >= kTwoPi) {
        sigma = kTwoPi;
    } else if (sigma <= -kTwoPi) {
        sigma = -kTwoPi;
    } else if (!(std::fabs(sigma) >= 1e-10)) {
        return;
    }
    points = ArcPoints(x + width / 2, y + height / 2, width / 2, height / 2, alpha, sigma);
}

void PathShapeWriter::Ellipse(double cx, double cy, double rx, double ry) {
    std::vector<Point> points;
    ArcToBeziers(cx - rx, cy - ry, 2 * rx, 2 * ry, 0, 360, points);
    // A sweep of 360 always yields points, so no test is needed before the first is used. The path
    // starts at (cx + rx, cy) and runs counter-clockwise in four curves.
    m_builder.PathMoveTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        m_builder.PathCurveTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                              points[i + 2].x, points[i + 2].y);
    }
    m_builder.PathClosePath();
}

void PathShapeWriter::Arc(double x, double y, double width, double height, double start,
                          double sweep) {
    std::vector<Point> points;
    ArcToBeziers(x, y, width, height, start, sweep, points);
    if (points.empty()) {
        return;
    }
    // A line joins the current point to the start of the arc. This lets RoundedRect chain its
    // edges and corners.
    m_builder.PathLineTo(points[0].x, points[0].y);
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        m_builder.PathCurveTo(points[i].x, points[i].y, points[i + 1].x, points[i + 1].y,
                              points[i + 2].x, points[i + 2].y);
    }
}

void PathShapeWriter::QuarterArc(double x, double y, double width, double height, double start) {
    Arc(x, y, width, height, start, 90);
}

// Runs counter-clockwise from the bottom edge; each corner's box is two radii wide and high, and
// its start angle is where the preceding edge arrives. For 0 0 100 50 with radii 10 and 5, the
// bottom edge ends at (90, 0) and the first arc at (100, 5). The radii should not exceed half the
// sides, or the straight edges would run backwards.
void PathShapeWriter::RoundedRect(const Rect& rect, double rx, double ry) {
    const double x1 = rect.m_x1;
    const double y1 = rect.m_y1;
    const double x2 = rect.m_x2;
    const double y2 = rect.m_y2;
    m_builder.PrepareNewElement();
    m_builder.PathMoveTo(x1 + rx, y1);
    m_builder.PathLineTo(x2 - rx, y1);
    QuarterArc(x2 - 2 * rx, y1, 2 * rx, 2 * ry, 270);
    m_builder.PathLineTo(x2, y2 - ry);
    QuarterArc(x2 - 2 * rx, y2 - 2 * ry, 2 * rx, 2 * ry, 0);
    m_builder.PathLineTo(x1 + rx, y2);
    QuarterArc(x1, y2 - 2 * ry, 2 * rx, 2 * ry, 90);
    m_builder.PathLineTo(x1, y1 + ry);
    QuarterArc(x1, y1, 2 * rx, 2 * ry, 180);
    m_builder.PathClosePath();
    m_builder.MarkElementReady();
}

void PathShapeWriter::EndpointArcToBeziers(double x0, double y0, std::vector<double>& numbers,
                                           std::vector<std::uint8_t>& kinds, double rx, double ry,
                                           double rotation, bool large_arc, bool sweep, double x1,
                                           double y1) {
    // Follows the end point form of arcs known from SVG, with the rotation in radians. Results are
    // appended: kind 2 is a line with two numbers, kind 3 a curve with six.
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    const double cos_phi = std::cos(rotation);
    const double sin_phi = std::sin(rotation);
    const double dx = (x0 - x1) / 2;
    const double dy = (y0 - y1) / 2;
    // Half the chord between the end points, turned into the axes of the ellipse so that the
    // rotation drops out of the equations until the centre is placed.
    const double xp = cos_phi * dx + sin_phi * dy;
    const double yp = cos_phi * dy - sin_phi * dx;
    const double lambda = xp * xp / (rx * rx) + yp * yp / (ry * ry);
    // Above 1 the ellipse is too small to reach both points, so both radii grow by the same factor
    // until it just does. Radii of 3 for points 10 apart give 25 / 9 and become 5.
    if (lambda > 1) {
        rx *= std::sqrt(lambda);
        ry *= std::sqrt(lambda);
    }
    const double d = rx * rx * yp * yp + ry * ry * xp * xp;
    // Coinciding end points make this zero and determine no arc, so nothing is appended.
    if (d == 0) {
        return;
    }
    // When the radii were just enlarged the numerator is zero in theory; rounding can push it
    // below, which would make the root NaN.
    const double q = std::max(0.0, (rx * rx * ry * ry - rx * rx * yp * yp - ry * ry * xp * xp) / d);
    // Two ellipses of these radii pass through both points. The sign picks the centre that fits
    // the two flags.
    const double kappa = (large_arc == sweep ? -1 : 1) * std::sqrt(q);
    const double cxp = kappa * rx * yp / ry;
    const double cyp = -kappa * ry * xp / rx;
    const double cx = cos_phi * cxp - sin_phi * cyp + (x0 + x1) / 2;
    const double cy = sin_phi * cxp + cos_phi * cyp + (y0 + y1) / 2;
    const double ux = (xp - cxp) / rx;
    const double uy = (yp - cyp) / ry;
    const double vx = (-xp - cxp) / rx;
    const double vy = (-yp - cyp) / ry;
    const double u_length = std::hypot(ux, uy);
    const double v_length = std::hypot(vx, vy);
    // acos only covers 0 to pi, so the sign comes from the y part. The clamp guards against
    // quotients that rounding pushes just past 1, for which acos gives NaN.
    double theta1 = std::acos(std::clamp(ux / u_length, -1.0, 1.0));
    if (uy < 0) {
        theta1 = -theta1;
    }
    double delta = std::acos(std::clamp((ux * vx + uy * vy) / (u_length * v_length), -1.0, 1.0));
    if (ux * vy - uy * vx < 0) {
        delta = -delta;
    }
    // The angle found is the short way round. The flag demands a direction, so -90 degrees with
    // `sweep` set becomes 270.
    if (sweep && delta < 0) {
        delta += kTwoPi;
    } else if (!sweep && delta > 0) {
        delta -= kTwoPi;
    }
    // An arc too flat to build, or an angle that is NaN, is replaced by a straight line between
    // the end points.
    if (!(std::fabs(delta) >= 1e-10)) {
        kinds.push_back(2);
        kinds.push_back(2);
        numbers.insert(numbers.end(), {x0, y0, x1, y1});
        return;
    }
    std::vector<Point> points = ArcPoints(0, 0, rx, ry, theta1, delta);
    for (Point& p : points) {
        p = {cos_phi * p.x - sin_phi * p.y + cx, sin_phi * p.x + cos_phi * p.y + cy};
    }
    // The exact end points replace the computed ones, so that rounding leaves no gap to the
    // neighbouring segments.
    points.front() = {x0, y0};
    points.back() = {x1, y1};
    kinds.push_back(2);
    numbers.insert(numbers.end(), {x0, y0});
    for (std::size_t i = 1; i + 2 < points.size(); i += 3) {
        kinds.push_back(3);
        for (std::size_t j = i; j < i + 3; ++j) {
            numbers.push_back(points[j].x);
            numbers.push_back(points[j].y);
        }
    }
}

void PathShapeWriter::ArcTo(double rx, double ry, double rotation, bool large_arc, bool sweep,
                            double x, double y) {
    double x0 = 0;
    double y0 = 0;
    // The arc starts wherever the path currently is, so a move or another segment must precede
    // this call.
    m_builder.GetCurrentPoint(x0, y0);
    std::vector<double> numbers;
    std::vector<std::uint8_t> kinds;
    EndpointArcToBeziers(x0, y0, numbers, kinds, rx, ry, rotation, large_arc, sweep, x, y);
    std::size_t n = 0;
    // `n` advances by as many numbers as each kind uses, which keeps the two lists in step. The
    // leading line goes to the current point and has no length.
    for (const std::uint8_t kind : kinds) {
        if (kind == 3) {
            m_builder.PathCurveTo(numbers[n], numbers[n + 1], numbers[n + 2], numbers[n + 3],
                                  numbers[n + 4], numbers[n + 5]);
            n += 6;
        } else {
            m_builder.PathLineTo(numbers[n], numbers[n + 1]);
            n += 2;
        }
    }
}

void PathShapeWriter::CloudyPolygon(const Annots::Markup& annot, PathShapeWriter& writer,
                                    const std::vector<Point>& points) {
    ElementBuilderImpl& builder = writer.m_builder;
    // The points must form a closed ring with the last repeating the first, as CloudyRect passes
    // them: the loop treats each consecutive pair as an edge, and the edge before the first is
    // taken from points[n - 2].
    const std::size_t n = points.size();
    if (n == 0) {
        return;
    }
    bool finite = true;
    for (const Point& p : points) {
        finite = finite && std::isfinite(p.x) && std::isfinite(p.y);
    }
    double spacing = 13;
    bool plain = !finite;
    if (finite && annot.HasBorderEffectIntensity()) {
        // Intensity scales the scallops: 1 gives a spacing of 6.5 and 2 gives 13, the same as
        // having no entry. Below 0.2 the outline is drawn with straight edges, as it is for
        // non-finite points.
        const double intensity = annot.GetBorderEffectIntensity();
        if (intensity < 0.2) {
            plain = true;
        } else {
            spacing = 6.5 * intensity;
        }
    }
    if (plain) {
        if (n > 2) {
            builder.PathMoveTo(points[0].x, points[0].y);
            for (std::size_t i = 1; i < n; ++i) {
                builder.PathLineTo(points[i].x, points[i].y);
            }
        }
        return;
    }
    double sum = 0;
    for (std::size_t i = 1; i < n; ++i) {
        // Sums twice the signed area, positive for a clockwise ring. The unit square taken
        // counter-clockwise gives -2, hence direction -1 and `sweep` set, which makes the scallops
        // bulge outwards.
        sum += (points[i].x - points[i - 1].x) * (points[i - 1].y + points[i].y);
    }
    const double direction = n < 2 || sum >= 0 ? 1 : -1;
    const bool sweep = direction < 0;
    bool started = false;
    Point edge =
        n >= 2 ? Point{points[0].x - points[n - 2].x, points[0].y - points[n - 2].y} : Point{0, 0};
    double previous_length = spacing;
    double first_length = spacing;
    double angle = 0;
    bool closing_large = true;
    Point first = points[0];
    for (std::size_t i = 0; i + 1 < n; ++i) {
        const double dx = points[i + 1].x - points[i].x;
        const double dy = points[i + 1].y - points[i].y;
        const double length = std::hypot(dx, dy);
        // Edges of almost no length have no usable direction and would divide by zero below.
        // `edge` keeps the last usable edge, so corners are still judged correctly across them.
        if (length <= 0.0001220703125) {
            continue;
        }
        const double count_real = std::floor(length / spacing);
        // The limit is checked on the floating-point value, because converting one beyond the
        // integer's range is undefined. A length of 100 at spacing 13 gives 7 steps of about
        // 14.29, so the scallops fill the edge exactly.
        std::uint32_t count = count_real >= kMaxScallopsPerEdge
                                  ? kMaxScallopsPerEdge
                                  : static_cast<std::uint32_t>(count_real);
        if (count == 0) {
            count = 1;
        }
        const double step_length = length / count;
        const Point step{dx * step_length / length, dy * step_length / length};
        const double edge_angle = std::atan2(dy / length, dx / length);
        // The cross product of the previous and this edge is positive for a left turn. Multiplied
        // by `direction` it is negative at outward corners of either orientation, and these get
        // the large arc.
        const double turn = edge.x * dy - edge.y * dx;
        std::uint32_t j = 0;
        if (!started) {
            // The path begins in the middle of the first step rather than at the corner, so the
            // corner gets one scallop across it. That scallop is drawn last, so its arc size flag
            // and step length are kept for then.
            first = {points[i].x + step.x / 2, points[i].y + step.y / 2};
            builder.PathMoveTo(first.x, first.y);
            closing_large = direction * turn < 0;
            first_length = step_length;
            j = 1;
        }
        for (; j < count; ++j) {
            const double x = points[i].x + (j + 0.5) * step.x;
            const double y = points[i].y + (j + 0.5) * step.y;
            if (j == 0) {
                // The corner scallop joins the last step middle of the previous edge to the first
                // one of this edge. Its radius is the mean of the two half steps: steps of 14 and
                // 12 give 6.5. ArcTo enlarges it if the points lie further apart.
                const double radius = (previous_length + step_length) / 4;
                writer.ArcTo(radius, radius, angle, direction * turn < 0, sweep, x, y);
            } else {
                // Neighbouring step middles are one step apart, so half a step as radius makes
                // each scallop a half circle.
                const double radius = step_length / 2;
                writer.ArcTo(radius, radius, NormalizedAngle(edge_angle), false, sweep, x, y);
            }
        }
        started = true;
        edge = {dx, dy};
        previous_length = step_length;
        angle = NormalizedAngle(edge_angle);
    }
    if (!started) {
        // With no usable edge, ArcTo still needs a current point. Its end is then the same point,
        // so the closing arc adds nothing.
        builder.PathMoveTo(points[0].x, points[0].y);
    }
    const double radius = (previous_length + first_length) / 4;
    // Closes the ring across the first corner, back to the point where the path began.
    writer.ArcTo(radius, radius, angle, closing_large, sweep, first.x, first.y);
}

void PathShapeWriter::CloudyRect(const Annots::Markup& annot, PathShapeWriter& writer, Rect& rect) {
    // The caller's rectangle is itself put in order. The corners below then run counter-clockwise
    // and repeat the first one, as CloudyPolygon needs.
    rect.Normalize();
    const std::vector<Point> points = {{rect.m_x1, rect.m_y1},
                                       {rect.m_x2, rect.m_y1},
                                       {rect.m_x2, rect.m_y2},
                                       {rect.m_x1, rect.m_y2},
                                       {rect.m_x1, rect.m_y1}};
    CloudyPolygon(annot, writer, points);
}

}  // namespace PDF
}  // namespace qel
