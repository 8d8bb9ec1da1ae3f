// The sampled function (type 0): a table of samples on a regular grid over the domain,
// interpolated multilinearly (the Order entry is not read).
#pragma once

#include <memory>
#include <vector>

#include "PDF/Function/EvalCache.h"
#include "PDF/Function/FunctionImpl.h"

namespace qel {
namespace PDF {
namespace Funct {

class Sampled : public FunctionImpl {
public:
    // The most samples a table may hold.
    static constexpr std::int64_t kMaxSamples = std::int64_t{1} << 24;
    // More inputs are refused: every evaluation blends 2^inputs corners.
    static constexpr std::size_t kMaxInputs = 16;

    // Requires Range, Size (one value of at least 1 per input, at most 16 inputs, at most 2^24
    // samples in all) and BitsPerSample (1 to 32); Encode defaults to 0 and Size − 1 per input,
    // Decode to the Range. The samples are decoded once, normalised to 0..1; those past the end
    // of the stream are 0.
    explicit Sampled(SDF::Obj* obj);

    Type GetType() const override { return e_sampled; }
    // With six or more inputs the results are memoised under the cache's lock.
    void Eval(const double* in, double* out) const override;

    // The evaluation cache, or none.
    const EvalCache* GetCache() const { return m_cache.get(); }

private:
    void Interpolate(const double* in, double* out) const;

    std::vector<std::int32_t> m_sizes;
    std::vector<double> m_encode;
    std::vector<double> m_decode;
    std::vector<double> m_scales;
    std::vector<std::int64_t> m_strides;
    // The samples the stream holds, at most the whole table; the table's rest is 0.
    std::vector<double> m_samples;
    std::unique_ptr<EvalCache> m_cache;
};

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
