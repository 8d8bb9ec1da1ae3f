#include "PDF/AnnotStandIn.h"

#include <cstring>

#include "Common/Exception.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

bool Annot::IsValid() const {
    return SDF::ObjIsDict(mp_annot);
}

Rect Annot::GetPlacementRect(const Annot& annot, const Page&) {
    Rect rect;
    SDF::Obj* const array = annot.IsValid() ? annot.mp_annot->FindObj(SDF::Name("Rect")) : nullptr;
    if (SDF::ObjIsArray(array) && array->Size() >= 4) {
        double values[4] = {0, 0, 0, 0};
        for (std::uint32_t i = 0; i < 4; ++i) {
            const SDF::Obj* const value = array->GetAt(i);
            values[i] = SDF::ObjIsNumber(value) ? value->GetNumber() : 0;
        }
        rect.Set(values[0], values[1], values[2], values[3]);
    }
    rect.Normalize();
    return rect;
}

Annot::Type Annot::GetType() const {
    if (!IsValid()) {
        throw Common::FormatException("IsValid()", 0, "PDF/Annot", "GetType",
                                      "Operation on invalid object");
    }
    SDF::Obj* subtype = mp_annot->FindObj(SDF::Name("Subtype"));
    if (!SDF::ObjIsName(subtype)) {
        return e_Unknown;
    }
    const char* name = subtype->GetName();
    if (std::strcmp(name, "Link") == 0) {
        return e_Link;
    }
    if (std::strcmp(name, "Widget") == 0) {
        return e_Widget;
    }
    if (std::strcmp(name, "Screen") == 0) {
        return e_Screen;
    }
    return e_Unknown;
}

SDF::Obj* Annot::GetOptionalContent() const {
    return mp_annot->FindObj(SDF::Name("OC"));
}

namespace {

const char* KindKey(Annot::AppearanceKind kind) {
    return kind == Annot::e_rollover ? "R" : kind == Annot::e_down ? "D" : "N";
}

}  // namespace

SDF::Obj* Annot::GetAppearance(AppearanceKind kind, const char* state) const {
    if (!IsValid()) {
        return nullptr;
    }
    SDF::Obj* ap = mp_annot->FindObj(SDF::Name("AP"));
    SDF::Obj* entry = SDF::ObjIsDict(ap) ? ap->FindObj(SDF::Name(KindKey(kind))) : nullptr;
    if (SDF::ObjIsStream(entry) || !SDF::ObjIsDict(entry)) {
        return SDF::ObjIsStream(entry) ? entry : nullptr;
    }
    if (state == nullptr) {
        SDF::Obj* current = mp_annot->FindObj(SDF::Name("AS"));
        if (!SDF::ObjIsName(current)) {
            return nullptr;
        }
        state = current->GetName();
    }
    SDF::Obj* stream = entry->FindObj(SDF::Name(state));
    return SDF::ObjIsStream(stream) ? stream : nullptr;
}

void Annot::SetAppearanceForState(SDF::Obj* stream, AppearanceKind kind, const char* state) const {
    if (!IsValid()) {
        throw Common::FormatException("IsValid()", 0, "PDF/Annot", "SetAppearanceForState",
                                      "Operation on invalid object");
    }
    SDF::Obj* ap = mp_annot->FindObj(SDF::Name("AP"));
    if (!SDF::ObjIsDict(ap)) {
        ap = mp_annot->PutDict("AP");
    }
    if (state == nullptr) {
        ap->Put(SDF::Name(KindKey(kind)), stream);
        return;
    }
    SDF::Obj* states = ap->FindObj(SDF::Name(KindKey(kind)));
    if (!SDF::ObjIsDict(states) || SDF::ObjIsStream(states)) {
        states = ap->PutDict(KindKey(kind));
    }
    states->Put(SDF::Name(state), stream);
}

void Annot::AddDefaultApp(SDF::Obj* stream, double x1, double y1, double x2, double y2) {
    stream->PutName("Type", "XObject");
    stream->PutName("Subtype", "Form");
    stream->PutRect("BBox", x1, y1, x2, y2);
}

namespace Annots {

SDF::Obj* Widget::GetField() const {
    SDF::Obj* widget = GetSDFObj();
    if (widget->HasKey("T") || widget->HasKey("FT")) {
        return widget;
    }
    SDF::Obj* parent = widget->FindObj(SDF::Name("Parent"));
    return SDF::ObjIsDict(parent) ? parent : widget;
}

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
