// The declared sample sizes of TIFF pages, read with libtiff from memory, and of HD Photo
// codestreams and BMP files, read from their headers.
#include "Tests/Fuzz/ImageInputBounds.h"

#include <tiffio.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "Image/Image.h"

namespace qel {
namespace Fuzz {
namespace {

constexpr std::uint64_t kMaxDeclaredBytes = std::uint64_t{16} << 20;
constexpr int kMaxPages = 4;
// The widest HD Photo pixel (128 bits) in bytes.
constexpr std::uint64_t kMaxHDPhotoPixelBytes = 16;
constexpr std::uint16_t kHDPhotoImageOffsetTag = 0xBCC0;
// BMP pixels are decoded onto an RGBA canvas.
constexpr std::uint64_t kRGBAPixelBytes = 4;
constexpr std::uint32_t kBMPCoreHeaderBytes = 12;

struct Memory {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position;
};

tmsize_t Read(thandle_t handle, void* buffer, tmsize_t count) {
    Memory& memory = *static_cast<Memory*>(handle);
    const std::size_t n =
        std::min<std::size_t>(static_cast<std::size_t>(count), memory.size - memory.position);
    std::memcpy(buffer, memory.data + memory.position, n);
    memory.position += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t Write(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t Seek(thandle_t handle, toff_t offset, int whence) {
    Memory& memory = *static_cast<Memory*>(handle);
    const std::uint64_t base = whence == SEEK_CUR   ? memory.position
                               : whence == SEEK_END ? memory.size
                                                    : 0;
    const std::uint64_t target = base + offset;
    if (target > memory.size) {
        return static_cast<toff_t>(-1);
    }
    memory.position = static_cast<std::size_t>(target);
    return target;
}

int Close(thandle_t) {
    return 0;
}

toff_t Size(thandle_t handle) {
    return static_cast<Memory*>(handle)->size;
}

int Quiet(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

std::uint32_t Little(const std::uint8_t* p, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = (value << 8) | p[i];
    }
    return value;
}

std::uint32_t Big(const std::uint8_t* p, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | p[i];
    }
    return value;
}

// The pixels the codestream of the first directory of an HD Photo file declares (jxrlib decodes
// the codestream's size, not the directory's), or 0 when the file has none that jxrlib could read.
std::uint64_t HDPhotoPixels(const std::uint8_t* data, std::size_t size) {
    if (size < 8) {
        return 0;
    }
    const std::uint64_t directory = Little(data + 4, 4);
    if (directory + 2 > size) {
        return 0;
    }
    const std::uint64_t entries = Little(data + directory, 2);
    for (std::uint64_t e = 0; e < entries && directory + 2 + 12 * (e + 1) <= size; ++e) {
        const std::uint8_t* const entry = data + directory + 2 + 12 * e;
        if (Little(entry, 2) != kHDPhotoImageOffsetTag) {
            continue;
        }
        // "WMPHOTO\0", four bytes of flags and formats, then the width and height less one:
        // 16 bits each in a short header, else 32.
        const std::uint64_t at = Little(entry + 8, 4);
        if (at + 20 > size || std::memcmp(data + at, "WMPHOTO", 8) != 0) {
            return 0;
        }
        const int bytes = (data[at + 10] & 0x80) != 0 ? 2 : 4;
        return (std::uint64_t{Big(data + at + 12, bytes)} + 1) *
               (std::uint64_t{Big(data + at + 12 + bytes, bytes)} + 1);
    }
    return 0;
}

// The pixels a BMP file's header declares (a core header's 16-bit sizes or an info header's
// 32-bit ones, the height's sign giving the row order), or 0 when the header is cut.
std::uint64_t BMPPixels(const std::uint8_t* data, std::size_t size) {
    if (size < 26) {
        return 0;
    }
    const bool core = Little(data + 14, 4) == kBMPCoreHeaderBytes;
    const std::int64_t width = core ? std::int64_t{Little(data + 18, 2)}
                                    : std::int64_t{static_cast<std::int32_t>(Little(data + 18, 4))};
    const std::int64_t height = core ? static_cast<std::int16_t>(Little(data + 20, 2))
                                     : static_cast<std::int32_t>(Little(data + 22, 4));
    return static_cast<std::uint64_t>(std::abs(width)) *
           static_cast<std::uint64_t>(std::abs(height));
}

}  // namespace

bool IsDecodableImageInput(const std::uint8_t* data, std::size_t size) {
    const Img::ImageFormat format = Img::Image::DetectFormat(data, size);
    if (format == Img::ImageFormat::HDPhoto) {
        return HDPhotoPixels(data, size) * kMaxHDPhotoPixelBytes <= kMaxDeclaredBytes;
    }
    if (format == Img::ImageFormat::BMP) {
        return BMPPixels(data, size) * kRGBAPixelBytes <= kMaxDeclaredBytes;
    }
    if (format != Img::ImageFormat::TIFF) {
        return true;
    }
    Memory memory{data, size, 0};
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    TIFF* tiff = TIFFClientOpenExt("fuzz", "rm", &memory, Read, Write, Seek, Close, Size, nullptr,
                                   nullptr, options);
    TIFFOpenOptionsFree(options);
    if (tiff == nullptr) {
        return true;
    }
    bool decodable = true;
    int page = 0;
    do {
        std::uint32_t width = 0;
        std::uint32_t length = 0;
        std::uint16_t samples = 1;
        std::uint16_t bits = 1;
        TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &length);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
        TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
        const std::uint64_t row = (std::uint64_t{width} * samples * bits + 7) / 8;
        const std::uint64_t strips = std::uint64_t{TIFFNumberOfStrips(tiff)} *
                                     static_cast<std::uint64_t>(std::max<tmsize_t>(
                                         TIFFIsTiled(tiff) ? 0 : TIFFStripSize(tiff), 0));
        decodable = row * length <= kMaxDeclaredBytes && strips <= kMaxDeclaredBytes;
    } while (decodable && ++page < kMaxPages && TIFFReadDirectory(tiff) == 1);
    TIFFClose(tiff);
    return decodable;
}

}  // namespace Fuzz
}  // namespace qel
