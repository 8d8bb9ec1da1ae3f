/*
 * Turns a blend kind into the graphics state's own mode number through a table indexed by the kind
 * minus 2.
 */
#include "PDF/Content/BlendKind.h"

#include "PDF/Content/GState.h"

namespace qel {
namespace PDF {

namespace {

// The blend mode numbers of the graphics state.
enum BlendMode : std::int32_t {
    e_multiply = 2,
    e_screen = 3,
    e_darken = 5,
    e_lighten = 6,
    e_color_dodge = 7,
    e_color_burn = 8,
    e_hard_light = 10,
    e_overlay = 11,
};

}  // namespace

void ApplyBlendKind(GState& gs, std::int32_t kind) {
    // Ordered by kind, not by mode number: kind 4 reads index 2 and gives e_overlay, 11.
    static constexpr std::int32_t kModes[] = {e_multiply,   e_screen,    e_overlay,
                                              e_darken,     e_lighten,   e_color_dodge,
                                              e_color_burn, e_hard_light};
    if (kind >= 2 && kind <= 9) {
        gs.SetBlendMode(kModes[kind - 2]);
    }
}

}  // namespace PDF
}  // namespace qel
