/*
 * Two stateless numeric rules: an angle conversion that drops whole turns with a remainder, and a
 * membership test over fixed, inclusive code point ranges.
 */
#include "PDF/Font/GlyphGeometry.h"

#include <cmath>

namespace qel {
namespace PDF {

double DegreesToCenteredRadians(double degrees) {
    return 6.283185307179586 * (std::fmod(degrees * 0.002777777777777778 + 0.5, 1.0) - 0.5);
}

bool IsSpaceForGlyphBox(std::uint32_t c) {
    return (c >= 1 && c <= 32) || c == 160 || (c >= 8192 && c <= 8207) ||
           (c >= 8232 && c <= 8239) || (c >= 8298 && c <= 8303);
}

}  // namespace PDF
}  // namespace qel
