#include "PDF/Shading/Shading.h"

#include "Common/Exception.h"

namespace qel {
namespace PDF {
namespace {

Shd::ShadingImpl* Made(SDF::Obj* obj) {
    std::unique_ptr<Shd::ShadingImpl> impl = Shd::ShadingImpl::Create(obj);
    if (impl == nullptr) {
        throw Common::FormatException("sh", 18, "PDF/Shading", "Shading", "Corrupt SH");
    }
    return impl.release();
}

}  // namespace

Shading::Shading(SDF::Obj* obj) : SDF::ResourceHandle(Made(obj)) {}

}  // namespace PDF
}  // namespace qel
