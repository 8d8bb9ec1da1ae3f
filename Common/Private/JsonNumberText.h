// Real numbers as the compatible JSON writers put them.
#pragma once

#include <cstdint>

namespace qel {

// The most characters FormatJsonReal writes, without its zero byte.
constexpr std::uint32_t kJsonRealChars = 24;

// A value without fractional part inside the signed 64-bit range as "%lld" of it (so -0.0 gives
// 0); anything else, a fraction, a NaN, an infinity or an integral value beyond that range, as
// "%g" (six significant digits). Writes the characters and a zero byte; returns their number.
std::uint32_t FormatJsonReal(double value, char (&text)[kJsonRealChars + 1]);

}  // namespace qel
