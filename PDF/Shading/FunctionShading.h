// Function-based (type 1) shadings: a colour function of two variables over a rectangular
// domain, mapped into shading space by a matrix.
#pragma once

#include "PDF/Shading/ShadingImpl.h"

namespace qel {
namespace PDF {
namespace Shd {

class FunctionShading : public ShadingImpl {
public:
    // Reads Function (required).
    explicit FunctionShading(SDF::Obj* obj);

    Type GetType() const override { return e_function_based; }
    void GetDomain(double& x0, double& x1, double& y0, double& y1) const override;
    Matrix2D GetMatrix() const override;
    using ShadingImpl::GetColor;
    void GetColor(double x, double y, ColorComponents& out) const override;
};

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
