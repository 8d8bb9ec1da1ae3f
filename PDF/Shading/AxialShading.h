// Axial (type 2) and radial (type 3) shadings: a colour function of one parameter along an axis
// or between two circles.
#pragma once

#include "PDF/Shading/ShadingImpl.h"

namespace qel {
namespace PDF {
namespace Shd {

class AxialShading : public ShadingImpl {
public:
    // Reads Function (required).
    explicit AxialShading(SDF::Obj* obj);

    Type GetType() const override { return e_axial; }
    double GetParamStart() const override { return ReadParam(0, 0.0); }
    double GetParamEnd() const override { return ReadParam(1, 1.0); }
    bool IsExtendStart() const override { return ReadExtend(0); }
    bool IsExtendEnd() const override { return ReadExtend(1); }
    using ShadingImpl::GetColor;
    void GetColor(double t, ColorComponents& out) const override { EvalColor(&t, 1, out); }
    using ShadingImpl::GetCoords;
    // Coords (required): x0 y0 x1 y1.
    void GetCoords(double& x0, double& y0, double& x1, double& y1) const override;
};

class RadialShading : public ShadingImpl {
public:
    // Reads Function (required).
    explicit RadialShading(SDF::Obj* obj);

    Type GetType() const override { return e_radial; }
    double GetParamStart() const override { return ReadParam(0, 0.0); }
    double GetParamEnd() const override { return ReadParam(1, 1.0); }
    bool IsExtendStart() const override { return ReadExtend(0); }
    bool IsExtendEnd() const override { return ReadExtend(1); }
    using ShadingImpl::GetColor;
    void GetColor(double t, ColorComponents& out) const override { EvalColor(&t, 1, out); }
    using ShadingImpl::GetCoords;
    // Coords (required): x0 y0 r0 x1 y1 r1.
    void GetCoords(double& x0, double& y0, double& r0, double& x1, double& y1,
                   double& r1) const override;
};

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
