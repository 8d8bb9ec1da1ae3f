/*
 * Turns the bytes of an image file into a decoded image object. Create recognises the format from
 * the leading bytes through DetectFormat, MakeImage hands the input to the class for that format,
 * and the result is accepted only if it has a width. CALS takes a detour: its bytes are rewritten
 * as a TIFF file in memory and decoded as TIFF. The remaining methods are defaults of the base
 * class, except StartRGBACanvas, which prepares the size, depth and colour fields for decoders
 * that paint a whole canvas.
 */
#include "Image/Image.h"

#include <cstring>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Image/BMPImage.h"
#include "Image/GIFImage.h"
#include "Image/HDPhotoImage.h"
#include "Image/JPEG2000Image.h"
#include "Image/JPEGImage.h"
#include "Image/PNGImage.h"
#include "Image/Private/ImageBytes.h"
#include "Image/TIFFImage.h"

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/Image";

// Whether `count` bytes hold `prefix` at `offset`.
bool HasAt(const std::uint8_t* bytes, std::size_t count, std::size_t offset, const char* prefix,
           std::size_t length) {
    // The length test comes first, so memcmp stays within `count`. The length is passed in because
    // some signatures, such as those of TIFF, contain zero bytes at which strlen would stop.
    return count >= offset + length && std::memcmp(bytes + offset, prefix, length) == 0;
}

// The message of an image of `format` that came out invalid.
const char* InvalidImageMessage(ImageFormat format) {
    switch (format) {
        case ImageFormat::JPEG:
            return "Failed to embed JPEG image\n";
        case ImageFormat::JPEG2000:
            return "Failed to embed JP2 image\n";
        case ImageFormat::PNG:
            return "Failed to embed PNG image";
        case ImageFormat::GIF:
            return "Failed to embed GIF image\n";
        case ImageFormat::HDPhoto:
            return "Failed to embed HDPhoto image\n";
        case ImageFormat::TIFF:
            return "Failed to embed TIFF image\n";
        case ImageFormat::CALS:
            return "Failed to embed cal image\n";
        // Of the formats Create asks about, only BMP arrives here: for Unrecognized it has already
        // returned null.
        default:
            return "Failed to embed BMP image\n";
    }
}

// The TIFF image of the CALS raster file the input delivers (the input stays with the caller).
std::unique_ptr<Image> MakeCALSImage(Filters::Filter& input, const TIFFOptions& tiff_options) {
    // The conversion takes one contiguous buffer, so the whole file is read into memory first.
    FlexVector<std::uint8_t> cals;
    ReadWholeInput(input, cals);
    const FlexVector<std::uint8_t> tiff =
        TIFFImage::ConvertCALSToTIFF(cals.GetData(), cals.GetCount());
    FilterHolder tiff_input =
        std::make_unique<Filters::ExtBufInputFilter>(tiff.GetData(), tiff.GetCount());
    return std::make_unique<TIFFImage>(tiff_input, tiff_options, 0);
}

// The holders go in by reference so that a decoder can take the filter out of them. A format
// without a case gives null and leaves both holders alone.
std::unique_ptr<Image> MakeImage(ImageFormat format, FilterHolder& input,
                                 FilterHolder& second_input, const TIFFOptions& tiff_options) {
    switch (format) {
        case ImageFormat::TIFF:
            return std::make_unique<TIFFImage>(input, tiff_options, 0);
        case ImageFormat::HDPhoto:
            return std::make_unique<HDPhotoImage>(input, second_input);
        case ImageFormat::CALS:
            return MakeCALSImage(*input, tiff_options);
        case ImageFormat::JPEG:
            return std::make_unique<JPEGImage>(input);
        case ImageFormat::JPEG2000:
            return std::make_unique<JPEG2000Image>(input);
        case ImageFormat::PNG:
            return std::make_unique<PNGImage>(input);
        case ImageFormat::GIF:
            return std::make_unique<GIFImage>(input);
        case ImageFormat::BMP:
            return std::make_unique<BMPImage>(input);
        default:
            return nullptr;
    }
}

}  // namespace

Image::~Image() = default;

// The first matching signature wins, and too few bytes simply fail the longer tests: two bytes FF
// D8 are enough for JPEG. JPEG 2000 is looked for at offset 4, behind the length field of its
// signature box.
ImageFormat Image::DetectFormat(const std::uint8_t* bytes, std::size_t count) {
    if (bytes == nullptr) {
        return ImageFormat::Unrecognized;
    }
    if (HasAt(bytes, count, 0, "\xFF\xD8", 2)) {
        return ImageFormat::JPEG;
    }
    if (HasAt(bytes, count, 4, "jP  ", 4)) {
        return ImageFormat::JPEG2000;
    }
    if (HasAt(bytes, count, 0, "\x89PNG\r\n\x1A\n", 8)) {
        return ImageFormat::PNG;
    }
    if (HasAt(bytes, count, 0, "GIF", 3)) {
        return ImageFormat::GIF;
    }
    // HD Photo and little-endian TIFF both begin with "II"; the third byte tells them apart.
    if (HasAt(bytes, count, 0, "II\xBC", 3)) {
        return ImageFormat::HDPhoto;
    }
    if (HasAt(bytes, count, 0, "MM\x00\x2A", 4) || HasAt(bytes, count, 0, "II\x2A\x00", 4)) {
        return ImageFormat::TIFF;
    }
    if (HasAt(bytes, count, 0, "srcdocid:", 9)) {
        return ImageFormat::CALS;
    }
    if (HasAt(bytes, count, 0, "BM", 2)) {
        return ImageFormat::BMP;
    }
    return ImageFormat::Unrecognized;
}

std::unique_ptr<Image> Image::Create(FilterHolder& input, FilterHolder& second_input,
                                     const TIFFOptions& tiff_options) {
    if (input == nullptr) {
        return nullptr;
    }
    const ImageFormat format = DetectFormat(input->Begin(), input->Size());
    std::unique_ptr<Image> result = MakeImage(format, input, second_input, tiff_options);
    if (result == nullptr) {
        return nullptr;
    }
    // A CALS input was only read through a reference, so its holder keeps it. Otherwise the holder
    // is empty from here on, whether or not the decoder took the filter. This precedes the
    // validity check, so the input is also gone when the exception below is raised.
    if (format != ImageFormat::CALS) {
        input.reset();
    }
    if (format == ImageFormat::HDPhoto) {
        second_input.reset();
    }
    if (!result->IsValid()) {
        throw Common::FormatException("result->IsValid()", 0, kFile, "Create", "%s",
                                      InvalidImageMessage(format));
    }
    return result;
}

FlexVector<std::uint8_t> Image::TakeDecodedSamples() {
    FlexVector<std::uint8_t> samples;
    // The temporary filter lives until the end of this statement, which covers the whole read.
    ReadWholeInput(*GetDecodedData(), samples);
    return samples;
}

std::unique_ptr<Filters::Filter> Image::GetICCProfile() const {
    throw Common::FormatException("false", 0, kFile, "GetICCProfile",
                                  "GetICCProfile() cannot be called on this image.");
}

StringRef Image::GetChannelName(std::uint32_t index) const {
    static const char* const kRGB[] = {"Red", "Green", "Blue"};
    static const char* const kCMYK[] = {"Cyan", "Magenta", "Yellow", "Black"};
    if (m_num_comps != 3 && m_num_comps != 4) {
        return StringRef();
    }
    // The index is tested before the lookup because the tables have exactly three and four
    // entries. With m_num_comps 3, index 2 gives "Blue".
    if (index < m_num_comps) {
        return m_num_comps == 3 ? StringRef(kRGB[index]) : StringRef(kCMYK[index]);
    }
    if (index == m_num_comps && m_has_alpha) {
        return StringRef("Alpha");
    }
    return StringRef();
}

const double* Image::GetChannelColor(std::uint32_t) const {
    return nullptr;
}

std::int32_t Image::GetColorTransform() const {
    return -1;
}

bool Image::StartRGBACanvas(FlexVector<std::uint8_t>& samples, std::uint64_t width,
                            std::uint64_t height) {
    // The bound counts bytes and a pixel takes four, so the pixel count is compared with a quarter
    // of it. Nothing has been written yet when this returns false.
    if (width * height > kMaxCanvasBytes / 4) {
        return false;
    }
    // Emptying first makes the next call zero all the bytes, not just those added to an earlier
    // length.
    samples.Resize(0);
    samples.Resize(static_cast<std::uint32_t>(width * height * 4), 0);
    m_width = static_cast<std::uint32_t>(width);
    m_height = static_cast<std::uint32_t>(height);
    m_bpc = 8;
    // The canvas has four bytes a pixel, but only the three colour components are counted and
    // m_has_alpha is left as it was, so the decoder has to settle alpha itself.
    m_num_comps = 3;
    m_color_kind = ColorKind::RGB;
    m_dpi_x = kCanvasResolution;
    m_dpi_y = kCanvasResolution;
    return true;
}

}  // namespace Img
}  // namespace qel
