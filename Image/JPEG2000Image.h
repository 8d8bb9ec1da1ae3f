// The image of a JP2 or JPX file (Img::JPEG2000Image): the file's bytes kept unchanged, with the
// size, precision and colour the JPEG 2000 headers give.
#pragma once

#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"
#include "Image/Image.h"

namespace qel {
namespace Img {

class JPEG2000Image : public Image {
public:
    // Reads the filter in the holder to its end (it stays there). Raises "JPEG2000: failed to get
    // image parameters" when the headers cannot be read. The resolution is 96 by 96 whatever the
    // file says; a colour other than CMYK, RGB or gray gives kind None.
    explicit JPEG2000Image(FilterHolder& input);

    std::unique_ptr<Filters::Filter> GetEncodedData() const override;
    // The JPX decoding of the file's bytes: the image's components at 8 bits, or for kind None
    // the composed image as the decoder delivers it.
    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    ImageFormat GetFormat() const override { return ImageFormat::JPEG2000; }

private:
    void GetImageParameters();

    FlexVector<std::uint8_t> m_data;
};

}  // namespace Img
}  // namespace qel
