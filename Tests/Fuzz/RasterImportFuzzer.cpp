// Takes the input as the bytes of an image file and builds its decoded image through
// Img::Image::Create, then reads every accessor, the channel names and colours, the ICC profile
// and the encoded and decoded data to their end (up to a bound). PNG, GIF and BMP files whose
// headers declare more pixels than a bound are skipped, since a tiny file may legitimately ask
// for gigabytes of samples.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/Filter.h"
#include "Image/Image.h"
#include "Tests/Fuzz/FuzzSupport.h"
#include "Tests/Fuzz/ImageInputBounds.h"

namespace {

using namespace qel;

constexpr std::size_t kMaxInputBytes = 1 << 20;
constexpr std::uint64_t kMaxPixels = 1 << 22;
constexpr std::uint64_t kMaxDecodedBytes = 64 << 20;

std::uint32_t Little16(const std::uint8_t* p) {
    return p[0] | (std::uint32_t{p[1]} << 8);
}

std::uint32_t Big32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           p[3];
}

// The largest canvas the GIF's screen and frames may ask for (frames grow the screen).
std::uint64_t GifPixels(const std::uint8_t* data, std::size_t size) {
    if (size < 13) {
        return 0;
    }
    std::uint64_t width = Little16(data + 6);
    std::uint64_t height = Little16(data + 8);
    std::size_t at = 13;
    if ((data[10] & 0x80) != 0) {
        at += 3u << ((data[10] & 7) + 1);
    }
    while (at < size) {
        if (data[at] == 0x2C) {
            if (at + 9 > size) {
                break;
            }
            width =
                std::max<std::uint64_t>(width, Little16(data + at + 1) + Little16(data + at + 5));
            height =
                std::max<std::uint64_t>(height, Little16(data + at + 3) + Little16(data + at + 7));
            break;
        }
        if (data[at] != 0x21 || at + 2 > size) {
            break;
        }
        at += 2;
        while (at < size && data[at] != 0) {
            at += 1 + data[at];
        }
        ++at;
    }
    return width * height;
}

// The pixels the header of a PNG, GIF or BMP file declares; 0 for other formats.
std::uint64_t DeclaredPixels(const std::uint8_t* data, std::size_t size) {
    switch (Img::Image::DetectFormat(data, size)) {
        case Img::ImageFormat::PNG:
            return size < 24 ? 0 : std::uint64_t{Big32(data + 16)} * Big32(data + 20);
        case Img::ImageFormat::GIF:
            return GifPixels(data, size);
        case Img::ImageFormat::BMP: {
            if (size < 26) {
                return 0;
            }
            if (Little16(data + 14) == 12) {
                return std::uint64_t{Little16(data + 18)} * Little16(data + 20);
            }
            const std::int64_t width =
                static_cast<std::int32_t>(Little16(data + 18) | (Little16(data + 20) << 16));
            const std::int64_t height =
                static_cast<std::int32_t>(Little16(data + 22) | (Little16(data + 24) << 16));
            return static_cast<std::uint64_t>(width < 0 ? -width : width) *
                   static_cast<std::uint64_t>(height < 0 ? -height : height);
        }
        default:
            return 0;
    }
}

void ReadImage(const Img::Image& image) {
    std::uint64_t seen = image.HasAlpha() ? 1 : 0;
    // Resolutions are the file's numbers, of any size or none: compared, never converted.
    seen += (image.GetDPIX() > 1 ? 1 : 0) + (image.GetDPIY() > 1 ? 1 : 0);
    seen += image.GetBitsPerComponent() + image.GetOrientation() +
            static_cast<std::uint32_t>(image.GetColorKind()) +
            static_cast<std::uint32_t>(image.GetFormat()) + image.GetPalette().GetCount() +
            image.GetColorKey().GetCount() + static_cast<std::uint32_t>(image.GetColorTransform());
    for (std::uint32_t i = 0; i <= image.GetComponentCount(); ++i) {
        seen += image.GetChannelName(i).Length();
        seen += image.GetChannelColor(i) != nullptr ? 1 : 0;
    }
    static_cast<void>(seen);
    try {
        qel::Fuzz::DrainFilter(*image.GetICCProfile(), kMaxDecodedBytes);
    } catch (const Common::Exception&) {
    }
    qel::Fuzz::DrainFilter(*image.GetEncodedData(), kMaxDecodedBytes);
    if (std::uint64_t{image.GetWidth()} * image.GetHeight() <= kMaxPixels) {
        qel::Fuzz::DrainFilter(*image.GetDecodedData(), kMaxDecodedBytes);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kMaxInputBytes || DeclaredPixels(data, size) > kMaxPixels ||
        !Fuzz::IsDecodableImageInput(data, size)) {
        return 0;
    }
    try {
        Img::FilterHolder input =
            std::make_unique<Filters::ExtBufInputFilter>(data, static_cast<std::uint32_t>(size));
        Img::FilterHolder second;
        const std::unique_ptr<Img::Image> image =
            Img::Image::Create(input, second, Img::TIFFOptions());
        if (image != nullptr) {
            ReadImage(*image);
        }
    } catch (const Common::Exception&) {
    }
    return 0;
}
