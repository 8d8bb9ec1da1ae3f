// A colour transform between two profiles, on 8-bit samples.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace CMS {

class ColorTransform {
public:
    ColorTransform() = default;
    ColorTransform(const ColorTransform&) = delete;
    ColorTransform& operator=(const ColorTransform&) = delete;
    virtual ~ColorTransform() = default;

    // Converts the whole pixels of `length` input bytes (a trailing partial pixel is left
    // alone); `out` receives the destination's bytes a pixel.
    virtual void TransformBuffer(const std::uint8_t* in, std::size_t length,
                                 std::uint8_t* out) const = 0;
    // Converts one colour of components in 0..1 (quantised to 8 bits) into `out`.
    virtual void TransformColor(const double* in, double* out) const = 0;
};

}  // namespace CMS
}  // namespace qel
