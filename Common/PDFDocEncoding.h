// PDFDocEncoding, the single-byte encoding of PDF text strings: the byte of a UTF-16 unit.
#pragma once

#include <cstdint>

namespace qel {

// The PDFDocEncoding byte (0 to 255) of a UTF-16 code unit, or -1 when the encoding has none.
std::int32_t UnicodeToPDFDocEncoding(std::uint16_t unit);

}  // namespace qel
