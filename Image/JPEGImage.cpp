/*
 * Builds an image from JPEG bytes: they are kept whole, libjpeg parses only the header, and the
 * EXIF and Photoshop segments are searched for directly in the raw bytes. The constructor runs
 * ReadHeader on a HeaderReader, copies the needed values out, destroys the decompressor and then
 * settles resolution and colour. The libjpeg callbacks find their state through client_data, and
 * an error jumps back into ReadHeader instead of throwing through C code. No pixel is decoded
 * here; GetDecodedData puts a DCTDecode filter over the stored bytes.
 */
#include "Image/JPEGImage.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>

#include "Common/Exception.h"
#include "Filters/DCTDecode.h"
#include "Filters/Filter.h"
#include "Filters/LibJPEG.h"
#include "Image/Private/ImageBytes.h"

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/JPEGImage";
constexpr double kFallbackDPI = 96;

// The bytes the decompressor reads and the end-of-image marker it gets once they are used up,
// so that a cut file ends as if it were complete.
struct MemorySource {
    jpeg_source_mgr manager;
    const std::uint8_t* bytes;
    std::size_t count;
    // Lives in the struct because libjpeg goes on reading from it after FillInputBuffer has
    // returned.
    JOCTET end_marker[2];
};

// The decompressor of one header read. libjpeg's error exit jumps back to `recovery`; the frames
// between hold nothing with a destructor.
struct HeaderReader {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    std::jmp_buf recovery;
    MemorySource source;
    // Set once jpeg_CreateDecompress has returned, so that the constructor destroys only a
    // decompressor that exists.
    bool created;
    // Allocated with malloc by jpeg_read_icc_profile and owned by the caller, who must release it
    // with free.
    JOCTET* icc;
    unsigned int icc_length;
};

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

// Called when the buffer is used up. TRUE tells libjpeg that data is available, where FALSE would
// suspend the read. Each further call offers the same two bytes again.
boolean FillInputBuffer(j_decompress_ptr cinfo) {
    MemorySource& source = static_cast<HeaderReader*>(cinfo->client_data)->source;
    source.end_marker[0] = 0xFF;
    source.end_marker[1] = JPEG_EOI;
    source.manager.next_input_byte = source.end_marker;
    source.manager.bytes_in_buffer = 2;
    return TRUE;
}

void SkipInputData(j_decompress_ptr cinfo, long count) {
    if (count <= 0) {
        return;
    }
    jpeg_source_mgr& manager = *cinfo->src;
    // With 10 bytes left, a skip of 50 goes straight to the end marker, while a skip of 10 leaves
    // an empty buffer and the next read calls FillInputBuffer. The comparison comes before the
    // subtraction, which would otherwise wrap around.
    if (static_cast<unsigned long>(count) > manager.bytes_in_buffer) {
        FillInputBuffer(cinfo);
        return;
    }
    manager.next_input_byte += count;
    manager.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void InstallMemorySource(j_decompress_ptr cinfo) {
    MemorySource& source = static_cast<HeaderReader*>(cinfo->client_data)->source;
    cinfo->src = &source.manager;
    source.manager.init_source = InitSource;
    source.manager.fill_input_buffer = FillInputBuffer;
    source.manager.skip_input_data = SkipInputData;
    source.manager.resync_to_restart = Filters::LibJPEG().jpeg_resync_to_restart;
    source.manager.term_source = TermSource;
    source.manager.next_input_byte = source.bytes;
    source.manager.bytes_in_buffer = source.count;
}

[[noreturn]] void JPEGExit(j_common_ptr cinfo) {
    // libjpeg requires that error_exit does not return. The jump is valid only while ReadHeader,
    // which called setjmp, is still running.
    std::longjmp(static_cast<HeaderReader*>(cinfo->client_data)->recovery, 1);
}

void IgnoreMessage(j_common_ptr) {}

// Reads the header (and the ICC profile of RGB and YCbCr data); false after a libjpeg error.
bool ReadHeader(HeaderReader& r) {
    // The jump target has to be set before the first libjpeg call that can fail, and creating the
    // decompressor is already one.
    if (setjmp(r.recovery) != 0) {
        return false;
    }
    Filters::LibJPEG().jpeg_CreateDecompress(&r.cinfo, JPEG_LIB_VERSION, sizeof r.cinfo);
    r.created = true;
    InstallMemorySource(&r.cinfo);
    // ICC profiles travel in APP2 segments, which libjpeg discards unless asked beforehand, so
    // this must precede jpeg_read_header. The limit 0xFFFF keeps even the longest segment whole.
    Filters::LibJPEG().jpeg_save_markers(&r.cinfo, JPEG_APP0 + 2, 0xFFFF);
    Filters::LibJPEG().jpeg_read_header(&r.cinfo, TRUE);
    if (r.cinfo.jpeg_color_space == JCS_RGB || r.cinfo.jpeg_color_space == JCS_YCbCr) {
        if (!Filters::LibJPEG().jpeg_read_icc_profile(&r.cinfo, &r.icc, &r.icc_length)) {
            r.icc = nullptr;
            r.icc_length = 0;
        }
    }
    return true;
}

std::uint32_t Big16(const std::uint8_t* p) {
    // The bytes 01 2C give 300. The caller must make sure that two bytes can be read.
    return (std::uint32_t{p[0]} << 8) | p[1];
}

// The first offset above 0 where FF `marker` stands, or `count` when there is none.
std::size_t FindMarker(const std::uint8_t* bytes, std::size_t count, std::uint8_t marker) {
    // This is a plain byte search that does not follow segment lengths, so a hit may lie inside
    // other data and callers have to check the signature behind it.
    for (std::size_t o = 1; o + 1 < count; ++o) {
        if (bytes[o] == 0xFF && bytes[o + 1] == marker) {
            return o;
        }
    }
    return count;
}

// Reads the TIFF structure of an EXIF segment: the orientation, and true with the resolution
// when the first directory walks through and gives both resolutions.
bool ReadExif(const std::uint8_t* tiff, std::size_t length, double& x, double& y,
              std::uint16_t& orientation) {
    if (length < 8) {
        return false;
    }
    bool little = false;
    if (std::memcmp(tiff, "II\x2A\x00", 4) == 0) {
        little = true;
    } else if (std::memcmp(tiff, "MM\x00\x2A", 4) != 0) {
        return false;
    }
    // Neither reader checks bounds; each use below is covered by an earlier length check. In
    // little-endian order the bytes 12 01 give 0x0112, which is 274.
    auto u16 = [&](std::size_t at) -> std::uint32_t {
        return little ? tiff[at] | (std::uint32_t{tiff[at + 1]} << 8) : Big16(tiff + at);
    };
    auto u32 = [&](std::size_t at) -> std::uint32_t {
        return little ? u16(at) | (u16(at + 2) << 16) : (u16(at) << 16) | u16(at + 2);
    };
    const std::size_t directory = u32(4) & 0xFFFF;
    // The entry count takes two bytes. The subtraction cannot wrap, as length is at least 8 here.
    if (directory > length - 2) {
        return false;
    }
    const std::uint32_t entries = u16(directory);
    std::uint32_t unit = 2;
    double rx = 0;
    double ry = 0;
    for (std::uint32_t i = 0; i < entries; ++i) {
        // Entries are 12 bytes each and follow the count: for a directory at 8 they start at 10,
        // 22, 34 and so on. The tag is at the start of an entry, its value or the offset of its
        // value 8 bytes in.
        const std::size_t entry = directory + 2 + std::size_t{12} * i;
        if (entry + 12 > length) {
            return false;
        }
        const std::uint32_t tag = u16(entry);
        if (tag == 274) {
            // Stored at once, so the caller gets the orientation even when the function later
            // returns false for lack of a resolution.
            orientation = static_cast<std::uint16_t>(u16(entry + 8));
        } else if (tag == 282 || tag == 283) {
            // A resolution is a fraction of two 32-bit numbers kept elsewhere in the structure,
            // and the entry holds only its offset. All 8 bytes must lie within length; 300 over 1
            // gives 300.
            const std::uint32_t offset = u32(entry + 8);
            // A denominator of 0 gives no resolution.
            if (offset <= length - 8 && u32(offset + 4) != 0) {
                const double value = static_cast<double>(u32(offset)) / u32(offset + 4);
                (tag == 282 ? rx : ry) = value;
            }
        } else if (tag == 296) {
            unit = u16(entry + 8) & 0xFF;
        }
    }
    if (rx <= 0 || ry <= 0) {
        return false;
    }
    // Unit 3 means per centimetre: 100 dots per centimetre become 254 per inch.
    const double scale = unit == 3 ? 2.54 : 1;
    x = rx * scale;
    y = ry * scale;
    return true;
}

bool ExifResolution(const std::uint8_t* bytes, std::size_t count, double& x, double& y,
                    std::uint16_t& orientation) {
    const std::size_t o = FindMarker(bytes, count, 0xE1);
    // The marker, a two-byte length and the six-byte signature put the TIFF structure at o + 10.
    // When FindMarker finds nothing, o equals count and the first test already fails.
    if (o + 10 > count || std::memcmp(bytes + o + 4, "Exif\0\0", 6) != 0) {
        return false;
    }
    const std::size_t length = Big16(bytes + o + 2);
    // The length field counts itself and the signature, and the smallest accepted value, 22,
    // leaves ReadExif 12 bytes.
    if (o + length > count || length < 22) {
        return false;
    }
    return ReadExif(bytes + o + 10, length - 10, x, y, orientation);
}

// The resolution of the first FF ED pair that opens a Photoshop block whose first resource is
// the resolution: a pair that does not (bytes of another segment) is passed over.
bool PhotoshopResolution(const std::uint8_t* bytes, std::size_t count, double& x, double& y) {
    // The search restarts one byte past the last hit and its result is relative to that point,
    // hence the o + 1 added back. Without a further hit it returns the size of the rest, o becomes
    // count and the loop ends.
    for (std::size_t o = FindMarker(bytes, count, 0xED); o + 4 <= count;
         o = o + 1 + FindMarker(bytes + o + 1, count - o - 1, 0xED)) {
        const std::size_t length = Big16(bytes + o + 2);
        if (length > 43 && o + length <= count &&
            std::memcmp(bytes + o + 4, "Photoshop 3.0\0008BIM\x03\xED", 20) == 0) {
            // Resolutions are 16.16 fixed-point numbers, of which only the whole part is read. The
            // length test above 43 keeps both reads inside the segment.
            x = Big16(bytes + o + 30);
            y = Big16(bytes + o + 38);
            return x > 0 && y > 0;
        }
    }
    return false;
}

// Whether the profile is more than 20 bytes, says so in its size field and is of RGB data.
bool IsRGBProfile(const JOCTET* profile, unsigned int length) {
    // Bytes 0 to 3 of an ICC profile hold its size and bytes 16 to 19 its colour space. The null
    // and length tests come first so that neither read leaves the buffer.
    return profile != nullptr && length > 20 &&
           ((std::uint64_t{Big16(profile)} << 16) | Big16(profile + 2)) > 20 &&
           std::memcmp(profile + 16, "RGB ", 4) == 0;
}

}  // namespace

JPEGImage::JPEGImage(FilterHolder& input) {
    FilterHolder file = std::move(input);
    if (file != nullptr) {
        ReadWholeInput(*file, m_data);
        file.reset();
    }
    // Zeroed so that created is false and icc is null should ReadHeader fail early.
    HeaderReader r{};
    // The error handler and client_data must be in place before the decompressor is created, since
    // creation can already fail; jpeg_CreateDecompress preserves both fields.
    r.cinfo.err = Filters::LibJPEG().jpeg_std_error(&r.error);
    r.cinfo.client_data = &r;
    r.error.error_exit = JPEGExit;
    r.error.output_message = IgnoreMessage;
    r.source.bytes = m_data.GetData();
    r.source.count = m_data.GetCount();
    const bool read = ReadHeader(r);
    // Takes ownership straight away, so the profile is also freed when the constructor throws
    // below.
    std::unique_ptr<JOCTET, void (*)(void*)> icc(r.icc, std::free);
    const jpeg_decompress_struct& cinfo = r.cinfo;
    const J_COLOR_SPACE space = cinfo.jpeg_color_space;
    const bool adobe = cinfo.saw_Adobe_marker != 0;
    const std::uint32_t width = cinfo.image_width;
    const std::uint32_t height = cinfo.image_height;
    const std::uint16_t precision = static_cast<std::uint16_t>(cinfo.data_precision);
    const std::uint32_t density_unit = cinfo.density_unit;
    const std::uint32_t x_density = cinfo.X_density;
    const std::uint32_t y_density = cinfo.Y_density;
    if (r.created) {
        Filters::LibJPEG().jpeg_destroy_decompress(&r.cinfo);
    }
    // Thrown only after the decompressor is destroyed, because no destructor would release it.
    if (!read) {
        throw Common::FormatException("false", 0, kFile, "jpeg_exit",
                                      "Failed to process JPEG image header\n");
    }
    m_dpi_x = 0;
    m_dpi_y = 0;
    // EXIF comes first, then the JFIF density if it has a unit, then Photoshop, and last 96 by 96.
    // A failed lookup may still have set m_orientation.
    if (!ExifResolution(m_data.GetData(), m_data.GetCount(), m_dpi_x, m_dpi_y, m_orientation)) {
        if (x_density != 0 && y_density != 0 && density_unit != 0) {
            const double scale = density_unit == 2 ? 2.54 : 1;
            m_dpi_x = x_density * scale;
            m_dpi_y = y_density * scale;
        } else if (!PhotoshopResolution(m_data.GetData(), m_data.GetCount(), m_dpi_x, m_dpi_y)) {
            m_dpi_x = kFallbackDPI;
            m_dpi_y = kFallbackDPI;
        }
    }
    switch (space) {
        case JCS_GRAYSCALE:
            m_color_kind = ColorKind::Gray;
            m_num_comps = 1;
            break;
        case JCS_RGB:
        case JCS_YCbCr:
            if (space == JCS_RGB && !adobe) {
                m_color_transform = 0;
            }
            // Only an RGB profile whose own size field is plausible.
            if (IsRGBProfile(icc.get(), r.icc_length)) {
                // Copied, because the buffer from libjpeg is freed when the constructor ends.
                m_icc_buf.Append(icc.get(), icc.get() + r.icc_length);
                m_color_kind = ColorKind::ICC;
            } else {
                m_color_kind = ColorKind::RGB;
            }
            m_num_comps = 3;
            break;
        case JCS_YCCK:
        case JCS_CMYK:
            if (space == JCS_YCCK && !adobe) {
                m_color_transform = 1;
            }
            m_color_kind = ColorKind::CMYK;
            m_num_comps = 4;
            break;
        default:
            return;
    }
    m_width = width;
    m_height = height;
    m_bpc = precision;
}

std::unique_ptr<Filters::Filter> JPEGImage::GetEncodedData() const {
    return MemoryFilterOver(m_data.GetData(), m_data.GetCount());
}

std::unique_ptr<Filters::Filter> JPEGImage::GetDecodedData() const {
    return std::make_unique<Filters::DCTDecode>(GetEncodedData(), m_color_transform);
}

std::unique_ptr<Filters::Filter> JPEGImage::GetICCProfile() const {
    if (m_icc_buf.IsEmpty()) {
        throw Common::FormatException("m_icc_buf.size()", 0, kFile, "GetICCProfile",
                                      "GetICCProfile() cannot be called on this image.");
    }
    return MemoryFilterOver(m_icc_buf.GetData(), m_icc_buf.GetCount());
}

}  // namespace Img
}  // namespace qel
