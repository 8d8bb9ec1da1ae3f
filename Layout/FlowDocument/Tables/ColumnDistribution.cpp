/*
 * Rescales a run of columns in place by total / divisor, or gives equal shares when the divisor is
 * 0, handing each rounding remainder to the next column that is not skipped.
 */
#include "Layout/FlowDocument/Tables/Private/ColumnDistribution.h"

#include <cmath>

#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/LayoutUnits.h"

namespace qel {
namespace Layout {

void DistributeProportionally(std::uint32_t first, std::uint32_t count, std::int64_t total,
                              std::int64_t divisor, const std::int32_t* skip,
                              std::int32_t* values) {
    const double scale = divisor != 0 ? StoredDouble(double(total) / double(divisor)) : 0.0;
    const double share = count != 0 ? StoredDouble(double(total) / double(count)) : 0.0;
    double carry = 0;
    for (std::uint64_t i = first; i < std::uint64_t(first) + count; ++i) {
        if (skip != nullptr && skip[i] != 0) {
            continue;
        }
        const double f = StoredDouble((divisor != 0 ? scale * values[i] : share) + carry);
        values[i] = RoundUnits(f);
        // Halves round away from zero here, so f = 2.5 leaves a carry of -0.5. With total 10
        // shared equally by three columns, f runs 3.33, 3.67, 3.0.
        const double away = std::floor(std::fabs(f) + 0.5);
        carry = StoredDouble(f - (f > 0 ? away : f < 0 ? -away : 0.0));
    }
}

}  // namespace Layout
}  // namespace qel
