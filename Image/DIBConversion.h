// Device-independent bitmaps (the DIBs of metafile records) as BMP files and as rows of 32-bit
// pixels. Source rows are padded to 4 bytes and converted in the order they are stored; output
// rows are width × 4 bytes without padding. Colour tables hold 4-byte entries (B, G, R,
// reserved); an index at or past the table's entries reads as FF in every byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Common/FlexVector.h"

namespace qel {
namespace Img {

// A colour table: `entries` 4-byte entries (none when `entries` is 0).
struct DIBColorTable {
    const std::uint8_t* bytes = nullptr;
    std::uint32_t entries = 0;
};

// Each converter fills `output` with |height| rows of `width` 32-bit pixels from the `bits_size`
// bytes of `bits`; `output` is left empty when the source rows do not fit in them or the output
// would pass one memory block.

// 1-bit rows without a colour table: gray pixels (ConvertDIBRows1 with no table).
void ConvertDIBRows(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                    std::int32_t height, FlexVector<std::uint8_t>& output, bool bottom_up,
                    bool invert);
// 1-bit rows, most significant bit first. With two gray table entries the bit picks the entry,
// with other colours the inverted bit does (bytes of value 1 become FF); without a table a set
// bit is white and a clear one black, swapped by `invert`. `bottom_up` writes source row i to
// output row |height| − 1 − i.
void ConvertDIBRows1(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                     std::int32_t height, FlexVector<std::uint8_t>& output, bool bottom_up,
                     bool invert, const DIBColorTable& table);
// 4-bit rows, the high nibble first: the entry's first three bytes and FF.
void ConvertDIBRows4(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                     std::int32_t height, FlexVector<std::uint8_t>& output,
                     const DIBColorTable& table);
// 8-bit rows: the entry's four bytes.
void ConvertDIBRows8(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                     std::int32_t height, FlexVector<std::uint8_t>& output,
                     const DIBColorTable& table);
// 16-bit little-endian 5-5-5 rows: blue, green, red widened to 8 bits, then FF when bit 15 is
// set, else 0.
void ConvertDIBRows16(const std::uint8_t* bits, std::size_t bits_size, std::int32_t width,
                      std::int32_t height, FlexVector<std::uint8_t>& output);

// The BMP file of a DIB: `header` holds `header_size` bytes, the 40-byte bitmap information
// header and what follows it (colour table or bit-field masks). Palette and 16-bit pixels are
// widened to 32 bits; with `per_pixel_alpha`, 32-bit pixels whose fourth byte is 0 become the
// background colour (its three low bytes in byte order) with FF. A positive `available` below
// `bits_size` (the bytes the record really holds) empties the result for uncompressed 24- and
// 32-bit sources. Empty without a header, for a depth of 0, above 32 or not 1, 2, 4, 8, 16, 24
// or 32, when converted rows do not fit in the bits, or beyond one memory block. A resolution of
// 0 pixels per metre becomes 2835.
FlexVector<std::uint8_t> ConvertDIBToBMP(const std::uint8_t* header, std::size_t header_size,
                                         const std::uint8_t* bits, std::size_t bits_size,
                                         std::uint32_t background, bool per_pixel_alpha,
                                         std::int64_t available);

}  // namespace Img
}  // namespace qel
