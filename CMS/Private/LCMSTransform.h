// A colour transform over a Little CMS transform handle.
#pragma once

#include <lcms2.h>

#include "CMS/ColorTransform.h"

namespace qel {
namespace CMS {

class LCMSTransform : public ColorTransform {
public:
    // The bytes of one pixel of both sides that TransformColor converts at most.
    static constexpr std::int32_t kScratchSize = 32;

    // Owns the handle, which must not be null; in + out is at most kScratchSize.
    LCMSTransform(cmsHTRANSFORM transform, std::int32_t in, std::int32_t out)
        : m_transform(transform), m_in(in), m_out(out) {}
    ~LCMSTransform() override;

    void TransformBuffer(const std::uint8_t* in, std::size_t length,
                         std::uint8_t* out) const override;
    // Each input is clamped to 0..1 (a NaN counts as 0) and becomes the byte 255 × x
    // truncated; each output byte b gives b / 255.
    void TransformColor(const double* in, double* out) const override;

    std::int32_t GetInputChannels() const { return m_in; }
    std::int32_t GetOutputChannels() const { return m_out; }

private:
    cmsHTRANSFORM m_transform;
    std::int32_t m_in;
    std::int32_t m_out;
};

}  // namespace CMS
}  // namespace qel
