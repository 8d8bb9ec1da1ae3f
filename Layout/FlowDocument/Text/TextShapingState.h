// What the shaping of a pagination keeps between calls: the shaper's state, the glyph scale and
// the glyph buffer that results of more than one shaping call point into, the current direction,
// and the faces that text falls back to (the last-resort face, the font finder).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "Common/FlexVector.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/ShapedGlyph.h"
#include "FontSupport/ShapingContext.h"

namespace qel {
namespace FT {
class FreeTypeFace;
}

namespace Layout {

// The direction index of the ordinary left-to-right line.
constexpr std::uint8_t kLeftToRightDirection = 2;

// A face for a request at a size (1/64 point) and the finder value, or none.
using FontFinder = std::function<std::shared_ptr<FT::FreeTypeFace>(
    const FontSupport::FontRequest& request, std::int32_t size, std::int32_t value)>;

struct TextShapingState {
    FontSupport::ShapingContext m_shaper_state;
    // Shaper units to layout units: 26.6 values of a face set to 720 dots per inch.
    double m_glyph_scale = 0.0625;
    // The glyphs of a result that was changed or joined; valid until the next such result.
    FlexVector<FontSupport::ShapedGlyph> m_glyphs;
    // The mathematical form of the last span shaped as mathematical text.
    std::string m_math_text;
    // The glyph of a text that is only U+FEFF.
    FontSupport::ShapedGlyph m_single_glyph{0, 0, 0, 0, 0xFEFF, 3};
    // The index into the four line directions (-1, 0), (0, -1), (1, 0), (0, 1).
    std::uint8_t m_direction = kLeftToRightDirection;
    // The first face that fallback text tries; none: the finder is asked.
    std::shared_ptr<FT::FreeTypeFace> m_last_resort_face;
    // Asked for a face of a code point that no other face covers; none: no fallback.
    FontFinder m_font_finder;
    // What every request to the finder starts from.
    FontSupport::FontRequest m_template_request;
    std::int32_t m_finder_value = 0;
};

}  // namespace Layout
}  // namespace qel
