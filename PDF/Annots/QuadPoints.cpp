// The quadrilaterals of link, redaction and text-markup annotations and the rectangle changes
// that move them.
#include <cmath>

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

// The most numbers a padded /QuadPoints may hold.
constexpr std::uint64_t kMaxPaddedNumbers = std::uint64_t{1} << 20;

SDF::Obj* FindQuadPoints(SDF::Obj* annot) {
    SDF::Obj* quads = annot->FindObj(SDF::Name("QuadPoints"));
    return SDF::ObjIsArray(quads) ? quads : nullptr;
}

std::int32_t QuadCount(SDF::Obj* annot) {
    SDF::Obj* quads = FindQuadPoints(annot);
    return quads == nullptr ? 1 : static_cast<std::int32_t>(quads->Size() / 8);
}

// Quadrilateral `index` as stored, or none when fewer than eight numbers are stored (the
// caller then makes it from the rectangle). Raises "index out of bounds." past the end.
bool ReadQuad(SDF::Obj* annot, std::uint32_t index, Quad& quad) {
    SDF::Obj* quads = FindQuadPoints(annot);
    if (quads == nullptr || quads->Size() < 8) {
        return false;
    }
    if (8 * std::uint64_t{index} + 8 > quads->Size()) {
        throw Common::FormatException("false", 0, "PDF/Annots/QuadPoints", "GetQuadPoint",
                                      "index out of bounds.");
    }
    double values[8];
    for (std::uint32_t i = 0; i < 8; ++i) {
        values[i] = quads->GetAt(8 * index + i)->GetNumber();
    }
    quad = QuadFromPoints(values);
    return true;
}

// Writes the points into entries 8 * index to 8 * index + 7, padding with zeros.
void WriteQuad(SDF::Obj* annot, std::uint32_t index, const QuadPoint (&points)[4]) {
    const std::uint64_t needed = 8 * std::uint64_t{index} + 8;
    if (needed > kMaxPaddedNumbers) {
        throw Common::FormatException("false", 0, "PDF/Annots/QuadPoints", "SetQuadPoint",
                                      "index out of bounds.");
    }
    SDF::Obj* quads = FindQuadPoints(annot);
    if (quads == nullptr) {
        quads = annot->PutArray("QuadPoints");
    }
    while (quads->Size() < needed) {
        quads->PushBackNumber(0);
    }
    for (std::uint32_t i = 0; i < 4; ++i) {
        quads->GetAt(8 * index + 2 * i)->SetNumber(points[i].x);
        quads->GetAt(8 * index + 2 * i + 1)->SetNumber(points[i].y);
    }
}

Quad MapQuad(const Quad& quad, const Rect& from, const Rect& to) {
    Quad mapped;
    for (int i = 0; i < 4; ++i) {
        const Annot::Point p = Annot::MapPointBetweenRects({quad.p[i].x, quad.p[i].y}, from, to);
        mapped.p[i] = QuadPoint{p.x, p.y};
    }
    return mapped;
}

}  // namespace

std::int32_t Link::GetQuadPointCount() const {
    CheckValid("GetQuadPointCount");
    return QuadCount(mp_obj);
}

Quad Link::GetQuadPoint(std::uint32_t index) const {
    CheckValid("GetQuadPoint");
    Quad quad;
    if (!ReadQuad(mp_obj, index, quad)) {
        Rect inset = GetRect();
        inset.Inflate(-GetBorderStyle().m_width / 2);
        quad = QuadFromRect(inset);
    }
    return quad;
}

void Link::SetQuadPoint(std::uint32_t index, const Quad& quad) const {
    CheckValid("SetQuadPoint");
    WriteQuad(mp_obj, index, quad.p);
}

void Link::ChangeRectImpl(const Rect& rect) const {
    CheckValid("ChangeRectImpl");
    if (mp_obj->FindObj(SDF::Name("QuadPoints")) != nullptr) {
        Rect old_rect = GetRect();
        Rect new_rect = NormalizedRect(rect);
        InsetRectsByBorder(*this, old_rect, new_rect);
        const std::int32_t count = GetQuadPointCount();
        for (std::int32_t i = 0; i < count; ++i) {
            const std::uint32_t index = static_cast<std::uint32_t>(i);
            SetQuadPoint(index, MapQuad(GetQuadPoint(index), old_rect, new_rect));
        }
    }
    SetRect(rect);
}

std::int32_t Redaction::GetQuadPointCount() const {
    CheckValid("GetQuadPointCount");
    return QuadCount(mp_obj);
}

Quad Redaction::GetQuadPoint(std::uint32_t index) const {
    CheckValid("GetQuadPoint");
    Quad quad;
    if (!ReadQuad(mp_obj, index, quad)) {
        quad = QuadFromRect(GetRect());
    }
    return quad;
}

UString Redaction::GetOverlayText() const {
    CheckValid("GetOverlayText");
    SDF::Obj* text = mp_obj->FindObj(SDF::Name("OverlayText"));
    UString result;
    if (SDF::ObjIsString(text)) {
        text->GetAsPDFText(result);
    }
    return result;
}

std::int32_t TextMarkup::GetQuadPointCount() const {
    return QuadCount(mp_obj);
}

Quad TextMarkup::GetQuadPoint(std::uint32_t index) const {
    CheckValid("GetQuadPoint");
    Quad quad;
    if (!ReadQuad(mp_obj, index, quad)) {
        return QuadFromRect(GetRect());
    }
    FixQuadOrder(quad);
    return quad;
}

void TextMarkup::ChangeRectImpl(const Rect& rect) const {
    CheckValid("ChangeRectImpl");
    // The order the quadrilaterals are written back in: crossing (upper-left, upper-right,
    // lower-left, lower-right) when the first one is stored so or none is stored.
    bool crossing = true;
    Quad first;
    if (ReadQuad(mp_obj, 0, first)) {
        crossing = FixQuadOrder(first);
    }
    const Rect old_rect = GetRect();
    Markup::ChangeRectImpl(rect);
    const Rect new_rect = NormalizedRect(rect);
    const std::int32_t count = GetQuadPointCount();
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint32_t index = static_cast<std::uint32_t>(i);
        Quad mapped = MapQuad(GetQuadPoint(index), old_rect, new_rect);
        FixQuadOrder(mapped);
        if (crossing) {
            const QuadPoint stored[4] = {mapped.p[3], mapped.p[2], mapped.p[0], mapped.p[1]};
            WriteQuad(mp_obj, index, stored);
        } else {
            WriteQuad(mp_obj, index, mapped.p);
        }
        const double height =
            std::hypot(mapped.p[3].x - mapped.p[0].x, mapped.p[3].y - mapped.p[0].y);
        Quad widened = mapped;
        ExpandQuad(widened, 0.03 * height);
        for (const QuadPoint& p : widened.p) {
            IncludePoint(Point{p.x, p.y});
        }
    }
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
