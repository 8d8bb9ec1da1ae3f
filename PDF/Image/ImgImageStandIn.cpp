/*
 * Loads a JPEG or PNG file into an Image record and splits alpha samples from colour samples.
 * Create gathers the whole file in memory and picks the decoder by the leading bytes. For JPEG
 * only the header is parsed and the compressed bytes are kept, while PNG rows are decoded in full.
 * Both libraries report fatal errors through callbacks that store a message and jump back to a
 * setjmp in ReadJPEGHeader or ReadPNG; these return false, and their callers then throw the
 * message as an exception.
 */
#include "PDF/Image/ImgImageStandIn.h"

// clang-format off
#include <cstdio>
#include <jpeglib.h>
// clang-format on
#include <png.h>

#include <csetjmp>
#include <cstring>

#include "Common/AlignedBuffer.h"
#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/Image";
// APP1, the marker that carries EXIF data. The same value asks libjpeg to save such markers and
// picks them out of the saved list.
constexpr std::uint32_t kExifMarker = JPEG_APP0 + 1;

[[noreturn]] void ThrowCorrupt(const char* reason) {
    throw Common::FormatException("false", 0, kFile, "Create", "Corrupt Image: %s", reason);
}

// The bytes are written and flushed before the filter is switched to input, so that a reader finds
// all of them.
std::unique_ptr<Filters::Filter> FilterOver(const std::vector<std::uint8_t>& bytes) {
    auto memory =
        std::make_unique<Filters::MemoryFilter>(static_cast<std::uint32_t>(bytes.size()), false);
    Filters::FilterWriter writer(memory.get());
    writer.WriteBuffer(bytes.data(), bytes.size());
    writer.Flush();
    memory->SetAsInputFilter();
    return memory;
}

// The checked byte count of a decoded image: raises "Corrupt Image: ..." beyond one memory
// block (the factors multiplied in 64 bits).
std::uint64_t DecodedSize(std::uint64_t width, std::uint64_t height, std::uint64_t components,
                          std::uint64_t bits) {
    // Rows are rounded up to whole bytes: 10 pixels of one 1-bit component take 2 bytes. Zero
    // dimensions are refused ahead of the division, which therefore has a nonzero divisor as long
    // as components and bits are at least 1.
    const std::uint64_t row_bits = width * components * bits;
    const std::uint64_t row_bytes = (row_bits + 7) / 8;
    if (width == 0 || height == 0 || row_bytes > kMaxBlockBytes ||
        height > kMaxBlockBytes / row_bytes) {
        ThrowCorrupt("the image is too large");
    }
    return row_bytes * height;
}

// The EXIF orientation of an APP1 marker's data, or 0 when it has none.
std::int32_t ExifOrientation(const std::uint8_t* data, std::size_t size) {
    // 14 bytes are the 6-byte EXIF prefix and the 8-byte TIFF header, enough for the byte-order
    // mark and the directory offset read below.
    if (size < 14 || std::memcmp(data, "Exif\0\0", 6) != 0) {
        return 0;
    }
    const std::uint8_t* const tiff = data + 6;
    const std::size_t length = size - 6;
    const bool little = tiff[0] == 'I' && tiff[1] == 'I';
    if (!little && !(tiff[0] == 'M' && tiff[1] == 'M')) {
        return 0;
    }
    // Neither lambda checks bounds, so each use must have proved its range first. The bytes 01 12
    // read as 0x0112 in big-endian order and as 0x1201 in little-endian order.
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? tiff[at] | (tiff[at + 1] << 8) : (tiff[at] << 8) | tiff[at + 1];
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
    };
    const std::uint32_t ifd = u32(4);
    // Offsets count from the TIFF header, not from the marker's start. The first test keeps the
    // subtraction in the second from wrapping.
    if (ifd > length || length - ifd < 2) {
        return 0;
    }
    const std::uint32_t entries = u16(ifd);
    for (std::uint32_t i = 0; i < entries; ++i) {
        // An entry is 12 bytes and the first follows the 2-byte count. The count comes from the
        // file and may promise more entries than there are, hence the bound on each one.
        const std::size_t entry = ifd + 2 + std::size_t{12} * i;
        if (entry + 12 > length) {
            return 0;
        }
        if (u16(entry) == 0x0112) {
            // A 16-bit value sits in the first two bytes of the entry's value field in either byte
            // order. The range is left to the caller, which accepts 1 to 8.
            return static_cast<std::int32_t>(u16(entry + 8));
        }
    }
    return 0;
}

// libjpeg returns to `recovery` from its fatal-error exit; the frames between hold nothing with
// a destructor.
struct JPEGHeaderReader {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr error{};
    std::jmp_buf recovery;
    char message[JMSG_LENGTH_MAX] = {};
    bool created = false;
    ~JPEGHeaderReader() {
        if (created) {
            jpeg_destroy_decompress(&cinfo);
        }
    }
};

// libjpeg requires that this callback does not return. The text is formatted before the jump,
// while the error's parameters are at hand.
void JPEGErrorExit(j_common_ptr cinfo) {
    JPEGHeaderReader& r = *static_cast<JPEGHeaderReader*>(cinfo->client_data);
    cinfo->err->format_message(cinfo, r.message);
    std::longjmp(r.recovery, 1);
}
// Replaces libjpeg's default, which may print to stderr; warnings and trace messages are dropped
// and reading goes on.
void JPEGEmitMessage(j_common_ptr, int) {}

// The jump target is valid only while this function runs, so any further libjpeg call that can
// fail belongs inside it.
bool ReadJPEGHeader(JPEGHeaderReader& r, const std::uint8_t* bytes, std::size_t size) {
    if (setjmp(r.recovery) != 0) {
        return false;
    }
    jpeg_create_decompress(&r.cinfo);
    // Set after the create call has returned, so a jump out of that call leaves the destructor
    // nothing to destroy.
    r.created = true;
    jpeg_mem_src(&r.cinfo, bytes, static_cast<unsigned long>(size));
    // Must precede the header read, which is when markers are met and saved. The limit covers the
    // longest marker, whose data has at most 65533 bytes.
    jpeg_save_markers(&r.cinfo, kExifMarker, 0xFFFF);
    jpeg_read_header(&r.cinfo, TRUE);
    return true;
}

std::unique_ptr<Image> DecodeJPEG(const std::vector<std::uint8_t>& bytes) {
    JPEGHeaderReader r;
    // The error manager and client_data are set before the decompressor is created, since creation
    // can already fail; libjpeg keeps both while it clears the rest of the structure.
    r.cinfo.err = jpeg_std_error(&r.error);
    r.error.error_exit = JPEGErrorExit;
    r.error.emit_message = JPEGEmitMessage;
    r.cinfo.client_data = &r;
    if (!ReadJPEGHeader(r, bytes.data(), bytes.size())) {
        ThrowCorrupt(r.message);
    }
    auto image = std::make_unique<Image>();
    image->m_type = Image::e_jpeg;
    image->m_width = static_cast<std::int32_t>(r.cinfo.image_width);
    image->m_height = static_cast<std::int32_t>(r.cinfo.image_height);
    image->m_bits_per_component = 8;
    image->m_components = r.cinfo.num_components;
    // Called for its check alone: the size is discarded, but an image whose samples would exceed
    // one memory block is refused although nothing is decoded here.
    DecodedSize(r.cinfo.image_width, r.cinfo.image_height,
                static_cast<std::uint64_t>(r.cinfo.num_components), 8);
    switch (r.cinfo.num_components) {
        case 1:
            image->m_color_type = Image::e_gray;
            break;
        case 3:
            image->m_color_type = Image::e_rgb;
            break;
        case 4:
            image->m_color_type = Image::e_cmyk;
            break;
        default:
            ThrowCorrupt("unsupported number of JPEG components");
    }
    if (r.cinfo.saw_Adobe_marker) {
        image->m_color_transform = r.cinfo.Adobe_transform;
    }
    // Unit 1 is dots per inch and unit 2 dots per centimetre, so 118 per centimetre become 299.72
    // per inch. Any other unit gives only an aspect ratio, and the default of 72 stays.
    if (r.cinfo.saw_JFIF_marker && r.cinfo.X_density > 0 && r.cinfo.Y_density > 0 &&
        (r.cinfo.density_unit == 1 || r.cinfo.density_unit == 2)) {
        const double per_inch = r.cinfo.density_unit == 2 ? 2.54 : 1;
        image->m_horizontal_resolution = r.cinfo.X_density * per_inch;
        image->m_vertical_resolution = r.cinfo.Y_density * per_inch;
    }
    // APP1 markers without an EXIF orientation yield 0 and are passed over; the first one with a
    // value from 1 to 8 decides.
    for (jpeg_saved_marker_ptr marker = r.cinfo.marker_list; marker != nullptr;
         marker = marker->next) {
        if (marker->marker == kExifMarker) {
            const std::int32_t orientation = ExifOrientation(marker->data, marker->data_length);
            if (orientation >= 1 && orientation <= 8) {
                image->m_orientation = orientation;
                break;
            }
        }
    }
    image->m_encoded = bytes;
    return image;
}

struct PNGReadContext {
    const std::vector<std::uint8_t>* bytes;
    // Starts behind the signature that Create has compared, in step with the 8 bytes announced by
    // png_set_sig_bytes.
    std::size_t position = 8;
};

void ReadPNGBytes(png_structp png, png_bytep data, png_size_t length) {
    PNGReadContext& context = *static_cast<PNGReadContext*>(png_get_io_ptr(png));
    // The position never passes the end, so the subtraction cannot wrap. png_error does not
    // return, which keeps the copy within the file.
    if (context.bytes->size() - context.position < length) {
        png_error(png, "the file ends early");
    }
    std::memcpy(data, context.bytes->data() + context.position, length);
    context.position += length;
}

void PNGError(png_structp png, png_const_charp message) {
    char* const target = static_cast<char*>(png_get_error_ptr(png));
    // The target is PNGReader::message, handed over when the read structure is created. The limit
    // of 200 must match that array, and longer text is cut.
    std::snprintf(target, 200, "%s", message);
    png_longjmp(png, 1);
}
void PNGWarning(png_structp, png_const_charp) {}

struct PNGReader {
    png_structp png = nullptr;
    png_infop info = nullptr;
    char message[200] = "PNG decoding failed";
    ~PNGReader() { png_destroy_read_struct(&png, info != nullptr ? &info : nullptr, nullptr); }
};

// Fills `image` from the PNG file; false after a libpng error. Only plain data and the image's
// vectors (members of an object made before the jump point) change between setjmp and the end.
bool ReadPNG(PNGReader& r, PNGReadContext& context, Image& image) {
    if (setjmp(png_jmpbuf(r.png)) != 0) {
        return false;
    }
    png_set_read_fn(r.png, &context, ReadPNGBytes);
    png_set_sig_bytes(r.png, 8);
    // Lifts libpng's default limits on width and height to the largest a PNG may have; the memory
    // needed is bounded by DecodedSize instead.
    png_set_user_limits(r.png, 0x7FFFFFFF, 0x7FFFFFFF);
    png_read_info(r.png, r.info);
    const png_uint_32 width = png_get_image_width(r.png, r.info);
    const png_uint_32 height = png_get_image_height(r.png, r.info);
    const int depth = png_get_bit_depth(r.png, r.info);
    const int type = png_get_color_type(r.png, r.info);
    const int channels = png_get_channels(r.png, r.info);
    image.m_width = static_cast<std::int32_t>(width);
    image.m_height = static_cast<std::int32_t>(height);
    image.m_bits_per_component = depth;
    image.m_components = channels;
    // The palette bit is tested first because a palette image has the colour bit set as well.
    image.m_color_type = (type & PNG_COLOR_MASK_PALETTE) != 0 ? Image::e_palette
                         : (type & PNG_COLOR_MASK_COLOR) != 0 ? Image::e_rgb
                                                              : Image::e_gray;
    image.m_has_alpha = (type & PNG_COLOR_MASK_ALPHA) != 0;
    png_uint_32 res_x = 0;
    png_uint_32 res_y = 0;
    int unit = 0;
    if (png_get_pHYs(r.png, r.info, &res_x, &res_y, &unit) != 0 && unit == PNG_RESOLUTION_METER &&
        res_x > 0 && res_y > 0) {
        // PNG stores pixels per metre and a metre has 39.37 inches: 2835 becomes about 72.01 per
        // inch.
        image.m_horizontal_resolution = res_x / 39.37;
        image.m_vertical_resolution = res_y / 39.37;
    }
    png_bytep alpha = nullptr;
    int alpha_count = 0;
    png_color_16p key = nullptr;
    const bool has_trns = png_get_tRNS(r.png, r.info, &alpha, &alpha_count, &key) != 0;
    if (type == PNG_COLOR_TYPE_PALETTE) {
        png_colorp palette = nullptr;
        int entries = 0;
        png_get_PLTE(r.png, r.info, &palette, &entries);
        // Settled before the loop because it decides whether entries have 4 bytes or 3.
        image.m_has_alpha = has_trns && alpha_count > 0;
        for (int i = 0; i < entries; ++i) {
            image.m_palette.push_back(palette[i].red);
            image.m_palette.push_back(palette[i].green);
            image.m_palette.push_back(palette[i].blue);
            if (image.m_has_alpha) {
                // The transparency chunk may be shorter than the palette; entries beyond its end
                // are opaque.
                image.m_palette.push_back(i < alpha_count ? alpha[i] : 255);
            }
        }
    } else if (has_trns && key != nullptr) {
        image.m_has_alpha = true;
        if (type == PNG_COLOR_TYPE_GRAY) {
            image.m_color_key = {key->gray};
        } else {
            image.m_color_key = {key->red, key->green, key->blue};
        }
    }
    // Has to come before png_read_update_info. An interlaced image gives 7 passes, any other 1.
    const int passes = png_set_interlace_handling(r.png);
    png_read_update_info(r.png, r.info);
    const std::size_t row_bytes = png_get_rowbytes(r.png, r.info);
    // Checked before the buffer: at most one memory block.
    if (DecodedSize(width, height, static_cast<std::uint64_t>(channels),
                    static_cast<std::uint64_t>(depth)) != std::uint64_t{row_bytes} * height) {
        // The size computed here must agree with libpng's row size, since that is the amount
        // written for each row below. The error jumps to the setjmp above and makes this function
        // return false.
        png_error(r.png, "unexpected row size");
    }
    image.m_decoded.resize(row_bytes * height);
    // Every pass goes over all rows in the same buffer, as later passes fill in pixels between
    // those of earlier ones.
    for (int pass = 0; pass < passes; ++pass) {
        for (png_uint_32 y = 0; y < height; ++y) {
            png_read_row(r.png, image.m_decoded.data() + y * row_bytes, nullptr);
        }
    }
    return true;
}

std::unique_ptr<Image> DecodePNG(const std::vector<std::uint8_t>& bytes) {
    PNGReader r;
    r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, r.message, PNGError, PNGWarning);
    if (r.png != nullptr) {
        r.info = png_create_info_struct(r.png);
    }
    // Covers both failures, because info stays null when the read structure could not be made.
    if (r.info == nullptr) {
        ThrowCorrupt("PNG decoder could not start");
    }
    auto image = std::make_unique<Image>();
    image->m_type = Image::e_png;
    PNGReadContext context{&bytes};
    // A size check of DecodedSize raises out of libpng's frames: it is called only between
    // libpng's calls, from this library's own code.
    if (!ReadPNG(r, context, *image)) {
        ThrowCorrupt(r.message);
    }
    return image;
}

}  // namespace

std::unique_ptr<Image> Image::Create(Filters::Filter& file, const PDF::Image::ImportOptions&) {
    Filters::FilterReader reader(&file);
    std::vector<std::uint8_t> bytes;
    std::uint8_t piece[8192];
    for (std::uint32_t n = reader.Read(piece, sizeof piece); n != 0;
         n = reader.Read(piece, sizeof piece)) {
        // Tested before the bytes are added, so the buffer never grows beyond one memory block.
        if (bytes.size() + n > kMaxBlockBytes) {
            ThrowCorrupt("the file is too large");
        }
        bytes.insert(bytes.end(), piece, piece + n);
    }
    reader.Flush();
    static const std::uint8_t kPNGSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The start-of-image marker and the first byte of the next marker. The length is tested first,
    // so a short file is simply unknown.
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) {
        return DecodeJPEG(bytes);
    }
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPNGSignature, 8) == 0) {
        return DecodePNG(bytes);
    }
    // Null means an unknown format, while a damaged JPEG or PNG raises instead.
    return nullptr;
}

std::unique_ptr<Filters::Filter> Image::GetEncodedData() const {
    return FilterOver(m_encoded);
}

std::unique_ptr<Filters::Filter> Image::GetDecodedData() const {
    return FilterOver(m_decoded);
}

// The decoders behind Create leave the profile empty, so this raises for their images. The
// reference lives no longer than the image.
const std::vector<std::uint8_t>& Image::GetICCProfile() const {
    if (m_icc_profile.empty()) {
        throw Common::FormatException("false", 0, kFile, "GetICCProfile",
                                      "GetICCProfile() cannot be called on this image.");
    }
    return m_icc_profile;
}

bool SeparateES(std::vector<std::uint8_t>& alpha, std::uint8_t* samples, std::uint64_t& size,
                std::int32_t width, std::int32_t height, std::int32_t bits_per_component,
                std::int32_t components) {
    const std::uint64_t sample_bytes = bits_per_component == 16 ? 2 : 1;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width > 0 ? width : 0) *
                                 static_cast<std::uint64_t>(height > 0 ? height : 0);
    const std::uint64_t pixel_bytes = sample_bytes * static_cast<std::uint64_t>(components);
    // Dividing avoids an overflowing product: four 8-bit RGBA pixels need a size of at least 16.
    // At least two components are required, so that colour remains beside the alpha.
    if (components < 2 || (pixel_bytes != 0 && pixels > size / pixel_bytes)) {
        throw Common::FormatException("false", 0, kFile, "SeparateES",
                                      "The image is invalid because it does not contain "
                                      "enough data.");
    }
    const std::uint64_t colour_bytes = pixel_bytes - sample_bytes;
    alpha.resize(static_cast<std::size_t>(pixels * sample_bytes));
    bool opaque = true;
    for (std::uint64_t i = 0; i < pixels; ++i) {
        // The alpha is copied out before the move, because packing overwrites it: in 8-bit RGBA,
        // pixel 1 moves from byte 4 to byte 3, where pixel 0 had its alpha. Source and destination
        // can overlap, hence memmove. The write position never gets ahead of the read position, so
        // unread pixels stay intact.
        const std::uint8_t* const pixel = samples + i * pixel_bytes;
        for (std::uint64_t b = 0; b < sample_bytes; ++b) {
            const std::uint8_t value = pixel[colour_bytes + b];
            alpha[static_cast<std::size_t>(i * sample_bytes + b)] = value;
            // A 16-bit alpha counts as opaque only when both bytes are 0xFF. Without pixels the
            // result is true.
            opaque = opaque && value == 0xFF;
        }
        std::memmove(samples + i * colour_bytes, pixel, static_cast<std::size_t>(colour_bytes));
    }
    size = pixels * colour_bytes;
    return opaque;
}

}  // namespace Img
}  // namespace qel
