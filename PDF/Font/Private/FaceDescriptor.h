// The descriptor values of a font made from a FreeType face, shared by the simple and the
// composite TrueType fonts. The calls that read the face run under the caller's FreeType lock.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {
namespace Fnt {

// Font units to thousandths of an em, halves to even; 0 without units per em.
double ToThousandths(double value, double units_per_em);
// Puts /Ascent, /Descent, /FontBBox (in thousandths of an em) and /ItalicAngle (of the "post"
// table, 0 without one) into the descriptor; gives the ascent.
double PutFaceMetrics(SDF::Obj* descriptor, FT_Face face);
// /Flags of the face: 4, plus 1 when it is fixed-width, plus 64 when it is italic.
std::int32_t FaceFlags(FT_Face face);
// Puts /CapHeight (the height of "X", else `ascent`) and /StemV (the width of "l", else 0) of
// the face sized to 1000 units per em, through its selected map (a letter it does not map counts
// as one that cannot be loaded).
void PutCapHeightAndStemV(SDF::Obj* descriptor, FT_Face face, double ascent);
// Whether the face's outlines are CFF (an OpenType file starting "OTTO"). Its bytes are no
// TrueType program for /FontFile2, so the creators always leave such a face to the pre-save
// pass, which writes a CFF program of the used glyphs.
bool HasCFFOutlines(FT_Face face);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
