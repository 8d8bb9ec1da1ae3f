#include "PDF/AnnotStandIn.h"

#include <cstring>

#include "Common/Exception.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

bool Annot::IsValid() const {
    return SDF::ObjIsDict(mp_annot);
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
