// The decoded raster image of an image file (Img::Image), the detection of a file's format from
// its first bytes and the factory that builds the image of each format.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"
#include "Filters/Filter.h"

namespace qel {
namespace Img {

// How the colour components of an image are read (the values are stored and compared as
// numbers).
enum class ColorKind : std::int32_t {
    Gray = 0,
    RGB = 1,
    CMYK = 2,
    // Over DeviceRGB with the image's palette.
    Indexed = 3,
    // Colorants named by GetChannelName and coloured by GetChannelColor.
    DeviceN = 4,
    // The profile of GetICCProfile.
    ICC = 5,
    None = 6,
};

// The format of image bytes, as detected and as an image reports it. 5 and 8 are never given.
enum class ImageFormat : std::int32_t {
    JPEG = 0,
    JPEG2000 = 1,
    PNG = 2,
    TIFF = 3,
    HDPhoto = 4,
    GIF = 6,
    BMP = 7,
    CALS = 9,
    Unrecognized = 10,
};

// What the TIFF decoding is told by the caller: the XPS reading rules and the page to take (-1:
// the default page).
struct TIFFOptions {
    bool m_xps_mode = false;
    std::int32_t m_page_number = -1;
};

// An owned input filter that a decoder may take over (it then leaves the holder empty).
using FilterHolder = std::unique_ptr<Filters::Filter>;

// The decoded samples of an image are rows of GetWidth() pixels of GetComponentCount() samples of
// GetBitsPerComponent() bits, most significant bit first, each row starting on a byte boundary,
// 16-bit samples big-endian; colour samples come first and the alpha sample, when there is one,
// last. The filters the operations give are new objects owned by the caller that stay usable
// after the image is gone.
class Image {
public:
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    virtual ~Image();

    // The image of the file whose bytes `input` delivers from its current window on, or none for
    // a format not built here (the input then stays untouched). `second_input` goes only to the
    // HD Photo decoder and `tiff_options` only to the TIFF decoder. A decoder's exception passes;
    // an image that comes out invalid raises "Failed to embed ... image" by format.
    static std::unique_ptr<Image> Create(FilterHolder& input, FilterHolder& second_input,
                                         const TIFFOptions& tiff_options);
    // The format of bytes from at most their first 9 bytes.
    static ImageFormat DetectFormat(const std::uint8_t* bytes, std::size_t count);

    // A new input filter over a copy of the file's bytes as the image keeps them (the stream
    // data of JPEG and JPEG 2000 images).
    virtual std::unique_ptr<Filters::Filter> GetEncodedData() const = 0;
    // A new input filter that yields the decoded samples.
    virtual std::unique_ptr<Filters::Filter> GetDecodedData() const = 0;
    // The decoded samples, taken over by the caller: an image that holds them decoded keeps
    // none afterwards (its GetDecodedData then yields no bytes), so that they are in memory
    // once. By default what GetDecodedData yields, read into memory.
    virtual FlexVector<std::uint8_t> TakeDecodedSamples();
    // A new input filter over a copy of the embedded ICC profile. Raises "GetICCProfile() cannot
    // be called on this image." for an image that keeps none.
    virtual std::unique_ptr<Filters::Filter> GetICCProfile() const;
    virtual ImageFormat GetFormat() const = 0;
    // Whether the image has a width.
    bool IsValid() const { return m_width != 0; }
    // The name of colour channel `index` (borrowed), empty when it has none: Red, Green, Blue
    // for 3 components, Cyan, Magenta, Yellow, Black for 4, and Alpha at index 3 or 4 for an
    // image with alpha.
    virtual StringRef GetChannelName(std::uint32_t index) const;
    // The CIE L*a*b* colour (three values, borrowed) the file gives channel `index`, or none.
    virtual const double* GetChannelColor(std::uint32_t index) const;
    // The "ColorTransform" decode parameter of the image's data, -1 for none.
    virtual std::int32_t GetColorTransform() const;

    // Whether the image carries transparency: an alpha sample last in each pixel; or, with a
    // colour key, the key; or, for an indexed image, an alpha byte in each palette entry.
    bool HasAlpha() const { return m_has_alpha; }
    // Resolution in dots per inch, 0 when the file gives none.
    double GetDPIX() const { return m_dpi_x; }
    double GetDPIY() const { return m_dpi_y; }
    std::uint32_t GetWidth() const { return m_width; }
    std::uint32_t GetHeight() const { return m_height; }
    std::uint16_t GetBitsPerComponent() const { return m_bpc; }
    // Components a pixel, the alpha sample included.
    std::uint16_t GetComponentCount() const { return m_num_comps; }
    // In the numbering of the EXIF Orientation tag (1 upright).
    std::uint16_t GetOrientation() const { return m_orientation; }
    ColorKind GetColorKind() const { return m_color_kind; }
    // R, G, B per entry, or R, G, B, A with alpha.
    const FlexVector<std::uint8_t>& GetPalette() const { return m_palette; }
    // One value per colour component: a pixel whose colour samples all equal it is transparent.
    const FlexVector<std::uint16_t>& GetColorKey() const { return m_color_key; }

protected:
    Image() = default;

    // For decoders that paint into a whole canvas before reading pixels: `samples` becomes a
    // zeroed RGBA canvas of the size, and the image 8-bit RGB of that size at 96 dpi; false,
    // with nothing changed, past the canvas bound of the decoders.
    bool StartRGBACanvas(FlexVector<std::uint8_t>& samples, std::uint64_t width,
                         std::uint64_t height);

    bool m_has_alpha = false;
    double m_dpi_x = 0;
    double m_dpi_y = 0;
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::uint16_t m_bpc = 0;
    std::uint16_t m_num_comps = 0;
    std::uint16_t m_orientation = 1;
    ColorKind m_color_kind = ColorKind::None;
    FlexVector<std::uint8_t> m_palette;
    FlexVector<std::uint16_t> m_color_key;
};

}  // namespace Img
}  // namespace qel
