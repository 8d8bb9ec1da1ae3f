// Numbers as text and text as numbers where general formatting does not fit: a double with
// given or chosen decimals trimmed to 15 significant digits, rounding of decimal texts,
// unsigned integers in a radix, and the number at the start of a terminated text.
#pragma once

#include <cstdint>
#include <string>

namespace qel {

// The value in fixed notation with `decimals` digits after the point ("." separator, no
// grouping), then rounded to 15 significant digits without trailing fraction zeros. Decimals
// -1: chosen from the magnitude so that the fixed text carries 16 significant digits (none for
// 0, for values of 10^16 and above, and for infinities and NaN).
std::string FormatDouble(double value, std::int32_t decimals);

// Rounds the decimal number in `text` (optional "-", digits, optional "." or "," and digits) to
// `digits` significant digits (at least 1), halves away from zero, then drops the zeros at the
// end of a fraction and a separator left last. Leading zeros count as digits when
// `count_leading_zeros` is set.
void RoundDecimalText(std::string& text, std::uint32_t digits, bool count_leading_zeros);

// Writes the digits of `value` in `radix` (2 to 36; digits "0" to "9", then "a" to "z") and a
// zero byte into `buffer`, and returns `buffer`. The buffer holds at least 33 bytes for
// UIntToText and 65 for UInt64ToText in radix 2 (11 and 21 in radix 10). A radix outside 2 to
// 36 writes radix 10.
char* UIntToText(std::uint32_t value, char* buffer, std::uint32_t radix);
char* UInt64ToText(std::uint64_t value, char* buffer, std::uint32_t radix);

// The integer at the start of a terminated text in automatic base ("0x" hexadecimal, a leading
// "0" octal, else decimal; leading white space and a sign accepted), converted in 64 bits and
// stored into `out` as its low 32 bits (so "4294967297" stores 1, and "0xFFFFFFFF" -1). Returns
// the bytes consumed: 0, with `out` 0, when no number starts the text.
std::uint32_t ParseLongPrefix(const char* text, std::int32_t& out);
// The floating-point number at the start of a terminated text, as the C library reads it.
std::uint32_t ParseDoublePrefix(const char* text, double& out);

}  // namespace qel
