// The memo cache of a function whose evaluation is costly (sampled functions of six or more
// inputs, long calculator programs): results by their inputs quantised to 2^30 steps over the
// domain. Entries are kept as long as the function lives, at most kMaxEntries of them. Inputs
// are not clipped to the domain; an input whose key would not fit 32 bits (outside -2 to 2
// domain widths from the domain's start, or any input of a zero-width domain) is neither looked
// up nor stored, so that two inputs far apart never share a key.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace qel {
namespace PDF {

class FunctionEvalCache {
public:
    static constexpr std::size_t kMaxEntries = 65536;

    // `domain` holds the function's Domain numbers, `outputs` is its output count.
    FunctionEvalCache(const std::vector<double>& domain, std::int32_t outputs);

    // The lock every evaluation of the function holds from the lookup until its outputs are
    // stored.
    std::mutex& GetMutex() { return m_mutex; }
    // Under the lock: on a hit copies the stored outputs to `out` and returns true.
    bool Find(const double* in, double* out) const;
    std::size_t GetEntryCount() const { return m_entries.size(); }
    // Under the lock: stores the outputs of the inputs (after a miss, once they are computed,
    // so that a failed evaluation stores nothing). Nothing for inputs without a key or a full
    // cache.
    void Store(const double* in, const double* out);

private:
    // The key of the inputs; false when one of them has none.
    bool KeyOf(const double* in, std::vector<std::int32_t>& key) const;

    std::int32_t m_inputs;
    std::int32_t m_outputs;
    // Per input: Domain min and 1 / width.
    std::vector<std::pair<double, double>> m_scaling;
    std::map<std::vector<std::int32_t>, std::vector<double>> m_entries;
    std::mutex m_mutex;
};

}  // namespace PDF
}  // namespace qel
