// The image of a JPEG file (Img::JPEGImage): the file's bytes kept unchanged, its header read by
// libjpeg for size, precision and colour space, with the embedded RGB ICC profile, the resolution
// (EXIF, JFIF, Photoshop) and the EXIF orientation.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"
#include "Image/Image.h"

namespace qel {
namespace Img {

class JPEGImage : public Image {
public:
    // Takes the filter out of the holder, reads it to its end and destroys it. Raises "Failed to
    // process JPEG image header\n" for a header libjpeg rejects; a colour space other than gray,
    // RGB, YCbCr, CMYK and YCCK leaves the image without width.
    explicit JPEGImage(FilterHolder& input);

    std::unique_ptr<Filters::Filter> GetEncodedData() const override;
    // The DCT decoding of the file's bytes with the image's colour transform.
    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    // Raises "GetICCProfile() cannot be called on this image." without an RGB profile.
    std::unique_ptr<Filters::Filter> GetICCProfile() const override;
    ImageFormat GetFormat() const override { return ImageFormat::JPEG; }
    // 0 for RGB data without an Adobe marker, 1 for YCCK data without one, else -1.
    std::int32_t GetColorTransform() const override { return m_color_transform; }

private:
    FlexVector<std::uint8_t> m_data;
    FlexVector<std::uint8_t> m_icc_buf;
    std::int32_t m_color_transform = -1;
};

}  // namespace Img
}  // namespace qel
