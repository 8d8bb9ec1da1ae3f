// The drawing records: the current position, lines, polylines and polygons, Bézier curves,
// point-and-type paths, arcs, chords, pies, rectangles, rounded rectangles, ellipses and
// pixels, and the path bracket with its painting records. A shape outside a bracket is built
// in the own builder and painted at once; inside one it only extends the open path.
#include <cmath>
#include <cstdint>
#include <vector>

#include "Common/Exception.h"
#include "EMF2PDF/EMF_ConvertBase.h"
#include "EMF2PDF/Private/EmfRecord.h"
#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementWriter.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

// The source name given to the exceptions thrown from this namespace, so the text is part of the
// error report and not a path that gets opened.
constexpr const char* kFile = "EMF2PDF/EMF_ConvertBase";
// ComputeArcGeometry gives radians while AppendArc takes degrees: multiply by this on the way to
// AppendArc, divide by it before a call to sin or cos.
constexpr double kDegreesPerRadian = 180 / M_PI;

// The points of a point record: their count at 24 and the points from 28, 8 bytes each (4 for
// the 16-bit records); false when they do not all lie inside the record.
struct PointList {
    // The fields are 64 bits wide, so a 32-bit count times the stride cannot wrap: the largest
    // count, 4294967295, times 8 is about 34 billion, which the bounds test then compares at its
    // true value.
    PointList(const EmfRecord& record, bool wide, std::uint64_t count_at, std::uint64_t first)
        : m_record(record), m_stride(wide ? 8 : 4), m_first(first) {
        m_count = record.U32(count_at);
        m_valid = record.Has(count_at, 4) && record.Has(first, m_count * m_stride);
    }
    // There is no check of i here. Callers test m_valid once and then keep i below m_count. With
    // 16-bit points from 28, point 3 is read at 28 + 3 * 4 = 40.
    Matrix2D::Point operator[](std::uint64_t i) const {
        const std::uint64_t at = m_first + i * m_stride;
        return m_stride == 8 ? m_record.Point32(at) : m_record.Point16(at);
    }
    // The offset after the last point.
    std::uint64_t End() const { return m_first + m_count * m_stride; }

    // Held by reference, so a list must not outlive the record it was made from; the handlers keep
    // it as a local.
    const EmfRecord& m_record;
    std::uint64_t m_stride;
    std::uint64_t m_first;
    std::uint64_t m_count = 0;
    bool m_valid = false;
};

}  // namespace

// True when a new path was started for this one shape, false when a path bracket is already open.
// A caller that gets true has to set the start point and call FinishPath itself; one that gets
// false only adds segments and leaves painting to the bracket's own records.
bool EMF_ConvertBase::OpenOwnPath() {
    return ResetBuilder(m_builder) == 1;
}

bool EMF_ConvertBase::Process_EMR_MOVETOEX(const EmfRecord& record) {
    if (!record.Has(8, 8)) {
        return true;
    }
    const Matrix2D::Point p = record.Point32(8);
    const Matrix2D::Point mapped = TransformPoint(p.x, p.y);
    // Inside a bracket the move also starts a new subpath. Outside one just the position is kept,
    // and the next shape that begins at the current position picks it up through
    // MoveToCurrentPosition.
    if (m_element_pending) {
        m_builder.GetImpl().PathMoveTo(mapped.x, mapped.y);
    }
    // The position is stored already mapped, so a later change of the transform does not shift it,
    // and it must not be passed through TransformPoint again.
    m_dc->m_currentPos = mapped;
    return true;
}

bool EMF_ConvertBase::Process_EMR_LINETO(const EmfRecord& record) {
    if (!record.Has(8, 8)) {
        return true;
    }
    const Matrix2D::Point p = record.Point32(8);
    const Matrix2D::Point mapped = TransformPoint(p.x, p.y);
    const bool opened = OpenOwnPath();
    // A fresh path has no current point, so it needs the move first. In an open bracket the line
    // simply continues from the path's last point, and a move here would break the figure into
    // separate subpaths.
    if (opened) {
        MoveToCurrentPosition();
    }
    m_builder.GetImpl().PathLineTo(mapped.x, mapped.y);
    m_dc->m_currentPos = mapped;
    if (opened) {
        FinishPath(false);
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_POLYLINE(const EmfRecord& record) {
    return DrawPolyline(record, true);
}

bool EMF_ConvertBase::Process_EMR_POLYLINE16(const EmfRecord& record) {
    return DrawPolyline(record, false);
}

// Serves polylines, polygons and the To forms in both point widths. The record's own type selects
// the variant, while `wide` only sets the point size. A record with no points, or with points past
// its end, draws nothing.
bool EMF_ConvertBase::DrawPolyline(const EmfRecord& record, bool wide) {
    const PointList points(record, wide, 24, 28);
    if (!points.m_valid || points.m_count == 0) {
        return true;
    }
    const std::uint32_t type = record.Type();
    const bool polygon = type == kEmrPolygon || type == kEmrPolygon16;
    const bool from_current = type == kEmrPolylineTo || type == kEmrPolylineTo16;
    const bool opened = OpenOwnPath();
    ElementBuilderImpl& path = m_builder.GetImpl();
    if (from_current) {
        if (opened) {
            MoveToCurrentPosition();
        }
        // The To form moves the current position along with every point, so it ends on the last
        // one. The other forms below leave the position as it was.
        for (std::uint64_t i = 0; i < points.m_count; ++i) {
            const Matrix2D::Point p = points[i];
            m_dc->m_currentPos = TransformPoint(p.x, p.y);
            path.PathLineTo(m_dc->m_currentPos.x, m_dc->m_currentPos.y);
        }
    } else {
        for (std::uint64_t i = 0; i < points.m_count; ++i) {
            const Matrix2D::Point p = points[i];
            const Matrix2D::Point mapped = TransformPoint(p.x, p.y);
            if (i == 0) {
                path.PathMoveTo(mapped.x, mapped.y);
            } else {
                path.PathLineTo(mapped.x, mapped.y);
            }
        }
        if (polygon) {
            path.PathClosePath();
        }
    }
    // Painted here just when this record opened the path. The flag is true for a polygon and false
    // for an open polyline, as it is true for the closed chords, pies and rounded rectangles
    // further down.
    if (opened) {
        FinishPath(polygon);
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_POLYPOLYLINE(const EmfRecord& record) {
    return DrawPolyPolyline(record, true);
}

bool EMF_ConvertBase::Process_EMR_POLYPOLYLINE16(const EmfRecord& record) {
    return DrawPolyPolyline(record, false);
}

// The layout is the number of polygons at 24, the total of points at 28, one count per polygon
// from 32, then all points in one run. With 2 polygons the counts lie at 32 and 36 and the points
// start at 40. The counts must be checked first, because the place of the points depends on them.
bool EMF_ConvertBase::DrawPolyPolyline(const EmfRecord& record, bool wide) {
    if (!record.Has(24, 8)) {
        return true;
    }
    const std::uint64_t polys = record.U32(24);
    if (!record.Has(32, polys * 4)) {
        return true;
    }
    const PointList points(record, wide, 28, 32 + polys * 4);
    if (!points.m_valid || polys == 0 || points.m_count == 0) {
        return true;
    }
    const std::uint32_t type = record.Type();
    const bool polygon = type == kEmrPolyPolygon || type == kEmrPolyPolygon16;
    const bool opened = OpenOwnPath();
    ElementBuilderImpl& path = m_builder.GetImpl();
    std::uint64_t used = 0;
    // `used` runs on across the polygons, and both loops stop at the total, so counts that add up
    // to more than the total cannot read past the list. With 5 points and counts of 3 and 4, the
    // first figure takes points 0 to 2 and the second just 3 and 4.
    for (std::uint64_t poly = 0; poly < polys && used < points.m_count; ++poly) {
        const std::uint64_t count = record.U32(32 + poly * 4);
        const Matrix2D::Point first = points[used++];
        const Matrix2D::Point start = TransformPoint(first.x, first.y);
        path.PathMoveTo(start.x, start.y);
        for (std::uint64_t k = 1; k < count && used < points.m_count; ++k) {
            const Matrix2D::Point p = points[used++];
            const Matrix2D::Point mapped = TransformPoint(p.x, p.y);
            path.PathLineTo(mapped.x, mapped.y);
        }
        if (polygon) {
            path.PathClosePath();
        }
    }
    if (opened) {
        FinishPath(polygon);
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_POLYBEZIER(const EmfRecord& record) {
    return DrawPolyBezier(record, true);
}

bool EMF_ConvertBase::Process_EMR_POLYBEZIER16(const EmfRecord& record) {
    return DrawPolyBezier(record, false);
}

// The plain form spends point 0 on the start and then takes groups of three; the To form starts at
// the current position and takes groups from point 0. So 7 points give two curves in the plain
// form, at 1 and 4, and 6 points give two in the To form, at 0 and 3.
bool EMF_ConvertBase::DrawPolyBezier(const EmfRecord& record, bool wide) {
    const PointList points(record, wide, 24, 28);
    if (!points.m_valid || points.m_count == 0) {
        return true;
    }
    const std::uint32_t type = record.Type();
    const bool from_current = type == kEmrPolyBezierTo || type == kEmrPolyBezierTo16;
    const bool opened = OpenOwnPath();
    ElementBuilderImpl& path = m_builder.GetImpl();
    // A trailing group of fewer than three points is dropped.
    const auto curve = [&](std::uint64_t i) {
        const Matrix2D::Point a = points[i];
        const Matrix2D::Point b = points[i + 1];
        const Matrix2D::Point c = points[i + 2];
        const Matrix2D::Point p1 = TransformPoint(a.x, a.y);
        const Matrix2D::Point p2 = TransformPoint(b.x, b.y);
        const Matrix2D::Point p3 = TransformPoint(c.x, c.y);
        path.PathCurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
        // The end point is returned mapped, which lets the To form store it directly as the
        // current position.
        return p3;
    };
    if (from_current) {
        if (opened) {
            MoveToCurrentPosition();
        }
        for (std::uint64_t i = 0; i + 3 <= points.m_count; i += 3) {
            m_dc->m_currentPos = curve(i);
        }
    } else {
        const Matrix2D::Point first = points[0];
        const Matrix2D::Point start = TransformPoint(first.x, first.y);
        path.PathMoveTo(start.x, start.y);
        std::uint64_t last = 0;
        for (std::uint64_t i = 1; i + 3 <= points.m_count; i += 3) {
            curve(i);
            last = i + 2;
        }
        const Matrix2D::Point end = points[last];
        // The figure is closed when the last curve ends exactly where the first began. The
        // record's own coordinates are compared, before mapping, so rounding in the transform
        // cannot hide a match. `last` is still 0 when there was no full group, which keeps a lone
        // move from being closed.
        if (last != 0 && end.x == first.x && end.y == first.y) {
            path.PathClosePath();
        }
    }
    if (opened) {
        FinishPath(false);
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_POLYDRAW(const EmfRecord& record) {
    return Process_EMR_PolyDraw(record, record.Type() != kEmrPolyDraw16);
}

// One type byte for each point follows the point array, so the types start at End(). With 4 points
// of 8 bytes the points fill 28 to 59 and the types 60 to 63. Both arrays must lie inside the
// record before anything is drawn.
bool EMF_ConvertBase::Process_EMR_PolyDraw(const EmfRecord& record, bool wide) {
    const PointList points(record, wide, 24, 28);
    if (!points.m_valid || !record.Has(points.End(), points.m_count) || points.m_count == 0) {
        return true;
    }
    const std::uint64_t types = points.End();
    const bool opened = OpenOwnPath();
    if (opened) {
        MoveToCurrentPosition();
    }
    ElementBuilderImpl& path = m_builder.GetImpl();
    bool have_last = false;
    Matrix2D::Point last{0, 0};
    bool figure_from_move = false;
    bool closed = false;
    std::uint64_t consumed = 0;
    const auto mapped = [&](std::uint64_t i) {
        const Matrix2D::Point p = points[i];
        return TransformPoint(p.x, p.y);
    };
    for (std::uint64_t i = 0; i < points.m_count;) {
        const std::uint8_t kind = record.U8(types + i);
        // The type bytes are 6 for a move, 2 for a line and 4 for a curve point; adding 1 to a
        // line or curve type closes the figure after it, which gives 3 and 5.
        switch (kind) {
            case 6:
                last = mapped(i);
                path.PathMoveTo(last.x, last.y);
                figure_from_move = true;
                closed = false;
                ++consumed;
                ++i;
                break;
            case 2:
            case 3:
                last = mapped(i);
                path.PathLineTo(last.x, last.y);
                if (kind == 3) {
                    path.PathClosePath();
                    closed = true;
                }
                ++consumed;
                ++i;
                break;
            case 4: {
                // A curve needs points i to i + 2. With 5 points a curve may start at 2, but one
                // at 3 would need point 5 and raises the exception instead of reading on.
                if (i + 2 >= points.m_count) {
                    throw Common::FormatException(
                        "i + 2 < emr->cptl", 3411, kFile, "Process_EMR_PolyDraw",
                        "Not enough data provided to complete bezier curve");
                }
                const Matrix2D::Point p1 = mapped(i);
                const Matrix2D::Point p2 = mapped(i + 1);
                last = mapped(i + 2);
                path.PathCurveTo(p1.x, p1.y, p2.x, p2.y, last.x, last.y);
                // The close bit is looked for on the third point, the one that ends the curve, so
                // 4, 4, 5 draws and closes. The type of the middle point is not examined.
                if (record.U8(types + i + 2) == 5) {
                    path.PathClosePath();
                    closed = true;
                }
                consumed += 3;
                i += 3;
                break;
            }
            default:
                // A type that starts no segment is stepped over. The continue belongs to the for
                // loop, so it also skips setting have_last, and such a point does not count as the
                // last one drawn.
                ++i;
                continue;
        }
        have_last = true;
    }
    if (consumed > 1 && figure_from_move && !closed) {
        path.PathClosePath();
    }
    if (opened) {
        FinishPath(false);
    }
    m_dc->m_currentPos = have_last ? last : Matrix2D::Point{0, 0};
    return true;
}

// Takes the box of the whole ellipse in logical units and the angles in degrees. ArcToBeziers
// yields the start point followed by groups of three, so 7 points are two curves. It begins with a
// line to the start, so the path must already have a current point; for a pie that line is the
// first radius. If no points come back, the path is unchanged.
void EMF_ConvertBase::AppendArc(double x, double y, double w, double h, double start,
                                double sweep) {
    std::vector<Matrix2D::Point> points;
    PathShapeWriter::ArcToBeziers(x, y, w, h, start, sweep, points);
    if (points.empty()) {
        return;
    }
    ElementBuilderImpl& path = m_builder.GetImpl();
    const Matrix2D::Point first = TransformPoint(points[0].x, points[0].y);
    path.PathLineTo(first.x, first.y);
    for (std::size_t i = 1; i + 3 <= points.size(); i += 3) {
        const Matrix2D::Point p1 = TransformPoint(points[i].x, points[i].y);
        const Matrix2D::Point p2 = TransformPoint(points[i + 1].x, points[i + 1].y);
        const Matrix2D::Point p3 = TransformPoint(points[i + 2].x, points[i + 2].y);
        path.PathCurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
    }
}

bool EMF_ConvertBase::Process_EMR_ARC(const EmfRecord& record) {
    return DrawArcRecord(record, 45);
}

bool EMF_ConvertBase::Process_EMR_ARCTO(const EmfRecord& record) {
    return DrawArcRecord(record, 55);
}

bool EMF_ConvertBase::Process_EMR_CHORD(const EmfRecord& record) {
    return DrawArcRecord(record, 46);
}

bool EMF_ConvertBase::Process_EMR_PIE(const EmfRecord& record) {
    return DrawArcRecord(record, 47);
}

// Arc, ArcTo, chord and pie share one layout: the box at 8 to 23 and the two radial points at 24
// and 32. They differ just in how the path is entered and left, which the two switches on `type`
// decide; the middle part is the same arc.
bool EMF_ConvertBase::DrawArcRecord(const EmfRecord& record, std::uint32_t type) {
    if (!record.Has(8, 32)) {
        return true;
    }
    const EmfArcGeometry g =
        ComputeArcGeometry(record.I32(8), record.I32(12), record.I32(16), record.I32(20),
                           record.Point32(24), record.Point32(32));
    const bool opened = OpenOwnPath();
    ElementBuilderImpl& path = m_builder.GetImpl();
    const Matrix2D::Point start = TransformPoint(g.start.x, g.start.y);
    const Matrix2D::Point centre = TransformPoint(g.centre.x, g.centre.y);
    // ArcTo joins on from where the path stands, a pie starts at the centre so that the arc's
    // leading line becomes a radius, and an arc or chord starts on the curve itself.
    switch (type) {
        case 55:
            if (opened) {
                MoveToCurrentPosition();
            }
            path.PathLineTo(start.x, start.y);
            break;
        case 47:
            path.PathMoveTo(centre.x, centre.y);
            break;
        default:
            path.PathMoveTo(start.x, start.y);
            break;
    }
    // The radii are doubled to give the full width and height of the box whose corner is passed.
    AppendArc(g.corner.x, g.corner.y, 2 * g.radii.x, 2 * g.radii.y,
              g.start_angle * kDegreesPerRadian, g.sweep * kDegreesPerRadian);
    switch (type) {
        // The closing line runs to the computed end point, so the path finishes on the very point
        // that is stored as the current position and not on the last, approximated curve point.
        case 55: {
            const Matrix2D::Point end = TransformPoint(g.end.x, g.end.y);
            path.PathLineTo(end.x, end.y);
            m_dc->m_currentPos = end;
            break;
        }
        case 46:
            path.PathClosePath();
            break;
        case 47:
            path.PathLineTo(centre.x, centre.y);
            path.PathClosePath();
            break;
        default:
            break;
    }
    if (opened) {
        FinishPath(type == 46 || type == 47);
    }
    return true;
}

// The centre is at 8, the unsigned radius at 16, and the start and sweep angles are floats in
// degrees at 20 and 24.
bool EMF_ConvertBase::Process_EMR_ANGLEARC(const EmfRecord& record) {
    if (!record.Has(8, 20)) {
        return true;
    }
    double start = record.F32(20);
    double sweep = record.F32(24);
    // A float from the record can be infinite or not a number; either would spread through sin and
    // cos into the path, so the record is skipped before the builder is touched.
    if (!std::isfinite(start) || !std::isfinite(sweep)) {
        return true;
    }
    // The angles grow with y downwards unless negated. For centre (100, 100), radius 50, start 0
    // and sweep 90, direction 2 ends at (100, 150); any other direction turns the sweep into -90
    // and ends at (100, 50).
    if (m_dc->m_arcDirection != 2) {
        start = -start;
        sweep = -sweep;
    }
    const Matrix2D::Point c = record.Point32(8);
    const double r = record.U32(16);
    const double theta = start / kDegreesPerRadian;
    const double phi = sweep / kDegreesPerRadian;
    const Matrix2D::Point first =
        TransformPoint(c.x + r * std::cos(theta), c.y + r * std::sin(theta));
    const Matrix2D::Point end =
        TransformPoint(c.x + r * std::cos(theta + phi), c.y + r * std::sin(theta + phi));
    const bool opened = OpenOwnPath();
    if (opened) {
        MoveToCurrentPosition();
    }
    m_builder.GetImpl().PathLineTo(first.x, first.y);
    AppendArc(c.x - r, c.y - r, 2 * r, 2 * r, start, sweep);
    m_dc->m_currentPos = end;
    if (opened) {
        FinishPath(false);
    }
    return true;
}

// The builder is a parameter, and the outline is a subpath of its own that begins with a move and
// ends closed, so it can be added to an open path without a joining line.
void EMF_ConvertBase::AppendEllipse(ElementBuilderImpl& builder, const Matrix2D::Point& centre,
                                    const Matrix2D::Point& radii) {
    // Built like the arcs, in logical units and mapped point by point, so that the ellipse
    // follows rotation and shear of the world transform.
    std::vector<Matrix2D::Point> points;
    PathShapeWriter::ArcToBeziers(centre.x - radii.x, centre.y - radii.y, 2 * radii.x, 2 * radii.y,
                                  0, 360, points);
    if (points.empty()) {
        return;
    }
    const Matrix2D::Point first = TransformPoint(points[0].x, points[0].y);
    builder.PathMoveTo(first.x, first.y);
    for (std::size_t i = 1; i + 3 <= points.size(); i += 3) {
        const Matrix2D::Point p1 = TransformPoint(points[i].x, points[i].y);
        const Matrix2D::Point p2 = TransformPoint(points[i + 1].x, points[i + 1].y);
        const Matrix2D::Point p3 = TransformPoint(points[i + 2].x, points[i + 2].y);
        builder.PathCurveTo(p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
    }
    builder.PathClosePath();
}

bool EMF_ConvertBase::Process_EMR_ELLIPSE(const EmfRecord& record) {
    if (!record.Has(8, 16)) {
        return true;
    }
    // The edges are widened to 64 bits before they are added or subtracted: two edges of
    // 2000000000 sum to 4000000000, beyond 32 bits. Edges 10 and 110 give centre 60 and radius 50,
    // and fabs gives the same when they are swapped.
    const std::int64_t left = record.I32(8);
    const std::int64_t top = record.I32(12);
    const std::int64_t right = record.I32(16);
    const std::int64_t bottom = record.I32(20);
    const Matrix2D::Point centre{static_cast<double>(left + right) * 0.5,
                                 static_cast<double>(top + bottom) * 0.5};
    const Matrix2D::Point radii{std::fabs(static_cast<double>(right - left)) * 0.5,
                                std::fabs(static_cast<double>(bottom - top)) * 0.5};
    ElementBuilderImpl& path = m_builder.GetImpl();
    if (m_element_pending) {
        AppendEllipse(path, centre, radii);
        return true;
    }
    // Drawn at once without taking the place of the saved path.
    path.PrepareNewElement();
    AppendEllipse(path, centre, radii);
    // The element is marked ready directly, not through FinishPathElement, which would replace the
    // saved path with this ellipse.
    path.MarkElementReady();
    StrokeWithPen(m_builder);
    FillWithBrush(m_builder);
    m_writer.WriteElement(path);
    return true;
}

bool EMF_ConvertBase::Process_EMR_RECTANGLE(const EmfRecord& record) {
    if (!record.Has(8, 16)) {
        return true;
    }
    const double left = record.I32(8);
    const double top = record.I32(12);
    const double right = record.I32(16);
    const double bottom = record.I32(20);
    // Each corner is mapped on its own, so a rotated or sheared rectangle becomes the right
    // quadrilateral and not an upright box.
    const Matrix2D::Point p1 = TransformPoint(left, top);
    const Matrix2D::Point p2 = TransformPoint(right, top);
    const Matrix2D::Point p3 = TransformPoint(right, bottom);
    const Matrix2D::Point p4 = TransformPoint(left, bottom);
    if (m_element_pending) {
        // Inside a bracket the figure is built in a builder of its own and then appended, because
        // AddQuadrilateral makes a finished element of its target and the own builder still holds
        // the open path.
        ElementBuilder figure;
        AddQuadrilateral(figure, p1, p2, p3, p4);
        PaintOrAppendShape(true, figure, e_PenColor, e_BrushColor);
        return true;
    }
    AddQuadrilateral(m_builder, p1, p2, p3, p4);
    PaintOrAppendShape(false, m_builder, e_PenColor, e_BrushColor);
    return true;
}

bool EMF_ConvertBase::Process_EMR_ROUNDRECT(const EmfRecord& record) {
    if (!record.Has(8, 24)) {
        return true;
    }
    const std::int64_t left = record.I32(8);
    const std::int64_t top = record.I32(12);
    const std::int64_t right = record.I32(16);
    const std::int64_t bottom = record.I32(20);
    // The corner ellipse is limited to the box: a corner width of 150 in a box 100 wide becomes
    // 100, and the two corners then meet in the middle of the edge.
    const double cw = std::fmin(std::fabs(static_cast<double>(right - left)), record.I32(24));
    const double ch = std::fmin(std::fabs(static_cast<double>(bottom - top)), record.I32(28));
    const auto whole = [](double value) { return static_cast<std::int64_t>(std::trunc(value)); };
    const bool opened = OpenOwnPath();
    // The outline below runs left edge, top, right, bottom, so its corner arcs need direction 2
    // whatever the device context says. The old value is put back after the last corner; a return
    // added between the two would leave the changed direction to later arc records.
    const std::int32_t direction = m_dc->m_arcDirection;
    m_dc->m_arcDirection = 2;
    ElementBuilderImpl& path = m_builder.GetImpl();
    const auto line = [&](double x, double y, bool move) {
        const Matrix2D::Point p = TransformPoint(x, y);
        if (move) {
            path.PathMoveTo(p.x, p.y);
        } else {
            path.PathLineTo(p.x, p.y);
        }
    };
    // A corner arc of the integer box (x1, y1)-(x2, y2) between the two radial points.
    const auto corner = [&](std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2,
                            std::int64_t sx, std::int64_t sy, std::int64_t ex, std::int64_t ey) {
        const EmfArcGeometry g =
            ComputeArcGeometry(x1, y1, x2, y2, {static_cast<double>(sx), static_cast<double>(sy)},
                               {static_cast<double>(ex), static_cast<double>(ey)});
        AppendArc(g.corner.x, g.corner.y, cw, ch, g.start_angle * kDegreesPerRadian,
                  g.sweep * kDegreesPerRadian);
    };
    // The edges of the corner boxes. For a box (0, 0)-(100, 60) with corners 20 by 20, y2 and x2
    // are 20, y_top is 0, x1 is 80, x_right is 100 and y_bottom is 40. The first corner then lies
    // in (0, 0)-(20, 20) and runs from (0, 10) to (10, 0).
    const std::int64_t y2 = whole(static_cast<double>(top) + ch);
    const std::int64_t y_top = whole(static_cast<double>(y2) - ch);
    const std::int64_t x2 = whole(static_cast<double>(left) + cw);
    const std::int64_t x1 = whole(static_cast<double>(right) - cw);
    const std::int64_t x_right = whole(static_cast<double>(x1) + cw);
    const std::int64_t y_bottom = whole(static_cast<double>(bottom) - ch);
    line(static_cast<double>(left), static_cast<double>(top) + ch / 2, true);
    corner(left, y_top, x2, y2, left, (y_top + y2) / 2, (left + x2) / 2, y_top);
    line(static_cast<double>(right) - cw / 2, static_cast<double>(top), false);
    corner(x1, y_top, x_right, y2, (x1 + x_right) / 2, y_top, x_right, (y_top + y2) / 2);
    line(static_cast<double>(right), static_cast<double>(bottom) - ch / 2, false);
    corner(x1, y_bottom, x_right, bottom, x_right, (bottom + y_bottom) / 2, (x1 + x_right) / 2,
           bottom);
    line(static_cast<double>(left) + cw / 2, static_cast<double>(bottom), false);
    corner(left, y_bottom, x2, bottom, (left + x2) / 2, bottom, left, (bottom + y_bottom) / 2);
    // Closing draws the left edge: in the example above, from (0, 50) back to the start at (0,
    // 10).
    path.PathClosePath();
    m_dc->m_arcDirection = direction;
    if (opened) {
        FinishPath(true);
    }
    return true;
}

// A pixel is drawn as a square one logical unit wide, so it scales with the picture. It takes the
// colour in the record, not the brush, and the stroke flag is cleared so that no outline widens
// it.
bool EMF_ConvertBase::Process_EMR_SETPIXELV(const EmfRecord& record) {
    if (!record.Has(8, 12)) {
        return true;
    }
    const Matrix2D::Point p = record.Point32(8);
    const std::uint32_t colorref = record.U32(16);
    AddQuadrilateral(m_builder, TransformPoint(p.x, p.y), TransformPoint(p.x + 1, p.y),
                     TransformPoint(p.x + 1, p.y + 1), TransformPoint(p.x, p.y + 1));
    FillWithColor(m_builder, true, ColorOfColorRef(colorref), nullptr, nullptr);
    m_builder.GetImpl().SetStrokeFlag(false);
    m_writer.WriteElement(m_builder.GetImpl());
    return true;
}

// A second begin inside an open bracket is ignored and keeps the path so far. A new path starts
// with a move to the current position, so a line record that follows at once has a start point.
bool EMF_ConvertBase::Process_EMR_BEGINPATH(const EmfRecord&) {
    if (!m_element_pending) {
        ResetBuilder(m_builder);
        MoveToCurrentPosition();
    }
    return true;
}

bool EMF_ConvertBase::Process_EMR_ENDPATH(const EmfRecord&) {
    FinishPathElement(m_builder);
    return true;
}

// The bracket has to be finished before the saved path is cleared, because finishing stores the
// path as the saved one; in the other order the dropped path would come back.
bool EMF_ConvertBase::Process_EMR_ABORTPATH(const EmfRecord&) {
    FinishPathElement(m_builder);
    m_saved_path = PathData();
    return true;
}

bool EMF_ConvertBase::Process_EMR_CLOSEFIGURE(const EmfRecord&) {
    ClosePathIfPending(m_builder);
    return true;
}

bool EMF_ConvertBase::Process_EMR_FILLPATH(const EmfRecord&) {
    PaintSavedPath(false, true);
    return true;
}

bool EMF_ConvertBase::Process_EMR_STROKEPATH(const EmfRecord&) {
    PaintSavedPath(true, false);
    return true;
}

bool EMF_ConvertBase::Process_EMR_STROKEANDFILLPATH(const EmfRecord&) {
    PaintSavedPath(true, true);
    return true;
}

// Needs a path saved by an earlier end of the bracket. If a new bracket is open by then, the saved
// path is appended to it and both are painted as one element.
void EMF_ConvertBase::PaintSavedPath(bool stroke, bool fill) {
    if (m_saved_path.m_coordinates.empty()) {
        // Only the bracket ends: its path is saved, not painted.
        FinishPathElement(m_builder);
        return;
    }
    if (!m_element_pending) {
        ResetBuilder(m_builder);
    }
    // Works from a copy, because FinishPathElement below writes m_saved_path again.
    const PathData saved = m_saved_path;
    AppendPathData(m_builder, saved);
    FinishPathElement(m_builder);
    if (stroke) {
        StrokeWithPen(m_builder);
    } else {
        m_builder.GetImpl().SetStrokeFlag(false);
    }
    if (fill) {
        FillWithBrush(m_builder);
    } else {
        m_builder.GetImpl().SetFillFlag(false);
    }
    m_writer.WriteElement(m_builder.GetImpl());
    // Cleared last: finishing the element has just saved the path again, and without this a second
    // painting record would paint it once more.
    m_saved_path = PathData();
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
