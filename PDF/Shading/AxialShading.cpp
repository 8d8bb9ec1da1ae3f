/*
 * Reads the geometry of axial and radial shadings from their dictionary. The constructors have the
 * base class read the colour functions, while GetCoords looks Coords up again on every call.
 */
#include "PDF/Shading/AxialShading.h"

#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Shd {

AxialShading::AxialShading(SDF::Obj* obj) : ShadingImpl(obj) {
    ReadFunctions();
}

void AxialShading::GetCoords(double& x0, double& y0, double& x1, double& y1) const {
    const SDF::Obj* const coords = GetSDFObj()->Get(SDF::Name("Coords")).Value();
    x0 = coords->GetAt(0)->GetNumber();
    y0 = coords->GetAt(1)->GetNumber();
    x1 = coords->GetAt(2)->GetNumber();
    y1 = coords->GetAt(3)->GetNumber();
}

RadialShading::RadialShading(SDF::Obj* obj) : ShadingImpl(obj) {
    ReadFunctions();
}

// The radii stand at indices 2 and 5: Coords [0 0 10 50 0 20] gives radius 10 around (0, 0) and
// radius 20 around (50, 0).
void RadialShading::GetCoords(double& x0, double& y0, double& r0, double& x1, double& y1,
                              double& r1) const {
    const SDF::Obj* const coords = GetSDFObj()->Get(SDF::Name("Coords")).Value();
    x0 = coords->GetAt(0)->GetNumber();
    y0 = coords->GetAt(1)->GetNumber();
    r0 = coords->GetAt(2)->GetNumber();
    x1 = coords->GetAt(3)->GetNumber();
    y1 = coords->GetAt(4)->GetNumber();
    r1 = coords->GetAt(5)->GetNumber();
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
