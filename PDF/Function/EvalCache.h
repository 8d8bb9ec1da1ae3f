// The memo cache of a function whose evaluation is costly (sampled functions of six or more
// inputs, long calculator programs): results by their inputs quantised to 2^30 steps over the
// domain. A lookup that misses reserves the entry and the evaluation writes its result straight
// into it. Entries are kept as long as the function lives, at most kMaxEntries of them. Inputs
// are not clipped to the domain; an input whose key would not fit 32 bits (outside -2 to 2
// domain widths from the domain's start, NaN, or any input of a zero-width domain) is neither
// looked up nor stored, so that two inputs far apart never share a key.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "Common/FlexVector.h"

namespace qel {
namespace PDF {
namespace Funct {

class EvalCache {
public:
    static constexpr std::size_t kMaxEntries = 65536;

    // Where an evaluation writes its outputs, and how many there are.
    using ResultSlot = std::pair<double*, std::uint32_t>;

    // `domain` holds the function's Domain numbers, `outputs` is its output count.
    EvalCache(const std::vector<double>& domain, std::uint32_t outputs);
    EvalCache(const EvalCache&) = delete;
    EvalCache& operator=(const EvalCache&) = delete;

    // The lock every evaluation of the function holds from the lookup until its outputs are
    // copied out.
    std::mutex& GetMutex() { return m_mutex; }

    // Under the lock. A hit copies the stored outputs to result.first and gives true. A miss
    // gives false; when the inputs have a key and the cache has room it reserves an entry of
    // zeros for them and points result.first at it, where the caller writes the outputs (valid
    // only while the lock is held).
    bool Lookup(const double* in, ResultSlot& result);
    // Under the lock, after a miss whose evaluation raised: removes the entry the miss reserved,
    // so that the inputs are evaluated again next time. Nothing when it reserved none.
    void DropReserved();

    std::size_t GetEntryCount() const { return m_index.size(); }

    // Evaluates through the cache: `evaluate(in, out)` runs only on a miss, and its result is
    // stored with the inputs; an exception of it leaves nothing stored.
    template <class tEvaluate>
    void Evaluate(const double* in, double* out, tEvaluate evaluate) {
        std::lock_guard<std::mutex> lock(m_mutex);
        ResultSlot result(out, m_outputs);
        if (Lookup(in, result)) {
            return;
        }
        try {
            evaluate(in, result.first);
        } catch (...) {
            DropReserved();
            throw;
        }
        if (result.first != out) {
            std::copy(result.first, result.first + m_outputs, out);
        }
    }

private:
    // Orders keys by the bytes of their integers in the key store.
    struct KeyOrder {
        const EvalCache* cache;
        bool operator()(std::uint32_t a, std::uint32_t b) const;
    };

    // Appends the key of the inputs to the key store; false, with the store unchanged, when one
    // of them has none.
    bool AppendKey(const double* in);

    std::uint32_t m_inputs;
    std::uint32_t m_outputs;
    FlexVector<std::int32_t> m_keys;
    FlexVector<double> m_values;
    // Per input: Domain min and 1 / width.
    FlexVector<double, 32> m_scaling;
    // Key position in the key store to (value position in the value store, output count).
    std::map<std::uint32_t, std::pair<std::uint32_t, std::uint32_t>, KeyOrder> m_index;
    // The key position of the entry the last miss reserved, or none.
    bool m_reserved = false;
    std::uint32_t m_reserved_key = 0;
    std::mutex m_mutex;
};

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
