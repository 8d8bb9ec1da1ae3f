#include "Common/Private/JsonNumberText.h"

#include <stb_sprintf.h>

#include <cmath>

namespace qel {

std::uint32_t FormatJsonReal(double value, char (&text)[kJsonRealChars + 1]) {
    // 2^63: the first magnitude that a signed 64-bit integer cannot hold.
    constexpr double kInt64Limit = 9223372036854775808.0;
    int length;
    // A NaN or an infinity leaves a difference that is not 0.
    if (value - std::floor(value) == 0 && value >= -kInt64Limit && value < kInt64Limit) {
        length = stbsp_snprintf(text, sizeof text, "%lld",
                                static_cast<long long>(static_cast<std::int64_t>(value)));
    } else {
        length = stbsp_snprintf(text, sizeof text, "%g", value);
    }
    return length > 0 ? static_cast<std::uint32_t>(length) : 0;
}

}  // namespace qel
