// The encoders of image creation that hold the whole image: the private PNG form and JPEG 2000.
#include <map>
#include <memory>
#include <vector>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterWriter.h"
#include "Filters/JPXEncode.h"
#include "Filters/MemoryFilter.h"
#include "Filters/PNGCompress.h"
#include "PDF/Image/Private/ImageEncoders.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace ImageCreation {

namespace {

constexpr const char* kFile = "PDF/Image/Image";
constexpr double kTempPNGDpi = 96;

// The bytes of `height` rows of `row_bytes`; raises "Bad Allocation" beyond one memory block.
std::uint32_t HeldSize(std::uint64_t row_bytes, std::uint64_t height, const char* function) {
    // Dividing the limit keeps the test free of overflow, and it also proves that the product fits
    // the 32-bit return value. A zero row size skips the division and gives 0.
    if (row_bytes != 0 && height > kMaxBlockBytes / row_bytes) {
        throw Common::BadAllocException("size<=kMaxBlockBytes", 0, kFile, function,
                                        "Bad Allocation");
    }
    return static_cast<std::uint32_t>(row_bytes * height);
}

}  // namespace

// Two passes: the first numbers the colours and notes an index for each pixel, the second packs
// the indices once the colour count has fixed their width.
PaletteImage PaletteReduce(const std::vector<std::uint8_t>& rgb, std::uint32_t width,
                           std::uint32_t height) {
    PaletteImage result;
    const std::size_t pixels = static_cast<std::size_t>(width) * height;
    std::map<std::uint32_t, std::uint8_t> indices;
    std::vector<std::uint8_t> index_of_pixel(pixels);
    for (std::size_t i = 0; i < pixels; ++i) {
        const std::uint8_t* const p = rgb.data() + 3 * i;
        // The three bytes become one map key, so the pixel 1, 2, 3 is looked up as 0x010203.
        const std::uint32_t colour =
            (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        auto found = indices.find(colour);
        if (found == indices.end()) {
            // A 257th colour ends the attempt. The palette gathered so far stays in the result, so
            // callers must go by bits, which is still 0 here.
            if (indices.size() == 256) {
                result.samples = rgb;
                return result;
            }
            // The size is taken before the insertion, so the first colour gets index 0. The
            // palette grows in the same step, which keeps each index equal to its entry's
            // position.
            found = indices.emplace(colour, static_cast<std::uint8_t>(indices.size())).first;
            result.palette.insert(result.palette.end(), p, p + 3);
        }
        index_of_pixel[i] = found->second;
    }
    const std::size_t colours = indices.size();
    // Three or four colours also take 4 bits, as there is no 2-bit form. An image without pixels
    // counts as 1 bit.
    result.bits = colours <= 2 ? 1 : colours <= 16 ? 4 : 8;
    const std::size_t entries = std::size_t{1} << result.bits;
    result.palette.resize(entries * 3, 0);
    // Ten pixels of 4 bits make (40 + 7) / 8 = 5 bytes. TempPNGCompress computes its row length by
    // the same formula, so the two must change together.
    const std::size_t row_bytes = (static_cast<std::size_t>(width) * result.bits + 7) / 8;
    result.samples.assign(row_bytes * height, 0);
    const std::uint32_t per_byte = 8 / static_cast<std::uint32_t>(result.bits);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* const row = result.samples.data() + y * row_bytes;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint32_t index = index_of_pixel[static_cast<std::size_t>(y) * width + x];
            // The leftmost pixel takes the highest bits: with 4 bits the shifts are 4 and 0, with
            // 1 bit they run from 7 down to 0. The OR below relies on the rows having been filled
            // with zeros.
            const std::uint32_t shift =
                8 - static_cast<std::uint32_t>(result.bits) * (x % per_byte + 1);
            row[x / per_byte] = static_cast<std::uint8_t>(row[x / per_byte] | (index << shift));
        }
    }
    return result;
}

SDF::Obj* TempPNGCompress(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                          std::int32_t height) {
    const std::uint32_t columns = static_cast<std::uint32_t>(width);
    const std::uint32_t rows = height > 0 ? static_cast<std::uint32_t>(height) : 0;
    std::vector<std::uint8_t> rgb(HeldSize(std::uint64_t{columns} * 3, rows, "TempPNGCompress"));
    if (!rgb.empty()) {
        reader.Read(rgb.data(), static_cast<std::uint32_t>(rgb.size()));
    }
    const PaletteImage image = PaletteReduce(rgb, columns, rows);
    const bool palette = image.bits != 0;
    const std::uint32_t row_length =
        palette ? (columns * static_cast<std::uint32_t>(image.bits) + 7) / 8 : columns * 3;
    Filters::ExtBufInputFilter samples(image.samples.data(),
                                       static_cast<std::uint32_t>(image.samples.size()));
    Filters::FilterReader samples_reader(&samples);
    Filters::MemoryFilter png(8192, false);
    Filters::FilterWriter writer(&png);
    Filters::PNGCompress(writer, samples_reader, rows, columns, row_length,
                         palette ? Filters::e_png_palette : Filters::e_png_rgb,
                         palette ? image.bits : 8, palette ? image.palette.data() : nullptr,
                         kTempPNGDpi, nullptr,
                         palette ? static_cast<std::int32_t>(image.palette.size() / 3) : 0, -1);
    return doc.CreateIndirectStream(png.GetBuffer(), static_cast<std::size_t>(png.Count()));
}

SDF::Obj* JPEG2000Compress(SDF::SDFDoc& doc, Filters::FilterReader& reader, std::int32_t width,
                           std::int32_t height, const ColorSpace& space, bool jp2) {
    ColorSpace::Type family = space.GetType();
    // An ICC space is judged by its alternate space. Without an alternate, or with one that is
    // itself ICC, the switch below reaches its default and nothing is encoded.
    if (family == ColorSpace::e_icc) {
        const ColorSpace alternate = space.GetAlternateColorSpace();
        family = alternate.GetImpl() != nullptr ? alternate.GetType() : ColorSpace::e_null;
    }
    std::int32_t components = 0;
    std::int32_t colour_code = 0;
    switch (family) {
        case ColorSpace::e_device_gray:
        case ColorSpace::e_cal_gray:
            components = 1;
            colour_code = 1;
            break;
        case ColorSpace::e_device_rgb:
        case ColorSpace::e_cal_rgb:
            components = 3;
            colour_code = 2;
            break;
        case ColorSpace::e_device_cmyk:
            components = 4;
            colour_code = 4;
            break;
        default:
            return nullptr;
    }
    // The product is taken in 64 bits because the encoder receives a 32-bit row size: 1431655765
    // RGB pixels still fit exactly, one more does not. A negative width is caught by the width
    // test.
    const std::uint64_t row_bytes = static_cast<std::uint64_t>(width) * components;
    if (width < 1 || row_bytes > UINT32_MAX) {
        return nullptr;
    }
    // The encoder may have consumed rows by the time it raises, so a caller that tries another
    // encoder afterwards must first bring the samples back to the first row. The null results
    // above come before any read.
    try {
        std::unique_ptr<Filters::MemoryFilter> file =
            Filters::JPXEncodeRows(reader, width, height, static_cast<std::uint32_t>(row_bytes),
                                   colour_code, components, jp2);
        return doc.CreateIndirectStream(*file);
    } catch (const Common::Exception&) {
        // An encoder error is no error of image creation: the next rule is used.
        return nullptr;
    }
}

}  // namespace ImageCreation
}  // namespace PDF
}  // namespace qel
