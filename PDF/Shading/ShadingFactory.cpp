// The shading factory: the class of each ShadingType.
#include <cmath>

#include "Common/Exception.h"
#include "PDF/Shading/AxialShading.h"
#include "PDF/Shading/FunctionShading.h"
#include "PDF/Shading/GouraudShading.h"
#include "PDF/Shading/PatchShading.h"
#include "PDF/Shading/ShadingImpl.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Shd {

// Picks the class from the ShadingType number alone; whatever else the dictionary lacks or has
// wrong is left to the constructor it calls.
std::unique_ptr<ShadingImpl> ShadingImpl::Create(SDF::Obj* obj) {
    // The fraction is cut but the result stays a double: 2.9 becomes 2 and makes an axial shading,
    // 0.9 becomes 0 and is refused. NaN equals none of the types below, so it reaches the throw as
    // well.
    const double type = std::trunc(obj->Get(SDF::Name("ShadingType")).Value()->GetNumber());
    if (type == 1) {
        return std::make_unique<FunctionShading>(obj);
    }
    if (type == 2) {
        return std::make_unique<AxialShading>(obj);
    }
    if (type == 3) {
        return std::make_unique<RadialShading>(obj);
    }
    // Both Gouraud kinds share one class; the flag is true for type 5 and tells them apart.
    if (type == 4 || type == 5) {
        return std::make_unique<GouraudShading>(obj, type == 5);
    }
    if (type == 6) {
        return std::make_unique<CoonsShading>(obj);
    }
    if (type == 7) {
        return std::make_unique<TensorShading>(obj);
    }
    throw Common::FormatException("false", 61, "PDF/Shading/ShadingImpl", "Create",
                                  "Unknown shading type.");
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
