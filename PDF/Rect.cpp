/*
 * Keeps a rectangle as two opposite corners, in whichever order they were given, and does the
 * geometry on those four numbers. Attach fills them from a PDF array and records that array;
 * moving, inflating or normalising afterwards changes the numbers in memory, not the array. Since
 * the corners may be swapped, some methods compare through min and max, others call Normalize
 * first, and Union leaves that to its caller.
 */
#include "PDF/Rect.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Common/IntegerPart.h"
#include "Common/Tolerance.h"
#include "Common/Warning.h"
#include "PDF/NumberList.h"
#include "SDF/Array.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// The tolerance of IsEqualTol, per edge, exclusive.
constexpr double kEqualTolerance = 0.006;

// The subtraction is done in 64 bits because the difference of two 32-bit edges can overflow:
// 2147483647 - (-1) does not fit. A double holds every such difference exactly.
std::int32_t SaturatedDifference(std::int32_t a, std::int32_t b) {
    return IntegerPart(static_cast<double>(static_cast<std::int64_t>(a) - b));
}

// The left (or bottom) edge in whole units: the nearest integer (ties to even) to 2 v - 1,
// halved with truncation toward zero.
std::int32_t LowIntEdge(double v) {
    return IntegerPart(std::trunc(std::nearbyint(2 * v - 1) / 2));
}

// The right (or top) edge in whole units: the nearest integer (ties to even) to v + 0.5.
std::int32_t HighIntEdge(double v) {
    // nearbyint follows the current rounding mode, so ties go to even under the default one: 2.0
    // becomes 2.5 and gives 2, while 3.0 becomes 3.5 and gives 4.
    return IntegerPart(std::nearbyint(v + 0.5));
}

// The coordinate of one item of a rectangle array: 0 for a null (which includes a reference
// to a free object), else the number.
double ReadCoordinate(const SDF::Obj& item, bool& found_null) {
    if (item.IsNull()) {
        // The flag is only ever set, so one variable can collect the result of all four reads.
        found_null = true;
        return 0;
    }
    return item.GetNumber();
}

}  // namespace

Rect Rect::FromCoordinates(const Rect& other) {
    return Rect(other.m_x1, other.m_y1, other.m_x2, other.m_y2);
}

// Goes through an array and Attach so that text and PDF arrays are read by the same rules.
Rect Rect::ParseFromString(StringRef text) {
    Rect result;
    SDF::Array numbers;
    ParseNumberList(text, numbers);
    result.Attach(&numbers);
    // The temporary array ends here: the result must not record it.
    result.m_attached = nullptr;
    return result;
}

void Rect::Attach(SDF::Obj* array) {
    if (array == nullptr) {
        Clear();
        return;
    }
    m_attached = array;
    const SDF::Obj* items[4] = {array->GetAt(0), array->GetAt(1), array->GetAt(2), array->GetAt(3)};
    bool found_null = false;
    m_x1 = ReadCoordinate(*items[0], found_null);
    m_y1 = ReadCoordinate(*items[1], found_null);
    m_x2 = ReadCoordinate(*items[2], found_null);
    m_y2 = ReadCoordinate(*items[3], found_null);
    // One warning covers all four items, and the rectangle stays in use with 0 in place of each
    // null.
    if (found_null) {
        Common::ReportWarning(
            "!SDF::Obj::IsNull(item0) && !SDF::Obj::IsNull(item1) && !SDF::Obj::IsNull(item2) && "
            "!SDF::Obj::IsNull(item3)",
            93, "PDF/Rect", "Attach", "null found inside rectangle");
    }
}

void Rect::Set(double x1, double y1, double x2, double y2) {
    m_x1 = x1;
    m_y1 = y1;
    m_x2 = x2;
    m_y2 = y2;
}

void Rect::CopyCoords(const Rect& other) {
    Set(other.m_x1, other.m_y1, other.m_x2, other.m_y2);
}

// Takes over the coordinates only; the array recorded by Attach stays the one this rectangle had.
Rect& Rect::Assign(const Rect& other) {
    CopyCoords(other);
    return *this;
}

void Rect::Get(double& x1, double& y1, double& x2, double& y2) const {
    x1 = m_x1;
    y1 = m_y1;
    x2 = m_x2;
    y2 = m_y2;
}

// The absolute value makes the width right for swapped corners too.
double Rect::Width() const {
    return std::fabs(m_x2 - m_x1);
}

double Rect::Height() const {
    return std::fabs(m_y2 - m_y1);
}

Rect::Point Rect::Center() const {
    return Point{(m_x1 + m_x2) * 0.5, (m_y1 + m_y2) * 0.5};
}

// Points on the edges count as inside, and the corners may be in either order.
bool Rect::Contains(double x, double y) const {
    return std::min(m_x1, m_x2) <= x && x <= std::max(m_x1, m_x2) && std::min(m_y1, m_y2) <= y &&
           y <= std::max(m_y1, m_y2);
}

// Both rectangles are left normalised, the argument included; IsAlmostEqual compares without
// changing either.
bool Rect::IsEqualTol(Rect& other) {
    Normalize();
    other.Normalize();
    return std::fabs(m_x1 - other.m_x1) < kEqualTolerance &&
           std::fabs(m_x2 - other.m_x2) < kEqualTolerance &&
           std::fabs(m_y1 - other.m_y1) < kEqualTolerance &&
           std::fabs(m_y2 - other.m_y2) < kEqualTolerance;
}

bool Rect::IsAlmostEqual(const Rect& other) const {
    return AreAlmostEqual(std::min(m_x1, m_x2), std::min(other.m_x1, other.m_x2)) &&
           AreAlmostEqual(std::min(m_y1, m_y2), std::min(other.m_y1, other.m_y2)) &&
           AreAlmostEqual(std::max(m_x1, m_x2), std::max(other.m_x1, other.m_x2)) &&
           AreAlmostEqual(std::max(m_y1, m_y2), std::max(other.m_y1, other.m_y2));
}

void Rect::Normalize() {
    if (m_x1 > m_x2) {
        std::swap(m_x1, m_x2);
    }
    if (m_y1 > m_y2) {
        std::swap(m_y1, m_y2);
    }
}

void Rect::MoveTo(const Point& p) {
    // The far edge must be computed first, while m_x1 still holds the old position: 10 to 30 moved
    // to 5 gives 30 - 10 + 5 = 25. The point becomes the first corner, which is the lower left
    // only in a normalised rectangle.
    m_x2 = m_x2 - m_x1 + p.x;
    m_x1 = p.x;
    m_y2 = m_y2 - m_y1 + p.y;
    m_y1 = p.y;
}

namespace {

// Widens the interval between first and second to take in v, keeping which end is larger.
void IncludeValue(double& first, double& second, double v) {
    if (first <= second) {
        if (v > second) {
            second = v;
        } else if (v < first) {
            first = v;
        }
    } else {
        // Here first is the larger end: with first 10 and second 2, a value of 12 replaces first
        // and a value of 1 replaces second.
        if (v < second) {
            second = v;
        } else if (v > first) {
            first = v;
        }
    }
}

}  // namespace

void Rect::IncludePoint(double x, double y) {
    IncludeValue(m_x1, m_x2, x);
    IncludeValue(m_y1, m_y2, y);
}

// Both rectangles must be normalised, because the minimum is taken over the first corners alone
// and the maximum over the second. A rectangle of four zeros is not treated as empty: it draws the
// result out to the origin.
void Rect::Union(const Rect& other) {
    m_x1 = std::min(m_x1, other.m_x1);
    m_y1 = std::min(m_y1, other.m_y1);
    m_x2 = std::max(m_x2, other.m_x2);
    m_y2 = std::max(m_y2, other.m_y2);
}

void Rect::InflateXY(double dx, double dy) {
    // Sorting first makes the subtraction move each low edge outward. Negative amounts shrink, and
    // too large a shrink swaps the edges again: 0 to 10 with dx -6 ends as 6 to 4.
    Normalize();
    m_x1 -= dx;
    m_x2 += dx;
    m_y1 -= dy;
    m_y2 += dy;
}

// Maps just the two stored corners, so the result is no bounding box once the matrix rotates or
// skews: the unit square turned by 45 degrees keeps almost no width or no height. Transform gives
// the bounding box.
void Rect::TransformCorners(const Matrix2D& m) {
    m.Mult(m_x1, m_y1);
    m.Mult(m_x2, m_y2);
}

void Rect::TransformCorners(const Matrix2D& m, Point (&corners)[4]) {
    // A negative m_a mirrors x, so the sides are exchanged beforehand: with a scale of -1, 0 to 10
    // starts from 10, which lands at -10, and corners[0] is still the left one. m_d does the same
    // for y.
    const double left = m.m_a >= 0 ? m_x1 : m_x2;
    const double right = m.m_a >= 0 ? m_x2 : m_x1;
    const double bottom = m.m_d >= 0 ? m_y1 : m_y2;
    const double top = m.m_d >= 0 ? m_y2 : m_y1;
    corners[0] = m.MultPoint({left, bottom});
    corners[1] = m.MultPoint({right, bottom});
    corners[2] = m.MultPoint({right, top});
    corners[3] = m.MultPoint({left, top});
    Set(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const Point& corner : corners) {
        IncludePointAt(corner);
    }
}

bool Rect::Intersect(const Rect& a, const Rect& b) {
    // Working on copies leaves the arguments unsorted as they were and lets either of them be this
    // rectangle.
    Rect na = FromCoordinates(a);
    Rect nb = FromCoordinates(b);
    na.Normalize();
    nb.Normalize();
    // Rectangles that merely touch pass this test and are caught by the zero-size test below: 0 to
    // 5 and 5 to 10 meet in 5 to 5, which clears the result and returns false.
    if (nb.m_x1 > na.m_x2 || na.m_x1 > nb.m_x2 || nb.m_y1 > na.m_y2 || na.m_y1 > nb.m_y2) {
        Clear();
        return false;
    }
    Set(std::max(na.m_x1, nb.m_x1), std::max(na.m_y1, nb.m_y1), std::min(na.m_x2, nb.m_x2),
        std::min(na.m_y2, nb.m_y2));
    if (m_x1 == m_x2 || m_y1 == m_y2) {
        Clear();
        return false;
    }
    return true;
}

Rect Rect::Transform(const Matrix2D& m) const {
    // The identity returns the corners in their stored order, so swapped corners stay swapped,
    // whereas the path below gives a normalised box.
    if (m.IsIdentity()) {
        return FromCoordinates(*this);
    }
    const Point corners[4] = {m.MultPoint({m_x1, m_y1}), m.MultPoint({m_x1, m_y2}),
                              m.MultPoint({m_x2, m_y1}), m.MultPoint({m_x2, m_y2})};
    // Growing a point-sized normalised box keeps it normalised.
    Rect box(corners[0].x, corners[0].y, corners[0].x, corners[0].y);
    for (const Point& corner : corners) {
        box.IncludePointAt(corner);
    }
    return box;
}

// Gives the low corner and the size, not the high corner. An interval from 10.2 to 20.2 has the
// low edge 9 (19.4 rounds to 19, half is 9.5, cut to 9) and the high edge 21 (from 20.7), so its
// size is 12.
Rect::IntBox Rect::ToIntBounds() const {
    const std::int32_t x = LowIntEdge(std::min(m_x1, m_x2));
    const std::int32_t y = LowIntEdge(std::min(m_y1, m_y2));
    const std::int32_t right = HighIntEdge(std::max(m_x1, m_x2));
    const std::int32_t top = HighIntEdge(std::max(m_y1, m_y2));
    return IntBox{x, y, SaturatedDifference(right, x), SaturatedDifference(top, y)};
}

}  // namespace PDF
}  // namespace qel
