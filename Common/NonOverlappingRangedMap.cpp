// The checked range of the ranged map.
#include "Common/NonOverlappingRangedMap.h"

#include "Common/Exception.h"

namespace qel {

KeyRange::KeyRange(std::uint32_t range_start, std::uint32_t range_end)
    : start(range_start), end(range_end) {
    if (range_end < range_start) {
        throw Common::FormatException("start <= end", 31, "Common/NonOverlappingRangedMap",
                                      "KeyRange", "Range start must be less than or equal to end");
    }
}

}  // namespace qel
