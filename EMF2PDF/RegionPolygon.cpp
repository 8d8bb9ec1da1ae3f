/*
 * Combines polygon regions through the Clipper library, which works on integer coordinates:
 * contours are scaled onto a fine grid, combined there and scaled back. The public operations all
 * end in Combine and differ in the fill rule they hand it, nonzero or even-odd. Failures of the
 * library are raised as this program's own exception.
 */
#include "EMF2PDF/RegionPolygon.h"

#include <clipper.hpp>

#include <algorithm>
#include <cmath>
#include <new>

#include "Common/Exception.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

constexpr const char* kFile = "EMF2PDF/RegionPolygon";

// Grid points per form unit.
constexpr double kScale = 1048576.0;
// The largest grid coordinate the clipper takes.
constexpr double kLimit = 4.0e18;

// The message is the same for each failure; the condition text tells which step it came from.
[[noreturn]] void RaiseClipperFailure(const char* condition) {
    throw Common::FormatException(condition, 88, kFile, "ClipPolygons",
                                  "The polygon clipper failed");
}

// Rounds each point to the grid: 1.5 form units become 1572864. The limit allows about 3.8e12 form
// units either way.
ClipperLib::Paths ToPaths(const RegionPolygon& polygon) {
    ClipperLib::Paths paths;
    paths.reserve(polygon.m_contours.size());
    for (const std::vector<Matrix2D::Point>& contour : polygon.m_contours) {
        ClipperLib::Path path;
        path.reserve(contour.size());
        for (const Matrix2D::Point& p : contour) {
            const double x = std::round(p.x * kScale);
            const double y = std::round(p.y * kScale);
            // Written as a negated comparison so that NaN is refused as well. It must come before
            // the casts, because converting a double outside the integer's range is undefined.
            if (!(std::fabs(x) <= kLimit) || !(std::fabs(y) <= kLimit)) {
                RaiseClipperFailure("coordinate within the clipper's range");
            }
            path.emplace_back(static_cast<ClipperLib::cInt>(x), static_cast<ClipperLib::cInt>(y));
        }
        paths.push_back(std::move(path));
    }
    return paths;
}

// Values without a case of their own unite the operands.
ClipperLib::ClipType ClipTypeOf(ClipOperation operation) {
    switch (operation) {
        case e_ClipDifference:
            return ClipperLib::ctDifference;
        case e_ClipIntersection:
            return ClipperLib::ctIntersection;
        case e_ClipExclusiveOr:
            return ClipperLib::ctXor;
        default:
            return ClipperLib::ctUnion;
    }
}

// The clipper's result of the operation, each operand's area taken by the fill rule.
void Combine(ClipperLib::ClipType type, const RegionPolygon& subject, const RegionPolygon& clip,
             ClipperLib::PolyFillType fill, RegionPolygon& result) {
    ClipperLib::Paths solution;
    if (subject.IsEmpty() && clip.IsEmpty()) {
        // The clipper reports a failure for no input at all.
        result = RegionPolygon();
        return;
    }
    // Memory that runs out while the paths are built counts as a clipper failure too; the copying
    // of the solution further down is outside this block.
    try {
        ClipperLib::Clipper clipper;
        clipper.AddPaths(ToPaths(subject), ClipperLib::ptSubject, true);
        clipper.AddPaths(ToPaths(clip), ClipperLib::ptClip, true);
        if (!clipper.Execute(type, solution, fill, fill)) {
            RaiseClipperFailure("clipper.Execute()");
        }
    } catch (const std::bad_alloc&) {
        RaiseClipperFailure("clipper memory");
    } catch (const ClipperLib::clipperException&) {
        RaiseClipperFailure("clipper input");
    }
    // Built apart and moved over at the end, so the result may be the same object as an operand.
    RegionPolygon combined;
    combined.m_contours.reserve(solution.size());
    for (const ClipperLib::Path& path : solution) {
        std::vector<Matrix2D::Point> contour;
        contour.reserve(path.size());
        for (const ClipperLib::IntPoint& p : path) {
            contour.push_back(
                {static_cast<double>(p.X) / kScale, static_cast<double>(p.Y) / kScale});
        }
        AddPolygonContour(combined, contour);
    }
    result = std::move(combined);
}

}  // namespace

// Fewer than three points enclose no area, so such a contour is dropped silently.
void AddPolygonContour(RegionPolygon& polygon, const std::vector<Matrix2D::Point>& contour) {
    if (contour.size() >= 3) {
        polygon.m_contours.push_back(contour);
    }
}

// Gives the area covered by at least one contour. A contour inside another adds nothing and cuts
// no hole, since all are turned the same way first.
RegionPolygon UniteContours(const std::vector<std::vector<Matrix2D::Point>>& contours) {
    RegionPolygon oriented;
    for (const std::vector<Matrix2D::Point>& contour : contours) {
        if (contour.size() < 3) {
            continue;
        }
        // Twice the signed area: the contours all run one way, so that none cancels another.
        double area = 0;
        // The modulo joins the last point to the first. The square (0,0), (0,2), (2,2), (2,0) sums
        // to -8, so its copy is reversed.
        for (std::size_t i = 0; i < contour.size(); ++i) {
            const Matrix2D::Point& a = contour[i];
            const Matrix2D::Point& b = contour[(i + 1) % contour.size()];
            area += a.x * b.y - b.x * a.y;
        }
        oriented.m_contours.push_back(contour);
        if (area < 0) {
            std::reverse(oriented.m_contours.back().begin(), oriented.m_contours.back().end());
        }
    }
    RegionPolygon result;
    ClipPolygons(e_ClipUnion, oriented, RegionPolygon(), result);
    return result;
}

// By the nonzero rule, a hole in an operand must run against the contour around it.
void ClipPolygons(ClipOperation operation, const RegionPolygon& subject, const RegionPolygon& clip,
                  RegionPolygon& result) {
    Combine(ClipTypeOf(operation), subject, clip, ClipperLib::pftNonZero, result);
}

// Here direction does not matter and nesting does: a square of side 4 inside one of side 10 leaves
// 84, where UniteContours would give 100.
RegionPolygon EvenOddArea(const std::vector<std::vector<Matrix2D::Point>>& contours) {
    RegionPolygon all;
    for (const std::vector<Matrix2D::Point>& contour : contours) {
        AddPolygonContour(all, contour);
    }
    RegionPolygon result;
    Combine(ClipperLib::ctUnion, all, RegionPolygon(), ClipperLib::pftEvenOdd, result);
    return result;
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
