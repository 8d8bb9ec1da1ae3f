/*
 * Reads the domain and matrix of a function-based shading, both optional with defaults, and
 * evaluates its colour from two inputs.
 */
#include "PDF/Shading/FunctionShading.h"

#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Shd {

FunctionShading::FunctionShading(SDF::Obj* obj) : ShadingImpl(obj) {
    ReadFunctions();
}

// The order is both x limits, then both y limits: [0 2 -1 1] means x from 0 to 2 and y from -1 to
// 1. Without Domain it is the unit square.
void FunctionShading::GetDomain(double& x0, double& x1, double& y0, double& y1) const {
    const SDF::Obj* const domain = GetSDFObj()->FindObj(SDF::Name("Domain"));
    if (domain == nullptr) {
        x0 = 0;
        x1 = 1;
        y0 = 0;
        y1 = 1;
        return;
    }
    x0 = domain->GetAt(0)->GetNumber();
    x1 = domain->GetAt(1)->GetNumber();
    y0 = domain->GetAt(2)->GetNumber();
    y1 = domain->GetAt(3)->GetNumber();
}

Matrix2D FunctionShading::GetMatrix() const {
    const SDF::Obj* const matrix = GetSDFObj()->FindObj(SDF::Name("Matrix"));
    if (matrix == nullptr) {
        return Matrix2D();
    }
    double m[6];
    for (std::uint32_t i = 0; i < 6; ++i) {
        m[i] = matrix->GetAt(i)->GetNumber();
    }
    return Matrix2D(m[0], m[1], m[2], m[3], m[4], m[5]);
}

void FunctionShading::GetColor(double x, double y, ColorComponents& out) const {
    // The functions take x first; the point is not clamped to the domain here.
    const double in[2] = {x, y};
    EvalColor(in, 2, out);
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
