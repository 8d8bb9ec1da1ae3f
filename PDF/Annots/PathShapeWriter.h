// Curved shapes as the straight and cubic segments of the path an element builder constructs:
// elliptic arcs and ellipses, rounded rectangles, arcs between end points as in SVG path data,
// and the cloudy border of markup annotations.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/Matrix2D.h"
#include "PDF/Rect.h"

namespace qel {
namespace PDF {

class ElementBuilderImpl;

namespace Annots {
class Markup;
}

class PathShapeWriter {
public:
    using Point = Matrix2D::Point;

    explicit PathShapeWriter(ElementBuilderImpl& builder) : m_builder(builder) {}

    ElementBuilderImpl& GetBuilder() const { return m_builder; }

    // The 1 + 3n points of the arc of the ellipse inscribed in the box (angles in degrees,
    // counter-clockwise), at most four segments; a sweep below 1e-10 radian leaves `points`.
    static void ArcToBeziers(double x, double y, double width, double height, double start,
                             double sweep, std::vector<Point>& points);
    // A closed ellipse.
    void Ellipse(double cx, double cy, double rx, double ry);
    // An open arc: a line to its first point, then its curves.
    void Arc(double x, double y, double width, double height, double start, double sweep);
    void QuarterArc(double x, double y, double width, double height, double start);
    // A new complete path element: the closed outline with rounded corners.
    void RoundedRect(const Rect& rect, double rx, double ry);
    // The arc from (x0, y0) to (x1, y1) as in SVG path data (rotation in radians), appended as
    // numbers and segment kinds (2 line, 3 curve); nothing when the ends coincide.
    static void EndpointArcToBeziers(double x0, double y0, std::vector<double>& numbers,
                                     std::vector<std::uint8_t>& kinds, double rx, double ry,
                                     double rotation, bool large_arc, bool sweep, double x1,
                                     double y1);
    // The arc from the builder's current point to (x, y).
    void ArcTo(double rx, double ry, double rotation, bool large_arc, bool sweep, double x,
               double y);

    // A cloudy outline along the points (the last repeating the first for a closed one), its
    // scallops spaced by the annotation's border-effect intensity. At most kMaxScallopsPerEdge
    // scallops are drawn on one edge (longer ones get longer scallops); points that are not
    // finite draw the plain outline.
    static void CloudyPolygon(const Annots::Markup& annot, PathShapeWriter& writer,
                              const std::vector<Point>& points);
    // CloudyPolygon along the rectangle, normalised in place.
    static void CloudyRect(const Annots::Markup& annot, PathShapeWriter& writer, Rect& rect);

    static constexpr std::uint32_t kMaxScallopsPerEdge = 10000;

private:
    ElementBuilderImpl& m_builder;
};

}  // namespace PDF
}  // namespace qel
