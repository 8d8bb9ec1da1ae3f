// The fallback table of code points.
#include "FontSupport/FallbackCodePoints.h"

namespace qel {
namespace FontSupport {

// One lookup is enough: the replacements lie between U+0020 and U+007E and map to themselves.
std::uint32_t GetFallbackCodePoint(std::uint32_t c) {
    if (c == 0x00A0 || (c >= 0x2000 && c <= 0x200A) || c == 0x202F || c == 0x3000) {
        return 0x0020;
    }
    if ((c >= 0x2010 && c <= 0x2012) || c == 0x2212) {
        return 0x002D;
    }
    if (c >= 0x2018 && c <= 0x201B) {
        return 0x0027;
    }
    if (c >= 0x201C && c <= 0x201F) {
        return 0x0022;
    }
    if (c >= 0xFF01 && c <= 0xFF5E) {
        // Both blocks run in the same order, so U+FF21 becomes 0xFF21 - 0xFF01 + 0x21 = U+0041.
        return c - 0xFF01 + 0x0021;
    }
    return c;
}

}  // namespace FontSupport
}  // namespace qel
