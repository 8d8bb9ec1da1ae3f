// The paths, smoothing switch and highlight intent of Ink annotations, and the ink rectangle
// change that moves every point of every path.
#include <cstring>

#include "Common/Exception.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Private/AnnotGeometry.h"
#include "SDF/Array.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// The most paths a padded /InkList, and the most numbers a padded path, may hold.
constexpr std::uint64_t kMaxPadded = std::uint64_t{1} << 20;

// Path `path` of /InkList, or none when there is no such array.
SDF::Obj* FindPath(SDF::Obj* annot, std::uint32_t path) {
    SDF::Obj* paths = annot->FindObj(SDF::Name("InkList"));
    if (!SDF::ObjIsArray(paths) || path >= paths->Size()) {
        return nullptr;
    }
    SDF::Obj* points = paths->GetAt(path);
    // An entry that is no array reads as a missing path, so GetPointCount gives 0 for it and
    // GetPoint gives (0, 0).
    return SDF::ObjIsArray(points) ? points : nullptr;
}

}  // namespace

std::int32_t Ink::GetPathCount() const {
    CheckValid("GetPathCount");
    SDF::Obj* paths = mp_obj->FindObj(SDF::Name("InkList"));
    // Counts every entry of the array, including those that are no paths, so that the count
    // matches the indices FindPath takes.
    return SDF::ObjIsArray(paths) ? static_cast<std::int32_t>(paths->Size()) : 0;
}

std::int32_t Ink::GetPointCount(std::uint32_t path) const {
    CheckValid("GetPointCount");
    SDF::Obj* points = FindPath(mp_obj, path);
    // Two numbers make a point, and an odd one at the end is not counted: 7 numbers give 3 points.
    return points != nullptr ? static_cast<std::int32_t>(points->Size() / 2) : 0;
}

Annot::Point Ink::GetPoint(std::uint32_t path, std::uint32_t point) const {
    CheckValid("GetPoint");
    SDF::Obj* points = FindPath(mp_obj, path);
    // Doubled in 64 bits, since 2 * 2147483648 would wrap to 0 in 32 bits and pass as the first
    // point.
    if (points == nullptr || 2 * std::uint64_t{point} >= points->Size()) {
        return Point{0, 0};
    }
    return Point{points->GetAt(2 * point)->GetNumber(), points->GetAt(2 * point + 1)->GetNumber()};
}

void Ink::SetPoint(std::uint32_t path, std::uint32_t point, const Point& p) const {
    CheckValid("SetPoint");
    // The length the path must have to hold the point: 2 numbers for point 0, 8 for point 3.
    const std::uint64_t numbers = 2 * std::uint64_t{point} + 2;
    // Checked before the dictionary is touched, so a refused index leaves no padding behind. The
    // highest indices accepted are path 1048575 and point 524287.
    if (std::uint64_t{path} + 1 > kMaxPadded || numbers > kMaxPadded) {
        throw Common::FormatException("false", 0, "PDF/Annots/Ink", "SetPoint",
                                      "index out of bounds.");
    }
    SDF::Obj* paths = mp_obj->FindObj(SDF::Name("InkList"));
    if (!SDF::ObjIsArray(paths)) {
        paths = mp_obj->PutArray("InkList");
    }
    // Fills up with empty paths: path 2 of an empty list creates paths 0, 1 and 2.
    while (paths->Size() <= path) {
        paths->PushBackArray();
    }
    SDF::Obj* points = paths->GetAt(path);
    if (!SDF::ObjIsArray(points)) {
        // The entry that is no path moves one place on.
        points = paths->InsertArray(path);
    }
    // Skipped points become (0, 0): setting point 3 in a path of one point leaves points 1 and 2
    // at the origin until they are set.
    while (points->Size() < numbers) {
        points->PushBackNumber(0);
        points->PushBackNumber(0);
    }
    points->GetAt(2 * point)->SetNumber(p.x);
    points->GetAt(2 * point + 1)->SetNumber(p.y);
    IncludePoint(p);
}

bool Ink::GetSmoothing() const {
    CheckValid("GetSmoothing");
    SDF::Obj* mk = mp_obj->FindObj(SDF::Name("MK"));
    SDF::Obj* smooth =
        SDF::ObjIsDict(mk) ? mk->FindObj(SDF::Name("__smooth_with_bezier_curve")) : nullptr;
    // Smoothing is on by default. A missing /MK, a missing key or a value that is no boolean all
    // give true, and it takes a stored false to switch it off.
    return smooth == nullptr || !smooth->IsBool() || smooth->GetBool();
}

bool Ink::GetHighlightIntent() const {
    CheckValid("GetHighlightIntent");
    SDF::Obj* intent = mp_obj->FindObj(SDF::Name("IT"));
    return SDF::ObjIsName(intent) && std::strcmp(intent->GetName(), "InkHighlight") == 0;
}

void Ink::ChangeRectImpl(const Rect& rect) const {
    if (!IsValid()) {
        return;
    }
    // Read before the base class receives the new rectangle, because the points are mapped from
    // the old one.
    Rect old_rect = GetRect();
    Markup::ChangeRectImpl(rect);
    Rect new_rect = NormalizedRect(rect);
    InsetRectsByBorder(*this, old_rect, new_rect);
    const std::int32_t paths = GetPathCount();
    for (std::int32_t i = 0; i < paths; ++i) {
        const std::uint32_t path = static_cast<std::uint32_t>(i);
        const std::int32_t points = GetPointCount(path);
        // The counts can be taken ahead of the loops: SetPoint is given indices that already exist
        // here, so it pads nothing and inserts no path.
        for (std::int32_t j = 0; j < points; ++j) {
            const std::uint32_t point = static_cast<std::uint32_t>(j);
            SetPoint(path, point, MapPointBetweenRects(GetPoint(path, point), old_rect, new_rect));
        }
    }
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
