// The integer part of a number read from a file, kept inside the signed 32-bit range, its
// unsigned 32-bit form, and its signed 64-bit form.
#pragma once

#include <cmath>
#include <cstdint>

namespace qel {

// Truncates towards 0; values beyond the range give its nearest end, a NaN gives 0.
inline std::int32_t IntegerPart(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 2147483647.0) {
        return 2147483647;
    }
    if (value <= -2147483648.0) {
        return -2147483647 - 1;
    }
    return static_cast<std::int32_t>(value);
}

// Truncates towards 0 and keeps the low 32 bits of the result for -2^31 to 2^32 - 1, so that a
// stored -1 reads back as 0xFFFFFFFF and its signed view as -1; values beyond that range give
// its nearest end (0x80000000 below, 0xFFFFFFFF above), a NaN gives 0.
inline std::uint32_t UnsignedIntegerPart(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value >= 4294967295.0) {
        return 4294967295u;
    }
    if (value <= -2147483648.0) {
        return 2147483648u;
    }
    if (value < 0) {
        return static_cast<std::uint32_t>(static_cast<std::int32_t>(value));
    }
    return static_cast<std::uint32_t>(value);
}

// Truncates towards 0 into the signed 64-bit range; values beyond it give its nearest end, a NaN
// gives 0.
inline std::int64_t IntegerPart64(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // 2^63, the first double past the range; -2^63 is its lowest value.
    if (value >= 9223372036854775808.0) {
        return INT64_MAX;
    }
    if (value <= -9223372036854775808.0) {
        return INT64_MIN;
    }
    return static_cast<std::int64_t>(value);
}

}  // namespace qel
