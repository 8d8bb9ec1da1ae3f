// Stand-in for the decoded image of the image import (Image) until it exists: JPEG files read
// by libjpeg (their header, markers and bytes) and PNG files decoded by libpng; no other
// format. Tests fill the record themselves for the other colour types.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "PDF/Color/TintTransform.h"
#include "PDF/Image/Image.h"

namespace qel {

namespace Filters {
class Filter;
}  // namespace Filters

namespace Img {

class Image {
public:
    enum FileType : std::int32_t { e_jpeg = 0, e_jpeg2000 = 1, e_png = 2, e_tiff = 3 };
    enum ColorType : std::int32_t {
        e_gray = 0,
        e_rgb = 1,
        e_cmyk = 2,
        e_palette = 3,
        e_named_channels = 4,
        e_icc = 5,
    };

    // The decoded image of the file's bytes, or none for a format it does not know; a file
    // of a known format that cannot be read raises "Corrupt Image: ..." with the decoder's
    // reason. The options do not matter to JPEG and PNG files.
    static std::unique_ptr<Image> Create(Filters::Filter& file,
                                         const PDF::Image::ImportOptions& options);

    // The file's bytes (JPEG) as a new input filter.
    std::unique_ptr<Filters::Filter> GetEncodedData() const;
    // The rows of samples (height × row bytes, as the file stores them: 16-bit samples
    // big-endian, palette indices) as a new input filter.
    std::unique_ptr<Filters::Filter> GetDecodedData() const;
    // The embedded profile; raises "GetICCProfile() cannot be called on this image." without.
    const std::vector<std::uint8_t>& GetICCProfile() const;

    std::int32_t m_type = e_jpeg;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::int32_t m_bits_per_component = 8;
    // Samples a pixel, an alpha channel included.
    std::int32_t m_components = 1;
    std::int32_t m_color_type = e_gray;
    // An alpha channel, colour-key values or palette alpha.
    bool m_has_alpha = false;
    // One value a colour component; pixels equal to them are transparent.
    std::vector<std::uint16_t> m_color_key;
    // RGBA entries when m_has_alpha, else RGB entries.
    std::vector<std::uint8_t> m_palette;
    double m_horizontal_resolution = 72;
    double m_vertical_resolution = 72;
    std::int32_t m_orientation = 1;
    std::string m_compression;
    // The Adobe marker's transform of a JPEG file, -1 without one.
    std::int32_t m_color_transform = -1;
    std::vector<std::uint8_t> m_encoded;
    std::vector<std::uint8_t> m_decoded;
    std::vector<std::uint8_t> m_icc_profile;
    // Per channel of a named-channel image: its name and Lab colour, when it has one.
    std::vector<std::string> m_channel_names;
    std::vector<PDF::Color::TintChannel> m_channel_colours;
};

// Moves the last of each pixel's `components` samples (8 or 16 bits) into `alpha` and packs the
// colour samples at the start of `samples`, `size` becoming their byte count. True when every
// alpha value is fully opaque. Raises "The image is invalid because it does not contain enough
// data." when the samples are fewer than the pixels need.
bool SeparateES(std::vector<std::uint8_t>& alpha, std::uint8_t* samples, std::uint64_t& size,
                std::int32_t width, std::int32_t height, std::int32_t bits_per_component,
                std::int32_t components);

}  // namespace Img
}  // namespace qel
