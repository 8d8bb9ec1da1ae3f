#include "PDF/Function/Sampled.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/Exception.h"
#include "Common/FlexVector.h"
#include "Common/IntegerPart.h"
#include "Filters/BitStreamReader.h"
#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Funct {
namespace {

constexpr const char* kFile = "PDF/Function/Sampled";

// The number of bytes of the decoded stream, counted up to `wanted`.
std::int64_t CountBytes(const SDF::Obj& stream, std::int64_t wanted) {
    std::unique_ptr<Filters::Filter> data = stream.GetDecodedStream();
    Filters::FilterReader reader(data.get());
    std::vector<std::uint8_t> chunk(65536);
    std::int64_t count = 0;
    while (count < wanted) {
        const std::uint32_t step =
            static_cast<std::uint32_t>(std::min<std::int64_t>(wanted - count, 65536));
        const std::uint32_t got = reader.Read(chunk.data(), step);
        count += got;
        if (got < step) {
            break;
        }
    }
    return count;
}

}  // namespace

Sampled::Sampled(SDF::Obj* obj) : FunctionImpl(obj) {
    if (!m_clip_to_range) {
        throw Common::FormatException("m_clip_to_range", 38, kFile, "Sampled",
                                      "Sampled function is missing the range");
    }
    const std::size_t m = static_cast<std::size_t>(m_input_sz);
    const std::size_t n = static_cast<std::size_t>(m_output_sz);
    const SDF::Obj* const size = obj->Get(SDF::Name("Size")).Value();
    if (size->Size() != m || m > kMaxInputs) {
        throw Common::FormatException("arr->Size() == m_input_sz", 46, kFile, "Sampled",
                                      "The function has invalid sample size.");
    }
    // Counted in 64 bits; a size below 1 or a table above 2^24 samples is refused.
    std::int64_t total = static_cast<std::int64_t>(n);
    for (std::uint32_t i = 0; i < m; ++i) {
        m_sizes.push_back(IntegerPart(size->GetAt(i)->GetNumber()));
        total *= m_sizes.back() > 0 ? m_sizes.back() : 0;
        if (m_sizes.back() < 1 || total > kMaxSamples) {
            throw Common::FormatException("arr->Size() == m_input_sz", 46, kFile, "Sampled",
                                          "The function has invalid sample size.");
        }
    }
    if (const SDF::Obj* const encode = obj->FindObj(SDF::Name("Encode"))) {
        if (encode->Size() != 2 * m) {
            throw Common::FormatException("arr_sz == 2*m_input_sz", 62, kFile, "Sampled",
                                          "The function has invalid Encode array.");
        }
        m_encode = ReadNumbers(*encode);
    } else {
        for (std::int32_t s : m_sizes) {
            m_encode.push_back(0);
            m_encode.push_back(s - 1);
        }
    }
    for (std::size_t i = 0; i < m; ++i) {
        const double width = m_domain[2 * i + 1] - m_domain[2 * i];
        // A domain of zero width maps every input to Encode[2i].
        m_scales.push_back(width != 0 ? (m_encode[2 * i + 1] - m_encode[2 * i]) * (1 / width) : 0);
    }
    if (const SDF::Obj* const decode = obj->FindObj(SDF::Name("Decode"))) {
        if (decode->Size() != 2 * n) {
            throw Common::FormatException("arr->Size() == 2*m_output_sz", 79, kFile, "Sampled",
                                          "The function has invalid Decode array.");
        }
        m_decode = ReadNumbers(*decode);
    } else {
        m_decode = m_range;
    }
    const std::int32_t bits =
        IntegerPart(obj->Get(SDF::Name("BitsPerSample")).Value()->GetNumber());
    Filters::BitStreamReader::CheckWidth(static_cast<std::uint32_t>(bits));
    // Samples past the end of the data read as 0. Only the samples the data hold are kept (the
    // rest of the table is 0 at evaluation), so a damaged Size cannot make a table that the
    // data do not fill.
    const std::int64_t bytes = CountBytes(*obj, (total * bits + 7) / 8);
    const std::int64_t stored = std::min(total, bytes * 8 / bits);
    std::unique_ptr<Filters::Filter> data = obj->GetDecodedStream();
    Filters::BitStreamReader reader(data.get(), static_cast<std::uint32_t>(bits));
    const double scale = 1 / (std::pow(2.0, bits) - 1);
    m_samples.resize(static_cast<std::size_t>(stored));
    for (double& sample : m_samples) {
        sample = reader.GetSample() * scale;
    }
    m_strides.push_back(static_cast<std::int64_t>(n));
    for (std::size_t i = 1; i < m; ++i) {
        m_strides.push_back(m_strides.back() * m_sizes[i - 1]);
    }
    if (m > 5) {
        m_cache = std::make_unique<EvalCache>(m_domain, static_cast<std::uint32_t>(m_output_sz));
    }
}

void Sampled::Eval(const double* in, double* out) const {
    if (m_cache == nullptr) {
        Interpolate(in, out);
        return;
    }
    m_cache->Evaluate(in, out, [this](const double* x, double* y) { Interpolate(x, y); });
}

void Sampled::Interpolate(const double* in, double* out) const {
    const std::size_t m = m_sizes.size();
    // The grid cell of the inputs: its low corner, and the inputs along which it has a high
    // corner too (with their fractions). Inputs at an edge of the grid add no corners.
    std::int64_t base = 0;
    // Inline for up to 8 inputs and 256 corners: an evaluation then allocates nothing.
    FlexVector<std::int64_t, 8> steps;
    FlexVector<double, 8> fractions;
    for (std::size_t i = 0; i < m; ++i) {
        const double e = (in[i] - m_domain[2 * i]) * m_scales[i] + m_encode[2 * i];
        const std::int32_t last = m_sizes[i] - 1;
        std::int64_t index = 0;
        double fraction = 0;
        if (!(e >= 0)) {
            index = 0;
        } else if (e > last) {
            index = last;
        } else {
            index = static_cast<std::int64_t>(e);
            fraction = e - static_cast<double>(index);
        }
        base += index * m_strides[i];
        if (index + 1 < m_sizes[i] && fraction != 0) {
            steps.PushBack(m_strides[i]);
            fractions.PushBack(fraction);
        }
    }
    const std::size_t corners = std::size_t{1} << steps.GetCount();
    FlexVector<double, 256> values(static_cast<std::uint32_t>(corners));
    for (std::int32_t j = 0; j < m_output_sz; ++j) {
        for (std::uint32_t c = 0; c < corners; ++c) {
            std::int64_t position = base + j;
            for (std::uint32_t d = 0; d < steps.GetCount(); ++d) {
                if ((c >> d) & 1) {
                    position += steps[d];
                }
            }
            values[c] = position >= 0 && position < static_cast<std::int64_t>(m_samples.size())
                            ? m_samples[static_cast<std::size_t>(position)]
                            : 0;
        }
        // Blended one input at a time, input 0 first.
        for (std::uint32_t d = 0, count = static_cast<std::uint32_t>(corners); d < steps.GetCount();
             ++d, count /= 2) {
            for (std::uint32_t c = 0; c < count / 2; ++c) {
                values[c] = (1 - fractions[d]) * values[2 * c] + fractions[d] * values[2 * c + 1];
            }
        }
        const std::size_t k = static_cast<std::size_t>(j);
        out[j] =
            ClipToRange(j, m_decode[2 * k] + values[0] * (m_decode[2 * k + 1] - m_decode[2 * k]));
    }
}

}  // namespace Funct
}  // namespace PDF
}  // namespace qel
