/*
 * Runs a Little CMS transform over a buffer of 8-bit pixels, or over one colour given as doubles,
 * which is brought to bytes first so that both paths use the same handle.
 */
#include "CMS/Private/LCMSTransform.h"

#include <algorithm>
#include <limits>

#include "CMS/LibLCMS.h"

namespace qel {
namespace CMS {
namespace {

std::uint8_t ToByte(double x) {
    // The test is negated because x > 0 is also false for a NaN, whose conversion to an integer
    // would be undefined.
    if (!(x > 0)) {
        return 0;
    }
    return static_cast<std::uint8_t>(255 * std::min(x, 1.0));
}

}  // namespace

LCMSTransform::~LCMSTransform() {
    LibLCMS().cmsDeleteTransform(m_transform);
}

void LCMSTransform::TransformBuffer(const std::uint8_t* in, std::size_t length,
                                    std::uint8_t* out) const {
    // Little CMS takes a 32-bit pixel count. Dividing by 16 allows 268435455 pixels a call, so at
    // up to 16 bytes a pixel the byte count fits in 32 bits too.
    constexpr std::size_t kMaxPixelsACall = std::numeric_limits<cmsUInt32Number>::max() / 16;
    std::size_t pixels = length / static_cast<std::size_t>(m_in);
    while (pixels > 0) {
        const std::size_t count = std::min(pixels, kMaxPixelsACall);
        LibLCMS().cmsDoTransform(m_transform, in, out, static_cast<cmsUInt32Number>(count));
        in += count * static_cast<std::size_t>(m_in);
        out += count * static_cast<std::size_t>(m_out);
        pixels -= count;
    }
}

void LCMSTransform::TransformColor(const double* in, double* out) const {
    std::uint8_t scratch[kScratchSize] = {};
    // The output lies right behind the input: CMYK to RGB reads bytes 0 to 3 and writes bytes 4 to
    // 6.
    std::uint8_t* const result = scratch + m_in;
    for (std::int32_t i = 0; i < m_in; ++i) {
        scratch[i] = ToByte(in[i]);
    }
    LibLCMS().cmsDoTransform(m_transform, scratch, result, 1);
    for (std::int32_t i = 0; i < m_out; ++i) {
        out[i] = result[i] / 255.0;
    }
}

}  // namespace CMS
}  // namespace qel
