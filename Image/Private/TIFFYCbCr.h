// YCbCr samples of TIFF pages to RGB.
#pragma once

#include <cstdint>

#include "Common/FlexVector.h"

namespace qel {
namespace Img {

// Turns the luma and chroma samples of a page of `width` by `height` pixels (`depth` 8 or 16,
// 16-bit samples big-endian) into interleaved R, G, B samples of the same depth, big-endian.
// Without subsampling (`h` and `v` 1) each pixel is Y, Cb, Cr and is converted in place, as many
// whole rows as the samples hold (other depths stay as they are). Subsampled samples are blocks
// of `h` by `v` luma samples then Cb and Cr, left to right and top to bottom; they are replaced
// by the converted pixels. Raises "Unexpected YCbCr horizontal subsampling" or "... vertical
// subsampling" for a factor other than 1, 2 or 4, and "Unexpected YCbCr pixel format" when the
// blocks need more samples than there are.
void ConvertYCbCrToRGB(FlexVector<std::uint8_t>& samples, std::uint32_t height, std::uint32_t width,
                       std::uint32_t depth, std::uint32_t h, std::uint32_t v);

}  // namespace Img
}  // namespace qel
