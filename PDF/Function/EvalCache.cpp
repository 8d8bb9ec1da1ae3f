#include "PDF/Function/EvalCache.h"

#include <cmath>
#include <cstring>

namespace qel {
namespace PDF {
namespace Funct {
namespace {

// 2^30: a domain width in key steps.
constexpr double kKeySteps = 1073741824.0;

}  // namespace

EvalCache::EvalCache(const std::vector<double>& domain, std::uint32_t outputs)
    : m_inputs(static_cast<std::uint32_t>(domain.size() / 2)),
      m_outputs(outputs),
      m_index(KeyOrder{this}) {
    for (std::uint32_t i = 0; i < m_inputs; ++i) {
        const double low = domain[2 * i];
        const double high = domain[2 * i + 1];
        m_scaling.PushBack(low);
        m_scaling.PushBack(1 / (high - low));
    }
}

bool EvalCache::KeyOrder::operator()(std::uint32_t a, std::uint32_t b) const {
    const std::int32_t* const keys = cache->m_keys.GetData();
    return std::memcmp(keys + a, keys + b, cache->m_inputs * sizeof(std::int32_t)) < 0;
}

bool EvalCache::AppendKey(const double* in) {
    const std::uint32_t start = m_keys.GetCount();
    for (std::uint32_t i = 0; i < m_inputs; ++i) {
        // Rounded to the nearest step, ties to even.
        const double scaled =
            std::nearbyint((in[i] - m_scaling[2 * i]) * (m_scaling[2 * i + 1] * kKeySteps));
        // Also false for NaN and for the infinite scale of a zero-width domain.
        if (!(scaled >= -2 * kKeySteps && scaled < 2 * kKeySteps)) {
            m_keys.Resize(start);
            return false;
        }
        m_keys.PushBack(static_cast<std::int32_t>(scaled));
    }
    return true;
}

bool EvalCache::Lookup(const double* in, ResultSlot& result) {
    m_reserved = false;
    if (!AppendKey(in)) {
        return false;
    }
    const std::uint32_t key = m_keys.GetCount() - m_inputs;
    const auto found = m_index.find(key);
    if (found != m_index.end()) {
        m_keys.Resize(key);
        const double* const values = m_values.GetData() + found->second.first;
        std::copy(values, values + found->second.second, result.first);
        return true;
    }
    if (m_index.size() >= kMaxEntries) {
        m_keys.Resize(key);
        return false;
    }
    const std::uint32_t position = m_values.GetCount();
    m_values.Resize(position + m_outputs, 0.0);
    m_index.emplace(key, std::make_pair(position, m_outputs));
    m_reserved = true;
    m_reserved_key = key;
    result.first = m_values.GetData() + position;
    return false;
}

void EvalCache::DropReserved() {
    if (!m_reserved) {
        return;
    }
    const auto found = m_index.find(m_reserved_key);
    m_values.Resize(found->second.first);
    m_index.erase(found);
    m_keys.Resize(m_reserved_key);
    m_reserved = false;
}

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
