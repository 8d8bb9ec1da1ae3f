/*
 * Views a soft-mask dictionary without copying it: the constructor resolves the subtype, the group
 * form and its group once, and the getters look up the remaining entries at each call. Validity
 * rests on mp_dict alone, while the getters work from mp_source and the resolved pointers, so they
 * still read whatever entries a mask that failed the checks has. Colour arrays come back as
 * component lists, and the backdrop is fitted to the group colour space first.
 */
#include "PDF/Content/SoftMask.h"

#include <cstring>

#include "PDF/Content/BBoxReaders.h"
#include "PDF/Content/ObjMatrix.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace {

// The numbers of an array as components.
void ReadComponents(const SDF::Obj& array, ColorComponents& out) {
    const std::uint32_t n = array.Size();
    out.SetCount(n);
    for (std::uint32_t i = 0; i < n; ++i) {
        out.SetAt(i, array.GetAt(i)->GetNumber());
    }
}

}  // namespace

SoftMask::SoftMask(SDF::Obj* dict) : mp_source(dict) {
    if (dict == nullptr) {
        return;
    }
    mp_subtype = dict->FindObj(SDF::Name("S"));
    mp_group_form = dict->FindObj(SDF::Name("G"));
    // A plain dictionary is searched for its group too, so GetGroupColorSpace can answer for it,
    // although the check below then leaves the mask invalid.
    if (mp_group_form != nullptr &&
        (SDF::ObjIsDict(mp_group_form) || SDF::ObjIsStream(mp_group_form))) {
        mp_group = mp_group_form->FindObj(SDF::Name("Group"));
    }
    if (SDF::ObjIsName(mp_subtype) && SDF::ObjIsStream(mp_group_form) && SDF::ObjIsDict(mp_group)) {
        mp_dict = dict;
    }
}

ColorSpace SoftMask::GetGroupColorSpace() const {
    if (!SDF::ObjIsDict(mp_group)) {
        return ColorSpace();
    }
    return ColorSpace(mp_group->FindObj(SDF::Name("CS")));
}

bool SoftMask::GetBBox(Rect& box) const {
    return GetSoftMaskBBox(mp_source, box);
}

Matrix2D SoftMask::GetMatrix() const {
    ObjMatrix matrix;
    if (SDF::ObjIsStream(mp_group_form)) {
        matrix.Init(mp_group_form->FindObj(SDF::Name("Matrix")));
    }
    return matrix;
}

SDF::Obj* SoftMask::GetTransfer() const {
    return mp_source != nullptr ? mp_source->FindObj(SDF::Name("TR")) : nullptr;
}

bool SoftMask::IsAlpha() const {
    return SDF::ObjIsName(mp_subtype) && std::strcmp(mp_subtype->GetName(), "Alpha") == 0;
}

bool SoftMask::GetBackdrop(ColorComponents& backdrop) const {
    const SDF::Obj* const bc = mp_source != nullptr ? mp_source->FindObj(SDF::Name("BC")) : nullptr;
    if (!SDF::ObjIsArray(bc)) {
        return false;
    }
    const ColorSpace space = GetGroupColorSpace();
    // Without a colour space there is no component count to compare with, so the array's own
    // length is kept.
    if (space.GetImpl() == nullptr) {
        ReadComponents(*bc, backdrop);
        return true;
    }
    const std::int32_t n = space.GetComponentNum();
    if (n == static_cast<std::int32_t>(bc->Size())) {
        ReadComponents(*bc, backdrop);
    } else {
        // A count mismatch gives zeros, not a partial copy: one number in /BC with a
        // three-component space yields 0, 0, 0. A negative count is raised to 0 before the cast,
        // which would otherwise turn it into a huge size.
        backdrop.SetCount(static_cast<std::uint32_t>(n < 0 ? 0 : n));
        for (std::int32_t i = 0; i < n; ++i) {
            backdrop.SetAt(static_cast<std::uint32_t>(i), 0);
        }
    }
    return true;
}

bool SoftMask::GetMatte(ColorComponents& matte) const {
    const SDF::Obj* const array =
        mp_source != nullptr ? mp_source->FindObj(SDF::Name("Matte")) : nullptr;
    if (!SDF::ObjIsArray(array)) {
        return false;
    }
    ReadComponents(*array, matte);
    return true;
}

}  // namespace PDF
}  // namespace qel
