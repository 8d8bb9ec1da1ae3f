// Free-form (type 4) and lattice-form (type 5) Gouraud-shaded triangle meshes.
#pragma once

#include "PDF/Shading/ShadingImpl.h"

namespace qel {
namespace PDF {
namespace Shd {

class GouraudShading : public ShadingImpl {
public:
    GouraudShading(SDF::Obj* obj, bool lattice) : ShadingImpl(obj), m_lattice(lattice) {}

    Type GetType() const override { return m_lattice ? e_lattice_gouraud : e_free_form_gouraud; }

private:
    bool m_lattice;
};

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
