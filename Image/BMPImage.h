// The image of a Windows bitmap file (Img::BMPImage), decoded here: 1, 2, 4, 8, 16, 24 and 32
// bits per pixel, RLE4 and RLE8, bit fields, rows bottom-up or top-down; 8-bit RGB, or RGBA for
// 32-bit bitmaps.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "Common/FlexVector.h"
#include "Image/Image.h"

namespace qel {
namespace Img {

class BMPImage : public Image {
public:
    // Reads the filter in the holder to its end (it stays there) and decodes it. Raises "BMP
    // decoding failed!" for a header it cannot read; pixel data that end early leave the rest
    // zero; a bitmap beyond a memory block of RGBA pixels leaves the image without width. The
    // resolution is 96 by 96 whatever the header says.
    explicit BMPImage(FilterHolder& input);

    std::unique_ptr<Filters::Filter> GetEncodedData() const override;
    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    FlexVector<std::uint8_t> TakeDecodedSamples() override { return std::move(m_samples); }
    ImageFormat GetFormat() const override { return ImageFormat::BMP; }

private:
    void InitData();

    FlexVector<std::uint8_t> m_data;
    FlexVector<std::uint8_t> m_samples;
};

}  // namespace Img
}  // namespace qel
