// Whether the 16-bit code units of a text fit a target encoding (the password check of the
// standard security handler asks it for PDFDocEncoding).
#pragma once

#include <cstdint>

namespace qel {

// The encoding kind of PDFDocEncoding. The others: 0 units up to 0xFF; 1 and 3 units other
// than 0 whose bit 7 (0x80) is clear; 4 units other than 0; 5 and above none.
constexpr std::uint32_t kPDFDocEncodingKind = 2;

// Whether each of the first `count` units (taken one by one: surrogates are not combined) passes
// the test of `kind`; true for a count of 0, and for a kind of 5 or above no unit passes.
bool CanEncodeText(const std::uint16_t* units, std::uint32_t count, std::uint32_t kind);

}  // namespace qel
