// PDFDocEncoding, the single-byte encoding of PDF text strings: the byte of a UTF-16 unit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

struct PDFDocEncodingUnit {
    std::uint16_t unit;
    std::uint8_t byte;
};

// The units whose PDFDocEncoding byte differs from their value, sorted by unit: the spacing
// accents at 0x18 to 0x1F, the punctuation, symbols and letters at 0x80 to 0x9E, and the euro
// sign at 0xA0.
constexpr std::size_t kPDFDocEncodingMovedUnitCount = 40;
extern const PDFDocEncodingUnit kPDFDocEncodingMovedUnits[kPDFDocEncodingMovedUnitCount];

// The PDFDocEncoding byte (0 to 255) of a UTF-16 code unit, or -1 when the encoding has none.
std::int32_t UnicodeToPDFDocEncoding(std::uint16_t unit);

}  // namespace qel
