// The shading handle that callers hold: a shared ShadingImpl made from a shading dictionary or
// stream by the factory. Copies share the implementation; the last one deletes it.
#pragma once

#include "PDF/Color/ColorSpace.h"
#include "PDF/Shading/ShadingImpl.h"
#include "SDF/ResourceHandle.h"

namespace qel {
namespace PDF {

class Shading : public SDF::ResourceHandle {
public:
    Shading() = default;
    // The shading of the object, shared with every other handle made from it in its document;
    // a null object gives an empty handle. Raises "Corrupt SH" when the document holds another
    // kind of resource for the object; the factory's errors pass.
    explicit Shading(SDF::Obj* obj);

    // The shading's colour space (ShadingImpl::GetColorSpace), and setting it on the shared
    // implementation. An empty handle gives an empty space and sets nothing.
    ColorSpace GetColorSpace() const;
    void SetColorSpace(const ColorSpace& space) const;

    // The implementation, or none for an empty handle.
    Shd::ShadingImpl* GetImpl() const { return static_cast<Shd::ShadingImpl*>(GetResource()); }
};

}  // namespace PDF
}  // namespace qel
