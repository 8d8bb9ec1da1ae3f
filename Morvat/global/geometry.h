// The engine's single-precision geometry: axis-aligned rectangles, quadrilaterals that follow
// rotated text, the baseline angle of a quadrilateral, the union of two possibly rotated
// quadrilaterals, the rotation of a quadrilateral about a point, and the mapping of points
// through a page's rotation. Coordinates are user-space units with y growing upwards; angles are
// in degrees unless a name says radians.
#pragma once

#include <cstdint>

namespace qel {

struct MvtRect {
    float top;  // largest y
    float left;
    float bottom;
    float right;
};

struct MvtPoint {
    float x;
    float y;
};

// Corners bottom-left, top-left, top-right, bottom-right of the unrotated box; the edge from the
// first to the fourth corner is the baseline.
struct MvtQuad {
    MvtPoint p[4];
};

struct MvtPageGeometry;
// Maps four points in place.
using MvtCoordinateMap = void (*)(const MvtPageGeometry* page, MvtPoint* points);

// What the geometry reads of a page.
struct MvtPageGeometry {
    float width;
    float height;
    MvtCoordinateMap coordinates;  // the page's coordinate callback; flipCoordinates flips in x
    MvtCoordinateMap underlying;   // the callback that flipCoordinates calls first, or none
    std::uint8_t rotation;         // 0 none, 1, 2, 3 for 90, 180 and 270 degrees
};

void rectClear(MvtRect* r);
// Left and right move out by dx, top and bottom by dy.
void rectGrow(MvtRect* r, float dx, float dy);
// Extends the rectangle to the point: x beyond right moves right, else x before left moves left;
// the same for y with top and bottom.
void rectAddPoint(const MvtPoint* point, MvtRect* r);
void rectUnion(MvtRect* dest, const MvtRect* a, const MvtRect* b);
// rectUnion in which a degenerate rectangle (top = bottom and left = right) takes no part.
void rectUnionChecked(MvtRect* dest, const MvtRect* a, const MvtRect* b);
void quadFromRect(MvtQuad* q, const MvtRect* r);
// The rectangle that encloses the four corners.
void quadBounds(MvtRect* r, const MvtQuad* q);
// The baseline's angle in degrees, -179 to 181 (a rise below 1e-2 counts as none); for a
// baseline of no length 90 plus the angle of the left edge; 0 for none.
float quadAngle(const MvtQuad* q);
// atan2(q.y - p.y, q.x - p.x) in radians.
float pointAngle(const MvtPoint* p, const MvtPoint* q);
double radToDeg(double x);
double degToRad(double x);
// Turns every corner about (cx, cy) by the angle in degrees, counter-clockwise for a positive
// angle; nothing when its magnitude is below 0.0005.
void quadRotate(MvtQuad* q, float degrees, float cx, float cy);
// Turns the point about (cx, cy) by the angle in degrees.
void pointRotate(MvtPoint* p, float degrees, float cx, float cy);
// Every corner mapped through the page's rotation, clockwise as a viewer turns the page (a
// quarter turn takes (x, y) to (y, width - x)); nothing for no page.
void quadRotatePage(const MvtPageGeometry* page, MvtQuad* q);
// The rectangle's two corners mapped through the page's rotation, mirrored in x when the page
// uses flipCoordinates, stored again as a rectangle.
void rectToPage(const MvtPageGeometry* page, MvtRect* r);
// The page's underlying callback, then each of the four x coordinates replaced by width - x.
void flipCoordinates(const MvtPageGeometry* page, MvtPoint* points);
// The union of a and b: the box in their common frame when their angles differ by less than a
// degree (1), else the axis-aligned union of their bounds (0). A zero quadrilateral takes no
// part (1).
std::int32_t quadUnion(MvtQuad* dest, const MvtQuad* a, const MvtQuad* b);
void quadUnionInto(MvtQuad* dest, const MvtQuad* a, const MvtQuad* b);

}  // namespace qel
