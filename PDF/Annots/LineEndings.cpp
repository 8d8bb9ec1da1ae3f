// The ending shapes of lines, polylines and callout lines, and the rectangle element of
// redaction areas.
#include "PDF/Annots/LineEndings.h"

#include <cmath>

#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementWriter.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

using Point = Annot::Point;

constexpr double kPi = 3.14159265358979323846;
// Segments shorter than this keep their length in the direction vector (scaled by 72).
constexpr double kShortSegment = 1.0 / 72;
// Ratio of the mitre reach to the stroke width at a right-angled corner: half the width times the
// square root of 2. The diamond uses it for its box.
constexpr double kHalfSqrt2 = 0.7071067811865476;

Point Add(const Point& a, const Point& b) {
    return Point{a.x + b.x, a.y + b.y};
}

Point Scale(double k, const Point& a) {
    return Point{k * a.x, k * a.y};
}

// The vector turned counter-clockwise by the angle in degrees.
Point Turn(const Point& u, double degrees) {
    const double a = degrees * kPi / 180;
    const double c = std::cos(a);
    const double s = std::sin(a);
    return Point{c * u.x - s * u.y, s * u.x + c * u.y};
}

// The point and its two neighbours at `offset` along `along` on either side.
void IncludeBothSides(Rect& box, const Point& p, double offset, const Point& along) {
    box.IncludePointAt(Add(p, Scale(offset, along)));
    box.IncludePointAt(Add(p, Scale(-offset, along)));
}

// These five styles end at or around the end point itself, so WriteCalloutEnding shortens the line
// for them; the butt, the reversed arrows, the slash and None keep the end where it is.
bool IsPulledBack(Line::EndingStyle style) {
    return style == Line::EndingStyle::e_square || style == Line::EndingStyle::e_circle ||
           style == Line::EndingStyle::e_diamond || style == Line::EndingStyle::e_open_arrow ||
           style == Line::EndingStyle::e_closed_arrow;
}

}  // namespace

// The switch only builds the path of the ending and grows the box by hand; the shared tail then
// finishes and writes the element once. A new style therefore has to call PrepareNewElement, set
// `filled` if it is a closed shape, and include the outer edge of its stroke in the box, not just
// its corner points.
Rect WriteLineEnding(double width, double x1, double y1, double x2, double y2, bool draw_segment,
                     Line::EndingStyle style, PathShapeWriter& shapes, ElementWriter& writer,
                     bool fill) {
    ElementBuilderImpl& e = shapes.GetBuilder();
    const double w = width;
    const Point p{x2, y2};
    const Point d{x2 - x1, y2 - y1};
    const double length = std::hypot(d.x, d.y);
    // The direction has length 1 for normal segments, so (3, 4) becomes (0.6, 0.8). At or below
    // the limit it is scaled by a fixed 72 instead, which keeps it at length 1 or less and avoids
    // dividing by zero: coinciding points give (0, 0).
    const Point u = length > kShortSegment ? Scale(1 / length, d) : Scale(72, d);
    // Half the size of an ending is three line widths, with widths below 1 counted as 1: width 2
    // gives 6, width 0.5 gives 3. The arrows and the slash use three times this as their arm
    // length.
    const double s = w < 1 ? 3 : 3 * w;
    const Point n = Turn(u, 90);

    if (draw_segment) {
        // The segment is finished and written before the switch because the ending reuses the same
        // builder. As an element of its own it stays unfilled even when the ending is filled.
        e.PrepareNewElement();
        e.PathMoveTo(x1, y1);
        e.PathLineTo(x2, y2);
        e.MarkElementReady();
        e.SetFillFlag(false);
        e.SetStrokeFlag(true);
        writer.WriteElement(e);
    }

    Rect box(x1, y1, x2, y2);
    // The end point may lie left of or below the start point, so the corners are put in order
    // before the box is grown.
    box.Normalize();
    bool filled = false;
    switch (style) {
        case Line::EndingStyle::e_square: {
            e.PrepareNewElement();
            e.PathRect(x2 - s, y2 - s, 2 * s, 2 * s);
            e.PathClosePath();
            filled = fill;
            // The outer edge of the stroke lies half a width outside the path. For width 2 the
            // path reaches 6 from the end point and the box 7.
            const double h = s + w / 2;
            box.IncludePoint(x2 + h, y2 + h);
            box.IncludePoint(x2 - h, y2 - h);
            break;
        }
        case Line::EndingStyle::e_circle: {
            e.PrepareNewElement();
            const Point from = Add(p, Scale(-s, u));
            const Point to = Add(p, Scale(s, u));
            // ArcTo starts at the builder's current point, so this move has to come first. Two
            // half circles lead to the opposite point and back; the rotation passed with them has
            // no effect because both radii are equal.
            e.PathMoveTo(from.x, from.y);
            shapes.ArcTo(s, s, kPi, true, true, to.x, to.y);
            shapes.ArcTo(s, s, kPi, true, true, from.x, from.y);
            filled = fill;
            const double h = s + w / 2;
            box.IncludePoint(x2 + h, y2);
            box.IncludePoint(x2 - h, y2);
            box.IncludePoint(x2, y2 + h);
            box.IncludePoint(x2, y2 - h);
            break;
        }
        case Line::EndingStyle::e_diamond: {
            e.PrepareNewElement();
            e.PathMoveTo(x2 - s, y2);
            e.PathLineTo(x2, y2 + s);
            e.PathLineTo(x2 + s, y2);
            e.PathLineTo(x2, y2 - s);
            e.PathClosePath();
            filled = fill;
            // The corners of the diamond are right angles, so a mitred stroke reaches the half
            // width times the square root of 2 past each of them: about 1.41 for width 2.
            const double k = w * kHalfSqrt2;
            box.IncludePoint(x2 - s - k, y2);
            box.IncludePoint(x2, y2 + s + k);
            box.IncludePoint(x2 + s + k, y2);
            box.IncludePoint(x2, y2 - s - k);
            break;
        }
        case Line::EndingStyle::e_open_arrow:
        case Line::EndingStyle::e_closed_arrow: {
            // Each wing leaves the end point 150 degrees off the line's direction, which is 30
            // degrees off the line looking back. For width 1 and a line to the right, the wings
            // lie about 7.79 behind the end point and 4.5 above and below it.
            const Point wing1 = Add(p, Scale(3 * s, Turn(u, 150)));
            const Point wing2 = Add(p, Scale(3 * s, Turn(u, -150)));
            e.PrepareNewElement();
            e.PathMoveTo(wing1.x, wing1.y);
            e.PathLineTo(x2, y2);
            e.PathLineTo(wing2.x, wing2.y);
            if (style == Line::EndingStyle::e_open_arrow) {
                // The arm runs at 150 degrees, so 60 degrees is square to it: these are the two
                // corners of the stroke's flat end. The second wing mirrors this.
                IncludeBothSides(box, wing1, w / 2, Turn(u, 60));
                IncludeBothSides(box, wing2, w / 2, Turn(u, -60));
            } else {
                e.PathClosePath();
                filled = fill;
                // The closed arrow is an equilateral triangle. At a 60 degree corner the mitre
                // reaches the half width divided by sin 30, which is the full width, straight away
                // from the centre; for the wings that is 120 degrees to either side of the
                // direction.
                box.IncludePointAt(Add(wing1, Scale(w, Turn(u, 120))));
                box.IncludePointAt(Add(wing2, Scale(w, Turn(u, -120))));
            }
            // The tip has the same 60 degree corner in both arrow styles, so its stroke reaches
            // one full width past the end point.
            box.IncludePointAt(Add(p, Scale(w, u)));
            break;
        }
        case Line::EndingStyle::e_butt: {
            // The bar is centred on the end point and square to the line, 2 * s long. Its stroke
            // thickness lies along the line, hence the growth along `u` below.
            const Point a = Add(p, Scale(-s, n));
            const Point b = Add(p, Scale(s, n));
            e.PrepareNewElement();
            e.PathMoveTo(a.x, a.y);
            e.PathLineTo(b.x, b.y);
            IncludeBothSides(box, a, w / 2, u);
            IncludeBothSides(box, b, w / 2, u);
            break;
        }
        case Line::EndingStyle::e_r_open_arrow:
        case Line::EndingStyle::e_r_closed_arrow: {
            // The tip of a reversed arrow points back along the line and its mitre reaches one
            // full width. Moving the apex that far past the end point lets the mitre end exactly
            // on it, so the box needs no growth for the tip.
            const Point apex = Add(p, Scale(w, u));
            const Point wing_a = Add(apex, Scale(3 * s, Turn(u, 30)));
            const Point wing_b = Add(apex, Scale(3 * s, Turn(u, -30)));
            e.PrepareNewElement();
            if (style == Line::EndingStyle::e_r_open_arrow) {
                e.PathMoveTo(wing_a.x, wing_a.y);
                e.PathLineTo(apex.x, apex.y);
                e.PathLineTo(wing_b.x, wing_b.y);
                // The arms run at 30 and -30 degrees; 120 and 60 degrees are square to them and
                // give the corners of the flat stroke ends.
                IncludeBothSides(box, wing_a, w / 2, Turn(u, 120));
                IncludeBothSides(box, wing_b, w / 2, Turn(u, 60));
            } else {
                e.PathMoveTo(apex.x, apex.y);
                e.PathLineTo(wing_a.x, wing_a.y);
                e.PathLineTo(wing_b.x, wing_b.y);
                e.PathClosePath();
                filled = fill;
                // The mitres of the two outer corners reach a full width away from the triangle's
                // centre, here at 60 degrees to either side of the direction.
                box.IncludePointAt(Add(wing_a, Scale(w, Turn(u, 60))));
                box.IncludePointAt(Add(wing_b, Scale(w, Turn(u, -60))));
            }
            break;
        }
        case Line::EndingStyle::e_slash: {
            // The slash leans 60 degrees off the line and extends 3 * s on both sides of the end
            // point, 18 each way for width 2.
            const Point v = Scale(3 * s, Turn(u, 60));
            const Point a = Add(p, v);
            const Point b = Add(p, Scale(-1, v));
            e.PrepareNewElement();
            e.PathMoveTo(a.x, a.y);
            e.PathLineTo(b.x, b.y);
            // A segment of no length has no direction: the ends reach nowhere sideways.
            const Point across = Turn(u, 150);
            const double across_length = std::hypot(across.x, across.y);
            // `u` can be shorter than 1 for a very short segment. Scaling back to length 1 makes
            // the half width count in full for the box.
            const Point m = across_length > 0 ? Scale(1 / across_length, across) : Point{0, 0};
            IncludeBothSides(box, a, w / 2, m);
            IncludeBothSides(box, b, w / 2, m);
            break;
        }
        case Line::EndingStyle::e_none:
            // Nothing is drawn for None, but the box still covers the butt end of the line itself.
            // The return skips the shared tail, since no new element was prepared here.
            IncludeBothSides(box, p, w / 2, n);
            return box;
        default:
            return box;
    }
    e.MarkElementReady();
    // Open shapes leave `filled` false, so a fill request never paints the area between the arms
    // of an open arrow.
    e.SetFillFlag(filled);
    e.SetStrokeFlag(true);
    writer.WriteElement(e);
    return box;
}

Rect WriteCalloutEnding(double x1, double y1, double x2, double y2, double width,
                        Line::EndingStyle style, PathShapeWriter& shapes, ElementWriter& writer,
                        bool fill) {
    const double dx = x2 - x1;
    const double dy = y2 - y1;
    const double length = std::hypot(dx, dy);
    // A mitred arrow tip reaches one width past its end point, so pulling the end back by the
    // width puts the tip on the requested point: for width 2, an end at (10, 0) moves to (8, 0).
    // The test on dx and dy comes first because a width of 0 would pass the length test and then
    // divide by a zero length. The limit of two widths leaves at least half of the segment.
    if ((dx != 0 || dy != 0) && IsPulledBack(style) && length >= 2 * width) {
        x2 -= width * dx / length;
        y2 -= width * dy / length;
    }
    // The box is built from the end as pulled back, not from the one the caller passed.
    return WriteLineEnding(width, x1, y1, x2, y2, true, style, shapes, writer, fill);
}

Rect WriteRectElement(const Rect& rect, bool fill, ElementWriter& writer,
                      ElementBuilderImpl& builder) {
    builder.PrepareNewElement();
    // The rectangle extends right and up from (m_x1, m_y1), so these should be the lower left
    // corner. Pass a normalized rectangle.
    builder.PathRect(rect.m_x1, rect.m_y1, std::fabs(rect.m_x2 - rect.m_x1),
                     std::fabs(rect.m_y2 - rect.m_y1));
    builder.PathClosePath();
    builder.MarkElementReady();
    builder.SetFillFlag(fill);
    builder.SetStrokeFlag(!fill);
    Rect box;
    builder.GetBBox(box);
    writer.WriteElement(builder);
    return box;
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
