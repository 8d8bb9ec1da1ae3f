// Small rules of glyph geometry: the rotation angle of vertical text and the characters whose
// tight glyph box is empty.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {

// 2π × (fmod(d / 360 + 0.5, 1) − 0.5) with the doubles nearest to 2π and 1/360: angles from
// −180 up to 180 map to themselves in radians; 180 gives −π; below −180 the result stays
// below −π (−270 gives −3π/2).
double DegreesToCenteredRadians(double degrees);
// Whether the character gets the empty tight glyph box: 1 to 32, 160, 8192 to 8207, 8232 to
// 8239 and 8298 to 8303.
bool IsSpaceForGlyphBox(std::uint32_t code_point);

}  // namespace PDF
}  // namespace qel
