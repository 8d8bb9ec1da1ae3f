// The three-way directional class of a code point.
#pragma once

#include <cstdint>

namespace qel {
namespace BIDI {

// 0 for left-to-right directions (L, EN, LRE, LRO, LRI), 1 for right-to-left ones (R, AL, RLE,
// RLO, RLI), 2 for every other direction, as ICU's character directions give them.
std::int32_t GetBidiClass(std::uint32_t code_point);

}  // namespace BIDI
}  // namespace qel
