/*
 * Collects drawing operations into one AGG path plus a list of outline records that hold start
 * vertex, bounding box and style. The last record is the one being built: style setters and
 * OpenPath write to it, and ClosePathRecord appends a copy for the next outline. The current point
 * stays untransformed in m_pos, while vertices are mapped by the top matrix once they are added,
 * so a later push or pop leaves earlier vertices alone. Images and recorded boxes both end up in
 * AddRect.
 */
#include "Layout/FlowDocument/ContentStream/Private/BoundingPolyFinder.h"

#include <algorithm>
#include <cmath>

namespace qel {
namespace Layout {

namespace {

constexpr double kTwoPi = 6.283185307179586476925;
// Colours below this have alpha 0.
constexpr std::uint32_t kFirstVisibleColor = 0x1000000u;
// The box report kind recorded as a rectangle.
constexpr std::int32_t kRecordedBoxKind = 1;

}  // namespace

BoundingPolyFinder::BoundingPolyFinder(ElementSpan content) : m_content(content) {
    // Seeds the list, since the style setters and OpenPath need a last record before any path has
    // been closed.
    m_records.PushBack(OutlineRecord());
}

// Maps vertices in place from index first to the end. Callers note total_vertices() before adding
// and map a range once, as a second pass would transform it twice. Stop and end-poly entries carry
// no point and are skipped.
void BoundingPolyFinder::MapVerticesFrom(std::uint32_t first) {
    if (m_transforms.IsEmpty()) {
        return;
    }
    const Matrix2D& top = m_transforms.Top();
    for (unsigned i = first; i < m_path.total_vertices(); ++i) {
        double x = 0;
        double y = 0;
        if (agg::is_vertex(m_path.vertex(i, &x, &y))) {
            top.Mult(x, y);
            m_path.modify_vertex(i, x, y);
        }
    }
}

void BoundingPolyFinder::OpenPath() {
    OutlineRecord& record = LastRecord();
    record.m_first_vertex = m_path.start_new_path();
    // Read after start_new_path(), which may itself append a stop command.
    const unsigned first = m_path.total_vertices();
    m_path.move_to(m_pos.x, m_pos.y);
    MapVerticesFrom(first);
    const IntPoint start = Transformed(m_pos);
    record.m_box = {start.x, start.y, 0, 0};
    m_path_open = true;
}

void BoundingPolyFinder::ClosePathRecord() {
    m_path.end_poly(agg::path_flags_close);
    // The copy carries line width, join and visibility over to the next outline; OpenPath then
    // replaces its first vertex and box.
    m_records.PushBack(LastRecord());
    m_path_open = false;
}

void BoundingPolyFinder::MoveRelative(std::int32_t dx, std::int32_t dy) {
    CloseIfOpen();
    m_pos.x += dx;
    m_pos.y += dy;
}

void BoundingPolyFinder::LineRelative(std::int32_t dx, std::int32_t dy) {
    OpenIfClosed();
    m_pos.x += dx;
    m_pos.y += dy;
    const unsigned first = m_path.total_vertices();
    m_path.line_to(m_pos.x, m_pos.y);
    MapVerticesFrom(first);
    LastRecord().m_box.IncludePoint(Transformed(m_pos));
}

void BoundingPolyFinder::CurveRelative(const std::int32_t (&values)[6]) {
    OpenIfClosed();
    const IntPoint start = m_pos;
    const unsigned first = m_path.total_vertices();
    m_path.curve4(start.x + values[0], start.y + values[1], start.x + values[2],
                  start.y + values[3], start.x + values[4], start.y + values[5]);
    MapVerticesFrom(first);
    m_pos = {start.x + values[4], start.y + values[5]};
}

void BoundingPolyFinder::QuadCurveRelative(const std::int32_t (&values)[4]) {
    OpenIfClosed();
    const IntPoint start = m_pos;
    const unsigned first = m_path.total_vertices();
    m_path.curve3(start.x + values[0], start.y + values[1], start.x + values[2],
                  start.y + values[3]);
    MapVerticesFrom(first);
    m_pos = {start.x + values[2], start.y + values[3]};
}

void BoundingPolyFinder::ArcRelative(const ArcSegment& arc) {
    OpenIfClosed();
    const IntPoint end{m_pos.x + arc.m_dx, m_pos.y + arc.m_dy};
    const std::int32_t kind = arc.m_arc_kind;
    // Kind 0 is a small arc with sweep, 1 large without, 2 large with, and 3 small without.
    const bool large_arc = kind == 1 || kind == 2;
    const bool sweep = kind != 1 && kind != 3;
    // AGG's arc starts at the last vertex, which is already mapped: the arc is traced from the
    // unmapped current point, and the vertex is put back afterwards.
    const unsigned last = m_path.total_vertices() - 1;
    double last_x = 0;
    double last_y = 0;
    m_path.last_vertex(&last_x, &last_y);
    m_path.modify_vertex(last, m_pos.x, m_pos.y);
    m_path.arc_to(arc.m_rx, arc.m_ry, arc.m_rotation, large_arc, sweep, end.x, end.y);
    m_path.modify_vertex(last, last_x, last_y);
    // Brings the path to the exact end even when arc_to adds nothing, as AGG does for an arc whose
    // start and end coincide.
    m_path.line_to(end.x, end.y);
    MapVerticesFrom(last + 1);
    m_pos = end;
}

void BoundingPolyFinder::ClosePath() {
    CloseIfOpen();
}

void BoundingPolyFinder::SetLineWidth(std::int32_t width) {
    // Closing an open path first appends a fresh record, so the new width does not alter the
    // outline already drawn.
    CloseIfOpen();
    LastRecord().m_line_width = width;
}

void BoundingPolyFinder::SetStrokeColor(std::uint32_t argb) {
    CloseIfOpen();
    LastRecord().m_stroke_visible = argb >= kFirstVisibleColor;
}

void BoundingPolyFinder::SetFillColor(std::uint32_t argb) {
    CloseIfOpen();
    LastRecord().m_fill_visible = argb >= kFirstVisibleColor;
}

void BoundingPolyFinder::SetLineJoin(std::int32_t join) {
    CloseIfOpen();
    LastRecord().m_line_join = join;
}

void BoundingPolyFinder::AddRect(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    // A rectangle with one positive side is kept, so 50 by 0 still counts.
    if (w <= 0 && h <= 0) {
        return;
    }
    CloseIfOpen();
    OpenPath();
    const IntPoint corner{m_pos.x + x, m_pos.y + y};
    const IntPoint corners[4] = {
        Transformed(corner),
        Transformed({corner.x + w, corner.y}),
        Transformed({corner.x, corner.y + h}),
        Transformed({corner.x + w, corner.y + h}),
    };
    OutlineRecord& record = LastRecord();
    // Restarts the box at a corner, dropping the current point that OpenPath put there. The four
    // corners are all needed because a rotating matrix can make any of them the extreme.
    record.m_box = {corners[0].x, corners[0].y, 0, 0};
    for (const IntPoint& p : corners) {
        record.m_box.IncludePoint(p);
    }
    record.m_fill_visible = true;
    const unsigned rectangle = m_path.total_vertices();
    m_path.move_to(corner.x, corner.y);
    m_path.line_to(corner.x + w, corner.y);
    m_path.line_to(corner.x + w, corner.y + h);
    m_path.line_to(corner.x, corner.y + h);
    m_path.line_to(corner.x, corner.y);
    ClosePathRecord();
    // OpenPath has mapped its own move-to.
    MapVerticesFrom(rectangle);
}

void BoundingPolyFinder::OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w,
                                       std::int32_t h, std::int32_t kind) {
    if (kind == kRecordedBoxKind) {
        AddRect(x, y, w, h);
    }
}

void BoundingPolyFinder::OnImage(const ObjectDescription& object) {
    const double angle = object.m_rotation;
    if (angle == 0) {
        AddRect(0, 0, object.m_width, object.m_height);
        return;
    }
    // Folds whole turns before converting degrees to radians: 270 gives fmod(1.25, 1) - 0.5 =
    // -0.25 turns, or -pi/2. The image turns about its centre, so 100 by 40 at 270 has half
    // extents 20 and 50 and becomes AddRect(30, -30, 40, 100).
    const double theta = (std::fmod(angle / 360 + 0.5, 1.0) - 0.5) * kTwoPi;
    const double s = std::sin(theta);
    const double c = std::cos(theta);
    const double hx = object.m_width / 2.0;
    const double hy = object.m_height / 2.0;
    const double ex = std::max(std::fabs(c * hx + s * hy), std::fabs(c * hx - s * hy));
    const double ey = std::max(std::fabs(s * hx - c * hy), std::fabs(s * hx + c * hy));
    const std::int32_t x0 = RoundToUnits(hx - ex);
    const std::int32_t x1 = RoundToUnits(hx + ex);
    const std::int32_t y0 = RoundToUnits(hy - ey);
    const std::int32_t y1 = RoundToUnits(hy + ey);
    AddRect(x0, y0, x1 - x0, y1 - y0);
}

void BoundingPolyFinder::PushTransform(StringRef, const Matrix2D& matrix) {
    // MapVerticesFrom reads only the top entry, so that entry has to hold the full mapping when
    // transforms are nested.
    m_transforms.Push(matrix, m_pos);
}

void BoundingPolyFinder::PopTransform(StringRef) {
    m_transforms.Pop();
}

}  // namespace Layout
}  // namespace qel
