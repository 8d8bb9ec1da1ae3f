// Helpers of filters that pull bytes straight from the windows of their source (the attached
// filter) instead of through a byte cursor.
#pragma once

#include <cstdint>
#include <memory>

#include "Filters/Filter.h"

namespace qel {
namespace Filters {

// Copies up to `room` bytes from the source's windows to `destination` and consumes them;
// stops early only when the source has no more data. Returns the bytes copied (0 without a
// source).
std::uint32_t ReadFromSource(Filter* source, std::uint8_t* destination, std::uint32_t room);

// A new input iterator on `source` that stands where the source stands (Tell, e_begin) and
// carries the source's count.
std::unique_ptr<Filter> CreateIteratorAtSourcePosition(Filter& source);

}  // namespace Filters
}  // namespace qel
