// The position a seek counts its offset from, shared by the filters that seek within a span.
#pragma once

#include <cstdint>
#include <optional>

#include "Filters/Filter.h"

namespace qel {
namespace Filters {

// 0 for e_begin, `current` for e_cur, `end` for e_end; nothing for a value of the type that names
// no origin.
std::optional<std::int64_t> SeekBase(Filter::SeekOrigin origin, std::int64_t current,
                                     std::int64_t end);

}  // namespace Filters
}  // namespace qel
