// Clips of the flow output and the path segments it shares with the stream's paths.
#include "PDF/Layout/ClippingPath.h"

#include <vector>

#include "PDF/Annots/PathShapeWriter.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/Content/ElementBuilderImpl.h"
#include "PDF/Content/ElementWriter.h"

namespace qel {
namespace PDF {

// Turns layout units into points at 40 units to the point, so 24480 units give 612 points. The
// path code here and the flow stream's pen moves and widths go through it, so that equal unit
// counts give equal doubles.
double PointsOfUnits(std::int32_t units) {
    // The volatile store is what forces the rounding; returning the product directly would let a
    // compiler keep it in a wider register.
    volatile double points = units * 0.025;
    return points;
}

// All three points are offsets from the pen at the start, not from one another, and y changes sign
// because layout y runs downward. From pen (100, 700), the values {40, 0, 80, 40, 120, 40} give
// controls (101, 700) and (102, 699) and the end (103, 699).
void AppendCurve(ElementBuilder& builder, FlowPoint& pen, const std::int32_t (&values)[6]) {
    const FlowPoint start = pen;
    pen = FlowPoint{start.x + PointsOfUnits(values[4]), start.y - PointsOfUnits(values[5])};
    builder.GetImpl().PathCurveTo(
        start.x + PointsOfUnits(values[0]), start.y - PointsOfUnits(values[1]),
        start.x + PointsOfUnits(values[2]), start.y - PointsOfUnits(values[3]), pen.x, pen.y);
}

// PDF has no quadratic segment, so the curve is raised to a cubic: each cubic control lies two
// thirds of the way from an end point to the quadratic control. With start (0, 0), control (3, 0)
// and end (3, -3), the cubic controls are (2, 0) and (3, -1).
void AppendQuadCurve(ElementBuilder& builder, FlowPoint& pen, const std::int32_t (&values)[4]) {
    constexpr double kTwoThirds = 0.6666666666666666;
    const FlowPoint start = pen;
    const FlowPoint control{start.x + PointsOfUnits(values[0]), start.y - PointsOfUnits(values[1])};
    pen = FlowPoint{start.x + PointsOfUnits(values[2]), start.y - PointsOfUnits(values[3])};
    builder.GetImpl().PathCurveTo(start.x + kTwoThirds * (control.x - start.x),
                                  start.y + kTwoThirds * (control.y - start.y),
                                  pen.x + kTwoThirds * (control.x - pen.x),
                                  pen.y + kTwoThirds * (control.y - pen.y), pen.x, pen.y);
}

void AppendArc(ElementBuilder& builder, FlowPoint& pen, const Layout::ArcSegment& arc) {
    const FlowPoint start = pen;
    pen = FlowPoint{start.x + PointsOfUnits(arc.m_dx), start.y - PointsOfUnits(arc.m_dy)};
    bool large_arc = true;
    bool sweep = true;
    // Kinds 2 and 4 clear the sweep flag, 3 and 4 the large-arc flag; any other value keeps both
    // set.
    switch (arc.m_arc_kind) {
        case 2:
            sweep = false;
            break;
        case 3:
            large_arc = false;
            break;
        case 4:
            large_arc = false;
            sweep = false;
            break;
        default:
            break;
    }
    std::vector<double> numbers;
    std::vector<std::uint8_t> kinds;
    // The rotation changes sign because the angle is given with y downward, while the points are
    // already in page space with y upward.
    PathShapeWriter::EndpointArcToBeziers(start.x, start.y, numbers, kinds, PointsOfUnits(arc.m_rx),
                                          PointsOfUnits(arc.m_ry), -arc.m_rotation, large_arc,
                                          sweep, pen.x, pen.y);
    ElementBuilderImpl& impl = builder.GetImpl();
    std::size_t n = 0;
    // The numbers have no separators, so the kinds alone say how far to advance: a curve takes
    // six, anything else is a line and takes two. Kinds {3, 3} read numbers 0 to 5, then 6 to 11.
    for (const std::uint8_t kind : kinds) {
        if (kind == 3) {
            impl.PathCurveTo(numbers[n], numbers[n + 1], numbers[n + 2], numbers[n + 3],
                             numbers[n + 4], numbers[n + 5]);
            n += 6;
        } else {
            impl.PathLineTo(numbers[n], numbers[n + 1]);
            n += 2;
        }
    }
}

void AppendRect(ElementBuilder& builder, const FlowPoint& pen, std::int32_t x, std::int32_t y,
                std::int32_t w, std::int32_t h) {
    // A PDF rectangle starts at its lower left corner, while x and y lead to the upper left one,
    // so the height is subtracted as well. From pen (100, 700), x 40, y 80, w 400 and h 200 give
    // the corner (101, 693) and the size 10 by 5.
    builder.GetImpl().PathRect(pen.x + PointsOfUnits(x),
                               pen.y - PointsOfUnits(y) - PointsOfUnits(h), PointsOfUnits(w),
                               PointsOfUnits(h));
}

// Construction writes nothing. The builder and writer are held by reference and must outlive the
// clip.
ClippingPath::ClippingPath(ElementBuilder& builder, ElementWriter& writer, const FlowPoint& pen,
                           StringRef label)
    : m_builder(builder), m_writer(writer), m_pen(pen), m_label(label) {}

// Must run before a segment is added, since its first call writes the save and starts the builder
// over, which would drop a segment added earlier.
void ClippingPath::Count() {
    if (m_element_count == 0) {
        ElementBuilderImpl& impl = m_builder.GetImpl();
        impl.PrepareNewElement();
        impl.PushGState();
        m_writer.WriteElement(impl);
        impl.PrepareNewElement();
    }
    // The count stops at its maximum instead of overflowing, because a count back at 0 would write
    // a second save and make Finish and Restore do nothing.
    if (m_element_count < INT32_MAX) {
        ++m_element_count;
    }
}

void ClippingPath::MoveRelative(std::int32_t dx, std::int32_t dy) {
    Count();
    m_pen.x += PointsOfUnits(dx);
    m_pen.y -= PointsOfUnits(dy);
    m_builder.GetImpl().PathMoveTo(m_pen.x, m_pen.y);
}

void ClippingPath::LineRelative(std::int32_t dx, std::int32_t dy) {
    Count();
    m_pen.x += PointsOfUnits(dx);
    m_pen.y -= PointsOfUnits(dy);
    m_builder.GetImpl().PathLineTo(m_pen.x, m_pen.y);
}

void ClippingPath::CurveRelative(const std::int32_t (&values)[6]) {
    Count();
    AppendCurve(m_builder, m_pen, values);
}

void ClippingPath::QuadCurveRelative(const std::int32_t (&values)[4]) {
    Count();
    AppendQuadCurve(m_builder, m_pen, values);
}

void ClippingPath::ArcRelative(const Layout::ArcSegment& arc) {
    Count();
    AppendArc(m_builder, m_pen, arc);
}

void ClippingPath::RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    Count();
    AppendRect(m_builder, m_pen, x, y, w, h);
}

// Call once, after the last path operation. Without operations there was no save either, so
// nothing is written.
void ClippingPath::Finish() {
    if (m_element_count == 0) {
        return;
    }
    ElementBuilderImpl& impl = m_builder.GetImpl();
    impl.MarkElementReady();
    impl.SetClipFlag(true);
    impl.SetFillFlag(false);
    impl.SetStrokeFlag(false);
    m_writer.WriteElement(impl);
    // The builder is shared with the stream; left set, the flag would turn the next path into a
    // clip too.
    impl.SetClipFlag(false);
}

// Undoes the save made by Count. The count is not reset, so a second call would pop a state that
// belongs to someone else; drop the clip after this.
void ClippingPath::Restore() {
    if (m_element_count == 0) {
        return;
    }
    ElementBuilderImpl& impl = m_builder.GetImpl();
    impl.PrepareNewElement();
    if (impl.PopGState() == 0) {
        m_writer.WriteElement(impl);
    }
}

}  // namespace PDF
}  // namespace qel
