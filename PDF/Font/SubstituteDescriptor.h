// Font descriptors and advances written from a FreeType face that stands in for a font without a
// program.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <map>

namespace qel {
namespace SDF {
class Obj;
}
namespace PDF {

// Writes /Type, /FontName (the family without blanks, when any is left), /Ascent, /Descent,
// /FontBBox, /ItalicAngle 0 and /Flags (4, +1 fixed pitch, +64 italic) of the face, in 1/1000
// em rounded half to even; for a scalable face also /CapHeight ('X'), /StemV ('l'), /AvgWidth
// ('x') and /MaxWidth at 1000 units per em. False for a face that is not scalable. Takes the
// global FreeType lock. Raises "There was an error reading the font" when the face refuses the
// size.
bool FreeTypeInitFontDescriptor(FT_Face face, SDF::Obj* descriptor);

// The glyph name of each 16-bit Unicode value of the glyph list, the first name in list order
// where a value has several; built once, then read without a lock.
const std::map<std::uint16_t, const char*>& GetUnicodeToGlyphNameMap();

}  // namespace PDF

namespace FT {

// The advance (1/64 of the face's size, truncated) of the face's glyph for the code, or of the
// glyph id when the code is 0; false, width unchanged, when the glyph does not load or, with
// `fail_when_missing`, the face has no glyph for the code. Takes the global FreeType lock.
bool GetCharAdvance(FT_Face face, std::uint32_t code, std::uint32_t glyph_id, std::int32_t& width,
                    bool fail_when_missing);

}  // namespace FT
}  // namespace qel
