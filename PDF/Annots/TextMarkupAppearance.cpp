// The appearances of the four text-markup annotations: Underline, StrikeOut and Squiggly lines
// and the rounded Highlight mark, one mark per quadrilateral.
#include <algorithm>
#include <cmath>
#include <iterator>

#include "Common/Exception.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Private/MarkupAppearance.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// The truncated value of pi the wave's control points are placed with.
constexpr double kWavePi = 3.1415926;
constexpr double kStrikeOutHeight = 0.42857;
constexpr std::int32_t kMultiply = 2;
constexpr double kPi = 3.14159265358979323846;
constexpr double kMaxSquigglyArches = 10000;

// Underline, Squiggly and Highlight stop here with an exception on an invalid annotation, whereas
// StrikeOut returns quietly.
void CheckValidFor(const Annot& annot, const char* file) {
    if (!annot.IsValid()) {
        throw Common::FormatException("this->IsValid()", 0, file, "RefreshAppearanceImpl",
                                      "Operation on invalid object");
    }
}

bool IsFinitePoint(const QuadPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

void WriteUnderline(ElementBuilderImpl& e, const Quad& q) {
    e.PathMoveTo(q.p[0].x, q.p[0].y);
    e.PathLineTo(q.p[1].x, q.p[1].y);
}

// Nothing for a quadrilateral so large that the line's ends overflow.
void WriteStrikeOut(ElementBuilderImpl& e, const Quad& q) {
    // Each end sits midway between the two corners of its side, raised above the base corner by
    // 0.42857 of their difference in y: corners at y = 0 and y = 7 put it at about 3. The absolute
    // value keeps the offset upward even when p[3] lies below p[0].
    const double x1 = (q.p[0].x + q.p[3].x) / 2;
    const double y1 = q.p[0].y + kStrikeOutHeight * std::fabs(q.p[3].y - q.p[0].y);
    const double x2 = (q.p[1].x + q.p[2].x) / 2;
    const double y2 = q.p[1].y + kStrikeOutHeight * std::fabs(q.p[2].y - q.p[1].y);
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
        return;
    }
    e.PathMoveTo(x1, y1);
    e.PathLineTo(x2, y2);
}

// The arches of a wave on a base of the length: one per fifth of the height (2 units on a flat
// quadrilateral), at least 2 and at most kMaxSquigglyArches (the period grows instead).
std::uint32_t SquigglyArchCount(double length, double height) {
    // A base 50 long on a quadrilateral 10 high has a period of 2 and so 25 arches.
    const double period = height == 0 ? 2 : height / 5;
    const double count = std::ceil(length / period);
    // The negated test also catches NaN and infinity, so the cast to an integer below only sees
    // values under the limit.
    if (!(count < kMaxSquigglyArches)) {
        return kMaxSquigglyArches;
    }
    return std::max<std::uint32_t>(2, static_cast<std::uint32_t>(count));
}

// A wave of arches along the base p1-p2, the first bulging to the right of the base direction.
void WriteSquiggly(ElementBuilderImpl& e, const Quad& q) {
    for (const QuadPoint& p : q.p) {
        if (!IsFinitePoint(p)) {
            return;
        }
    }
    const double dx = q.p[1].x - q.p[0].x;
    const double dy = q.p[1].y - q.p[0].y;
    const double length = std::hypot(dx, dy);
    const double height = std::hypot(q.p[2].x - q.p[1].x, q.p[2].y - q.p[1].y);
    // Finite corners can still lie so far apart that their difference or distance overflows.
    if (!std::isfinite(length) || !std::isfinite(height)) {
        return;
    }
    const double alpha = std::atan2(dy, dx);
    const std::uint32_t n = SquigglyArchCount(length, height);
    // The count was rounded up, so the arch length is worked out again to end the wave on the
    // second corner: 21 units in 11 arches make about 1.909 each.
    const double s = length / n;
    const double ux = std::cos(alpha);
    const double uy = std::sin(alpha);
    e.PathMoveTo(q.p[0].x, q.p[0].y);
    double sigma = -1;
    for (std::uint32_t k = 0; k < n; ++k) {
        // Both ends are computed from k and not by adding s each time, so rounding errors do not
        // build up and each arch starts where the one before it ended.
        const double bx = q.p[0].x + k * s * ux;
        const double by = q.p[0].y + k * s * uy;
        const double ex = q.p[0].x + (k + 1) * s * ux;
        const double ey = q.p[0].y + (k + 1) * s * uy;
        // The control points lie s / 2 from the arch's ends, at 45 and 135 degrees to the base. On
        // a horizontal base from (0, 0) with s = 2, the first arch uses (0.707, -0.707) and
        // (1.293, -0.707) and ends at (2, 0); flipping sigma puts the next one on the other side.
        const double b1 = alpha + sigma * kWavePi / 4;
        const double b2 = alpha + 3 * sigma * kWavePi / 4;
        e.PathCurveTo(bx + s / 2 * std::cos(b1), by + s / 2 * std::sin(b1),
                      ex + s / 2 * std::cos(b2), ey + s / 2 * std::sin(b2), ex, ey);
        sigma = -sigma;
    }
}

enum class LineMark { e_underline, e_strike_out, e_squiggly };

// The line marks: a carrier with the stroke state, then one stroked element per quadrilateral,
// each growing the rectangle to hold it.
void WriteLineMarks(const TextMarkup& annot, RefreshOptions& options, LineMark mark) {
    SDF::Obj* target = options.mp_target_stream;
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    GStateImpl& gs = e.GetGStateImpl();
    const Annot::BorderStyle border = annot.GetBorderStyle();
    BeginShapeAppearance(writer, annot, target);
    PrepareCarrier(e);
    gs.SetLineWidth(border.m_width);
    gs.SetDash(border.m_dash, 0);
    SetStrokeColorFromC(gs, annot);
    annot.ApplyOpacityToGState(gs);
    WriteCarrierState(writer, e);
    const std::int32_t count = annot.GetQuadPointCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const Quad q = annot.GetQuadPoint(static_cast<std::uint32_t>(i));
        e.PrepareNewElement();
        switch (mark) {
            case LineMark::e_underline:
                WriteUnderline(e, q);
                break;
            case LineMark::e_strike_out:
                WriteStrikeOut(e, q);
                break;
            case LineMark::e_squiggly:
                WriteSquiggly(e, q);
                break;
        }
        e.MarkElementReady();
        e.SetStrokeFlag(true);
        e.SetFillFlag(false);
        Rect box;
        if (e.GetBBox(box)) {
            annot.IncludeRectangle(box, target);
        }
        writer.WriteElement(e);
    }
    // The box is read only now because the marks in the loop may have grown it.
    FinishShapeAppearance(writer, annot, target, annot.GetAppearanceBBox(target));
}

// The angle at the corner between the directions to its neighbours, in degrees in [0, 180].
double CornerAngle(const QuadPoint& u, const QuadPoint& previous, const QuadPoint& next) {
    const double to_previous = std::atan2(previous.y - u.y, previous.x - u.x) * 180 / kPi;
    const double to_next = std::atan2(next.y - u.y, next.x - u.x) * 180 / kPi;
    // The remainder keeps the sign of its operand, so 360 is added and the remainder taken again
    // to get into [0, 360). Directions of 0 and 90 degrees give -90, then 270, and the last step
    // folds that to 90, so the order of the neighbours does not matter.
    const double raw = std::fmod(std::fmod(to_previous - to_next, 360) + 360, 360);
    return 180 - std::fabs(raw - 180);
}

// The distance is not limited to the segment: from (0, 0) towards (3, 4), a distance of 10 gives
// (6, 8). Coincident points have no direction and give the starting point back.
QuadPoint Along(const QuadPoint& from, const QuadPoint& to, double distance) {
    const double length = std::hypot(to.x - from.x, to.y - from.y);
    if (!(length > 0)) {
        return from;
    }
    return {from.x + distance * (to.x - from.x) / length,
            from.y + distance * (to.y - from.y) / length};
}

double SquaredDistance(const QuadPoint& a, const QuadPoint& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

// The closed outline of the quadrilateral with every corner rounded by the radius.
void WriteRoundedQuad(PathShapeWriter& shapes, const Quad& q, double radius) {
    ElementBuilderImpl& e = shapes.GetBuilder();
    double angle[4];
    double tangent[4];
    for (int i = 0; i < 4; ++i) {
        angle[i] = CornerAngle(q.p[i], q.p[(i + 3) % 4], q.p[(i + 1) % 4]);
        // This is the tangent of half the corner angle, and the radius divided by it is how far
        // from the corner the arc touches the sides. A right angle gives 1, so that distance
        // equals the radius; 60 degrees gives about 1.73 radii.
        const double half = std::tan(kPi * (std::fmod(angle[i] / 360 + 0.5, 1.0) - 0.5));
        tangent[i] = radius / half;
        // A corner folded flat (0 degrees) has no tangent point: it stays sharp.
        if (!std::isfinite(tangent[i])) {
            tangent[i] = 0;
        }
    }
    // The path starts where the last corner's arc will end, so the loop's final arc comes back to
    // this point and each straight side is drawn once, between two arcs.
    const QuadPoint start = Along(q.p[3], q.p[0], tangent[3]);
    e.PathMoveTo(start.x, start.y);
    for (int i = 0; i < 4; ++i) {
        const QuadPoint& u = q.p[i];
        const QuadPoint in = Along(u, q.p[(i + 3) % 4], tangent[i]);
        const QuadPoint out = Along(u, q.p[(i + 1) % 4], tangent[i]);
        e.PathLineTo(in.x, in.y);
        shapes.ArcTo(radius, radius, angle[i] * kPi / 180, false, true, out.x, out.y);
    }
    e.PathClosePath();
}

}  // namespace

void Underline::RefreshAppearanceImpl(RefreshOptions& options) const {
    CheckValidFor(*this, "PDF/Annots/Underline");
    WriteLineMarks(*this, options, LineMark::e_underline);
}

void StrikeOut::RefreshAppearanceImpl(RefreshOptions& options) const {
    if (!IsValid()) {
        return;
    }
    WriteLineMarks(*this, options, LineMark::e_strike_out);
}

void Squiggly::RefreshAppearanceImpl(RefreshOptions& options) const {
    CheckValidFor(*this, "PDF/Annots/Squiggly");
    WriteLineMarks(*this, options, LineMark::e_squiggly);
}

void Highlight::RefreshAppearanceImpl(RefreshOptions& options) const {
    CheckValidFor(*this, "PDF/Annots/Highlight");
    SDF::Obj* target = options.mp_target_stream;
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    GStateImpl& gs = e.GetGStateImpl();
    PathShapeWriter shapes(e);
    BeginShapeAppearance(writer, *this, target);
    PrepareCarrier(e);
    if (GetColorCompNum() > 0) {
        SetFillColorFromC(gs, *this);
    } else {
        // Without a colour of its own the mark is yellow. The constructor takes four components,
        // so the count is then set to the three that DeviceRGB has.
        gs.SetFillColorSpace(ColorSpace::CreateDeviceRGB());
        ColorComponents yellow(1, 1, 0, 0);
        yellow.SetCount(3);
        gs.SetFillColor(yellow);
    }
    ApplyOpacityToGState(gs);
    gs.SetBlendMode(kMultiply);
    WriteCarrierState(writer, e);

    // This is read before the marks are measured, since the overlap test below needs the box as it
    // stands without them.
    const Rect box = GetAppearanceBBox(target);
    const std::int32_t count = GetQuadPointCount();
    std::vector<Quad> quads;
    quads.reserve(static_cast<std::size_t>(std::max(count, 0)));
    double longest_side = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        quads.push_back(GetQuadPoint(static_cast<std::uint32_t>(i)));
        const Quad& q = quads.back();
        // One radius and one widening serve all the marks, so a first pass over the quadrilaterals
        // is needed. Each offers the shorter of its two sides at p[0], squared, and the largest
        // wins: marks of 100 by 10 and 50 by 12 give l = 12, a radius of 1.08 and a widening of
        // 0.36.
        longest_side = std::max(longest_side, std::min(SquaredDistance(q.p[3], q.p[0]),
                                                       SquaredDistance(q.p[1], q.p[0])));
    }
    // Without a quadrilateral, or with one so large that its sides overflow, nothing is drawn
    // and the rectangle stays.
    const double l = std::sqrt(longest_side);
    if (quads.empty() || !std::isfinite(l)) {
        FinishShapeAppearance(writer, *this, target, box);
        return;
    }
    const double radius = 0.18 * l * 0.5;
    const double widening = 0.03 * l;
    Rect marks = QuadBoundingRect(quads.front());
    for (const Quad& q : quads) {
        marks.Union(QuadBoundingRect(q));
    }
    Rect overlap;
    // The marks are compared before they are widened. If they share an area with the box, it is
    // kept; if they lie apart or only meet at an edge, the box is replaced by that of the marks at
    // the end.
    const bool touches =
        overlap.Intersect(marks, box) && overlap.Width() != 0 && overlap.Height() != 0;
    // All the quadrilaterals go into one element with one nonzero fill, so where two that run the
    // same way round overlap, the colour is applied once and not twice.
    e.PrepareNewElement();
    for (Quad& q : quads) {
        // This changes the stored quadrilateral in place. The widening itself may overflow, so the
        // corners are tested afterwards, and a mark that fails is skipped without losing the
        // others.
        ExpandQuad(q, widening);
        if (!std::all_of(std::begin(q.p), std::end(q.p), IsFinitePoint)) {
            continue;
        }
        marks.Union(QuadBoundingRect(q));
        WriteRoundedQuad(shapes, q, radius);
    }
    e.MarkElementReady();
    e.SetFillFlag(true);
    e.SetStrokeFlag(false);
    e.SetFillNonzero(true);
    writer.WriteElement(e);
    if (!touches) {
        SetAppearanceBBox(marks, target);
    }
    FinishShapeAppearance(writer, *this, target, GetAppearanceBBox(target));
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
