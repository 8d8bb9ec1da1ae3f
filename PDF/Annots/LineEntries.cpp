// The ending styles, leader lines and caption entries of Line annotations.
#include <cstring>

#include "PDF/Annots/Annots.h"
#include "PDF/EnumNameTables.h"
#include "SDF/Array.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Annots {

namespace {

// The style of entry `index` of /LE; None when /LE holds no such entry.
Line::EndingStyle EndingStyleAt(SDF::Obj* annot, std::uint32_t index) {
    SDF::Obj* endings = annot->FindObj(SDF::Name("LE"));
    // The size is compared with the index, so an array of a single name still gives the start
    // style while the end style falls back to None.
    if (!SDF::ObjIsArray(endings) || endings->Size() <= index) {
        return Line::EndingStyle::e_none;
    }
    // The cast requires the numbers in the name table to match the values of EndingStyle; change
    // both together.
    return static_cast<Line::EndingStyle>(
        GetLineEndingStyleNames().GetType(endings->GetAt(index)->GetName()));
}

// The number under the key, 0 without one.
double NumberOr0(SDF::Obj* annot, const char* key) {
    SDF::Obj* number = annot->FindObj(SDF::Name(key));
    // Only a missing entry becomes 0. A negative number is passed on with its sign.
    return number == nullptr ? 0.0 : number->GetNumber();
}

// Entry `index` of /CO, 0 without one.
double CaptionOffsetAt(SDF::Obj* annot, std::uint32_t index) {
    SDF::Obj* offsets = annot->FindObj(SDF::Name("CO"));
    if (!SDF::ObjIsArray(offsets) || offsets->Size() <= index) {
        return 0.0;
    }
    return offsets->GetAt(index)->GetNumber();
}

}  // namespace

Line::EndingStyle Line::GetStartStyle() const {
    CheckValid("GetStartStyle");
    // Entry 0 of /LE belongs to the start point and entry 1 to the end point, the order in which
    // /L stores the points.
    return EndingStyleAt(mp_obj, 0);
}

Line::EndingStyle Line::GetEndStyle() const {
    CheckValid("GetEndStyle");
    return EndingStyleAt(mp_obj, 1);
}

double Line::GetLeaderLineLength() const {
    CheckValid("GetLeaderLineLength");
    return NumberOr0(mp_obj, "LL");
}

double Line::GetLeaderLineExtensionLength() const {
    CheckValid("GetLeaderLineExtensionLength");
    return NumberOr0(mp_obj, "LLE");
}

double Line::GetLeaderLineOffset() const {
    CheckValid("GetLeaderLineOffset");
    return NumberOr0(mp_obj, "LLO");
}

bool Line::GetShowCaption() const {
    CheckValid("GetShowCaption");
    SDF::Obj* caption = mp_obj->FindObj(SDF::Name("Cap"));
    // A missing entry means that no caption is shown.
    return caption != nullptr && caption->GetBool();
}

std::int32_t Line::GetCaptionPosition() const {
    CheckValid("GetCaptionPosition");
    SDF::Obj* position = mp_obj->FindObj(SDF::Name("CP"));
    // Gives 1 for the exact name Top and 0 for everything else, a missing entry included. The
    // comparison is case-sensitive.
    return position != nullptr && std::strcmp(position->GetName(), "Top") == 0 ? 1 : 0;
}

double Line::GetTextHOffset() const {
    CheckValid("GetTextHOffset");
    // /CO holds the horizontal offset first and the vertical one second. Each falls back to 0 on
    // its own, so an array of one number still sets the horizontal offset.
    return CaptionOffsetAt(mp_obj, 0);
}

double Line::GetTextVOffset() const {
    CheckValid("GetTextVOffset");
    return CaptionOffsetAt(mp_obj, 1);
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
