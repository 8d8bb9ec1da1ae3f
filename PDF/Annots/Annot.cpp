// The annotation handle: validity, type, creation, rectangle, contents, flags, colour, opacity,
// page and optional content, and the rectangle operations of the base class.
#include "PDF/Annots/Annot.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

#include "Common/EnumIDRegistry.h"
#include "Common/Exception.h"
#include "Common/Tolerance.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Annots/Date.h"
#include "PDF/Annots/RichText.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/GState.h"
#include "PDF/Forms/Field.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/Str.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Annot";

// The /Subtype names in the order of their types.
constexpr const char* kSubtypeNames[] = {
    "Text",    "Link",     "FreeText",   "Line",        "Square",         "Circle",
    "Polygon", "PolyLine", "Highlight",  "Underline",   "Squiggly",       "StrikeOut",
    "Stamp",   "Caret",    "Ink",        "Popup",       "FileAttachment", "Sound",
    "Movie",   "Widget",   "Screen",     "PrinterMark", "TrapNet",        "Watermark",
    "3D",      "Redact",   "Projection", "RichMedia",   "Unknown",
};

// Built on first use and shared from then on. The loop includes e_unknown, so a new type needs its
// name at the same position in kSubtypeNames, or the names after it shift to the wrong types.
const EnumTypeRegistry& TypeRegistry() {
    static const EnumTypeRegistry registry = [] {
        EnumTypeRegistry table;
        for (std::int32_t type = 0; type <= Annot::e_unknown; ++type) {
            table.Register(type, kSubtypeNames[type]);
        }
        table.Compact();
        return table;
    }();
    return registry;
}

// Whether Create writes /CreationDate for the type.
bool IsMarkupType(std::int32_t type) {
    // The listed types get no creation date. The default branch still checks the range, so a
    // number that is no type counts as no markup.
    switch (type) {
        case Annot::e_link:
        case Annot::e_popup:
        case Annot::e_movie:
        case Annot::e_widget:
        case Annot::e_screen:
        case Annot::e_watermark:
        case Annot::e_3d:
        case Annot::e_rich_media:
        case Annot::e_unknown:
            return false;
        default:
            return type >= 0 && type < Annot::e_unknown;
    }
}

// The flag word of /F: its number truncated to 64 bits, of which the low 32 count.
std::uint32_t ReadFlagWord(SDF::Obj* dict) {
    SDF::Obj* flags = dict->FindObj(SDF::Name("F"));
    if (flags == nullptr) {
        return 0;
    }
    const double value = flags->GetNumber();
    // Converting a double that does not fit 64 bits is undefined, so NaN, infinities and values
    // from 9.2e18 up, just below 2^63, read as no flags. Of the rest, 4.7 gives 4 and -1 gives all
    // 32 bits set.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18) {
        return 0;
    }
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(value)));
}

// Orders the corners in a copy and leaves the caller's rectangle alone: (10, 20, 5, 8) becomes (5,
// 8, 10, 20).
Rect NormalizedCopy(const Rect& rect) {
    Rect copy(rect.m_x1, rect.m_y1, rect.m_x2, rect.m_y2);
    copy.Normalize();
    return copy;
}

// Whether every edge of the two rectangles is almost equal.
bool EdgesAlmostEqual(const Rect& a, const Rect& b) {
    return a.IsAlmostEqual(b);
}

// Whether the target stream lies in another document than the annotation.
bool IsForeignTarget(SDF::Obj* target, SDF::Obj* annot) {
    // No target counts as not foreign, which sends the callers to the annotation's own /Rect. The
    // annotation must not be null.
    return target != nullptr && target->GetDoc() != annot->GetDoc();
}

}  // namespace

// Methods call this before they touch mp_obj, so an empty handle or an object that is no
// dictionary ends in an exception that names the method.
void Annot::CheckValid(const char* function) const {
    if (!IsValid()) {
        throw Common::FormatException("this->IsValid()", 0, kFile, function,
                                      "Operation on invalid object");
    }
}

bool Annot::IsValid() const {
    return SDF::ObjIsDict(mp_obj);
}

const char* Annot::GetSubtypeName(std::int32_t type) {
    return TypeRegistry().GetName(type);
}

Annot::Type Annot::GetTypeOfName(const char* name) {
    return static_cast<Type>(TypeRegistry().GetType(name));
}

// A dictionary without /Subtype is still valid and gives e_unknown.
Annot::Type Annot::GetType() const {
    CheckValid("GetType");
    SDF::Obj* subtype = mp_obj->FindObj(SDF::Name("Subtype"));
    if (subtype == nullptr) {
        return e_unknown;
    }
    return GetTypeOfName(subtype->GetName());
}

// Adds the dictionary to the document first and then fills it in, so the returned handle refers to
// an object the document already holds. The print flag is set from the start.
Annot Annot::Create(SDF::SDFDoc& doc, std::int32_t type, const Rect& rect) {
    const char* subtype = GetSubtypeName(type);
    SDF::Obj* dict = doc.AddObj(new SDF::Dict());
    if (dict == nullptr || dict->IsFree()) {
        throw Common::FormatException("a&&(!a->IsFree())", 0, kFile, "Create", "%s", "");
    }
    dict->PutName("Type", "Annot");
    dict->PutName("Subtype", subtype);
    const Rect box = NormalizedCopy(rect);
    dict->PutRect("Rect", box.m_x1, box.m_y1, box.m_x2, box.m_y2);
    Annot annot(dict);
    annot.SetFlag(e_print, true);
    // One Date value serves both calls, so a new markup annotation has the same moment as its date
    // and its creation date.
    Date date;
    date.SetCurrentTime();
    annot.SetDate(date);
    if (IsMarkupType(GetTypeOfName(subtype))) {
        Annots::Markup(dict).SetCreationDates(date);
    }
    return annot;
}

Rect Annot::GetUnnormalizedRect() const {
    CheckValid("GetUnnormalizedRect");
    SDF::Obj* array = mp_obj->FindObj(SDF::Name("Rect"));
    // A missing or malformed /Rect gives -1 for each edge instead of an exception; HasRect tells
    // whether there is an array to read.
    if (!SDF::ObjIsArray(array) || array->Size() != 4) {
        return Rect(-1, -1, -1, -1);
    }
    Rect rect;
    rect.Attach(array);
    return rect;
}

Rect Annot::GetRect() const {
    CheckValid("GetRect");
    Rect rect = GetUnnormalizedRect();
    rect.Normalize();
    return rect;
}

void Annot::SetRect(const Rect& rect) const {
    CheckValid("SetRect");
    const Rect box = NormalizedCopy(rect);
    mp_obj->PutRect("Rect", box.m_x1, box.m_y1, box.m_x2, box.m_y2);
}

// A null handle gives false here, where GetRect would throw.
bool Annot::HasRect() const {
    if (mp_obj == nullptr) {
        return false;
    }
    SDF::Obj* array = mp_obj->FindObj(SDF::Name("Rect"));
    return SDF::ObjIsArray(array) && array->Size() > 3;
}

// Takes the outer edges of both boxes: (0, 0, 10, 10) with (5, 5, 20, 8) gives (0, 0, 20, 10). The
// argument must have its corners in order, since only its lower corner can lower an edge and only
// its upper corner can raise one. /Rect is not written when the box stays almost equal.
void Annot::UnionRect(const Rect& rect) const {
    const Rect old = GetRect();
    Rect grown = old;
    grown.Set(std::fmin(old.m_x1, rect.m_x1), std::fmin(old.m_y1, rect.m_y1),
              std::fmax(old.m_x2, rect.m_x2), std::fmax(old.m_y2, rect.m_y2));
    if (!EdgesAlmostEqual(grown, old)) {
        SetRect(grown);
    }
}

// Moves just the edges that the point lies beyond: (0, 0, 10, 10) with the point (12, -3) becomes
// (0, -3, 12, 10). /Rect is written even when the point lies inside.
void Annot::IncludePoint(const Point& p) const {
    Rect rect = GetRect();
    double x1 = rect.m_x1;
    double y1 = rect.m_y1;
    double x2 = rect.m_x2;
    double y2 = rect.m_y2;
    if (p.x > x2) {
        x2 = p.x;
    }
    if (p.y > y2) {
        y2 = p.y;
    }
    if (p.x < x1) {
        x1 = p.x;
    }
    if (p.y < y1) {
        y1 = p.y;
    }
    SetRect(Rect(x1, y1, x2, y2));
}

// When the target belongs to another document, the annotation keeps its /Rect and the box is
// stored on the target as /AnnotBBox, and only if it differs from /Rect. GetAppearanceBBox falls
// back to /Rect when that entry is absent. Without a foreign target the box becomes the
// annotation's /Rect.
void Annot::SetAppearanceBBox(const Rect& box, SDF::Obj* target) const {
    if (mp_obj != nullptr && IsForeignTarget(target, mp_obj)) {
        if (!EdgesAlmostEqual(box, GetRect())) {
            target->PutRect("AnnotBBox", box.m_x1, box.m_y1, box.m_x2, box.m_y2);
        }
        return;
    }
    SetRect(box);
}

Rect Annot::GetAppearanceBBox(SDF::Obj* target) const {
    if (mp_obj != nullptr && IsForeignTarget(target, mp_obj)) {
        if (SDF::Obj* stored = target->FindObj(SDF::Name("AnnotBBox"))) {
            Rect rect;
            rect.Attach(stored);
            return rect;
        }
    }
    return GetRect();
}

// Differs from GetAppearanceBBox only in the fallback, which keeps the corners of /Rect in their
// stored order.
Rect Annot::GetUnnormalizedAppearanceBBox(SDF::Obj* target) const {
    if (mp_obj != nullptr && IsForeignTarget(target, mp_obj)) {
        if (SDF::Obj* stored = target->FindObj(SDF::Name("AnnotBBox"))) {
            Rect rect;
            rect.Attach(stored);
            return rect;
        }
    }
    return GetUnnormalizedRect();
}

// Scales the distance from the first corner, each axis by itself. From (0, 0, 10, 20) to (100,
// 100, 200, 140), the point (5, 5) maps to x = 100/10 * 5 + 100 = 150 and y = 40/20 * 5 + 100 =
// 110. An axis of size 0 is only shifted, which avoids a division by zero.
Annot::Point Annot::MapPointBetweenRects(const Point& p, const Rect& from, const Rect& to) {
    const double from_width = from.Width();
    const double from_height = from.Height();
    const double x = from_width == 0 ? p.x - from.m_x1 + to.m_x1
                                     : to.Width() / from_width * (p.x - from.m_x1) + to.m_x1;
    const double y = from_height == 0 ? p.y - from.m_y1 + to.m_y1
                                      : to.Height() / from_height * (p.y - from.m_y1) + to.m_y1;
    return Point{x, y};
}

UString Annot::GetContents() const {
    CheckValid("GetContents");
    // A popup's parent chain is followed with a visited set: a chain back to a popup already
    // seen ends with that popup's own entries.
    std::unordered_set<const SDF::Obj*> visited;
    SDF::Obj* dict = mp_obj;
    // The visited set holds direct objects, so a popup reached again through another reference is
    // still recognised. A popup without a valid parent ends the walk and is read itself.
    while (Annot(dict).GetType() == e_popup && visited.insert(dict->GetDirectObj(true)).second) {
        const Annot parent = Annots::Popup(dict).GetParent();
        if (!parent.IsValid()) {
            break;
        }
        dict = parent.GetSDFObj();
    }
    SDF::Obj* contents = dict->FindObj(SDF::Name("Contents"));
    // A /Contents string wins; /RC is reduced to plain text only when there is no such string.
    if (SDF::ObjIsString(contents)) {
        UString text;
        contents->GetAsPDFText(text);
        return text;
    }
    if (SDF::Obj* rich = dict->FindObj(SDF::Name("RC"))) {
        return RichTextToPlainText(rich);
    }
    return UString();
}

bool Annot::GetFlag(std::int32_t flag) const {
    CheckValid("GetFlag");
    // The cast turns a negative flag into a large number, so one comparison rejects both ends of
    // the range. The flag is a bit position, not a mask: 2 tests the value 4.
    if (static_cast<std::uint32_t>(flag) > static_cast<std::uint32_t>(e_locked_contents)) {
        throw Common::FormatException("flag>=e_invisible && flag<=e_locked_contents", 0, kFile,
                                      "GetFlag", "Enum value out of range");
    }
    return (ReadFlagWord(mp_obj) & (1u << flag)) != 0;
}

// Changes one bit and writes the whole word back: with /F at 4, setting flag 1 gives 6, and
// clearing flag 2 after that gives 2. A missing or unusable /F counts as 0. The mask with 31 keeps
// the shift within the word.
void Annot::SetFlag(std::int32_t flag, bool value) const {
    CheckValid("SetFlag");
    std::uint32_t word = ReadFlagWord(mp_obj);
    const std::uint32_t bit = 1u << (static_cast<std::uint32_t>(flag) & 31u);
    word = value ? (word | bit) : (word & ~bit);
    mp_obj->PutNumber("F", static_cast<double>(word));
}

namespace {

// The colour array: /OC first for Redact, else /C; looked up without checking its kind.
SDF::Obj* FindColorArray(const Annot& annot) {
    SDF::Obj* dict = annot.GetSDFObj();
    // GetOptionalContent reads the same /OC key, so a redaction's /OC counts as its colour only
    // when it is an array; otherwise /C is used.
    if (annot.GetType() == Annot::e_redact) {
        SDF::Obj* oc = dict->FindObj(SDF::Name("OC"));
        if (SDF::ObjIsArray(oc)) {
            return oc;
        }
    }
    return dict->FindObj(SDF::Name("C"));
}

}  // namespace

// Gives the stored array's full length, which can exceed the four components GetColor reads, and 0
// when there is no array.
std::int32_t Annot::GetColorCompNum() const {
    CheckValid("GetColorCompNum");
    SDF::Obj* array = FindColorArray(*this);
    return SDF::ObjIsArray(array) ? static_cast<std::int32_t>(array->Size()) : 0;
}

ColorComponents Annot::GetColor() const {
    CheckValid("GetColor");
    SDF::Obj* array = FindColorArray(*this);
    if (!SDF::ObjIsArray(array) || array->Size() == 0) {
        // This value does not tell a missing colour from a stored one; GetColorCompNum does, with
        // 0.
        return ColorComponents(0, 0, 0, 1);
    }
    // Items past the fourth are not read: the value holds four components.
    ColorComponents color(0, 0, 0, 0);
    const std::uint32_t count = std::min<std::uint32_t>(array->Size(), 4);
    for (std::uint32_t i = 0; i < count; ++i) {
        color.SetAt(i, array->GetAt(i)->GetNumber());
    }
    return color;
}

// Leaves an RGB array whatever was there: a four-item array loses its last item, and a one-item
// array is padded so that each of the three positions has a number to overwrite. An existing array
// is edited in place, and the fourth component of the argument is not stored.
void Annot::SetColor(const ColorComponents& color) const {
    CheckValid("SetColor");
    const char* key = GetType() == e_redact ? "OC" : "C";
    SDF::Obj* array = mp_obj->FindObj(SDF::Name(key));
    if (array == nullptr) {
        array = mp_obj->PutArray(key);
    }
    while (array->Size() > 3) {
        array->EraseAt(array->Size() - 1);
    }
    while (array->Size() < 3) {
        array->PushBackNumber(0);
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        array->GetAt(i)->SetNumber(color.GetAt(i));
    }
}

ColorComponents Annot::GetColorAsRGB() const {
    CheckValid("GetColorAsRGB");
    const std::int32_t count = GetColorCompNum();
    ColorComponents rgb(0, 0, 0, 0);
    // Without components there is no device space to convert from, so the result is four zeros,
    // unlike the default of GetColor.
    if (count == 0) {
        return rgb;
    }
    ColorSpace::CreateDeviceForComponents(count).Convert2RGB(GetColor(), rgb);
    return rgb;
}

Page Annot::GetPage() const {
    CheckValid("GetPage");
    SDF::Obj* page = mp_obj->FindObj(SDF::Name("P"));
    return page == nullptr ? Page() : Page(page);
}

SDF::Obj* Annot::GetOptionalContent() const {
    CheckValid("GetOptionalContent");
    return mp_obj->FindObj(SDF::Name("OC"));
}

double Annot::GetStrokeOpacity() const {
    CheckValid("GetStrokeOpacity");
    SDF::Obj* opacity = mp_obj->FindObj(SDF::Name("CA"));
    return opacity == nullptr ? 1.0 : opacity->GetNumber();
}

void Annot::SetStrokeOpacity(double opacity) const {
    CheckValid("SetStrokeOpacity");
    mp_obj->PutNumber("CA", opacity);
}

// Without /ca the fill follows the stroke: with only /CA at 0.5, both opacities are 0.5.
double Annot::GetFillOpacity() const {
    CheckValid("GetFillOpacity");
    if (SDF::Obj* fill = mp_obj->FindObj(SDF::Name("ca"))) {
        return fill->GetNumber();
    }
    if (SDF::Obj* stroke = mp_obj->FindObj(SDF::Name("CA"))) {
        return stroke->GetNumber();
    }
    return 1.0;
}

// Once /ca exists, a later SetStrokeOpacity no longer changes the fill opacity.
void Annot::SetFillOpacity(double opacity) const {
    CheckValid("SetFillOpacity");
    mp_obj->PutNumber("ca", opacity);
}

// Goes through the getters, so an annotation without opacity entries sets both values to 1 in the
// state instead of keeping the earlier ones.
void Annot::ApplyOpacityToGState(GState& gstate) const {
    gstate.SetStrokeOpacity(GetStrokeOpacity());
    gstate.SetFillOpacity(GetFillOpacity());
}

// The type is tested first, because only a widget is viewed as one and asked for its field.
// GetType also throws for an invalid handle.
bool Annot::IsButtonFieldWidget() const {
    if (GetType() != e_widget) {
        return false;
    }
    const Field::Type type = Annots::Widget(mp_obj).GetField().GetType();
    return type == Field::e_push_button || type == Field::e_check_box ||
           type == Field::e_radio_button;
}

std::int32_t Annot::GetPageRotationSteps() const {
    CheckValid("GetPageRotationSteps");
    SDF::Obj* page = mp_obj->FindObj(SDF::Name("P"));
    // An annotation whose /P is missing or no dictionary counts as lying on an unrotated page, and
    // no Page is built from it.
    if (!SDF::ObjIsDict(page)) {
        return 0;
    }
    return Page(page).GetRotation();
}

}  // namespace PDF
}  // namespace qel
