// Simple case mapping of code points (Unicode 7.0.0 character data): one code point to one.
#pragma once

#include <cstdint>

namespace qel {

// The upper-case or lower-case counterpart of a code point; a code point without one, and any
// value above U+10FFFF, maps to itself. Multi-character and context-dependent casings are not
// applied (U+00DF has no upper-case mapping).
std::uint32_t ToUpperCodePoint(std::uint32_t code_point);
std::uint32_t ToLowerCodePoint(std::uint32_t code_point);

}  // namespace qel
