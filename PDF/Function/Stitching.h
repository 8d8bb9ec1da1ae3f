// The stitching function (type 3): one input; the k sub-functions each serve one sub-domain.
#pragma once

#include <vector>

#include "PDF/Function/Function.h"

namespace qel {
namespace PDF {
namespace Funct {

class Stitching : public FunctionImpl {
public:
    // One input; k sub-functions of one input each and the output count of the first, k - 1
    // Bounds and 2k Encode numbers. Without Range the output count is the sub-functions'.
    explicit Stitching(SDF::Obj* obj);

    Type GetType() const override { return e_stitching; }
    // The sub-function of x's sub-domain (a bound belongs to the function on its right) at x
    // mapped to its Encode pair; the stitching function's own Range is not applied. When the
    // Range declares another output count than the sub-functions give, they write into a
    // buffer of their size whose first outputs are copied (missing ones 0).
    void Eval(const double* in, double* out) const override;

private:
    std::vector<Function> m_functions;
    // The output count of every sub-function.
    std::int32_t m_sub_outputs = 0;
    // Domain[0], the Bounds, Domain[1].
    std::vector<double> m_bounds;
    std::vector<double> m_encode;
};

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
