// The integer part of a number read from a file, kept inside the signed 32-bit range.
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

}  // namespace qel
