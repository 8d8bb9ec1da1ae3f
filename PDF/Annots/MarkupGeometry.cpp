// The entries shared by markup annotations (border effect, interior colour, inner rectangle),
// the rectangle changes that move an annotation's geometry with its rectangle, and the growth
// of the rectangle to the box an appearance drew.
#include <algorithm>
#include <cstring>

#include "Common/Exception.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Private/AnnotGeometry.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// Whether /RD follows the rectangle of the type.
bool HasInnerRect(Annot::Type type) {
    // For all other types the rectangle can change without touching /RD.
    return type == Annot::e_free_text || type == Annot::e_square || type == Annot::e_circle ||
           type == Annot::e_caret;
}

}  // namespace

Rect NormalizedRect(const Rect& rect) {
    // Working on a copy of the four numbers leaves the caller's rectangle with its corners in the
    // order given.
    Rect copy(rect.m_x1, rect.m_y1, rect.m_x2, rect.m_y2);
    copy.Normalize();
    return copy;
}

// Shrinks both rectangles in place by half the border on each side, so that geometry is mapped
// between the areas inside the stroke. Width 4 turns a new rectangle of 100 by 50 into 96 by 46.
void InsetRectsByBorder(const Annot& annot, Rect& old_rect, Rect& new_rect) {
    Annot::BorderStyle border = annot.GetBorderStyle();
    double width = border.m_width;
    if (new_rect.Width() > width && new_rect.Height() > width) {
        new_rect.Inflate(-width / 2);
    } else {
        // A new rectangle no larger than the border in either direction cannot hold the stroke, so
        // the annotation itself loses its border. Setting the local width to 0 as well keeps the
        // old rectangle at full size, matching the new one.
        border.m_width = 0;
        annot.SetBorderStyle(border);
        width = 0;
    }
    if (old_rect.Width() > width && old_rect.Height() > width) {
        old_rect.Inflate(-width / 2);
    }
}

std::int32_t Markup::GetBorderEffect() const {
    CheckValid("GetBorderEffect");
    SDF::Obj* effect = mp_obj->FindObj(SDF::Name("BE"));
    SDF::Obj* style = SDF::ObjIsDict(effect) ? effect->FindObj(SDF::Name("S")) : nullptr;
    // Gives 1 only for the style name C; a missing or malformed effect gives 0.
    return SDF::ObjIsName(style) && std::strcmp(style->GetName(), "C") == 0 ? 1 : 0;
}

double Markup::GetBorderEffectIntensity() const {
    CheckValid("GetBorderEffectIntensity");
    SDF::Obj* effect = mp_obj->FindObj(SDF::Name("BE"));
    SDF::Obj* intensity = SDF::ObjIsDict(effect) ? effect->FindObj(SDF::Name("I")) : nullptr;
    // The result 0 can mean a stored 0, a value that is no number, or no entry. Call
    // HasBorderEffectIntensity to tell the last case apart, as CloudyPolygon does before it falls
    // back to its default spacing.
    return SDF::ObjIsNumber(intensity) ? intensity->GetNumber() : 0.0;
}

bool Markup::HasBorderEffectIntensity() const {
    CheckValid("HasBorderEffectIntensity");
    SDF::Obj* effect = mp_obj->FindObj(SDF::Name("BE"));
    return SDF::ObjIsDict(effect) && effect->FindObj(SDF::Name("I")) != nullptr;
}

namespace {

SDF::Obj* FindInteriorColor(const Markup& markup) {
    SDF::Obj* dict = markup.GetSDFObj();
    // A redaction takes its fill from /AFC if that is an array and otherwise falls back to /IC
    // like the other types. Colour and component count both go through here, so they refer to the
    // same array.
    if (markup.GetType() == Annot::e_redact) {
        SDF::Obj* fill = dict->FindObj(SDF::Name("AFC"));
        if (SDF::ObjIsArray(fill)) {
            return fill;
        }
    }
    return dict->FindObj(SDF::Name("IC"));
}

}  // namespace

ColorComponents Markup::GetInteriorColor() const {
    CheckValid("GetInteriorColor");
    ColorComponents color(0, 0, 0, 0);
    SDF::Obj* array = FindInteriorColor(*this);
    if (SDF::ObjIsArray(array)) {
        // The value holds four components; further numbers are not read.
        const std::uint32_t count = std::min<std::uint32_t>(array->Size(), 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            color.SetAt(i, array->GetAt(i)->GetNumber());
        }
    }
    return color;
}

std::int32_t Markup::GetInteriorColorCompNum() const {
    CheckValid("GetInteriorColorCompNum");
    SDF::Obj* array = FindInteriorColor(*this);
    // This is the full length of the array, not limited to four as in GetInteriorColor.
    return SDF::ObjIsArray(array) ? static_cast<std::int32_t>(array->Size()) : 0;
}

ColorSpace Markup::CreateInteriorColorSpace(const Markup& markup) {
    return ColorSpace::CreateDeviceForComponents(markup.GetInteriorColorCompNum());
}

Rect Markup::GetInnerRect() const {
    Rect inner = GetRect();
    SDF::Obj* insets = mp_obj->FindObj(SDF::Name("RD"));
    // /RD holds the distances from the left, bottom, right and top edges, so the first two are
    // added and the last two subtracted. A rectangle 0 0 100 50 with distances 5 5 10 10 gives 5 5
    // 90 40. Without exactly four entries the whole rectangle is the inner one.
    if (SDF::ObjIsArray(insets) && insets->Size() == 4) {
        Rect rd;
        rd.Attach(insets);
        inner.Set(inner.m_x1 + rd.m_x1, inner.m_y1 + rd.m_y1, inner.m_x2 - rd.m_x2,
                  inner.m_y2 - rd.m_y2);
        // Distances that add up to more than the side make the corners cross: 8 and 8 on a side of
        // 10 give 8 and 2, which is put back in order as 2 to 8.
        inner.Normalize();
    }
    return Rect(inner.m_x1, inner.m_y1, inner.m_x2, inner.m_y2);
}

void Markup::SetInnerRect(const Rect& inner) const {
    const Rect box = NormalizedRect(inner);
    Rect outer = GetRect();
    // A rectangle that does not hold the inner one is grown once to the union; the union holds
    // it, so no second growth is needed (non-finite numbers included).
    if (!outer.Contains(box.m_x1, box.m_y1) || !outer.Contains(box.m_x2, box.m_y2)) {
        outer.Union(box);
        SetRect(outer);
        // The distances must be measured from the rectangle the annotation now holds, so it is
        // read back after the change.
        outer = GetRect();
    }
    SDF::Obj* insets = mp_obj->PutArray("RD");
    // This reverses GetInnerRect and has to keep its order: left, bottom, right, top.
    for (const double value : {box.m_x1 - outer.m_x1, box.m_y1 - outer.m_y1, outer.m_x2 - box.m_x2,
                               outer.m_y2 - box.m_y2}) {
        insets->PushBackNumber(value);
    }
}

void Markup::ChangeRectImpl(const Rect& rect) const {
    // Both rectangles are read before SetRect. GetInnerRect applies /RD to the current rectangle,
    // so afterwards it would combine the old distances with the new rectangle.
    const Rect old_rect = GetRect();
    const Rect inner = GetInnerRect();
    SetRect(rect);
    if (!HasInnerRect(GetType())) {
        return;
    }
    const Rect new_rect = NormalizedRect(rect);
    // The inner corners move like any other geometry, and SetInnerRect then derives new distances
    // from them instead of keeping the old ones.
    const Point low = MapPointBetweenRects({inner.m_x1, inner.m_y1}, old_rect, new_rect);
    const Point high = MapPointBetweenRects({inner.m_x2, inner.m_y2}, old_rect, new_rect);
    SetInnerRect(Rect(low.x, low.y, high.x, high.y));
}

void Markup::IncludeRectangle(const Rect& box, SDF::Obj* target) const {
    CheckValid("IncludeRectangle");
    const Rect drawn = NormalizedRect(box);
    if (target != nullptr && target->GetDoc() != mp_obj->GetDoc()) {
        // The box of an appearance generated into another document goes to the stream.
        Rect current = GetRect();
        // A box stored by an earlier call takes the place of the annotation's rectangle, so
        // repeated calls accumulate on the stream. The annotation is not changed on this path.
        if (SDF::Obj* stored = target->FindObj(SDF::Name("AnnotBBox"))) {
            current.Attach(stored);
            current = NormalizedRect(current);
        }
        Rect grown = current;
        grown.Union(drawn);
        if (!grown.IsAlmostEqual(current)) {
            target->PutRect("AnnotBBox", grown.m_x1, grown.m_y1, grown.m_x2, grown.m_y2);
        }
        return;
    }
    const bool keeps_inner = HasInnerRect(GetType());
    // This has to be read before SetRect below, because /RD only has meaning relative to the
    // rectangle it was written for.
    const Rect inner = keeps_inner ? GetInnerRect() : Rect();
    const Rect current = GetRect();
    Rect grown = current;
    grown.Union(drawn);
    // A box that adds nothing noticeable leaves the annotation untouched, so drawing the same
    // appearance again does not rewrite its entries.
    if (grown.IsAlmostEqual(current)) {
        return;
    }
    SetRect(grown);
    // The inner rectangle stays where it was: /RD grows instead.
    if (keeps_inner) {
        SetInnerRect(inner);
    }
}

Annot::Point Line::GetStartPoint() const {
    CheckValid("GetStartPoint");
    SDF::Obj* line = mp_obj->FindObj(SDF::Name("L"));
    if (!SDF::ObjIsArray(line) || line->Size() < 2) {
        // A missing or too short /L gives (-1, -1) here, whereas GetEndPoint raises an exception
        // for one it cannot use.
        return Point{-1, -1};
    }
    return Point{line->GetAt(0)->GetNumber(), line->GetAt(1)->GetNumber()};
}

void Line::SetStartPoint(const Point& p) const {
    CheckValid("SetStartPoint");
    SDF::Obj* line = mp_obj->FindObj(SDF::Name("L"));
    if (!SDF::ObjIsArray(line) || line->Size() < 2) {
        // A fresh /L gets all four numbers, with the end point at the origin until SetEndPoint is
        // called. An existing array has only its first two numbers replaced, so the end point
        // survives.
        SDF::Obj* fresh = mp_obj->PutArray("L");
        for (const double value : {p.x, p.y, 0.0, 0.0}) {
            fresh->PushBackNumber(value);
        }
    } else {
        line->GetAt(0)->SetNumber(p.x);
        line->GetAt(1)->SetNumber(p.y);
    }
    IncludePoint(p);
}

Annot::Point Line::GetEndPoint() const {
    CheckValid("GetEndPoint");
    SDF::Obj* line = mp_obj->FindObj(SDF::Name("L"));
    if (!SDF::ObjIsArray(line) || line->Size() < 3) {
        throw Common::FormatException(
            "false", 0, "PDF/Annots/Line", "GetEndPoint",
            "Line annotation does not have a correct L entry, which is required.");
    }
    // Three numbers are enough: a missing last one counts as a y of 0. Fewer than three raise the
    // exception above.
    const double y = line->Size() >= 4 ? line->GetAt(3)->GetNumber() : 0;
    return Point{line->GetAt(2)->GetNumber(), y};
}

void Line::ChangeRectImpl(const Rect& rect) const {
    CheckValid("ChangeRectImpl");
    const Rect old_rect = GetRect();
    Markup::ChangeRectImpl(rect);
    const Rect new_rect = NormalizedRect(rect);
    // The start goes first. If there is no /L, writing it creates the four numbers that
    // GetEndPoint reads on the next line. Both points are mapped with the rectangles captured
    // above, whatever SetStartPoint does to the stored one.
    SetStartPoint(MapPointBetweenRects(GetStartPoint(), old_rect, new_rect));
    SetEndPoint(MapPointBetweenRects(GetEndPoint(), old_rect, new_rect));
}

std::uint32_t PolyLine::GetVertexCount() const {
    CheckValid("GetVertexCount");
    SDF::Obj* vertices = mp_obj->FindObj(SDF::Name("Vertices"));
    // A trailing number without a partner is not counted, so five numbers make two vertices.
    return SDF::ObjIsArray(vertices) ? vertices->Size() / 2 : 0;
}

Annot::Point PolyLine::GetVertex(std::uint32_t index) const {
    CheckValid("GetVertex");
    SDF::Obj* vertices = mp_obj->FindObj(SDF::Name("Vertices"));
    // The sum is formed in 64 bits because in 32 bits an index of 2147483648 would wrap around to
    // 1 and pass. Once the test has passed, the 32-bit products below cannot overflow.
    if (!SDF::ObjIsArray(vertices) || 2 * std::uint64_t{index} + 1 >= vertices->Size()) {
        throw Common::FormatException("false", 0, "PDF/Annots/PolyLine", "GetVertex",
                                      "PolyLine::GetVertex(): vertex index out of bounds.");
    }
    return Point{vertices->GetAt(2 * index)->GetNumber(),
                 vertices->GetAt(2 * index + 1)->GetNumber()};
}

void PolyLine::ChangeRectImpl(const Rect& rect) const {
    CheckValid("ChangeRectImpl");
    const std::uint32_t count = GetVertexCount();
    // Without vertices the call ends here, before the rectangle is changed.
    if (count == 0) {
        return;
    }
    Rect old_rect = GetRect();
    Markup::ChangeRectImpl(rect);
    Rect new_rect = NormalizedRect(rect);
    // Vertices are mapped between the areas inside the border. The old rectangle therefore has to
    // be read before the base call replaces it, and the inset may set the annotation's border
    // width to 0.
    InsetRectsByBorder(*this, old_rect, new_rect);
    for (std::uint32_t i = 0; i < count; ++i) {
        SetVertex(i, MapPointBetweenRects(GetVertex(i), old_rect, new_rect));
    }
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
