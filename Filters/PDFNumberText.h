// The text of PDF numbers: the real-number formatter of every number the library writes, and the
// lexer of every number token it reads. The formatter remembers the texts of the last reals it
// wrote on each thread; the lexer keeps no state.
#pragma once

#include <cstdint>

namespace qel {

// Writes x into buffer as the shortest text of at most six significant digits, without an
// exponent, and returns the start of the text; null when the text and its terminating zero byte
// do not fit `length` bytes (64 bytes always suffice). Integral values up to 2^51 in magnitude
// are written whole ("0" also for -0.0); values whose integer part would need fewer than -37 or
// more than 41 digits, NaN and the infinities give "0.0".
const char* FormatReal(double x, char* buffer, std::uint32_t length);

// Writes x as FormatReal does where LexNumber reads that text back as x; otherwise as the text of
// the fewest significant digits (up to 17, without an exponent, with a decimal point) that
// LexNumber reads back as x, or, where none does, as the one it reads back nearest to x. A value
// that a float holds exactly counts as read back when the value read rounds to that float (it
// came through single precision, whose digits are all it holds). Values that FormatReal writes
// whole or as "0.0", and magnitudes of 10^38 and more, keep FormatReal's text. Null when the
// text does not fit `length` bytes.
const char* FormatRealKept(double x, char* buffer, std::uint32_t length);

// Converts a terminated token text to a number. Returns true and the value when the whole text
// is one number: a leading "-" makes it negative and any further signs are skipped, at most 38
// integer digits, an optional fraction after "."; without a fraction the value must lie within
// the signed 32-bit range. A text that does not end after the number gives 0 and false; too many
// digits give 0 and false, an integer out of range false with the value, each after a warning.
bool LexNumber(const char* text, double& value);

}  // namespace qel
