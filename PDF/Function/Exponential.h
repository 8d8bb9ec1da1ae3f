// The exponential interpolation function (type 2): y = C0 + x^N × (C1 − C0).
#pragma once

#include "PDF/Function/FunctionImpl.h"

namespace qel {
namespace PDF {
namespace Funct {

class Exponential : public FunctionImpl {
public:
    // One input. With Range, C0 and C1 have one number an output; without it the output
    // count is that of the longer of C0 and C1 (1 when both are absent) and the shorter is
    // padded with its default (0 for C0, 1 for C1).
    explicit Exponential(SDF::Obj* obj);

    Type GetType() const override { return e_exponential; }
    // x clipped to the domain; outputs clipped to the range when there is one.
    void Eval(const double* in, double* out) const override;

private:
    std::vector<double> m_c0;
    std::vector<double> m_c1;
    double m_n = 0;
};

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
