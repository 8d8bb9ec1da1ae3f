// The metrics of Type 3 glyphs, read from the d0 or d1 operator of their glyph procedures with
// the content reader, and whether a Type 3 font of an all-zero box draws anything at all.
#pragma once

#include <cstdint>

#include "PDF/Rect.h"

namespace qel {
namespace PDF {

class Font;

// Whether the glyph procedure of the code gave d0 or d1 before its first element (or, without
// one, by its end): the advance (wx, wy), the box of d1 as written (all zero for d0) and
// whether the glyph is coloured (d0). The outputs are written only then; false for any other
// font and a code without a procedure. Raises "Invalid charcode" above 255; errors of reading
// the procedure pass.
bool GetType3GlyphMetrics(const Font& font, std::uint32_t char_code, double advance[2], Rect& box,
                          bool& coloured);

// Whether no glyph procedure of the codes 0 to 255 of a Type 3 font whose /FontBBox is all zero
// gives an element; false for any other font. The answer is made on the first call, kept in
// the font and given by every later call; a procedure whose reading raises makes it false.
bool AreAllType3GlyphsEmpty(const Font& font);

}  // namespace PDF
}  // namespace qel
