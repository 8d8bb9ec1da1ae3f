// The appearances of ink, polyline and polygon annotations: free-hand strokes (smoothed or
// not), open vertex paths with line endings, and closed vertex paths, plain or cloudy.
#include <utility>
#include <vector>

#include "Common/Tolerance.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/LineEndings.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Annots/RefreshOptions.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementWriter.h"
#include "PDF/Private/MarkupAppearance.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

using Point = Annot::Point;

// A closed polygon's last point within this squared distance of its first closes it already.
constexpr double kClosedDistanceSquared = 1.4901161193847656e-8;
constexpr std::int32_t kMultiply = 2;

// The list must not be empty, because the box is seeded from its first point. Seeding there and
// not from a zero rectangle keeps the origin out of the result: (5, 5) and (8, 9) give the box 5,
// 5, 8, 9.
Rect BoxOf(const std::vector<Point>& points) {
    Rect box(points[0].x, points[0].y, points[0].x, points[0].y);
    for (const Point& p : points) {
        box.IncludePointAt(p);
    }
    return box;
}

// An empty list passes, so a caller that needs at least one point has to test for that itself.
bool AreFinitePoints(const std::vector<Point>& points) {
    for (const Point& p : points) {
        if (!AreFinite({p.x, p.y})) {
            return false;
        }
    }
    return true;
}

}  // namespace

void Ink::RefreshAppearanceImpl(RefreshOptions& options) const {
    if (!IsValid()) {
        return;
    }
    // The paths with points, all finite; nothing is written (and /Rect stays) without one.
    std::vector<std::vector<Point>> paths;
    const std::int32_t path_count = GetPathCount();
    for (std::int32_t i = 0; i < path_count; ++i) {
        const std::int32_t count = GetPointCount(static_cast<std::uint32_t>(i));
        std::vector<Point> points;
        for (std::int32_t j = 0; j < count; ++j) {
            points.push_back(
                GetPoint(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)));
        }
        // One infinite or NaN coordinate drops its whole path, while the other paths are still
        // drawn. The paths kept here have at least one point, which the use of points[0] and BoxOf
        // below relies on.
        if (!points.empty() && AreFinitePoints(points)) {
            paths.push_back(std::move(points));
        }
    }
    if (paths.empty()) {
        return;
    }
    SDF::Obj* target = options.mp_target_stream;
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    const BorderStyle border = GetBorderStyle();
    const double w = border.m_width;
    BeginShapeAppearance(writer, *this, target);

    PrepareCarrier(e);
    const std::int32_t color_count = GetColorCompNum();
    e.SetFillFlag(false);
    e.SetStrokeFlag(color_count > 0);
    GStateImpl& gs = e.GetGStateImpl();
    gs.SetLineWidth(w);
    gs.SetDash(border.m_dash, 0);
    if (color_count > 0) {
        SetStrokeColorFromC(gs, *this);
    }
    ApplyOpacityToGState(gs);
    // Cap and join 1 are the round ones in PDF. The round cap turns a one-point path, drawn below
    // as a tiny segment, into a dot about as wide as the line.
    gs.SetLineCap(1);
    gs.SetLineJoin(1);
    if (GetHighlightIntent() || GetBlendMode() == kMultiply) {
        gs.SetBlendMode(kMultiply);
    }
    WriteCarrierState(writer, e);

    const bool smoothing = GetSmoothing();
    Rect drawn(0, 0, 0, 0);
    for (const std::vector<Point>& points : paths) {
        e.PrepareNewElement();
        Rect box;
        // A single point has no segment to stroke, so it is drawn as a vertical one 0.002 units
        // long: a point at y = 20 runs from 19.999 to 20.001.
        if (points.size() == 1) {
            e.PathMoveTo(points[0].x, points[0].y - 0.001);
            e.PathLineTo(points[0].x, points[0].y + 0.001);
            box = BoxOf(points);
        } else if (smoothing) {
            const std::vector<Point> curve = BuildSmoothedPath(points);
            e.PathMoveTo(curve[0].x, curve[0].y);
            // The curve holds its start point and then three points per Bézier segment, two
            // controls and an end. Seven points give k = 1 and k = 4, so two segments; the test on
            // k + 2 keeps an incomplete last group from being read past the end.
            for (std::size_t k = 1; k + 2 < curve.size(); k += 3) {
                e.PathCurveTo(curve[k].x, curve[k].y, curve[k + 1].x, curve[k + 1].y,
                              curve[k + 2].x, curve[k + 2].y);
            }
            // The control points are measured too. A Bézier segment stays within the hull of its
            // points, so this box may be larger than the curve but does not cut it.
            box = BoxOf(curve);
        } else {
            e.PathMoveTo(points[0].x, points[0].y);
            for (std::size_t k = 1; k < points.size(); ++k) {
                e.PathLineTo(points[k].x, points[k].y);
            }
            box = BoxOf(points);
        }
        e.MarkElementReady();
        // A stroke reaches half its width to either side of the path: with w = 4, a box from 10 to
        // 20 becomes 8 to 22.
        box.Inflate(w / 2);
        // The total starts as a zero rectangle at the origin, and a union with that would stretch
        // it to (0, 0). A total without area is therefore replaced by the new box.
        if (AreAlmostEqual(drawn.Width() * drawn.Height(), 0)) {
            drawn = box;
        } else {
            drawn.Union(box);
        }
        writer.WriteElement(e);
    }
    SetAppearanceBBox(drawn, target);
    IncludeRectangle(drawn, target);
    FinishShapeAppearance(writer, *this, target, GetAppearanceBBox(target));
}

void PolyLine::RefreshAppearanceImpl(RefreshOptions& options) const {
    if (!IsValid()) {
        return;
    }
    const std::uint32_t count = GetVertexCount();
    // Both line endings take their direction from a neighbouring vertex, vertices[1] and
    // vertices[count - 2], so two vertices are the least that works. The count is unsigned, and
    // count - 2 would wrap for 0 or 1.
    if (count <= 1) {
        return;
    }
    std::vector<Point> vertices;
    for (std::uint32_t i = 0; i < count; ++i) {
        vertices.push_back(GetVertex(i));
    }
    if (!AreFinitePoints(vertices)) {
        return;
    }
    SDF::Obj* target = options.mp_target_stream;
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    PathShapeWriter shapes(e);
    const BorderStyle border = GetBorderStyle();
    const double w = border.m_width;
    const EndingStyle start_style = GetStartStyle();
    const EndingStyle end_style = GetEndStyle();
    BeginShapeAppearance(writer, *this, target);

    const std::int32_t interior_count = GetInteriorColorCompNum();
    // Filling needs an interior colour and at least one ending style numbered 8 or below. The one
    // flag serves both ends and is handed to each WriteLineEnding call.
    const bool fill = interior_count > 0 && (static_cast<std::int32_t>(start_style) <= 8 ||
                                             static_cast<std::int32_t>(end_style) <= 8);
    const std::int32_t color_count = GetColorCompNum();
    const bool stroke = color_count > 0 && w > kMinStrokeWidth;
    PrepareCarrier(e);
    e.SetFillNonzero(true);
    e.SetFillFlag(fill);
    e.SetStrokeFlag(stroke);
    GStateImpl& gs = e.GetGStateImpl();
    gs.SetLineWidth(w);
    gs.SetDash(border.m_dash, 0);
    if (fill) {
        SetFillColorFromIC(gs, *this);
    }
    if (stroke) {
        SetStrokeColorFromC(gs, *this);
    }
    ApplyOpacityToGState(gs);
    WriteCarrierState(writer, e);

    e.PrepareNewElement();
    e.PathMoveTo(vertices[0].x, vertices[0].y);
    for (std::uint32_t i = 1; i < count; ++i) {
        e.PathLineTo(vertices[i].x, vertices[i].y);
    }
    e.MarkElementReady();
    // The interior colour is meant for the line endings. Filling this open path would paint the
    // area between its vertices, because a PDF fill closes open subpaths by itself.
    e.SetFillFlag(false);
    e.SetStrokeFlag(true);
    Rect box = BoxOf(vertices);
    box.Inflate(w / 2);
    IncludeRectangle(box, target);
    writer.WriteElement(e);

    // The neighbouring vertex is passed first and the end vertex second, so each ending points
    // outwards. For a line from (0, 0) to (10, 0), this call runs from (10, 0) to (0, 0) and the
    // next one from (0, 0) to (10, 0).
    IncludeRectangle(WriteLineEnding(w, vertices[1].x, vertices[1].y, vertices[0].x, vertices[0].y,
                                     false, start_style, shapes, writer, fill),
                     target);
    IncludeRectangle(
        WriteLineEnding(w, vertices[count - 2].x, vertices[count - 2].y, vertices[count - 1].x,
                        vertices[count - 1].y, false, end_style, shapes, writer, fill),
        target);
    FinishShapeAppearance(writer, *this, target, GetAppearanceBBox(target));
}

std::vector<Annot::Point> Polygon::GetVertexPoints() const {
    std::vector<Point> points;
    const std::uint32_t count = GetVertexCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        points.push_back(GetVertex(i));
    }
    return points;
}

std::vector<Annot::Point> Polygon::GetClosedVertexPoints() const {
    std::vector<Point> points = GetVertexPoints();
    if (points.size() >= 2) {
        const double dx = points.back().x - points.front().x;
        const double dy = points.back().y - points.front().y;
        // The limit amounts to a distance of about 0.000122. A last point 0.0001 from the first
        // gives 1e-8 and nothing is added; one 0.001 away gives 1e-6, and a copy of the first
        // point is appended.
        if (dx * dx + dy * dy > kClosedDistanceSquared) {
            points.push_back(points.front());
        }
    }
    return points;
}

void Polygon::RefreshAppearanceImpl(RefreshOptions& options) const {
    if (!IsValid() || GetVertexCount() <= 1) {
        return;
    }
    const bool cloudy = GetBorderEffect() == 1;
    // Only the cloudy outline needs the closing point in its list; the plain one is closed by
    // PathClosePath.
    const std::vector<Point> points = cloudy ? GetClosedVertexPoints() : GetVertexPoints();
    if (!AreFinitePoints(points)) {
        return;
    }
    SDF::Obj* target = options.mp_target_stream;
    ElementWriter writer;
    ElementBuilder builder;
    ElementBuilderImpl& e = builder.GetImpl();
    PathShapeWriter shapes(e);
    const BorderStyle border = GetBorderStyle();
    BeginShapeAppearance(writer, *this, target);

    const std::int32_t interior_count = GetInteriorColorCompNum();
    const std::int32_t color_count = GetColorCompNum();
    PrepareCarrier(e);
    e.SetFillNonzero(true);
    e.SetFillFlag(interior_count > 0);
    e.SetStrokeFlag(color_count > 0);
    GStateImpl& gs = e.GetGStateImpl();
    gs.SetLineWidth(border.m_width);
    gs.SetDash(border.m_dash, 0);
    if (interior_count > 0) {
        SetFillColorFromIC(gs, *this);
    }
    if (color_count > 0) {
        SetStrokeColorFromC(gs, *this);
    }
    ApplyOpacityToGState(gs);
    if (cloudy) {
        gs.SetLineJoin(1);
    }
    WriteCarrierState(writer, e);

    e.PrepareNewElement();
    // A plain polygon of two vertices adds no segment here. A cloudy one with two distinct
    // vertices has already gained a third point by being closed, so it does get its outline.
    if (points.size() > 2) {
        if (cloudy) {
            PathShapeWriter::CloudyPolygon(*this, shapes, points);
        } else {
            builder.PathPolyline(points);
        }
    }
    e.PathClosePath();
    e.MarkElementReady();
    Rect box;
    if (e.GetBBox(box)) {
        IncludeRectangle(box, target);
    }
    writer.WriteElement(e);
    FinishShapeAppearance(writer, *this, target, GetAppearanceBBox(target));
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
