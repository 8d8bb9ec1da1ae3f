/*
 * Walks the segment codes with a cursor into the flat array of numbers, which moves on by as many
 * numbers as each code takes: 2 for a move-to or line-to, 4 for a rectangle, 6 for a cubic. One
 * walk looks for slanted lines and gives up at the first curve; the other grows a box around the
 * points. Codes and numbers must therefore stay in step, and point_count counts single doubles,
 * not x y pairs.
 */
#include "PDF/Content/PathGeometry.h"

#include <algorithm>

namespace qel {
namespace PDF {

namespace {

enum SegmentCode : std::uint8_t {
    e_none = 0,
    e_moveto = 1,
    e_lineto = 2,
    e_cubicto = 3,
    e_two_point_curve = 4,
    e_rect = 5,
    e_closepath = 6,
};

// Starting bound of the inverted box. The first point with ordinary coordinates replaces it, so a
// bound still equal to it at the end means that no point was seen.
constexpr double kEmptyBox = 1e300;

}  // namespace

bool PathHasOnlyAxisAlignedLines(const double* points, std::uint32_t point_count,
                                 const std::uint8_t* codes, std::uint32_t code_count) {
    std::uint32_t next = 0;
    double x = 0;
    double y = 0;
    double start_x = 0;
    double start_y = 0;
    for (std::uint32_t i = 0; i < code_count; ++i) {
        switch (codes[i]) {
            case e_moveto:
            case e_rect: {
                const std::uint32_t needed = codes[i] == e_moveto ? 2 : 4;
                // The unsigned subtraction cannot wrap: next moves only after this check, so it
                // never exceeds point_count.
                if (point_count - next < needed) {
                    return false;
                }
                // A rectangle's sides follow the axes, so its width and height need no test; its
                // corner becomes the current and starting point.
                x = start_x = points[next];
                y = start_y = points[next + 1];
                next += needed;
                break;
            }
            case e_lineto: {
                if (point_count - next < 2) {
                    return false;
                }
                const double new_x = points[next];
                const double new_y = points[next + 1];
                next += 2;
                // A line is slanted when both coordinates change. The comparison is exact: from
                // (0, 0), a line to (10, 0) passes and one to (10, 0.001) fails.
                if (new_y != y && new_x != x) {
                    return false;
                }
                x = new_x;
                y = new_y;
                break;
            }
            case e_closepath:
                // Closing draws a line back to the start: (0, 0), (10, 0), (10, 5) and a close
                // gives a diagonal, hence false.
                if (start_y != y && start_x != x) {
                    return false;
                }
                break;
            case e_cubicto:
            case e_two_point_curve:
                return false;
            default:
                break;
        }
    }
    return code_count != 0;
}

bool GetPathBBox(const double* points, std::uint32_t point_count, const std::uint8_t* codes,
                 std::uint32_t code_count, double& x1, double& y1, double& x2, double& y2) {
    if (code_count == 0) {
        return false;
    }
    x1 = y1 = kEmptyBox;
    x2 = y2 = -kEmptyBox;
    const auto widen = [&](double x, double y) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    };
    std::uint32_t next = 0;
    for (std::uint32_t i = 0; i < code_count; ++i) {
        std::uint32_t needed = 0;
        switch (codes[i]) {
            case e_moveto:
            case e_lineto:
                needed = 2;
                break;
            case e_cubicto:
                needed = 6;
                break;
            case e_two_point_curve:
            case e_rect:
                needed = 4;
                break;
            default:
                continue;
        }
        if (point_count - next < needed) {
            return false;
        }
        const double* p = points + next;
        next += needed;
        // A trailing move-to draws nothing, so it must not stretch the box, though its two numbers
        // still have to be present.
        if (codes[i] == e_moveto && i + 1 == code_count) {
            continue;
        }
        if (codes[i] == e_rect) {
            widen(p[0], p[1]);
            // Taking minimum and maximum of both corners also handles negative sizes: x 10 with
            // width -4 spans 6 to 10.
            widen(p[0] + p[2], p[1] + p[3]);
            continue;
        }
        for (std::uint32_t k = 0; k < needed; k += 2) {
            widen(p[k], p[k + 1]);
        }
    }
    return x1 != kEmptyBox && y1 != kEmptyBox;
}

}  // namespace PDF
}  // namespace qel
