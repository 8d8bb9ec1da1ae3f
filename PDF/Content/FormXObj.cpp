/*
 * Reads a form's box, matrix and transparency group by looking up keys in its dictionary at the
 * time of the call. The object itself caches nothing, so a changed dictionary or a newly set form
 * shows in the next answer. The group queries share one lookup, FindGroup, and differ in what they
 * answer when it finds nothing.
 */
#include "PDF/Content/FormXObj.h"

#include <cstring>

#include "CMS/ColorManagement.h"
#include "PDF/Content/BBoxReaders.h"
#include "PDF/Content/ObjMatrix.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

// Callers need only a null check, since a /Group that is not a dictionary counts as absent.
SDF::Obj* FormXObj::FindGroup() const {
    if (!SDF::ObjIsStream(mp_form) && !SDF::ObjIsDict(mp_form)) {
        return nullptr;
    }
    SDF::Obj* const group = mp_form->FindObj(SDF::Name("Group"));
    return SDF::ObjIsDict(group) ? group : nullptr;
}

bool FormXObj::GetBBox(Rect& box) const {
    return GetFormBBox(mp_form, box);
}

bool FormXObj::GetTransparencyGroup(bool& isolated, bool& knockout) const {
    const SDF::Obj* const group = FindGroup();
    if (group == nullptr) {
        return false;
    }
    const SDF::Obj* const subtype = group->FindObj(SDF::Name("S"));
    if (!SDF::ObjIsName(subtype) || std::strcmp(subtype->GetName(), "Transparency") != 0) {
        return false;
    }
    const SDF::Obj* const i = group->FindObj(SDF::Name("I"));
    // A missing or non-boolean entry leaves the caller's value alone, so both flags must be
    // initialised before the call.
    if (i != nullptr && i->IsBool()) {
        isolated = i->GetBool();
    }
    const SDF::Obj* const k = group->FindObj(SDF::Name("K"));
    if (k != nullptr && k->IsBool()) {
        knockout = k->GetBool();
    }
    return true;
}

ColorSpace FormXObj::GetGroupColorSpace() const {
    SDF::Obj* const group = FindGroup();
    SDF::Obj* const cs = group != nullptr ? group->FindObj(SDF::Name("CS")) : nullptr;
    return cs != nullptr ? ColorSpace(cs) : ColorSpace::CreateDeviceCMYK();
}

std::int32_t FormXObj::GetGroupColorModel(std::int32_t default_model) const {
    if (CMS::GetInstanceLocked() == nullptr) {
        return default_model;
    }
    SDF::Obj* const group = FindGroup();
    SDF::Obj* const cs = group != nullptr ? group->FindObj(SDF::Name("CS")) : nullptr;
    // GetGroupColorSpace falls back to CMYK in this case, but here a default_model of 4 gives 4,
    // not 5.
    if (cs == nullptr) {
        return default_model;
    }
    switch (ColorSpace(cs).GetType()) {
        case ColorSpace::e_device_rgb:
            return 4;
        case ColorSpace::e_device_cmyk:
            return 5;
        default:
            return default_model;
    }
}

Matrix2D FormXObj::GetMatrix() const {
    ObjMatrix matrix;
    if (SDF::ObjIsStream(mp_form) || SDF::ObjIsDict(mp_form)) {
        matrix.Init(mp_form->FindObj(SDF::Name("Matrix")));
    }
    return matrix;
}

}  // namespace PDF
}  // namespace qel
