/*
 * Unpacks the rows of device-independent bitmaps into unpadded 32-bit pixels and builds whole BMP
 * files from a bitmap's header and bits. The row converters start with PrepareRows, which checks
 * the source and sizes the output, so their pixel loops need no bounds checks of their own.
 * Colours come from the table through Entry, which also answers for indices past its end.
 * ConvertDIBToBMP reads the header, settles the file's layout in 64-bit arithmetic, runs a
 * converter where pixels are widened, and only then writes headers and data. Refusal shows as an
 * empty buffer, and no state is kept between calls.
 */
#include "Image/DIBConversion.h"

#include <algorithm>
#include <cstring>

#include "Common/AlignedBuffer.h"

namespace qel {
namespace Img {

namespace {

constexpr std::uint32_t kInfoHeaderBytes = 40;
constexpr std::uint32_t kFileHeaderBytes = 14;
// About 72 pixels per inch: 72 / 0.0254 is 2834.6.
constexpr std::uint32_t kDefaultPixelsPerMetre = 2835;

// Assembled byte by byte, so the header may lie at any alignment and the host's byte order does
// not matter.
std::uint32_t Little16(const std::uint8_t* p) {
    return p[0] | (std::uint32_t{p[1]} << 8);
}

std::uint32_t Little32(const std::uint8_t* p) {
    return Little16(p) | (Little16(p + 2) << 16);
}

// Keeps only the low 16 bits of the value; Put32 relies on that when it passes the whole value for
// the lower half.
void Put16(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::uint8_t* p, std::uint32_t value) {
    Put16(p, value);
    Put16(p + 2, value >> 16);
}

// The shape of a conversion: the source stride and the rows; false when the source rows do
// not fit in the bits or the output would pass one memory block (the output is then empty).
struct RowShape {
    std::uint64_t width = 0;
    std::uint64_t rows = 0;
    // Source bytes per row, a multiple of 4; output rows take width * 4 bytes instead.
    std::uint64_t stride = 0;
};

// Runs before any pixel is touched: a true return means that stride * rows bytes can be read from
// the bits and width * 4 * rows bytes written to the output. The output is emptied first, so a
// refused call never leaves an earlier result in it. A width or height of 0 succeeds with an empty
// output.
bool PrepareRows(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                 std::int32_t height, std::uint32_t depth, FlexVector<std::uint8_t>& output,
                 RowShape& shape) {
    output.Resize(0);
    if (bits == nullptr || width < 0) {
        return false;
    }
    shape.width = static_cast<std::uint64_t>(width);
    // Negating in 64 bits keeps the lowest height valid: -2147483648 gives 2147483648 rows, which
    // an int32 could not hold.
    shape.rows = height < 0 ? std::uint64_t{0} - static_cast<std::int64_t>(height)
                            : static_cast<std::uint64_t>(height);
    // Rounds the row up to whole 32-bit words: 9 pixels of 4 bits are 36 bits, (36 + 31) / 32 is 2
    // words, so the stride is 8 bytes.
    shape.stride = (shape.width * depth + 31) / 32 * 4;
    const std::uint64_t out_row = shape.width * 4;
    // Dividing the limits instead of multiplying the sizes keeps the tests free of overflow; the
    // zero checks guard the divisions for a width of 0.
    if ((shape.stride != 0 && shape.rows > bits_size / shape.stride) ||
        (out_row != 0 && shape.rows > kMaxBlockBytes / out_row)) {
        return false;
    }
    output.Resize(static_cast<std::uint32_t>(out_row * shape.rows));
    return true;
}

// The 4 bytes of table entry `index`; FF FF FF FF past the table.
const std::uint8_t* Entry(const DIBColorTable& table, std::uint32_t index) {
    static const std::uint8_t kPastTable[4] = {0xFF, 0xFF, 0xFF, 0xFF};
    return index < table.entries && table.bytes != nullptr ? table.bytes + 4 * index : kPastTable;
}

// Compares blue, green and red only; the reserved fourth byte has no say.
bool IsGray(const std::uint8_t* entry) {
    return entry[0] == entry[1] && entry[1] == entry[2];
}

// Whether the depth is one the conversion knows.
bool IsListedDepth(std::uint32_t depth) {
    return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16 || depth == 24 ||
           depth == 32;
}

}  // namespace

void ConvertDIBRows(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                    std::int32_t height, FlexVector<std::uint8_t>& output, bool bottom_up,
                    bool invert) {
    ConvertDIBRows1(bits, bits_size, width, height, output, bottom_up, invert, DIBColorTable());
}

void ConvertDIBRows1(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                     std::int32_t height, FlexVector<std::uint8_t>& output, bool bottom_up,
                     bool invert, const DIBColorTable& table) {
    RowShape shape;
    if (!PrepareRows(bits, bits_size, width, height, 1, output, shape)) {
        return;
    }
    // A table of fewer than two entries counts as none, since a bit can name either of two. With a
    // table in use, `invert` has no effect.
    const bool with_table = table.entries >= 2 && table.bytes != nullptr;
    std::uint8_t pixels[2][4] = {{0, 0, 0, 255}, {255, 255, 255, 255}};
    if (with_table) {
        const bool gray = IsGray(Entry(table, 0)) && IsGray(Entry(table, 1));
        for (std::uint32_t bit = 0; bit < 2; ++bit) {
            // Both entries must be gray for the direct order. With black and red entries, a clear
            // bit takes entry 1 and a set bit entry 0.
            const std::uint8_t* const entry = Entry(table, gray ? bit : 1 - bit);
            for (int b = 0; b < 4; ++b) {
                pixels[bit][b] = entry[b] == 1 ? 255 : entry[b];
            }
        }
    } else if (invert) {
        std::swap(pixels[0], pixels[1]);
    }
    for (std::uint64_t i = 0; i < shape.rows; ++i) {
        const std::uint8_t* const row = bits + i * shape.stride;
        // With 3 rows and `bottom_up`, source rows 0, 1, 2 land in output rows 2, 1, 0.
        const std::uint64_t target = bottom_up ? shape.rows - 1 - i : i;
        std::uint8_t* const out = output.GetData() + target * shape.width * 4;
        for (std::uint64_t x = 0; x < shape.width; ++x) {
            // Pixel 10 is in byte 1 and is shifted down by 7 - 2 = 5, as the leftmost pixel sits
            // in the highest bit.
            const std::uint32_t bit = (row[x / 8] >> (7 - x % 8)) & 1u;
            std::memcpy(out + 4 * x, pixels[bit], 4);
        }
    }
}

void ConvertDIBRows4(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                     std::int32_t height, FlexVector<std::uint8_t>& output,
                     const DIBColorTable& table) {
    RowShape shape;
    if (!PrepareRows(bits, bits_size, width, height, 4, output, shape)) {
        return;
    }
    std::uint8_t* out = output.GetData();
    for (std::uint64_t i = 0; i < shape.rows; ++i) {
        const std::uint8_t* const row = bits + i * shape.stride;
        for (std::uint64_t x = 0; x < shape.width; ++x, out += 4) {
            const std::uint32_t index = x % 2 == 0 ? row[x / 2] >> 4 : row[x / 2] & 0x0F;
            // Three bytes only: the entry's reserved byte is not used as alpha, unlike in
            // ConvertDIBRows8, which copies all four.
            std::memcpy(out, Entry(table, index), 3);
            out[3] = 255;
        }
    }
}

void ConvertDIBRows8(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                     std::int32_t height, FlexVector<std::uint8_t>& output,
                     const DIBColorTable& table) {
    RowShape shape;
    if (!PrepareRows(bits, bits_size, width, height, 8, output, shape)) {
        return;
    }
    std::uint8_t* out = output.GetData();
    for (std::uint64_t i = 0; i < shape.rows; ++i) {
        const std::uint8_t* const row = bits + i * shape.stride;
        for (std::uint64_t x = 0; x < shape.width; ++x, out += 4) {
            // The fourth output byte is the entry's reserved byte as stored, so a table with zeros
            // there gives pixels with a fourth byte of 0.
            std::memcpy(out, Entry(table, row[x]), 4);
        }
    }
}

void ConvertDIBRows16(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                      std::int32_t height, FlexVector<std::uint8_t>& output) {
    RowShape shape;
    if (!PrepareRows(bits, bits_size, width, height, 16, output, shape)) {
        return;
    }
    // Repeats the top bits in the low ones so that the full range is reached: 31 gives 248 | 7 =
    // 255, 16 gives 128 | 4 = 132, and 0 stays 0.
    auto widen = [](std::uint32_t five) {
        return static_cast<std::uint8_t>((five << 3) | (five >> 2));
    };
    std::uint8_t* out = output.GetData();
    for (std::uint64_t i = 0; i < shape.rows; ++i) {
        const std::uint8_t* const row = bits + i * shape.stride;
        for (std::uint64_t x = 0; x < shape.width; ++x, out += 4) {
            // The lowest five bits are blue: the value 0x7C00 is full red with bit 15 clear and
            // comes out as 0, 0, 255, 0.
            const std::uint32_t c = Little16(row + 2 * x);
            out[0] = widen(c & 31);
            out[1] = widen((c >> 5) & 31);
            out[2] = widen((c >> 10) & 31);
            out[3] = (c & 0x8000) != 0 ? 255 : 0;
        }
    }
}

FlexVector<std::uint8_t> ConvertDIBToBMP(const std::uint8_t* header, std::size_t header_size,
                                         const std::uint8_t* bits, std::size_t bits_size,
                                         std::uint32_t background, bool per_pixel_alpha,
                                         std::int64_t available) {
    FlexVector<std::uint8_t> result;
    // The size test also keeps the later subtraction of 40 from `header_size` from wrapping
    // around.
    if (header == nullptr || header_size < kInfoHeaderBytes) {
        return result;
    }
    const std::int32_t width = static_cast<std::int32_t>(Little32(header + 4));
    const std::int32_t height = static_cast<std::int32_t>(Little32(header + 8));
    const std::uint32_t planes = Little16(header + 12);
    const std::uint32_t depth = Little16(header + 14);
    const std::uint32_t compression = Little32(header + 16);
    const std::uint32_t x_ppm = Little32(header + 24);
    const std::uint32_t y_ppm = Little32(header + 28);
    // A palette of more entries than the depth has indices holds entries no pixel names; the
    // file keeps the ones a pixel can name, so that a header's count alone does not make it
    // hold gigabytes of table.
    const std::uint32_t declared_used = Little32(header + 32);
    // The shift is made only for depths up to 8, because the depth is still unchecked here and may
    // be any 16-bit number. A 4-bit header that declares 1000 entries is held to 16.
    const std::uint32_t used =
        depth <= 8 ? std::min(declared_used, std::uint32_t{1} << depth) : declared_used;
    const std::uint32_t important = Little32(header + 36);
    if (!IsListedDepth(depth) || width < 0) {
        return result;
    }
    const std::uint64_t rows = height < 0 ? std::uint64_t{0} - static_cast<std::int64_t>(height)
                                          : static_cast<std::uint64_t>(height);
    const std::uint64_t w = static_cast<std::uint64_t>(width);
    // A count of 0 means a full table for depths below 16, so 8 bits give 4 << 8 = 1024 bytes, and
    // no table for the deeper ones.
    const std::uint64_t table_bytes =
        used != 0 ? std::uint64_t{4} * used : (depth <= 15 ? std::uint64_t{4} << depth : 0);
    const std::uint8_t* const table_start = header + kInfoHeaderBytes;
    // The table may be cut short by the header's end. `table_bytes` stays the size the layout
    // reserves, while `table_held` is what can be read: 10 bytes after the header make 2 usable
    // entries, and higher indices read as FF.
    const std::uint64_t table_held =
        std::min<std::uint64_t>(table_bytes, header_size - kInfoHeaderBytes);
    const DIBColorTable table{table_start, static_cast<std::uint32_t>(table_held / 4)};
    const bool compressed = compression != 0;

    // The mask slots that end a 56-byte information header.
    std::uint32_t masks[4] = {0x0000FF00u, 0x00FF0000u, 0x000000FFu, 0xFF000000u};
    // The size test keeps the four 4-byte reads inside the header; otherwise the default slots
    // above stay.
    if (depth == 32 && compression == 3 && header_size >= kInfoHeaderBytes + 16) {
        auto f = [&](int m) {
            const std::uint8_t* const p = header + kInfoHeaderBytes + 4 * m;
            return (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        };
        const std::uint32_t source[4] = {f(2), f(1), f(0), f(3)};
        std::memcpy(masks, source, sizeof masks);
    }

    // The layout: the information header, the data offset and the data size, in 64 bits.
    const std::uint64_t source_size = bits_size;
    // The source row's padded bytes times the widening factor: 5 pixels of 4 bits fill one word,
    // so 8 * 1 * 4 = 32 bytes. This is never less than the 20 bytes of the converted row, so the
    // converted pixels fit; the remainder stays zero. For 24 and 32 bits the factor is 1.
    const std::uint64_t expanded_row = (32 / depth) * ((depth * w + 31) / 32) * 4;
    if (rows != 0 && expanded_row > kMaxBlockBytes / rows) {
        return result;
    }
    const std::uint64_t expanded = rows * expanded_row;
    // Compressed 8-bit data are kept as they are, behind a 40-byte header and the colour table,
    // which puts the data of a full table at 14 + 40 + 1024 = 1078.
    const bool rle8 = depth == 8 && compressed;
    std::uint32_t info_size = 56;
    std::uint64_t offset = kFileHeaderBytes + 56;
    std::uint64_t size = expanded;
    if (rle8) {
        info_size = kInfoHeaderBytes;
        offset = source_size == 0 ? kFileHeaderBytes + kInfoHeaderBytes
                                  : kFileHeaderBytes + kInfoHeaderBytes + table_bytes;
        size = source_size == 0 ? expanded : source_size;
    } else if (compressed && source_size != 0) {
        if (depth == 1) {
            size = std::max(32 * source_size, 4 * w * rows);
        } else if (depth == 4) {
            size = std::max(8 * source_size, 4 * w * rows);
        } else if (depth == 16) {
            size = 2 * source_size;
        } else if (depth < 9) {
            size = source_size;
            offset += table_bytes;
        } else {
            size = source_size;
        }
    }
    // Tested on the 64-bit sum, before the casts to 32 bits below.
    if (offset + size > kMaxBlockBytes) {
        return result;
    }

    // The pixels at the data offset, converted first so that rows that do not fit empty the
    // result before anything is written.
    FlexVector<std::uint8_t> converted;
    bool uses_converted = true;
    if (bits != nullptr) {
        if (depth == 1) {
            // `bottom_up` is false so that rows stay in stored order; the height is written with
            // its sign unchanged and still describes them.
            ConvertDIBRows1(bits, bits_size, width, height, converted, false, false, table);
        } else if (depth == 4) {
            ConvertDIBRows4(bits, bits_size, width, height, converted, table);
        } else if (depth == 8 && !compressed) {
            ConvertDIBRows8(bits, bits_size, width, height, converted, table);
        } else if (depth == 16) {
            ConvertDIBRows16(bits, bits_size, width, height, converted);
        } else {
            uses_converted = false;
        }
        // An empty conversion is a refusal only if there were pixels to convert; a bitmap of zero
        // area goes on and becomes a file without pixels.
        if (uses_converted && converted.IsEmpty() && w * rows != 0) {
            return result;
        }
        // Concerns 24- and 32-bit pixels that are copied directly. An `available` of 0 or less
        // switches the test off, and so does `per_pixel_alpha` for 32 bits.
        if (!uses_converted && depth > 8 && !(depth == 32 && per_pixel_alpha) && available > 0 &&
            static_cast<std::uint64_t>(available) < source_size && !compressed) {
            return result;
        }
    }

    result.Resize(static_cast<std::uint32_t>(offset + size), 0);
    // Without bits the caller gets a zeroed buffer of the full size, with no header fields
    // written.
    if (bits == nullptr) {
        return result;
    }
    std::uint8_t* const file = result.GetData();
    file[0] = 'B';
    file[1] = 'M';
    Put32(file + 2, static_cast<std::uint32_t>(offset + size));
    Put32(file + 10, static_cast<std::uint32_t>(offset));
    std::uint8_t* const info = file + kFileHeaderBytes;
    Put32(info, info_size);
    Put32(info + 4, static_cast<std::uint32_t>(width));
    Put32(info + 8, static_cast<std::uint32_t>(height));
    Put16(info + 12, planes);
    const bool widened = depth == 1 || depth == 4 || depth == 16 || (depth == 8 && !compressed);
    Put16(info + 14, widened ? 32 : depth);
    const bool plain = depth == 16 || (depth == 8 && !compressed) || depth > 15;
    Put32(info + 16, plain ? 0 : compression);
    Put32(info + 20, static_cast<std::uint32_t>(size));
    Put32(info + 24, x_ppm != 0 ? x_ppm : kDefaultPixelsPerMetre);
    Put32(info + 28, y_ppm != 0 ? y_ppm : kDefaultPixelsPerMetre);
    Put32(info + 32, used);
    Put32(info + 36, important);
    // The slots fill file bytes 54 to 69, right up to the base data offset of 70.
    if (info_size == 56) {
        for (int m = 0; m < 4; ++m) {
            Put32(info + kInfoHeaderBytes + 4 * m, masks[m]);
        }
    }

    std::uint8_t* const data = file + offset;
    if (uses_converted) {
        if (!converted.IsEmpty()) {
            std::memcpy(data, converted.GetData(),
                        std::min<std::uint64_t>(converted.GetCount(), size));
        }
        return result;
    }
    if (depth < 9) {
        // The colour table and then the bits, before the data offset's pixels for compressed
        // sources of a layout that keeps the table in front.
        std::uint8_t* const target = rle8 ? file + kFileHeaderBytes + kInfoHeaderBytes
                                          : (compressed ? data - table_bytes : data);
        // Everything from the target to the end of the file; both copies below are cut to it.
        const std::uint64_t room = static_cast<std::uint64_t>(file + offset + size - target);
        const std::uint64_t table_copy = std::min(table_held, room);
        std::memcpy(target, table_start, static_cast<std::size_t>(table_copy));
        const std::uint64_t bits_room = room - std::min(table_bytes, room);
        // The bits start after the reserved table size, not after the bytes held, so a short table
        // leaves zeros in between and the bits keep their place.
        std::memcpy(target + std::min(table_bytes, room), bits,
                    static_cast<std::size_t>(std::min(source_size, bits_room)));
        return result;
    }
    const std::uint64_t copied = std::min(source_size, size);
    if (depth == 32 && per_pixel_alpha) {
        // Works on whole pixels, so 1 to 3 stray bytes at the end are left zero. A background of
        // 0x00112233 is stored as 33 22 11 FF.
        for (std::uint64_t p = 0; p + 4 <= copied; p += 4) {
            if (bits[p + 3] == 0) {
                data[p] = static_cast<std::uint8_t>(background);
                data[p + 1] = static_cast<std::uint8_t>(background >> 8);
                data[p + 2] = static_cast<std::uint8_t>(background >> 16);
                data[p + 3] = 255;
            } else {
                std::memcpy(data + p, bits + p, 4);
            }
        }
        return result;
    }
    std::memcpy(data, bits, static_cast<std::size_t>(copied));
    return result;
}

}  // namespace Img
}  // namespace qel
