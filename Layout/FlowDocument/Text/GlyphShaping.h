// Shaping one piece of text with one face: the glyph run the layout engine places, with spaces
// shown as middle dots when formatting marks are shown and positions turned into the line's
// direction.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "FontSupport/ShapedGlyph.h"

namespace qel {
namespace FontSupport {
class TextShaper;
}

namespace Layout {

class PaginationContext;

// Glyphs of a shaped piece of text; they stay valid until the next shaping call on the context.
struct ShapedGlyphRun {
    StringRef m_text;
    // None when there are no glyphs.
    const FontSupport::ShapedGlyph* m_glyphs = nullptr;
    std::uint32_t m_count = 0;
    // The shaper's script value and direction letter ('L', 'R'; 'N' for unshaped text).
    std::uint32_t m_script = 0;
    char m_direction = 0;
    // Set when the face did not cover the text.
    bool m_fallback = false;
};

// The unit vector of a direction index (0 to 3; taken modulo 4): (-1, 0), (0, -1), (1, 0),
// (0, 1).
struct DirectionVector {
    std::int32_t m_x;
    std::int32_t m_y;
};
DirectionVector DirectionOf(std::uint32_t index);

// The text shaped by `shaper` at the origin, with the letter spacing and the extra value given
// to the shaper, the features of the masks (feature n is bit n - 1), right to left when asked;
// its fallback flag is the opposite of `covered`. The shaper's errors and the glyph buffer's
// growth failure pass.
ShapedGlyphRun ShapeWithFont(PaginationContext& context, StringRef text,
                             FontSupport::TextShaper& shaper, std::int32_t origin_x,
                             std::int32_t origin_y, std::int32_t letter_spacing, std::int32_t extra,
                             std::uint8_t direction, std::uint32_t enable_mask,
                             std::uint32_t disable_mask, bool right_to_left, bool covered);

}  // namespace Layout
}  // namespace qel
