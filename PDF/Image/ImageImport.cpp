// Image XObjects from image files: the decoded image's colour space, JPEG data kept as they are,
// other images re-encoded, transparency as a soft mask, resolution and EXIF orientation.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "PDF/Color/NChannel.h"
#include "PDF/Image/Image.h"
#include "PDF/Image/ImgImageStandIn.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/Image/Image";

[[noreturn]] void ThrowBadImage() {
    throw Common::FormatException("size<=kMaxBlockBytes", 0, kFile, "ImportImage",
                                  "The image is invalid because it does not contain enough "
                                  "data.");
}

// The row bytes of the decoded image, its width, height, components and bits multiplied in 64
// bits and checked against one memory block for the whole image.
std::uint64_t CheckedRowBytes(const Img::Image& image) {
    if (image.m_width < 1 || image.m_height < 1 || image.m_components < 1 ||
        image.m_bits_per_component < 1 || image.m_bits_per_component > 16) {
        ThrowBadImage();
    }
    const std::uint64_t row_bytes = (static_cast<std::uint64_t>(image.m_width) *
                                         static_cast<std::uint64_t>(image.m_components) *
                                         static_cast<std::uint64_t>(image.m_bits_per_component) +
                                     7) /
                                    8;
    if (row_bytes > kMaxBlockBytes / static_cast<std::uint64_t>(image.m_height)) {
        ThrowBadImage();
    }
    return row_bytes;
}

// Sample `index` of a row of `bits`-bit samples (16-bit ones big-endian).
std::uint32_t SampleAt(const std::uint8_t* row, std::uint64_t index, std::int32_t bits) {
    if (bits == 16) {
        return (std::uint32_t{row[2 * index]} << 8) | row[2 * index + 1];
    }
    if (bits == 8) {
        return row[index];
    }
    const std::uint64_t bit = index * static_cast<std::uint64_t>(bits);
    const std::uint32_t shift = 8 - static_cast<std::uint32_t>(bits) - (bit & 7);
    return (row[bit >> 3] >> shift) & ((1u << bits) - 1);
}

// The 1-bit mask of a colour key: 0 where every colour component equals its key.
std::vector<std::uint8_t> ColorKeyMask(const Img::Image& image, const std::uint8_t* samples,
                                       std::uint64_t row_bytes) {
    const std::uint64_t width = static_cast<std::uint64_t>(image.m_width);
    const std::uint64_t mask_row = (width + 7) / 8;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(mask_row * image.m_height), 0xFF);
    const std::uint64_t components = static_cast<std::uint64_t>(image.m_components);
    for (std::int32_t y = 0; y < image.m_height; ++y) {
        const std::uint8_t* const row = samples + row_bytes * static_cast<std::uint64_t>(y);
        for (std::uint64_t x = 0; x < width; ++x) {
            bool keyed = true;
            for (std::uint64_t c = 0; c < components && keyed; ++c) {
                const std::uint32_t key = c < image.m_color_key.size() ? image.m_color_key[c] : 0;
                keyed = SampleAt(row, x * components + c, image.m_bits_per_component) == key;
            }
            if (keyed) {
                std::uint8_t& byte = mask[static_cast<std::size_t>(mask_row * y + x / 8)];
                byte = static_cast<std::uint8_t>(byte & ~(0x80u >> (x & 7)));
            }
        }
    }
    return mask;
}

// The 8-bit mask of palette alpha: each pixel the alpha of its entry (0 past the palette). In
// an 8-bit image a fully transparent pixel of index 0 gets index 255.
std::vector<std::uint8_t> PaletteAlphaMask(const Img::Image& image, std::uint8_t* samples,
                                           std::uint64_t row_bytes) {
    const std::uint64_t width = static_cast<std::uint64_t>(image.m_width);
    const std::size_t entries = image.m_palette.size() / 4;
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width * image.m_height));
    for (std::int32_t y = 0; y < image.m_height; ++y) {
        std::uint8_t* const row = samples + row_bytes * static_cast<std::uint64_t>(y);
        for (std::uint64_t x = 0; x < width; ++x) {
            const std::uint32_t index = SampleAt(row, x, image.m_bits_per_component);
            const std::uint8_t alpha = index < entries ? image.m_palette[4 * index + 3] : 0;
            mask[static_cast<std::size_t>(width * y + x)] = alpha;
            if (image.m_bits_per_component == 8 && alpha == 0 && index == 0) {
                row[x] = 255;
            }
        }
    }
    return mask;
}

// Keeps the first byte of each 16-bit sample.
void ReduceTo8Bits(std::vector<std::uint8_t>& samples, std::uint64_t& size) {
    for (std::uint64_t i = 0; 2 * i + 1 < size; ++i) {
        samples[static_cast<std::size_t>(i)] = samples[static_cast<std::size_t>(2 * i)];
    }
    size /= 2;
}

SDF::Obj* ImportEncoded(SDF::SDFDoc& doc, const Img::Image& image, const ColorSpace& space) {
    const std::unique_ptr<Filters::Filter> data = image.GetEncodedData();
    Filters::FilterReader reader(data.get());
    const bool jpeg = image.m_type == Img::Image::e_jpeg;
    SDF::Obj* const stream =
        Image::CreateFromEncodedData(doc, reader, image.m_width, image.m_height,
                                     image.m_bits_per_component, space,
                                     jpeg ? Image::e_dct_data : Image::e_jpx_data)
            .GetSDFObj();
    if (jpeg && image.m_color_type == Img::Image::e_cmyk) {
        SDF::Array* const decode = stream->PutArray("Decode");
        for (int i = 0; i < 4; ++i) {
            decode->PushBackNumber(1);
            decode->PushBackNumber(0);
        }
    }
    if (jpeg && image.m_color_transform != -1) {
        SDF::Obj* parms = stream->FindObj(SDF::Name("DecodeParms"));
        if (!SDF::ObjIsDict(parms)) {
            parms = stream->PutDict("DecodeParms");
        }
        parms->PutNumber("ColorTransform", image.m_color_transform);
    }
    return stream;
}

}  // namespace

ColorSpace Image::CreateImportColorSpace(SDF::SDFDoc& doc, const Img::Image& image) {
    switch (image.m_color_type) {
        case Img::Image::e_gray:
            return ColorSpace::CreateDeviceGray();
        case Img::Image::e_rgb:
            return ColorSpace::CreateDeviceRGB();
        case Img::Image::e_cmyk:
            return ColorSpace::CreateDeviceCMYK();
        case Img::Image::e_palette: {
            const std::size_t entry = image.m_has_alpha ? 4 : 3;
            const std::size_t entries = std::min<std::size_t>(image.m_palette.size() / entry, 256);
            std::vector<std::uint8_t> rgb;
            for (std::size_t i = 0; i < entries; ++i) {
                rgb.insert(rgb.end(), image.m_palette.begin() + i * entry,
                           image.m_palette.begin() + i * entry + 3);
            }
            SDF::Obj* const array = doc.CreateIndirectArray();
            array->PushBackName("Indexed", 7);
            array->PushBackName("DeviceRGB", 9);
            array->PushBackNumber(static_cast<double>(entries) - 1);
            array->PushBackString(rgb.data(), static_cast<std::uint32_t>(rgb.size()));
            return ColorSpace(array);
        }
        case Img::Image::e_named_channels: {
            const std::size_t count = static_cast<std::size_t>(
                std::max(0, image.m_components - (image.m_has_alpha ? 1 : 0)));
            std::vector<std::string> names(count);
            std::vector<Color::TintChannel> colours(count);
            for (std::size_t i = 0; i < count; ++i) {
                if (i < image.m_channel_names.size()) {
                    names[i] = image.m_channel_names[i];
                }
                if (i < image.m_channel_colours.size()) {
                    colours[i] = image.m_channel_colours[i];
                }
            }
            return Color::CreateNChannelColorSpace(doc, names, colours, {});
        }
        case Img::Image::e_icc: {
            const std::vector<std::uint8_t>& profile = image.GetICCProfile();
            SDF::Obj* const stream = doc.CreateIndirectStream(profile.data(), profile.size());
            stream->PutNumber("N", image.m_components - (image.m_has_alpha ? 1 : 0));
            SDF::Obj* const array = doc.CreateIndirectArray();
            array->PushBackName("ICCBased", 8);
            array->PushBack(stream);
            return ColorSpace(array);
        }
        default:
            return ColorSpace();
    }
}

SDF::Obj* Image::ImportImage(SDF::SDFDoc& doc, std::unique_ptr<Img::Image> image, SDF::Obj* hints) {
    const ColorSpace space = CreateImportColorSpace(doc, *image);
    const std::int32_t width = image->m_width;
    const std::int32_t height = image->m_height;
    const double horizontal = image->m_horizontal_resolution;
    const double vertical = image->m_vertical_resolution;
    const std::int32_t orientation = image->m_orientation;
    SDF::Obj* stream = nullptr;
    if (image->m_type == Img::Image::e_jpeg || image->m_type == Img::Image::e_jpeg2000) {
        stream = ImportEncoded(doc, *image, space);
    } else {
        const bool color_key = !image->m_color_key.empty();
        const bool palette = image->m_color_type == Img::Image::e_palette;
        const bool separate_alpha = image->m_has_alpha && !color_key && !palette;
        const bool to_8_bits = space.GetImpl() != nullptr &&
                               space.GetType() == ColorSpace::e_device_n &&
                               image->m_bits_per_component == 16;
        const std::uint64_t row_bytes = CheckedRowBytes(*image);
        // The caller's array or name as it is; otherwise [/CCITT] for CCITT data of a TIFF
        // file and [/Flate] for the rest.
        const bool caller_hints =
            (hints != nullptr && !hints->IsFree() && hints->IsArray()) || SDF::ObjIsName(hints);
        SDF::Array default_hints;
        const bool ccitt = image->m_type == Img::Image::e_tiff &&
                           image->m_compression.find("CCITT") != std::string::npos;
        default_hints.PushBackName(ccitt ? "CCITT" : "Flate", 5);
        SDF::Obj* const use_hints = caller_hints ? hints : &default_hints;
        std::int32_t bits = image->m_bits_per_component;
        const std::unique_ptr<Filters::Filter> rows = image->GetDecodedData();
        Filters::FilterReader reader(rows.get());
        if (!image->m_has_alpha && !to_8_bits) {
            stream = IMPL_QEL_ImageCreate(doc, reader, width, height, bits, space, use_hints);
        } else {
            std::uint64_t size = row_bytes * static_cast<std::uint64_t>(height);
            std::vector<std::uint8_t> samples(static_cast<std::size_t>(size), 0);
            reader.Read(samples.data(), static_cast<std::uint32_t>(size));
            std::vector<std::uint8_t> mask;
            std::int32_t mask_bits = 0;
            if (separate_alpha) {
                if (!Img::SeparateES(mask, samples.data(), size, width, height, bits,
                                     image->m_components)) {
                    mask_bits = bits;
                    if (bits == 16) {
                        std::uint64_t mask_size = mask.size();
                        ReduceTo8Bits(mask, mask_size);
                        mask.resize(static_cast<std::size_t>(mask_size));
                        mask_bits = 8;
                    }
                }
            } else if (color_key) {
                mask = ColorKeyMask(*image, samples.data(), row_bytes);
                mask_bits = 1;
            } else if (palette && image->m_has_alpha) {
                mask = PaletteAlphaMask(*image, samples.data(), row_bytes);
                mask_bits = 8;
            }
            if (to_8_bits) {
                ReduceTo8Bits(samples, size);
                bits = 8;
            }
            stream = Create(doc, samples.data(), static_cast<std::size_t>(size), width, height,
                            bits, space, use_hints)
                         .GetSDFObj();
            if (mask_bits != 0) {
                SDF::Obj* const soft_mask = CreateGrayFromBuffer(
                    doc, mask.data(), mask.size(), width, height, mask_bits, use_hints);
                stream->Put(SDF::Name("SMask"), soft_mask);
            }
        }
    }
    image.reset();
    stream->PutNumber("HRes", horizontal);
    stream->PutNumber("VRes", vertical);
    if (orientation != 1) {
        stream->PutNumber("__vortiq_exif_orientation", orientation);
    }
    return stream;
}

SDF::Obj* Image::Create(SDF::SDFDoc& doc, Filters::Filter& file, SDF::Obj* hints) {
    if (file.Size() == 0) {
        throw Common::FormatException("flt->Size()", 0, kFile, "Create",
                                      "Corrupt Image: Input file is 0 bytes.");
    }
    const ImportOptions options = ReadImportOptions(hints);
    std::unique_ptr<Img::Image> image = Img::Image::Create(file, options);
    if (image == nullptr) {
        throw Common::FormatException("false", 0, kFile, "Create",
                                      "The image format is not directly supported on this "
                                      "platform.");
    }
    return ImportImage(doc, std::move(image), hints);
}

SDF::Obj* Image::CreateFromFilter(SDF::SDFDoc& doc, std::unique_ptr<Filters::Filter> file,
                                  SDF::Obj* hints) {
    return Create(doc, *file, hints);
}

Image Image::CreateFromMemory(SDF::SDFDoc& doc, const std::uint8_t* bytes, std::size_t length,
                              SDF::Obj* hints) {
    if (length > kMaxBlockBytes) {
        ThrowBadImage();
    }
    Filters::ExtBufInputFilter file(bytes, static_cast<std::uint32_t>(length));
    return Image(Create(doc, file, hints));
}

}  // namespace PDF
}  // namespace qel
