// The blend kinds of appearances and of the layout output's drawing, as blend modes of a
// graphics state.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {

class GState;

// Sets the blend mode of the kind: 2 Multiply, 3 Screen, 4 Overlay (11), 5 Darken, 6 Lighten,
// 7 ColorDodge, 8 ColorBurn, 9 HardLight (10). Any other kind leaves the blend mode as it is.
void ApplyBlendKind(GState& gs, std::int32_t kind);

}  // namespace PDF
}  // namespace qel
