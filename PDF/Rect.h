// The rectangle value of the library: two corner points as doubles, optionally remembering the
// PDF array of four numbers it was read from. Every operation works on the four numbers alone;
// only reading from a PDF array can fail.
#pragma once

#include <cstdint>

#include "Common/Matrix2D.h"
#include "Common/StringRef.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {

// The corners are in no required order; the rectangle is normalised when x1 <= x2 and
// y1 <= y2. The attached array is only recorded, never owned, freed or written: it belongs to
// its document, which must outlive the rectangle.
class Rect {
public:
    using Point = Matrix2D::Point;

    // A box in whole units: position and size.
    struct IntBox {
        std::int32_t x;
        std::int32_t y;
        std::int32_t width;
        std::int32_t height;
    };

    // All coordinates 0, unattached.
    Rect() = default;
    // Unattached, with the given corners.
    Rect(double x1, double y1, double x2, double y2) : m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {}
    // Copying, as construction or assignment, takes the four coordinates and the attached
    // array of the other rectangle.
    Rect(const Rect& other) = default;
    Rect& operator=(const Rect& other) = default;

    // An unattached rectangle with the four coordinates of `other`.
    static Rect FromCoordinates(const Rect& other);
    // An unattached rectangle from the first four numbers of a text such as "1,2,3,4" or
    // "1 2 3 4". Fewer than four numbers raise the array's out-of-range error.
    static Rect ParseFromString(StringRef text);

    // Reads x1, y1, x2, y2 from the first four items of a PDF array and records the array; a
    // null item reads as 0 and reports a warning. No array: the coordinates become 0 and the
    // recorded array stays. Raises the object model's errors for fewer than four items (the
    // coordinates unchanged) and for an item that is neither null nor a number (the items before
    // it read). The array is recorded even when reading fails.
    void Attach(SDF::Obj* array);
    SDF::Obj* GetAttachedArray() const { return m_attached; }

    // Setting and reading; none of them changes the attached array. CopyCoords and Assign both
    // copy the four coordinates of `other`.
    void Set(double x1, double y1, double x2, double y2);
    void CopyCoords(const Rect& other);
    Rect& Assign(const Rect& other);
    void Clear() { Set(0, 0, 0, 0); }
    void Get(double& x1, double& y1, double& x2, double& y2) const;

    double Width() const;
    double Height() const;
    Point Center() const;
    // Bounds included, whichever corner holds the smaller value.
    bool Contains(double x, double y) const;
    // Normalises both rectangles in place, then compares each edge within 0.006 (exclusive).
    bool IsEqualTol(Rect& other);
    // Compares the edges min x, min y, max x, max y with AreAlmostEqual.
    bool IsAlmostEqual(const Rect& other) const;

    // Swaps the coordinates of an axis whose first value is the larger.
    void Normalize();
    // Moves the first corner to p, keeping width, height and corner order.
    void MoveTo(const Point& p);
    // Grows the rectangle to take in the point, keeping the corner order.
    void IncludePoint(double x, double y);
    void IncludePointAt(const Point& p) { IncludePoint(p.x, p.y); }
    // Smallest first corner, largest second corner: the union of two normalised rectangles.
    void Union(const Rect& other);
    // Normalises, then moves every edge outwards by the amount (inwards when negative).
    void Inflate(double amount) { InflateXY(amount, amount); }
    void InflateXY(double dx, double dy);
    // Maps both corners by the matrix; the result is not normalised and, for rotations, no
    // bounding box (Transform gives that).
    void TransformCorners(const Matrix2D& m);
    // Maps the four corners by the matrix and becomes their bounding box; `corners` gets the
    // mapped corners in the order (x1, y1), (x2, y1), (x2, y2), (x1, y2), where x1 and x2 trade
    // places when m.a is negative and y1 and y2 when m.d is negative.
    void TransformCorners(const Matrix2D& m, Point (&corners)[4]);

    // Stores the intersection of the normalised forms of a and b (either may be this
    // rectangle) and returns true; when they are disjoint or only touch, stores (0, 0, 0, 0)
    // and returns false. The attached array stays.
    bool Intersect(const Rect& a, const Rect& b);
    // The normalised bounding box of the four mapped corners, unattached; the identity gives
    // the coordinates unchanged.
    Rect Transform(const Matrix2D& m) const;
    // The box in whole units that covers the rectangle (for non-negative coordinates); values
    // beyond the 32-bit range are clamped to it and a NaN gives 0.
    IntBox ToIntBounds() const;

    double m_x1 = 0;
    double m_y1 = 0;
    double m_x2 = 0;
    double m_y2 = 0;

private:
    SDF::Obj* m_attached = nullptr;
};

}  // namespace PDF
}  // namespace qel
