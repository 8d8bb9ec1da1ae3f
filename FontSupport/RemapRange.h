// A run of 8-bit codes of a symbol font moved to other code points.
#pragma once

#include <cstdint>

namespace qel {
namespace FT {

// Codes first to first + count - 1 map to target, target + 1, and so on.
struct RemapRange {
    std::uint8_t first;
    std::uint8_t count;
    std::uint32_t target;
};

}  // namespace FT
}  // namespace qel
