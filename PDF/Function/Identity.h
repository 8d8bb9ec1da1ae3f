// The identity function of the name /Identity: one input, copied to its one output.
#pragma once

#include "PDF/Function/FunctionImpl.h"

namespace qel {
namespace PDF {
namespace Funct {

class Identity : public FunctionImpl {
public:
    explicit Identity(SDF::Obj* name) : FunctionImpl(name) {
        m_input_sz = 1;
        m_output_sz = 1;
    }

    Type GetType() const override { return e_identity; }
    void Eval(const double* in, double* out) const override { out[0] = in[0]; }
};

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
