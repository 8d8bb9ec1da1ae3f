// Points and boxes in whole layout units, and the rounding of computed geometry to those units.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace qel {
namespace Layout {

struct IntPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// A rectangle {x, y, width, height}. Including a point or a box never treats the box as empty:
// the box first set (a point of size 0) is where it starts.
struct IntBox {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    void IncludePoint(std::int32_t px, std::int32_t py) {
        const std::int32_t right = x + width > px ? x + width : px;
        const std::int32_t bottom = y + height > py ? y + height : py;
        x = x < px ? x : px;
        y = y < py ? y : py;
        width = right - x;
        height = bottom - y;
    }
    void IncludePoint(IntPoint p) { IncludePoint(p.x, p.y); }
    // The box grows to the other's corner and to its far edges.
    void IncludeBox(const IntBox& other) {
        const std::int32_t right =
            x + width > other.x + other.width ? x + width : other.x + other.width;
        const std::int32_t bottom =
            y + height > other.y + other.height ? y + height : other.y + other.height;
        x = x < other.x ? x : other.x;
        y = y < other.y ? y : other.y;
        width = right - x;
        height = bottom - y;
    }
};

inline bool operator==(const IntPoint& a, const IntPoint& b) {
    return a.x == b.x && a.y == b.y;
}
inline bool operator==(const IntBox& a, const IntBox& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// The value as a double: 32-bit x86 holds the results of double arithmetic with extra precision
// until they are stored, and the geometry's comparisons and roundings are defined on doubles.
inline double StoredDouble(double value) {
    volatile double stored = value;
    return stored;
}

// The value rounded to the nearest whole unit, halves to even, as a 32-bit integer (the value
// stored as a double first): values beyond its range give its nearest end, and a NaN gives 0.
inline std::int32_t RoundToUnits(double value) {
    const double rounded = std::nearbyint(StoredDouble(value));
    if (!(rounded == rounded)) {
        return 0;
    }
    if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace Layout
}  // namespace qel
