#include "Common/FlexArray.h"

#include <cmath>
#include <limits>

#include "Common/ExceptionKinds.h"

namespace qel {
namespace FlexArrayDetail {

std::uint32_t GrownCapacity(std::uint32_t capacity, std::uint32_t needed, std::uint32_t max_items) {
    if (capacity == 0 && needed <= 1) {
        return 1;
    }
    // x keeps the unrounded product from one step to the next. The default rounding mode
    // rounds halves to even.
    double x = capacity == 0 ? 1.0 : capacity;
    double rounded;
    do {
        x *= 1.6;
        rounded = std::nearbyint(x);
    } while (rounded < needed);
    return rounded > max_items ? max_items : static_cast<std::uint32_t>(rounded);
}

void ThrowAllocationFailure(std::uint64_t bytes) {
    const std::uint32_t extra = bytes > std::numeric_limits<std::uint32_t>::max()
                                    ? std::numeric_limits<std::uint32_t>::max()
                                    : static_cast<std::uint32_t>(bytes);
    throw Common::BadAllocException("data != 0", 30, "Common/FlexArray", "Reserve",
                                    "Bad Allocation", extra);
}

}  // namespace FlexArrayDetail
}  // namespace qel
