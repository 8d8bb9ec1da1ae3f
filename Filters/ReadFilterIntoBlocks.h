// Reading what a filter gives, to its end, into a byte vector.
#pragma once

#include <cstdint>
#include <vector>

#include "Filters/FilterReader.h"

namespace qel {
namespace Filters {

// Reads the reader's filter to its end into `bytes` in steps of 2048 bytes and gives the count
// of bytes read, which becomes the vector's size (bytes it held before are replaced). It stops
// at a short step, or after a full step when the filter gives no further window. The reader's
// errors pass.
std::uint32_t ReadFilterIntoBlocks(FilterReader& reader, std::vector<std::uint8_t>& bytes);

}  // namespace Filters
}  // namespace qel
