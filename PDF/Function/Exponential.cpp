#include "PDF/Function/Exponential.h"

#include <algorithm>
#include <cmath>

#include "Common/Exception.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"

namespace qel {
namespace PDF {
namespace Funct {
namespace {

constexpr const char* kFile = "PDF/Function/Exponential";

}  // namespace

Exponential::Exponential(SDF::Obj* obj) : FunctionImpl(obj) {
    if (m_input_sz != 1) {
        throw Common::FormatException("m_input_sz==1", 33, kFile, "Exponential",
                                      "Exponential function expects a single input.");
    }
    const SDF::Obj* const c0 = obj->FindObj(SDF::Name("C0"));
    const SDF::Obj* const c1 = obj->FindObj(SDF::Name("C1"));
    if (m_clip_to_range) {
        if (c0 != nullptr && static_cast<std::uint32_t>(m_output_sz) != c0->Size()) {
            throw Common::FormatException("m_output_sz == arr->Size()", 42, kFile, "Exponential",
                                          "Invalid size of function's C0 array.");
        }
        if (c1 != nullptr && static_cast<std::uint32_t>(m_output_sz) != c1->Size()) {
            throw Common::FormatException("m_output_sz == arr->Size()", 49, kFile, "Exponential",
                                          "Invalid size of function's C1 array.");
        }
    }
    if (c0 != nullptr) {
        m_c0 = ReadNumbers(*c0);
    }
    if (c1 != nullptr) {
        m_c1 = ReadNumbers(*c1);
    }
    // Without Range the output count is that of the last array read: C1, else C0, else 1. The
    // other array is cut or padded with its default to that count.
    if (!m_clip_to_range) {
        std::size_t outputs = 1;
        if (c1 != nullptr) {
            outputs = m_c1.size();
        } else if (c0 != nullptr) {
            outputs = m_c0.size();
        }
        m_output_sz = static_cast<std::int32_t>(outputs);
    }
    m_c0.resize(static_cast<std::size_t>(m_output_sz), 0.0);
    m_c1.resize(static_cast<std::size_t>(m_output_sz), 1.0);
    m_n = obj->Get(SDF::Name("N")).Value()->GetNumber();
}

void Exponential::Eval(const double* in, double* out) const {
    double x = in[0];
    x = x < m_domain[0] ? m_domain[0] : std::min(x, m_domain[1]);
    const double power = std::pow(x, m_n);
    for (std::int32_t j = 0; j < m_output_sz; ++j) {
        out[j] = ClipToRange(j, m_c0[j] + power * (m_c1[j] - m_c0[j]));
    }
}

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
