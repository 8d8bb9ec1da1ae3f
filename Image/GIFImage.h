// The image of a GIF file (Img::GIFImage): its first frame decoded by giflib onto the logical
// screen, as 8-bit RGB, or RGB with alpha when any pixel is transparent.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "Common/FlexVector.h"
#include "Image/Image.h"

namespace qel {
namespace Img {

class GIFImage : public Image {
public:
    // Reads the filter in the holder to its end (it stays there) and decodes frame 0. Raises
    // "GIF decoding failed!" for a file giflib cannot open or whose first frame does not decode;
    // a screen without area, or one beyond a memory block of RGBA pixels, leaves the image
    // without width.
    explicit GIFImage(FilterHolder& input);

    std::unique_ptr<Filters::Filter> GetEncodedData() const override;
    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    FlexVector<std::uint8_t> TakeDecodedSamples() override { return std::move(m_samples); }
    ImageFormat GetFormat() const override { return ImageFormat::GIF; }

private:
    void InitData();

    FlexVector<std::uint8_t> m_data;
    FlexVector<std::uint8_t> m_samples;
};

}  // namespace Img
}  // namespace qel
