#include "PDF/Function/FunctionEvalCache.h"

#include <algorithm>
#include <cmath>

#include "Common/IntegerPart.h"

namespace qel {
namespace PDF {
namespace {

// The nearest integer (ties to even) of the scaled input; NaN gives 0, and values beyond the
// 32-bit range are clamped before the conversion.
std::int32_t Quantise(double x) {
    return IntegerPart(std::nearbyint(x * 1073741824.0));
}

}  // namespace

FunctionEvalCache::FunctionEvalCache(const std::vector<double>& domain, std::int32_t outputs)
    : m_inputs(static_cast<std::int32_t>(domain.size() / 2)), m_outputs(outputs) {
    for (std::int32_t i = 0; i < m_inputs; ++i) {
        const double low = domain[static_cast<std::size_t>(2 * i)];
        const double high = domain[static_cast<std::size_t>(2 * i + 1)];
        m_scaling.emplace_back(low, 1 / (high - low));
    }
}

std::vector<std::int32_t> FunctionEvalCache::KeyOf(const double* in) const {
    std::vector<std::int32_t> key(static_cast<std::size_t>(m_inputs));
    for (std::size_t i = 0; i < key.size(); ++i) {
        key[i] = Quantise((in[i] - m_scaling[i].first) * m_scaling[i].second);
    }
    return key;
}

bool FunctionEvalCache::Find(const double* in, double* out) const {
    const auto found = m_entries.find(KeyOf(in));
    if (found == m_entries.end()) {
        return false;
    }
    std::copy(found->second.begin(), found->second.end(), out);
    return true;
}

void FunctionEvalCache::Store(const double* in, const double* out) {
    m_entries.emplace(KeyOf(in), std::vector<double>(out, out + m_outputs));
}

}  // namespace PDF
}  // namespace qel
