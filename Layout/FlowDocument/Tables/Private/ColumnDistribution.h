// The shared step of column width fitting: a run of lengths rescaled to a new total, each
// rounding remainder carried into the next length so that the run sums to the total.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// Rewrites values[first] to values[first + count - 1]: each becomes total / divisor times itself
// (total / count when divisor is 0), plus the remainder carried from the one before, rounded to
// the nearest whole unit with halves to the even neighbour; the carried remainder is what
// rounding half away from zero leaves. A value whose `skip` entry is not 0 stays as it is (no
// skip flags when `skip` is null). Sums of lengths may pass the 32-bit range, so the total and
// the divisor are taken in 64 bits; the results saturate to it.
void DistributeProportionally(std::uint32_t first, std::uint32_t count, std::int64_t total,
                              std::int64_t divisor, const std::int32_t* skip, std::int32_t* values);

}  // namespace Layout
}  // namespace qel
