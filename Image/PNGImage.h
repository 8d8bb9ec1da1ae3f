// The image of a PNG file (Img::PNGImage): every row decoded by libpng as the file stores it,
// with its palette, tRNS transparency and pHYs resolution.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "Common/FlexVector.h"
#include "Image/Image.h"

namespace qel {
namespace Img {

class PNGImage : public Image {
public:
    // Decodes the file the filter in the holder delivers (the filter stays there). Samples are
    // height times libpng's row bytes, neither expanded nor stripped; colour types 0 (gray), 2
    // (RGB), 3 (palette), 4 and 6 (with alpha) are read. A file libpng rejects, or of another
    // colour type, leaves the image without width or samples. Input that ends early gives zero
    // rows from there on.
    explicit PNGImage(FilterHolder& input);

    // A filter over no bytes: the file is not kept.
    std::unique_ptr<Filters::Filter> GetEncodedData() const override;
    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    FlexVector<std::uint8_t> TakeDecodedSamples() override { return std::move(m_samples); }
    ImageFormat GetFormat() const override { return ImageFormat::PNG; }

private:
    void Decode(Filters::Filter& input);

    FlexVector<std::uint8_t> m_data;
    FlexVector<std::uint8_t> m_samples;
};

}  // namespace Img
}  // namespace qel
