#include "PDF/Content/BBoxReaders.h"

#include "Common/Exception.h"
#include "PDF/Content/PatternKind.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

// The object's "BBox", or none when the object is no dictionary (or stream) or lacks it.
SDF::Obj* FindBBox(const SDF::Obj* obj) {
    if (!SDF::ObjIsDict(obj) && !SDF::ObjIsStream(obj)) {
        return nullptr;
    }
    return obj->FindObj(SDF::Name(SDF::e_BBox));
}

// The rectangle bound to the object's "BBox"; all zero and unbound without one.
Rect BoundBBox(const SDF::Obj* obj) {
    Rect box;
    if (SDF::Obj* bbox = FindBBox(obj)) {
        box.Attach(bbox);
    }
    return box;
}

}  // namespace

bool GetFormBBox(const SDF::Obj* form, Rect& box) {
    SDF::Obj* bbox = FindBBox(form);
    if (!SDF::ObjIsArray(bbox) || bbox->Size() != 4) {
        return false;
    }
    box.Attach(bbox);
    return true;
}

bool GetSoftMaskBBox(const SDF::Obj* soft_mask, Rect& box) {
    if (!SDF::ObjIsDict(soft_mask)) {
        return false;
    }
    SDF::Obj* bbox = FindBBox(soft_mask->FindObj(SDF::Name("G")));
    if (bbox == nullptr) {
        return false;
    }
    box.Attach(bbox);
    return true;
}

Rect GetShadingBBox(const SDF::Obj* shading) {
    return BoundBBox(shading);
}

Rect GetPatternBBox(const SDF::Obj* pattern) {
    const PatternKind kind = GetPatternKind(pattern);
    if (kind != e_coloured_tiling_pattern && kind != e_uncoloured_tiling_pattern) {
        throw Common::FormatException(
            "m_type == e_colored_tiling_pattern || m_type == e_uncolored_tiling_pattern", 66,
            "PDF/PatternColor", "GetBBox", "GetBBox() can't be applied to this type of pattern.");
    }
    return BoundBBox(pattern);
}

}  // namespace PDF
}  // namespace qel
