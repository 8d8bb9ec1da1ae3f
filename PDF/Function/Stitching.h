// The stitching function (type 3): one input; the k sub-functions each serve one sub-domain.
#pragma once

#include <vector>

#include "PDF/Function/Function.h"
#include "PDF/Function/FunctionFactory.h"

namespace qel {
namespace PDF {
namespace Funct {

class Stitching : public FunctionImpl {
public:
    // One input; k sub-functions of one input each and the same output count (that of the
    // stitching function's Range when it has one), k - 1 Bounds and 2k Encode numbers.
    // Sub-functions are built through the factory, counted in `nesting`.
    Stitching(SDF::Obj* obj, FunctionFactory::Nesting& nesting);

    Type GetType() const override { return e_stitching; }
    // The sub-function of x's sub-domain (a bound belongs to the function on its right) at x
    // mapped to its Encode pair; the stitching function's own Range is not applied.
    void Eval(const double* in, double* out) const override;

private:
    std::vector<Function> m_functions;
    // Domain[0], the Bounds, Domain[1].
    std::vector<double> m_bounds;
    std::vector<double> m_encode;
};

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
