// The image of a page of a TIFF file (Img::TIFFImage), also of a CALS raster file, which is
// first rewritten as a one-page TIFF in memory.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Common/FlexVector.h"
#include "Common/StringRef.h"
#include "Image/Image.h"

struct tiff;

namespace qel {
namespace Img {

struct TIFFPageState;

class TIFFImage : public Image {
public:
    // Decodes page `page` when it is not 0, else the "PageNumber" of `tiff_options` (-1 and
    // other negative numbers: the first page), of the file the filter in the holder delivers;
    // the filter is taken out of the holder and destroyed once read. Raises "Failed to open the
    // given TIFF image\n" for bytes libtiff refuses, "Failed to open a page" for a page past the
    // last, "Corrupt TIFF image\n" for a read request at least as large as the file, and the
    // errors of the page conversion. libtiff's warnings are dropped and its errors go to the
    // warning hook; no process-wide libtiff setting is changed.
    TIFFImage(FilterHolder& input, const TIFFOptions& tiff_options, std::int32_t page);
    ~TIFFImage() override;

    // The file's bytes (for CALS input the TIFF made from it).
    std::unique_ptr<Filters::Filter> GetEncodedData() const override;
    std::unique_ptr<Filters::Filter> GetDecodedData() const override;
    FlexVector<std::uint8_t> TakeDecodedSamples() override { return std::move(m_pixels); }
    ImageFormat GetFormat() const override { return ImageFormat::TIFF; }
    // For a separated page its channel names (empty past the last), else the base's answer.
    StringRef GetChannelName(std::uint32_t index) const override;
    const double* GetChannelColor(std::uint32_t index) const override;

    // libtiff's name of the page's codec, empty when libtiff names none.
    StringRef GetCompression() const { return StringRef(m_compression); }

    // A one-page TIFF of the CCITT Group 4 data of a CALS raster file (a 2048-byte header of
    // 128-byte records, of which only "rpelcnt" is read), or no bytes for a file of at most
    // 2048 bytes.
    static FlexVector<std::uint8_t> ConvertCALSToTIFF(const std::uint8_t* cals, std::size_t size);

private:
    // Fills the image from the handle's current directory (both halves below).
    void TIFF2Image(::tiff* handle);
    // The tags and the colour model; leaves what the sample reading needs in `state`.
    void ReadColorModel(::tiff* handle, TIFFPageState& state);
    // The channel names and colours of a separated page.
    void ReadInkModel(::tiff* handle, TIFFPageState& state);
    // The samples into m_pixels in the decoded layout, the resolution and the geometry.
    void ReadSamples(::tiff* handle, TIFFPageState& state);

    std::vector<std::string> m_ink_names;
    std::string m_compression;
    FlexVector<std::uint8_t> m_data;
    FlexVector<std::uint8_t> m_pixels;
    std::vector<std::unique_ptr<std::array<double, 3>>> m_channel_colors;
};

}  // namespace Img
}  // namespace qel
