// Signed integers as text in a radix, the signed counterparts of UIntToText and UInt64ToText.
#pragma once

#include <cstdint>

namespace qel {

// Writes the digits of `value` in `radix` (2 to 36; "0" to "9", then "a" to "z") and a zero
// byte into `buffer`, and returns `buffer`. In radix 10 a negative value is written as "-" and
// its magnitude; in any other radix the value's bits are written as an unsigned number of the
// same width. The buffer holds at least 33 bytes for IntToText and 65 for Int64ToText in radix
// 2 (12 and 21 in radix 10).
char* IntToText(std::int32_t value, char* buffer, std::uint32_t radix);
char* Int64ToText(std::int64_t value, char* buffer, std::int32_t radix);

}  // namespace qel
