/*
 * Evaluates a piecewise function of one input. The constructor reads the sub-functions, bounds and
 * Encode numbers and throws when their counts disagree, so Eval can index all three without
 * checks. Eval clamps the input, finds its sub-domain, maps it linearly onto that sub-domain's
 * Encode pair and calls one sub-function. It changes no member.
 */
#include "PDF/Function/Stitching.h"

#include <algorithm>

#include "Common/Exception.h"
#include "Common/Tolerance.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"

namespace qel {
namespace PDF {
namespace Funct {
namespace {

constexpr const char* kFile = "PDF/Function/Stitching";

}  // namespace

Stitching::Stitching(SDF::Obj* obj) : FunctionImpl(obj) {
    if (m_input_sz != 1) {
        throw Common::FormatException("m_input_sz==1", 37, kFile, "Stitching",
                                      "Stitching function expects a single input value");
    }
    const SDF::Obj& functions = *obj->Get(SDF::Name("Functions")).Value();
    const std::int64_t k = functions.IsArray() ? functions.Size() : 0;
    m_functions.reserve(static_cast<std::size_t>(k));
    for (std::int64_t i = 0; i < k; ++i) {
        m_functions.emplace_back(functions.GetAt(static_cast<std::uint32_t>(i)));
        const Function& function = m_functions.back();
        // The first sub-function sets the count that the check below demands of the others; Eval
        // sizes its buffer by it.
        if (i == 0) {
            m_sub_outputs = function.GetOutputCardinality();
        }
        // Without outputs of its own (no Range, or an empty one) the function gives those of
        // its sub-functions.
        if (m_output_sz == 0) {
            m_output_sz = function.GetOutputCardinality();
        }
        // The first function is checked as well: evaluation hands every one a single input.
        if (function.GetInputCardinality() != 1 ||
            function.GetOutputCardinality() != m_sub_outputs) {
            throw Common::FormatException("false", 58, kFile, "Stitching",
                                          "Stitching functions must have the same cardinality");
        }
    }
    const SDF::Obj* const bounds = obj->Get(SDF::Name("Bounds")).Value();
    // A Functions entry that is empty or no array gives k = 0. The required size is then -1, which
    // no array has, so construction ends here and Eval has at least one sub-function.
    if (!bounds->IsArray() || bounds->Size() != k - 1) {
        throw Common::FormatException("arr->IsArray() && arr->Size() == k-1", 66, kFile,
                                      "Stitching", "Invalid size of Stitching Bounds array");
    }
    // With the domain's ends around the Bounds there are k + 1 values, and sub-domain i runs from
    // m_bounds[i] to m_bounds[i + 1].
    m_bounds.push_back(m_domain[0]);
    for (const double bound : ReadNumbers(*bounds)) {
        m_bounds.push_back(bound);
    }
    m_bounds.push_back(m_domain[1]);
    const SDF::Obj* const encode = obj->Get(SDF::Name("Encode")).Value();
    if (!encode->IsArray() || encode->Size() != 2 * k) {
        throw Common::FormatException("arr->IsArray() && arr->Size() == k2", 78, kFile, "Stitching",
                                      "Invalid size of Stitching Encode array");
    }
    m_encode = ReadNumbers(*encode);
}

void Stitching::Eval(const double* in, double* out) const {
    const std::size_t k = m_functions.size();
    double x = in[0];
    if (x < m_bounds[0]) {
        x = m_bounds[0];
    } else if (x > m_bounds[k]) {
        x = m_bounds[k];
    }
    // With bounds 0, 0.5, 1 an x of 0.5 is not below m_bounds[1] and gives i = 1. The test i + 1 <
    // k stops the search at the last function, so x = 1 also gives 1.
    std::size_t i = 0;
    if (k > 1 && !(x < m_bounds[1])) {
        i = 1;
        while (i + 1 < k && !(x < m_bounds[i + 1])) {
            ++i;
        }
    }
    const double lo = m_bounds[i];
    const double hi = m_bounds[i + 1];
    double t = m_encode[2 * i];
    // A sub-domain of almost no width keeps the first Encode number, which avoids a division by
    // zero. Otherwise, x = 0.75 between 0.5 and 1 with Encode 1 0 gives t = 1 + 0.5 * (0 - 1) =
    // 0.5.
    if (!AreAlmostEqual(lo, hi)) {
        t += (x - lo) / (hi - lo) * (m_encode[2 * i + 1] - m_encode[2 * i]);
    }
    if (m_sub_outputs == m_output_sz) {
        m_functions[i].Eval(&t, out);
        return;
    }
    // The larger count gives both the sub-function and the copy enough room: with 1 sub-output and
    // 3 declared outputs, entries 1 and 2 are 0.
    std::vector<double> buffer(static_cast<std::size_t>(std::max(m_sub_outputs, m_output_sz)), 0.0);
    m_functions[i].Eval(&t, buffer.data());
    std::fill(buffer.begin() + std::min(m_sub_outputs, m_output_sz), buffer.end(), 0.0);
    std::copy_n(buffer.begin(), m_output_sz, out);
}

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
