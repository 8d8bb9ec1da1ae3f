#include "PDF/Shading/Shading.h"

#include "Common/Exception.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

Shading::Shading(SDF::Obj* obj) {
    if (obj == nullptr || obj->IsNull()) {
        return;
    }
    if (FindCached(obj)) {
        if (dynamic_cast<Shd::ShadingImpl*>(GetResource()) == nullptr) {
            // The object was made into another kind of resource (a colour space, a function).
            Release();
            throw Common::FormatException("v", 18, "PDF/Shading", "Shading", "Corrupt SH");
        }
        return;
    }
    Shd::ShadingImpl* const made = Shd::ShadingImpl::Create(obj).release();
    if (!AttachCached(*made)) {
        // An object outside any document: this handle alone holds the shading.
        const SDF::ResourceHandle own(made);
        SDF::ResourceHandle::operator=(own);
    }
}

ColorSpace Shading::GetColorSpace() const {
    return GetImpl() != nullptr ? GetImpl()->GetColorSpace() : ColorSpace();
}

void Shading::SetColorSpace(const ColorSpace& space) const {
    if (GetImpl() != nullptr) {
        GetImpl()->SetColorSpace(space);
    }
}

}  // namespace PDF
}  // namespace qel
