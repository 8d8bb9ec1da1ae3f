// A run of 8-bit codes of a symbol font moved to other code points.
#pragma once

#include <cstdint>

namespace qel {
namespace FT {

// Codes first to first + count - 1 map to target, target + 1, and so on. A range reaches at most
// code 0xFF, so count is at most 0x100 - first: 16 bits, since the whole 8-bit block is 0x100.
struct RemapRange {
    std::uint8_t first;
    std::uint16_t count;
    std::uint32_t target;
};

}  // namespace FT
}  // namespace qel
