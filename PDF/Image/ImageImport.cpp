// Image XObjects from image files: the decoded image's colour space, JPEG data kept as they are,
// other images re-encoded, transparency as a soft mask, resolution and EXIF orientation.
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Common/FlexVector.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterReader.h"
#include "Image/Image.h"
#include "Image/ImageImportUtils.h"
#include "Image/TIFFImage.h"
#include "PDF/Color/NChannel.h"
#include "PDF/Image/Image.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Turns an image file into an image XObject: the entry points wrap their input in a filter,
// CreateFromHolder decodes it, and ImportImage builds the stream. JPEG and JPEG 2000 data go into
// the document still encoded, while other formats give up their decoded samples, which
// IMPL_QEL_ImageCreate encodes again under the caller's hints or a default. Transparency found in
// the samples becomes a separate gray image under "SMask". Masks have to be built while the
// samples still have the depth the decoder gave them, and whatever is needed from the decoded
// image has to be read before it is released.
constexpr const char* kFile = "PDF/Image/Image";

// Serves dimensions out of range, images too large for one memory block and oversized input
// buffers alike, so its message is wider in use than its wording.
[[noreturn]] void ThrowBadImage() {
    throw Common::FormatException("size<=kMaxBlockBytes", 0, kFile, "ImportImage",
                                  "The image is invalid because it does not contain enough "
                                  "data.");
}

// The row bytes of the decoded image, its width, height, components and bits multiplied in 64
// bits and checked against one memory block for the whole image.
std::uint64_t CheckedRowBytes(const Img::Image& image) {
    const std::uint64_t width = image.GetWidth();
    const std::uint64_t height = image.GetHeight();
    const std::uint64_t bits = image.GetBitsPerComponent();
    // The height test also protects the division further down, and the INT32_MAX limits are what
    // let ImportImage cast both dimensions to signed 32-bit values afterwards.
    if (width < 1 || width > INT32_MAX || height < 1 || height > INT32_MAX ||
        image.GetComponentCount() < 1 || bits < 1 || bits > 16) {
        ThrowBadImage();
    }
    // Rows are padded to whole bytes: 5 pixels of 3 one-bit components are 15 bits, and (15 + 7) /
    // 8 gives 2 bytes.
    const std::uint64_t row_bytes = (width * image.GetComponentCount() * bits + 7) / 8;
    // Dividing the limit by the height avoids forming a product that could itself overflow.
    if (row_bytes > kMaxBlockBytes / height) {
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
    // Samples of 1, 2 or 4 bits are packed from the high end of each byte. With 2 bits and index
    // 5, bit is 10, so the sample is in byte 1 with shift 8 - 2 - 2 = 4, and the mask 3 keeps its
    // two bits.
    const std::uint64_t bit = index * static_cast<std::uint64_t>(bits);
    const std::uint32_t shift = 8 - static_cast<std::uint32_t>(bits) - (bit & 7);
    return (row[bit >> 3] >> shift) & ((1u << bits) - 1);
}

// The 1-bit mask of a colour key: 0 where every colour component equals its key.
std::vector<std::uint8_t> ColorKeyMask(const Img::Image& image, const std::uint8_t* samples,
                                       std::uint64_t row_bytes) {
    const std::uint64_t width = image.GetWidth();
    const std::uint64_t mask_row = (width + 7) / 8;
    // Starting from all ones makes every pixel opaque until its key matches; the padding bits at
    // the end of a row stay 1. The samples must hold row_bytes for every row, as nothing below
    // checks their length.
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(mask_row * image.GetHeight()), 0xFF);
    const std::uint64_t components = image.GetComponentCount();
    const FlexVector<std::uint16_t>& keys = image.GetColorKey();
    const std::int32_t bits = image.GetBitsPerComponent();
    for (std::uint64_t y = 0; y < image.GetHeight(); ++y) {
        const std::uint8_t* const row = samples + row_bytes * static_cast<std::uint64_t>(y);
        for (std::uint64_t x = 0; x < width; ++x) {
            bool keyed = true;
            for (std::uint64_t c = 0; c < components && keyed; ++c) {
                // A component without a key of its own is compared with 0. The first component
                // that differs ends the loop, so a pixel is keyed only if none differs.
                const std::uint32_t key =
                    c < keys.GetCount() ? keys[static_cast<std::uint32_t>(c)] : 0;
                keyed = SampleAt(row, x * components + c, bits) == key;
            }
            if (keyed) {
                // Pixel 10 is in mask byte 1, and 0x80 >> 2 = 0x20 is the bit cleared for it.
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
    const std::uint64_t width = image.GetWidth();
    const FlexVector<std::uint8_t>& palette = image.GetPalette();
    // Entries are four bytes with alpha last, so entry 2 has its alpha at byte 11. This layout
    // holds only for palettes with alpha, which is the one case ImportImage calls this for.
    const std::uint32_t entries = palette.GetCount() / 4;
    const std::int32_t bits = image.GetBitsPerComponent();
    std::vector<std::uint8_t> mask(static_cast<std::size_t>(width * image.GetHeight()));
    for (std::uint64_t y = 0; y < image.GetHeight(); ++y) {
        std::uint8_t* const row = samples + row_bytes * y;
        for (std::uint64_t x = 0; x < width; ++x) {
            const std::uint32_t index = SampleAt(row, x, bits);
            const std::uint8_t alpha = index < entries ? palette[4 * index + 3] : 0;
            mask[static_cast<std::size_t>(width * y + x)] = alpha;
            // This changes the caller's samples, so the mask has to be built before they are
            // encoded. The new index does not show, because the mask already holds 0 for that
            // pixel. Only at 8 bits is row[x] exactly one pixel; at smaller depths it would
            // overwrite neighbours.
            if (bits == 8 && alpha == 0 && index == 0) {
                row[x] = 255;
            }
        }
    }
    return mask;
}

// Keeps JPEG and JPEG 2000 data as they are: CreateFromEncodedData stores the bytes without an
// encoder and names the matching decode filter. An empty colour space is allowed here, and the
// image then simply gets no "ColorSpace" entry.
SDF::Obj* ImportEncoded(SDF::SDFDoc& doc, const Img::Image& image, const ColorSpace& space) {
    const std::unique_ptr<Filters::Filter> data = image.GetEncodedData();
    Filters::FilterReader reader(data.get());
    const bool jpeg = image.GetFormat() == Img::ImageFormat::JPEG;
    // This path does not go through CheckedRowBytes, so the dimensions are checked here before
    // they are narrowed.
    if (image.GetWidth() > INT32_MAX || image.GetHeight() > INT32_MAX) {
        ThrowBadImage();
    }
    SDF::Obj* const stream =
        Image::CreateFromEncodedData(doc, reader, static_cast<std::int32_t>(image.GetWidth()),
                                     static_cast<std::int32_t>(image.GetHeight()),
                                     image.GetBitsPerComponent(), space,
                                     jpeg ? Image::e_dct_data : Image::e_jpx_data)
            .GetSDFObj();
    // The array becomes [1 0 1 0 1 0 1 0], which makes a viewer invert each of the four
    // components: a stored 255 is read as 0 and a stored 0 as full ink.
    if (jpeg && image.GetColorKind() == Img::ColorKind::CMYK) {
        SDF::Array* const decode = stream->PutArray("Decode");
        for (int i = 0; i < 4; ++i) {
            decode->PushBackNumber(1);
            decode->PushBackNumber(0);
        }
    }
    // A value of -1 means there is no transform to record, and the decoder is then left to its
    // default.
    if (jpeg && image.GetColorTransform() != -1) {
        SDF::Obj* parms = stream->FindObj(SDF::Name("DecodeParms"));
        if (!SDF::ObjIsDict(parms)) {
            parms = stream->PutDict("DecodeParms");
        }
        parms->PutNumber("ColorTransform", image.GetColorTransform());
    }
    return stream;
}

}  // namespace

// Chooses the colour space for the decoded samples, without counting alpha as a colour. Indexed,
// DeviceN and ICC spaces create objects in the document. An unlisted kind gives the empty space,
// which ImportEncoded accepts but IMPL_QEL_ImageCreate rejects with "NULL ColorSpace".
ColorSpace Image::CreateImportColorSpace(SDF::SDFDoc& doc, const Img::Image& image) {
    const std::int32_t colour_count = image.GetComponentCount() - (image.HasAlpha() ? 1 : 0);
    switch (image.GetColorKind()) {
        case Img::ColorKind::Gray:
            return ColorSpace::CreateDeviceGray();
        case Img::ColorKind::RGB:
            return ColorSpace::CreateDeviceRGB();
        case Img::ColorKind::CMYK:
            return ColorSpace::CreateDeviceCMYK();
        case Img::ColorKind::Indexed: {
            const FlexVector<std::uint8_t>& palette = image.GetPalette();
            const std::uint32_t entry = image.HasAlpha() ? 4 : 3;
            // An index has at most 8 bits in an Indexed space, hence the cap of 256. A palette of
            // 1024 bytes with alpha has 1024 / 4 = 256 entries, and its highest index is written
            // as 255.
            const std::uint32_t entries = std::min<std::uint32_t>(palette.GetCount() / entry, 256);
            std::vector<std::uint8_t> rgb;
            for (std::uint32_t i = 0; i < entries; ++i) {
                // Only the three colour bytes go into the lookup string; the alpha byte is left
                // for PaletteAlphaMask.
                rgb.insert(rgb.end(), palette.begin() + i * entry, palette.begin() + i * entry + 3);
            }
            SDF::Obj* const array = doc.CreateIndirectArray();
            array->PushBackName("Indexed", 7);
            array->PushBackName("DeviceRGB", 9);
            array->PushBackNumber(static_cast<double>(entries) - 1);
            array->PushBackString(rgb.data(), static_cast<std::uint32_t>(rgb.size()));
            return ColorSpace(array);
        }
        case Img::ColorKind::DeviceN: {
            const std::size_t count = static_cast<std::size_t>(std::max(0, colour_count));
            std::vector<std::string> names(count);
            std::vector<Color::TintChannel> colours(count);
            for (std::size_t i = 0; i < count; ++i) {
                names[i] = image.GetChannelName(static_cast<std::uint32_t>(i)).ToString();
                const double* const lab = image.GetChannelColor(static_cast<std::uint32_t>(i));
                // A channel without a known colour keeps a default TintChannel, so names and
                // colours stay parallel by index.
                if (lab != nullptr) {
                    colours[i] = Color::TintChannel{true, lab[0], lab[1], lab[2]};
                }
            }
            return Color::CreateNChannelColorSpace(doc, names, colours, {});
        }
        case Img::ColorKind::ICC: {
            const std::unique_ptr<Filters::Filter> profile = image.GetICCProfile();
            Filters::FilterReader reader(profile.get());
            FlexVector<std::uint8_t> bytes;
            Filters::ReadFilterToVector(reader, bytes, 2048);
            SDF::Obj* const stream = doc.CreateIndirectStream(bytes.GetData(), bytes.GetCount());
            // The profile describes colour channels only: an image of four components, one of them
            // alpha, gets N = 3.
            stream->PutNumber("N", colour_count);
            SDF::Obj* const array = doc.CreateIndirectArray();
            array->PushBackName("ICCBased", 8);
            array->PushBack(stream);
            return ColorSpace(array);
        }
        default:
            return ColorSpace();
    }
}

// Takes ownership of the decoded image and returns its finished XObject stream. The hints may be
// null; they choose the encoder for the image and also for its soft mask.
SDF::Obj* Image::ImportImage(SDF::SDFDoc& doc, std::unique_ptr<Img::Image> image, SDF::Obj* hints) {
    const ColorSpace space = CreateImportColorSpace(doc, *image);
    // These values are copied now because the image is released before they are written to the
    // stream.
    const double horizontal = image->GetDPIX();
    const double vertical = image->GetDPIY();
    const std::int32_t orientation = image->GetOrientation();
    const Img::ImageFormat format = image->GetFormat();
    SDF::Obj* stream = nullptr;
    if (format == Img::ImageFormat::JPEG || format == Img::ImageFormat::JPEG2000) {
        stream = ImportEncoded(doc, *image, space);
    } else {
        const bool has_alpha = image->HasAlpha();
        const bool color_key = !image->GetColorKey().IsEmpty();
        const bool palette = image->GetColorKind() == Img::ColorKind::Indexed;
        // Alpha is taken out of the interleaved samples only when neither a colour key nor a
        // palette supplies the transparency.
        const bool separate_alpha = has_alpha && !color_key && !palette;
        // The empty space has no implementation to ask for a type, so that test has to come first.
        const bool to_8_bits = space.GetImpl() != nullptr &&
                               space.GetType() == ColorSpace::e_device_n &&
                               image->GetBitsPerComponent() == 16;
        const std::uint64_t row_bytes = CheckedRowBytes(*image);
        const std::int32_t width = static_cast<std::int32_t>(image->GetWidth());
        const std::int32_t height = static_cast<std::int32_t>(image->GetHeight());
        // The caller's array or name as it is; otherwise [/CCITT] for a TIFF page of a CCITT
        // codec and [/Flate] for every other image.
        const bool caller_hints =
            (hints != nullptr && !hints->IsFree() && hints->IsArray()) || SDF::ObjIsName(hints);
        SDF::Array default_hints;
        const auto* const tiff = dynamic_cast<const Img::TIFFImage*>(image.get());
        if (tiff != nullptr && tiff->GetCompression().Contains("CCITT")) {
            default_hints.PushBackName("CCITT", 5);
        } else {
            // The array form matters. CommonRule accepts Flate only as an array, and without this
            // hint an 8-bit image would go on to EightBitRule and could be stored as lossy DCT.
            default_hints.PushBackName("Flate", 5);
        }
        SDF::Obj* const use_hints = caller_hints ? hints : &default_hints;
        std::int32_t bits = image->GetBitsPerComponent();
        // The one copy of the samples: the image gives its own up, and the encoders read them
        // where they lie.
        FlexVector<std::uint8_t> samples = image->TakeDecodedSamples();
        if (!has_alpha && !to_8_bits) {
            Filters::ExtBufInputFilter rows(samples.GetData(), samples.GetCount());
            Filters::FilterReader reader(&rows);
            stream = IMPL_QEL_ImageCreate(doc, reader, width, height, bits, space, use_hints);
        } else {
            // The mask builders index full rows without checking the buffer's end, so the samples
            // must reach this size before any of them runs. CheckedRowBytes has already bounded
            // the product, so it fits the 32-bit length.
            std::uint64_t size = row_bytes * static_cast<std::uint64_t>(height);
            // Rows the decoder did not give are zero.
            samples.Resize(static_cast<std::uint32_t>(size), 0);
            FlexVector<std::uint8_t> alpha;
            std::vector<std::uint8_t> built_mask;
            const std::uint8_t* mask = nullptr;
            std::uint64_t mask_size = 0;
            std::int32_t mask_bits = 0;
            if (separate_alpha) {
                // A true result leaves mask_bits at 0, and the image is then created without a
                // soft mask.
                if (!Img::SeparateES(alpha, samples.GetData(), size, image->GetWidth(),
                                     image->GetHeight(), image->GetBitsPerComponent(),
                                     image->GetComponentCount(), 1, false)) {
                    mask_size = alpha.GetCount();
                    mask_bits = bits;
                    if (bits == 16) {
                        Img::Reduce16To8(alpha.GetData(), mask_size);
                        mask_bits = 8;
                    }
                    mask = alpha.GetData();
                }
            } else if (color_key) {
                built_mask = ColorKeyMask(*image, samples.GetData(), row_bytes);
                mask_bits = 1;
            } else if (palette && has_alpha) {
                built_mask = PaletteAlphaMask(*image, samples.GetData(), row_bytes);
                mask_bits = 8;
            }
            if (!built_mask.empty()) {
                mask = built_mask.data();
                mask_size = built_mask.size();
            }
            // Has to follow the mask building: ColorKeyMask reads the samples at the image's own
            // 16-bit depth, and this call reduces them in place.
            if (to_8_bits) {
                Img::Reduce16To8(samples.GetData(), size);
                bits = 8;
            }
            stream = Create(doc, samples.GetData(), static_cast<std::size_t>(size), width, height,
                            bits, space, use_hints)
                         .GetSDFObj();
            // The depth doubles as the flag for having a mask: 1 for a colour key, 8 for palette
            // alpha, and for separated alpha the image's depth, with 16 reduced to 8.
            if (mask_bits != 0) {
                SDF::Obj* const soft_mask =
                    CreateGrayFromBuffer(doc, mask, static_cast<std::size_t>(mask_size), width,
                                         height, mask_bits, use_hints);
                stream->Put(SDF::Name("SMask"), soft_mask);
            }
        }
    }
    image.reset();
    stream->PutNumber("HRes", horizontal);
    stream->PutNumber("VRes", vertical);
    // Orientation 1 is the upright EXIF default and needs no entry. Other values are only
    // recorded; the pixels are not turned here.
    if (orientation != 1) {
        stream->PutNumber("__vortiq_exif_orientation", orientation);
    }
    return stream;
}

namespace {

// The image XObject of the file in the holder (see Image::Create).
SDF::Obj* CreateFromHolder(SDF::SDFDoc& doc, Img::FilterHolder& file, SDF::Obj* hints) {
    // Empty input is refused before any decoder sees it, which gives it a message of its own.
    if (file->Size() == 0) {
        throw Common::FormatException("flt->Size()", 0, kFile, "Create",
                                      "Corrupt Image: Input file is 0 bytes.");
    }
    // The same hints object is read twice, here for the decoding options and later in ImportImage
    // for the choice of encoder.
    const Image::ImportOptions options = Image::ReadImportOptions(hints);
    Img::FilterHolder no_second_input;
    std::unique_ptr<Img::Image> image = Img::Image::Create(file, no_second_input, options);
    if (image == nullptr) {
        throw Common::FormatException("false", 0, kFile, "Create",
                                      "The image format is not directly supported on this "
                                      "platform.");
    }
    return Image::ImportImage(doc, std::move(image), hints);
}

}  // namespace

// The caller keeps its filter, at the cost of holding the whole file in memory. The byte vector is
// declared before the filter that reads it, so it outlives that filter.
SDF::Obj* Image::Create(SDF::SDFDoc& doc, Filters::Filter& file, SDF::Obj* hints) {
    // The decoders take their input over, so they read a copy of the caller's bytes.
    FlexVector<std::uint8_t> bytes;
    {
        Filters::FilterReader reader(&file);
        Filters::ReadFilterToVector(reader, bytes, 2048);
        reader.Flush();
    }
    Img::FilterHolder copy =
        std::make_unique<Filters::ExtBufInputFilter>(bytes.GetData(), bytes.GetCount());
    return CreateFromHolder(doc, copy, hints);
}

// Takes the filter over, so no copy of the file is made.
SDF::Obj* Image::CreateFromFilter(SDF::SDFDoc& doc, std::unique_ptr<Filters::Filter> file,
                                  SDF::Obj* hints) {
    return CreateFromHolder(doc, file, hints);
}

// Reads the caller's buffer directly, so it must stay valid until the call returns. The length is
// checked before it is narrowed to 32 bits, and a length of 0 raises the error for empty files.
Image Image::CreateFromMemory(SDF::SDFDoc& doc, const std::uint8_t* bytes, std::size_t length,
                              SDF::Obj* hints) {
    if (length > kMaxBlockBytes) {
        ThrowBadImage();
    }
    Img::FilterHolder file =
        std::make_unique<Filters::ExtBufInputFilter>(bytes, static_cast<std::uint32_t>(length));
    return Image(CreateFromHolder(doc, file, hints));
}

}  // namespace PDF
}  // namespace qel
