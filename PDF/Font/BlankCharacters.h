// The characters that draw nothing although a font may give them an outline.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {

// Whether the UTF-16 unit is space-like: U+0001 to U+0020, U+00A0, U+2000 to U+200F, U+2028 to
// U+202F or U+206A to U+206F.
inline bool IsBlankCharacter(std::uint16_t unit) {
    return (unit >= 0x01 && unit <= 0x20) || unit == 0xA0 || (unit >= 0x2000 && unit <= 0x200F) ||
           (unit >= 0x2028 && unit <= 0x202F) || (unit >= 0x206A && unit <= 0x206F);
}

}  // namespace PDF
}  // namespace qel
