/*
 * Decodes a BMP file held in memory into 8-bit samples. ReadHeader checks the headers and gathers
 * size, masks, palette and pixel position into a Header; one of two decoders then walks the pixel
 * data and hands each pixel to PixelWriter, which places it in an RGBA canvas. Bad headers throw,
 * while pixel data that ends early just ends the decoding, with the remaining pixels left as the
 * canvas was started. InitData runs these steps in order and finally drops the alpha samples
 * unless the file has 32 bits per pixel.
 */
#include "Image/BMPImage.h"

#include <algorithm>
#include <cstring>

#include "Common/Exception.h"
#include "Filters/Filter.h"
#include "Image/Private/ImageBytes.h"

namespace qel {
namespace Img {

namespace {

constexpr const char* kFile = "Image/BMPImage";
constexpr std::uint32_t kFileHeaderBytes = 14;

// The values are those of the file's compression field. Header keeps the raw number, which can be
// something else until ReadHeader has checked it.
enum Compression : std::uint32_t {
    kRGB = 0,
    kRLE8 = 1,
    kRLE4 = 2,
    kBitFields = 3,
    kAlphaBitFields = 6,
};

[[noreturn]] void ThrowDecodingFailed() {
    throw Common::FormatException("code == BMP_OK", 0, kFile, "InitData", "BMP decoding failed!");
}

// Put together byte by byte, so neither the alignment of the data nor the byte order of the
// machine matters.
std::uint32_t Little16(const std::uint8_t* p) {
    return p[0] | (std::uint32_t{p[1]} << 8);
}

std::uint32_t Little32(const std::uint8_t* p) {
    return Little16(p) | (Little16(p + 2) << 16);
}

// One colour channel of a bit-field pixel, widened or narrowed to 8 bits.
struct Channel {
    explicit Channel(std::uint32_t field_mask) : mask(field_mask) {
        // An empty mask must leave here: the loop below looks for a set bit and would not find
        // one.
        if (mask == 0) {
            return;
        }
        while (((mask >> shift) & 1u) == 0) {
            ++shift;
        }
        std::uint32_t rest = mask >> shift;
        // Builds as many one bits as the shifted mask is wide. The mask 0x7C00 gives shift 10 and
        // max 31.
        while (rest != 0) {
            max = (max << 1) | 1u;
            rest >>= 1;
        }
    }
    // The 8-bit value; `absent` when the channel has no bits.
    std::uint8_t Value(std::uint32_t pixel, std::uint8_t absent) const {
        if (mask == 0) {
            return absent;
        }
        // With mask 0x7C00, the pixel 0x4000 gives 16, and 16 * 255 / 31 = 131. The 64-bit type
        // keeps the product from overflowing for masks up to 32 bits wide.
        const std::uint64_t value = (pixel & mask) >> shift;
        return static_cast<std::uint8_t>(value * 255 / max);
    }
    std::uint32_t mask;
    std::uint32_t shift = 0;
    std::uint64_t max = 0;
};

// What the headers say, checked against the file.
struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    bool top_down = false;
    std::uint32_t bits = 0;
    std::uint32_t compression = kRGB;
    // Red, green, blue, alpha; zero means that the channel is absent.
    std::uint32_t masks[4] = {0, 0, 0, 0};
    // 4-byte B, G, R, reserved entries.
    std::uint8_t palette[4 * 256] = {};
    std::uint32_t entries = 0;
    // Offset of the first pixel byte from the start of the file. It may lie past the end, which
    // the decoders check.
    std::size_t pixels = 0;
};

Header ReadHeader(const std::uint8_t* data, std::size_t count) {
    Header h;
    // 26 bytes are the file header and the smallest info header, so the reads for that form need
    // no further test.
    if (count < kFileHeaderBytes + 12) {
        ThrowDecodingFailed();
    }
    const std::uint8_t* const info = data + kFileHeaderBytes;
    const std::uint32_t info_size = Little32(info);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t used = 0;
    std::uint32_t entry_bytes = 4;
    if (info_size == 12) {
        width = Little16(info + 4);
        height = static_cast<std::int16_t>(Little16(info + 6));
        h.bits = Little16(info + 10);
        entry_bytes = 3;
    } else if (info_size >= 40 && info_size <= count - kFileHeaderBytes) {
        width = static_cast<std::int32_t>(Little32(info + 4));
        height = static_cast<std::int32_t>(Little32(info + 8));
        h.bits = Little16(info + 14);
        h.compression = Little32(info + 16);
        used = Little32(info + 32);
    } else {
        ThrowDecodingFailed();
    }
    // Moves past each part in turn, header, then separate masks, then palette, and so ends where
    // pixels would start with no gap.
    std::size_t after = kFileHeaderBytes + info_size;
    if (h.compression == kBitFields || h.compression == kAlphaBitFields) {
        const std::uint32_t mask_count = h.compression == kAlphaBitFields ? 4 : 3;
        // A 52-byte header has room for three masks and a 56-byte one for four; the loop condition
        // stops at whichever fits, and alpha stays zero without its mask.
        if (info_size >= 52) {
            // The masks are part of the larger headers.
            for (std::uint32_t m = 0; m < 4 && 40 + 4 * m + 4 <= info_size; ++m) {
                h.masks[m] = Little32(info + 40 + 4 * m);
            }
        } else {
            if (count - after < 4 * mask_count) {
                ThrowDecodingFailed();
            }
            for (std::uint32_t m = 0; m < mask_count; ++m) {
                h.masks[m] = Little32(data + after + 4 * m);
            }
            after += 4 * mask_count;
        }
    }
    const bool supported_bits = h.bits == 1 || h.bits == 2 || h.bits == 4 || h.bits == 8 ||
                                h.bits == 16 || h.bits == 24 || h.bits == 32;
    // Run-length data is accepted only at its own depth, and masks only at 16 or 32 bits, so the
    // decoders need not test these pairs again.
    const bool supported_compression =
        h.compression == kRGB || (h.compression == kRLE8 && h.bits == 8) ||
        (h.compression == kRLE4 && h.bits == 4) ||
        ((h.compression == kBitFields || h.compression == kAlphaBitFields) &&
         (h.bits == 16 || h.bits == 32));
    if (width <= 0 || height == 0 || height == INT32_MIN || !supported_bits ||
        !supported_compression) {
        ThrowDecodingFailed();
    }
    h.width = static_cast<std::uint32_t>(width);
    h.top_down = height < 0;
    // The height is held in 64 bits, so the sign change cannot overflow.
    h.height = static_cast<std::uint32_t>(height < 0 ? -height : height);
    // Plain 16-bit pixels carry no masks in the file; with these 5-5-5 ones they take the same
    // path as bit fields.
    if (h.compression == kRGB && h.bits == 16) {
        h.masks[0] = 0x7C00;
        h.masks[1] = 0x03E0;
        h.masks[2] = 0x001F;
    }
    if (h.bits <= 8) {
        const std::uint32_t most = 1u << h.bits;
        // Zero means the full palette. With 8 bits and a count of 0 that is 256 entries, cut to
        // 100 if the file has room for only 100.
        h.entries = used == 0 || used > most ? most : used;
        const std::size_t available = (count - after) / entry_bytes;
        h.entries = static_cast<std::uint32_t>(std::min<std::size_t>(h.entries, available));
        for (std::uint32_t i = 0; i < h.entries; ++i) {
            // Three colour bytes are copied whatever the entry size in the file; in memory the
            // entries are 4 bytes apart, as PutIndex expects.
            std::memcpy(h.palette + 4 * i, data + after + entry_bytes * i, 3);
        }
        after += std::size_t{entry_bytes} * h.entries;
    }
    const std::uint32_t offset = Little32(data + 10);
    // An offset pointing into the headers cannot be right and is replaced by the end of the
    // palette. With a 40-byte header, offsets below 54 are replaced.
    h.pixels = offset >= kFileHeaderBytes + info_size ? offset : after;
    return h;
}

// Writes the decoded pixels into the RGBA bitmap, file row by file row.
class PixelWriter {
public:
    PixelWriter(const Header& header, std::uint8_t* rgba) : m_header(header), m_rgba(rgba) {}

    // The pixel at `x` of file row `y`; nothing outside the bitmap.
    void Put(std::uint64_t x, std::uint64_t y, std::uint8_t r, std::uint8_t g, std::uint8_t b,
             std::uint8_t a) {
        // Runs and deltas can leave the bitmap, so the decoders rely on this test. It also keeps
        // the row subtraction below from wrapping.
        if (x >= m_header.width || y >= m_header.height) {
            return;
        }
        // Files normally store the bottom row first: in a bitmap 4 rows high, file row 0 goes to
        // canvas row 3.
        const std::uint64_t row = m_header.top_down ? y : m_header.height - 1 - y;
        std::uint8_t* const pixel = m_rgba + (row * m_header.width + x) * 4;
        pixel[0] = r;
        pixel[1] = g;
        pixel[2] = b;
        pixel[3] = a;
    }
    // A palette pixel; an index past the palette is black.
    void PutIndex(std::uint64_t x, std::uint64_t y, std::uint32_t index) {
        if (index >= m_header.entries) {
            Put(x, y, 0, 0, 0, 255);
            return;
        }
        const std::uint8_t* const entry = m_header.palette + 4 * index;
        Put(x, y, entry[2], entry[1], entry[0], 255);
    }

private:
    // A reference, so the Header must outlive the writer.
    const Header& m_header;
    std::uint8_t* m_rgba;
};

void DecodeUncompressed(const Header& h, const std::uint8_t* data, std::size_t count,
                        PixelWriter& writer) {
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
    // bytes.
    const std::uint64_t stride = (std::uint64_t{h.width} * h.bits + 31) / 32 * 4;
    const Channel red(h.masks[0]);
    const Channel green(h.masks[1]);
    const Channel blue(h.masks[2]);
    const Channel alpha(h.masks[3]);
    const bool bit_fields = h.bits == 16 || (h.bits == 32 && h.compression != kRGB);
    const std::uint64_t pixel_bytes = h.bits / 8;
    for (std::uint64_t y = 0; y < h.height; ++y) {
        const std::uint64_t start = h.pixels + y * stride;
        if (start >= count) {
            return;
        }
        const std::uint8_t* const row = data + start;
        // The last row may be cut short; its complete pixels are still decoded.
        const std::uint64_t available = std::min<std::uint64_t>(stride, count - start);
        for (std::uint64_t x = 0; x < h.width; ++x) {
            if (h.bits < 8) {
                const std::uint64_t bit = x * h.bits;
                if (bit / 8 >= available) {
                    break;
                }
                // The leftmost pixel is in the highest bits. At 4 bits, pixel 0 has shift 4 and
                // pixel 1 shift 0.
                const std::uint32_t shift = 8 - h.bits - static_cast<std::uint32_t>(bit % 8);
                writer.PutIndex(x, y, (row[bit / 8] >> shift) & ((1u << h.bits) - 1));
                continue;
            }
            if ((x + 1) * pixel_bytes > available) {
                break;
            }
            const std::uint8_t* const p = row + x * pixel_bytes;
            if (h.bits == 8) {
                writer.PutIndex(x, y, p[0]);
            } else if (bit_fields) {
                const std::uint32_t value = h.bits == 16 ? Little16(p) : Little32(p);
                // Without an alpha mask the pixel is opaque, while a missing colour channel reads
                // as 0.
                writer.Put(x, y, red.Value(value, 0), green.Value(value, 0), blue.Value(value, 0),
                           alpha.Value(value, 255));
            } else {
                writer.Put(x, y, p[2], p[1], p[0], h.bits == 32 ? p[3] : 255);
            }
        }
    }
}

// RLE8 and RLE4: runs, line ends, deltas and absolute runs, until the end-of-bitmap code or
// the end of the data.
void DecodeRunLength(const Header& h, const std::uint8_t* data, std::size_t count,
                     PixelWriter& writer) {
    const bool four = h.compression == kRLE4;
    std::size_t at = h.pixels;
    std::uint64_t x = 0;
    std::uint64_t y = 0;
    // Each code takes two bytes. Only a line end or a delta changes y; a run that passes the right
    // edge does not wrap into the next row.
    while (at + 2 <= count && y < h.height) {
        const std::uint32_t first = data[at];
        const std::uint32_t second = data[at + 1];
        at += 2;
        if (first != 0) {
            for (std::uint32_t i = 0; i < first; ++i, ++x) {
                // In RLE4 the two halves of the byte alternate, high half first: count 5 with 0x12
                // gives 1, 2, 1, 2, 1.
                writer.PutIndex(x, y, four ? (i % 2 == 0 ? second >> 4 : second & 0x0F) : second);
            }
            continue;
        }
        if (second == 0) {
            x = 0;
            ++y;
        } else if (second == 1) {
            return;
        } else if (second == 2) {
            if (at + 2 > count) {
                return;
            }
            // A delta only moves forward; the pixels it skips keep their canvas value.
            x += data[at];
            y += data[at + 1];
            at += 2;
        } else {
            // From 3 up, the second byte counts literal pixels. Five pixels in RLE4 take 3 bytes
            // and one byte of padding, so the position moves on by 4.
            const std::size_t bytes = four ? (second + 1) / 2 : second;
            for (std::uint32_t i = 0; i < second; ++i, ++x) {
                const std::size_t byte = at + (four ? i / 2 : i);
                if (byte >= count) {
                    return;
                }
                writer.PutIndex(
                    x, y, four ? (i % 2 == 0 ? data[byte] >> 4 : data[byte] & 0x0F) : data[byte]);
            }
            // Absolute runs end on a 16-bit boundary.
            at += bytes + (bytes & 1);
        }
    }
}

}  // namespace

// A null input leaves the data empty, which ReadHeader rejects, so the constructor throws rather
// than giving an empty image.
BMPImage::BMPImage(FilterHolder& input) {
    if (input != nullptr) {
        ReadWholeInput(*input, m_data);
    }
    InitData();
}

void BMPImage::InitData() {
    const std::uint8_t* const data = m_data.GetData();
    const std::size_t count = m_data.GetCount();
    const Header header = ReadHeader(data, count);
    // A canvas the decoder cannot allocate fails the decoding.
    if (!StartRGBACanvas(m_samples, header.width, header.height)) {
        ThrowDecodingFailed();
    }
    PixelWriter writer(header, m_samples.GetData());
    if (header.compression == kRLE8 || header.compression == kRLE4) {
        DecodeRunLength(header, data, count, writer);
    } else {
        DecodeUncompressed(header, data, count, writer);
    }
    // 32-bit files keep four components, even where the alpha was filled in as 255 for want of a
    // mask.
    if (header.bits == 32) {
        m_has_alpha = true;
        m_num_comps = 4;
        return;
    }
    DropAlphaSamples(m_samples, std::uint64_t{m_width} * m_height);
}

std::unique_ptr<Filters::Filter> BMPImage::GetEncodedData() const {
    // The whole file as it was read, headers included, not just the pixel data.
    return MemoryFilterOver(m_data.GetData(), m_data.GetCount());
}

std::unique_ptr<Filters::Filter> BMPImage::GetDecodedData() const {
    return MemoryFilterOver(m_samples.GetData(), m_samples.GetCount());
}

}  // namespace Img
}  // namespace qel
