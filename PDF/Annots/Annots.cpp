// The typed annotation handles: the factory, the constructors that fill in required entries,
// the appearance characteristics, and the operations of single classes.
#include "PDF/Annots/Annots.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <unordered_set>

#include "Common/Exception.h"
#include "PDF/Annots/Date.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// The most numbers a padded /Vertices may hold.
constexpr std::uint64_t kMaxPaddedNumbers = std::uint64_t{1} << 20;

}  // namespace

std::unique_ptr<Annot> MakeTypedAnnot(const Annot& annot) {
    if (!annot.IsValid()) {
        return nullptr;
    }
    SDF::Obj* dict = annot.GetSDFObj();
    SDF::Obj* subtype = dict->FindObj(SDF::Name("Subtype"));
    if (!SDF::ObjIsName(subtype) || subtype->GetName()[0] == '\0') {
        return nullptr;
    }
    switch (Annot::GetTypeOfName(subtype->GetName())) {
        case Annot::e_text:
            return std::make_unique<Text>(dict);
        case Annot::e_link:
            return std::make_unique<Link>(dict);
        case Annot::e_free_text:
            return std::make_unique<FreeText>(dict);
        case Annot::e_line:
            return std::make_unique<Line>(dict);
        case Annot::e_square:
            return std::make_unique<Square>(dict);
        case Annot::e_circle:
            return std::make_unique<Circle>(dict);
        case Annot::e_polygon:
            return std::make_unique<Polygon>(dict);
        case Annot::e_polyline:
            return std::make_unique<PolyLine>(dict);
        case Annot::e_highlight:
            return std::make_unique<Highlight>(dict);
        case Annot::e_underline:
            return std::make_unique<Underline>(dict);
        case Annot::e_squiggly:
            return std::make_unique<Squiggly>(dict);
        case Annot::e_strikeout:
            return std::make_unique<StrikeOut>(dict);
        case Annot::e_stamp:
            return std::make_unique<RubberStamp>(dict);
        case Annot::e_caret:
            return std::make_unique<Caret>(dict);
        case Annot::e_ink:
            return std::make_unique<Ink>(dict);
        case Annot::e_popup:
            return std::make_unique<Popup>(dict);
        case Annot::e_file_attachment:
            return std::make_unique<FileAttachment>(dict);
        case Annot::e_sound:
            return std::make_unique<Sound>(dict);
        case Annot::e_movie:
            return std::make_unique<Movie>(dict);
        case Annot::e_widget:
            return std::make_unique<Widget>(dict);
        case Annot::e_screen:
            return std::make_unique<Screen>(dict);
        case Annot::e_watermark:
            return std::make_unique<Watermark>(dict);
        case Annot::e_redact:
            return std::make_unique<Redaction>(dict);
        default:
            return std::make_unique<Annot>(dict);
    }
}

void ExpandQuad(Quad& quad, double amount) {
    double vx = quad.p[1].x - quad.p[0].x;
    double vy = quad.p[1].y - quad.p[0].y;
    const double length = std::hypot(vx, vy);
    const double ux = quad.p[3].x - quad.p[0].x;
    const double uy = quad.p[3].y - quad.p[0].y;
    const double height = std::hypot(ux, uy);
    if (length > 0) {
        vx /= length;
        vy /= length;
    } else if (height > 0) {
        vx = uy / height;
        vy = -ux / height;
    } else {
        vx = 0;
        vy = 0;
    }
    const double shift = std::max(amount, -length / 2);
    quad.p[0].x -= shift * vx;
    quad.p[0].y -= shift * vy;
    quad.p[1].x += shift * vx;
    quad.p[1].y += shift * vy;
    quad.p[2].x += shift * vx;
    quad.p[2].y += shift * vy;
    quad.p[3].x -= shift * vx;
    quad.p[3].y -= shift * vy;
}

SDF::Obj* GetMKDict(SDF::Obj* annot, bool create) {
    if (annot == nullptr || !annot->IsDict()) {
        throw Common::FormatException("an_obj && an_obj->IsDict()", 0, "PDF/Annot", "GetMKDict",
                                      "operation on invalid object");
    }
    SDF::Obj* mk = annot->FindObj(SDF::Name("MK"));
    if (SDF::ObjIsDict(mk) || !create) {
        return mk;
    }
    mk = annot->PutDict("MK");
    if (!SDF::ObjIsDict(mk)) {
        throw Common::FormatException("mk && mk->IsDict()", 0, "PDF/Annot", "GetMKDict",
                                      "could not create a field inside annotation dictionary");
    }
    return mk;
}

namespace {

// The colour array of /MK under the key, or none.
SDF::Obj* FindMKColor(SDF::Obj* annot, const char* key) {
    SDF::Obj* mk = GetMKDict(annot, false);
    SDF::Obj* color = SDF::ObjIsDict(mk) ? mk->FindObj(SDF::Name(key)) : nullptr;
    return SDF::ObjIsArray(color) ? color : nullptr;
}

}  // namespace

ColorComponents GetMKColor(SDF::Obj* annot, const char* key) {
    ColorComponents color(0, 0, 0, 0);
    if (SDF::Obj* array = FindMKColor(annot, key)) {
        // The value holds four components; further numbers are not read.
        const std::uint32_t count = std::min<std::uint32_t>(array->Size(), 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            color.SetAt(i, array->GetAt(i)->GetNumber());
        }
    }
    return color;
}

std::int32_t GetMKColorCompNum(SDF::Obj* annot, const char* key) {
    SDF::Obj* array = FindMKColor(annot, key);
    return array != nullptr ? static_cast<std::int32_t>(array->Size()) : 0;
}

void Markup::SetCreationDates(Date& date) const {
    CheckValid("SetCreationDates");
    date.WriteToString(mp_obj->PutEmptyString("CreationDate"));
}

Annot Popup::GetParent() const {
    CheckValid("GetParent");
    return Annot(mp_obj->FindObj(SDF::Name("Parent")));
}

Field Widget::GetField() const {
    CheckValid("GetField");
    return Field(mp_obj);
}

std::int32_t Ink::GetBlendMode() const {
    CheckValid("GetBlendMode");
    SDF::Obj* mk = mp_obj->FindObj(SDF::Name("MK"));
    SDF::Obj* mode = SDF::ObjIsDict(mk) ? mk->FindObj(SDF::Name("BM")) : nullptr;
    if (!SDF::ObjIsName(mode)) {
        return 1;
    }
    static constexpr const char* kNames[] = {
        "Compatible", "Normal",     "Multiply",  "Screen",     "Difference", "Darken",
        "Lighten",    "ColorDodge", "ColorBurn", "Exclusion",  "HardLight",  "Overlay",
        "SoftLight",  "Luminosity", "Hue",       "Saturation", "Color",
    };
    for (std::int32_t i = 0; i < static_cast<std::int32_t>(std::size(kNames)); ++i) {
        if (std::strcmp(mode->GetName(), kNames[i]) == 0) {
            return i;
        }
    }
    return -1;
}

Line::Line(SDF::Obj* annot) : Markup(annot) {
    if (SDF::ObjIsDict(annot) && GetType() == e_line && !annot->HasKey("L")) {
        SetEndPoint(Point{0, 0});
    }
}

void Line::SetEndPoint(const Point& p) const {
    CheckValid("SetEndPoint");
    SDF::Obj* line = mp_obj->FindObj(SDF::Name("L"));
    const std::uint32_t size = SDF::ObjIsArray(line) ? line->Size() : 0;
    if (size >= 4) {
        line->GetAt(2)->SetNumber(p.x);
        line->GetAt(3)->SetNumber(p.y);
    } else {
        const double x0 = size >= 2 ? line->GetAt(0)->GetNumber() : 0;
        const double y0 = size >= 2 ? line->GetAt(1)->GetNumber() : 0;
        SDF::Obj* fresh = mp_obj->PutArray("L");
        for (const double value : {x0, y0, p.x, p.y}) {
            fresh->PushBackNumber(value);
        }
    }
    IncludePoint(p);
}

PolyLine::PolyLine(SDF::Obj* annot) : Line(annot) {
    if (SDF::ObjIsDict(annot) && !annot->HasKey("Vertices")) {
        SetVertex(0, Point{0, 0});
    }
}

void PolyLine::SetVertex(std::uint32_t index, const Point& p) const {
    CheckValid("SetVertex");
    const std::uint64_t needed = 2 * std::uint64_t{index} + 2;
    if (needed > kMaxPaddedNumbers) {
        throw Common::FormatException("false", 0, "PDF/Annots/PolyLine", "SetVertex",
                                      "index out of bounds.");
    }
    SDF::Obj* vertices = mp_obj->FindObj(SDF::Name("Vertices"));
    if (!SDF::ObjIsArray(vertices)) {
        vertices = mp_obj->PutArray("Vertices");
    }
    while (vertices->Size() < needed) {
        vertices->PushBackNumber(0);
    }
    vertices->GetAt(2 * index)->SetNumber(p.x);
    vertices->GetAt(2 * index + 1)->SetNumber(p.y);
    IncludePoint(p);
}

}  // namespace Annots

void Annot::SetContents(const UString& text) const {
    CheckValid("SetContents");
    // A popup writes into its parent; a chain back to a popup already seen writes there.
    std::unordered_set<const SDF::Obj*> visited;
    SDF::Obj* dict = mp_obj;
    while (Annot(dict).GetType() == e_popup && visited.insert(dict->GetDirectObj(true)).second) {
        const Annot parent = Annots::Popup(dict).GetParent();
        if (!parent.IsValid()) {
            break;
        }
        dict = parent.GetSDFObj();
    }
    dict->PutText("Contents", text);
}

}  // namespace PDF
}  // namespace qel
