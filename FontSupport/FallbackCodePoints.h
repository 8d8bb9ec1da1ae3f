// Simpler equivalents of code points, for a face that lacks the character itself.
#pragma once

#include <cstdint>

namespace qel {
namespace FontSupport {

// The simpler equivalent: the space for the no-break, typographic and ideographic spaces, the
// hyphen-minus for hyphens, figure dash and minus sign, straight quotes for curly ones, and the
// ASCII character of a fullwidth form (U+FF01 to U+FF5E); any other code point itself.
std::uint32_t GetFallbackCodePoint(std::uint32_t code_point);

}  // namespace FontSupport
}  // namespace qel
