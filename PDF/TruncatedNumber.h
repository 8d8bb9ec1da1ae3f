// Numbers of documents read as integers the way counts and indices are: truncated toward zero,
// with values beyond the 32-bit range held at its ends and NaN read as 0, so that damaged
// values cannot overflow.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace qel {
namespace PDF {

inline std::int32_t TruncateToInt32(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    if (value <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (value >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace PDF
}  // namespace qel
