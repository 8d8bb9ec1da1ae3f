// Coons (type 6) and tensor-product (type 7) patch mesh shadings: their patches are the
// ShadingPatch objects of the mesh.
#pragma once

#include "PDF/Shading/ShadingImpl.h"

namespace qel {
namespace PDF {
namespace Shd {

class PatchShading : public ShadingImpl {
public:
    using ShadingImpl::ShadingImpl;
};

class CoonsShading : public PatchShading {
public:
    using PatchShading::PatchShading;
    Type GetType() const override { return e_coons_patch; }
};

class TensorShading : public PatchShading {
public:
    using PatchShading::PatchShading;
    Type GetType() const override { return e_tensor_patch; }
};

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
