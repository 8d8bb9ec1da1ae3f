#include "PDF/Function/FunctionEvalCache.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qel {
namespace PDF {
namespace {

// 2^30: a domain width in key steps.
constexpr double kKeySteps = 1073741824.0;

}  // namespace

FunctionEvalCache::FunctionEvalCache(const std::vector<double>& domain, std::int32_t outputs)
    : m_inputs(static_cast<std::int32_t>(domain.size() / 2)), m_outputs(outputs) {
    for (std::int32_t i = 0; i < m_inputs; ++i) {
        const double low = domain[static_cast<std::size_t>(2 * i)];
        const double high = domain[static_cast<std::size_t>(2 * i + 1)];
        m_scaling.emplace_back(low, 1 / (high - low));
    }
}

bool FunctionEvalCache::KeyOf(const double* in, std::vector<std::int32_t>& key) const {
    key.resize(static_cast<std::size_t>(m_inputs));
    for (std::size_t i = 0; i < key.size(); ++i) {
        const double scaled =
            std::nearbyint((in[i] - m_scaling[i].first) * (m_scaling[i].second * kKeySteps));
        // Also false for NaN and for the infinite scale of a zero-width domain.
        if (!(scaled >= -2 * kKeySteps && scaled < 2 * kKeySteps)) {
            return false;
        }
        key[i] = static_cast<std::int32_t>(scaled);
    }
    return true;
}

bool FunctionEvalCache::Find(const double* in, double* out) const {
    std::vector<std::int32_t> key;
    if (!KeyOf(in, key)) {
        return false;
    }
    const auto found = m_entries.find(key);
    if (found == m_entries.end()) {
        return false;
    }
    std::copy(found->second.begin(), found->second.end(), out);
    return true;
}

void FunctionEvalCache::Store(const double* in, const double* out) {
    std::vector<std::int32_t> key;
    if (m_entries.size() < kMaxEntries && KeyOf(in, key)) {
        m_entries.emplace(std::move(key), std::vector<double>(out, out + m_outputs));
    }
}

}  // namespace PDF
}  // namespace qel
