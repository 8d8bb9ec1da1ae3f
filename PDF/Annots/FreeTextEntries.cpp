// The callout line, intent and default appearance of FreeText annotations, the contents text
// of stored wrapped lines, and the free-text rectangle changes that keep the text box in place.
#include <cstring>

#include "Common/Exception.h"
#include "Common/JsonDocument.h"
#include "Common/Tolerance.h"
#include "PDF/Annots/Annots.h"
#include "PDF/Private/AnnotGeometry.h"
#include "SDF/Array.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

constexpr const char* kFile = "PDF/Annots/FreeText";

}  // namespace

// Fewer than four numbers leave all three points as the caller set them. Four or five give a line
// without a knee, so 10 20 30 40 reads as p1 = (10,20) and p2 = p3 = (30,40).
void FreeText::GetCalloutLinePoints(Point& p1, Point& p2, Point& p3) const {
    CheckValid("GetCalloutLinePoints");
    SDF::Obj* line = mp_obj->FindObj(SDF::Name("CL"));
    if (!SDF::ObjIsArray(line) || line->Size() < 4) {
        return;
    }
    p1 = Point{line->GetAt(0)->GetNumber(), line->GetAt(1)->GetNumber()};
    p2 = Point{line->GetAt(2)->GetNumber(), line->GetAt(3)->GetNumber()};
    p3 = line->Size() >= 6 ? Point{line->GetAt(4)->GetNumber(), line->GetAt(5)->GetNumber()} : p2;
}

// Stores six numbers even when p2 equals p3, and turns the annotation into a callout whatever its
// intent was. The rectangle then grows to hold the points while the text box stays put.
void FreeText::SetCalloutLinePoints(const Point& p1, const Point& p2, const Point& p3) const {
    CheckValid("SetCalloutLinePoints");
    SDF::Obj* line = mp_obj->PutArray("CL");
    for (const double value : {p1.x, p1.y, p2.x, p2.y, p3.x, p3.y}) {
        line->PushBackNumber(value);
    }
    SetIntentName(IntentName::e_callout);
    IncludePoint(p1);
    IncludePoint(p2);
    IncludePoint(p3);
}

// A missing /IT means plain free text, but a name that is not one of the three tested gives
// e_unknown.
FreeText::IntentName FreeText::GetIntentName() const {
    CheckValid("GetIntentName");
    SDF::Obj* intent = mp_obj->FindObj(SDF::Name("IT"));
    if (intent == nullptr) {
        return IntentName::e_free_text;
    }
    const char* name = intent->GetName();
    if (std::strcmp(name, "FreeTextCallout") == 0) {
        return IntentName::e_callout;
    }
    if (std::strcmp(name, "FreeTextTypeWriter") == 0) {
        return IntentName::e_type_writer;
    }
    return std::strcmp(name, "FreeText") == 0 ? IntentName::e_free_text : IntentName::e_unknown;
}

void FreeText::SetIntentName(IntentName intent) const {
    CheckValid("SetIntentName");
    // Stored for e_unknown and for a value outside the enumeration; GetIntentName reads it back as
    // e_unknown.
    const char* name = "Unknown";
    switch (intent) {
        case IntentName::e_free_text:
            name = "FreeText";
            break;
        case IntentName::e_callout:
            name = "FreeTextCallout";
            break;
        case IntentName::e_type_writer:
            name = "FreeTextTypeWriter";
            break;
        case IntentName::e_unknown:
            break;
    }
    mp_obj->PutName("IT", name);
}

UString FreeText::GetDefaultAppearance() const {
    CheckValid("GetDefaultAppearance");
    UString text;
    if (SDF::Obj* appearance = mp_obj->FindObj(SDF::Name("DA"))) {
        appearance->GetAsPDFText(text);
        return text;
    }
    // Only returned, not stored in the annotation: red for strokes, blue for fills and so for the
    // text, Helv at 12.
    return UString(StringRef(" 1 0 0 RG 0 0 1 rg /Helv 12 Tf "));
}

// Throws when the root is no array or an element is no string, which RefreshAppearanceImpl
// catches. The array "", "a", "", "b" gives "a", two line feeds and "b": the leading empty line is
// lost, the inner one is kept.
std::string FreeText::CreateContentsFromQelWrappedTextLines(StringRef json) {
    const JsonDocument lines(json);
    if (!lines.IsRootArray()) {
        throw Common::FormatException("jsonReader.IsRootArray()", 0, kFile,
                                      "CreateContentsFromQelWrappedTextLines",
                                      "Expected JSON array");
    }
    std::string contents;
    const std::uint32_t count = lines.GetSize();
    for (std::uint32_t i = 0; i < count; ++i) {
        JsonValue line;
        if (lines.GetValue(static_cast<std::int32_t>(i), line) != kJsonString) {
            throw Common::FormatException("valType == qel::kJsonString", 0, kFile,
                                          "CreateContentsFromQelWrappedTextLines",
                                          "Expected JSON string");
        }
        // A line feed goes only after text, so that leading empty lines disappear.
        if (!contents.empty()) {
            contents.push_back('\n');
        }
        contents.append(line.string.Data(), line.string.Length());
    }
    return contents;
}

void FreeText::IncludePoint(const Point& p) const {
    // Has to be read before the rectangle grows; read afterwards, it would already have moved with
    // the rectangle.
    const Rect inner = GetInnerRect();
    Annot::IncludePoint(p);
    SetInnerRect(inner);
}

void FreeText::ChangeRectImpl(const Rect& rect) const {
    // Read before the base class stores the new rectangle, since the callout points are mapped
    // from the old one to the new.
    Rect old_rect = GetRect();
    Markup::ChangeRectImpl(rect);
    Rect new_rect = NormalizedRect(rect);
    InsetRectsByBorder(*this, old_rect, new_rect);
    // The equal zeros are what the test below relies on when there is no /CL to read.
    Point p1{0, 0};
    Point p2{0, 0};
    Point p3{0, 0};
    GetCalloutLinePoints(p1, p2, p3);
    // Equal first points mean no callout (also when /CL is missing).
    if (AreAlmostEqual(p1.x, p2.x) && AreAlmostEqual(p1.y, p2.y)) {
        return;
    }
    // Besides storing the mapped points this sets the callout intent and enlarges the new
    // rectangle again if a point falls outside it.
    SetCalloutLinePoints(MapPointBetweenRects(p1, old_rect, new_rect),
                         MapPointBetweenRects(p2, old_rect, new_rect),
                         MapPointBetweenRects(p3, old_rect, new_rect));
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
