// Text run output: the following text objects that continue a run with the same attributes are
// merged with it, and the merged glyphs become one TJ array (strings of glyph codes separated by
// adjustments wherever the glyphs' positions depart from the font's advance), converted into a
// library array of the scratch resources for the write-back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Morvat/global/glyphString.h"
#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/mvd/ipmatrix.h"

namespace qel {
namespace PDF {
class MvtFont;
}
namespace SDF {
class Obj;
}

struct IPFArray;
struct IPPage;
struct IPVis;
struct IPVisText;

// The bytes that show the glyph codes in the font, as its content strings hold them: each code
// in as many bytes as a composite font's CMap reads it from, else in one byte below 256 where
// the font's codes are single bytes and in two otherwise.
std::vector<std::uint8_t> ipTextCodeBytes(const PDF::MvtFont* font, const std::uint16_t* codes,
                                          std::size_t count);
// The font size that the object's text matrix carries (1 for none): the write-back shows text
// at size 1 under that matrix, so that its character spacing and rise, in the unscaled text
// space of the content, are written divided by it.
float ipTextMatrixSize(const IPVisText* text);
// The first object after first that the run does not take (a text object that differs, an object
// of another kind, or none); a marked-content begin or end of the content between two objects
// ends the run. With out given, *out is a new heap glyph string of the glyphs of first
// and of every object taken, without synthetic spaces (the caller frees it with ipStringFree).
IPVis* ipTextMergeRuns(IPPage* writer, IPVisText* first, IPString** out);
// The TJ array of the glyphs, built in the pool: positions are mapped by the inverse of first's
// text matrix and measured in the font's units. None when the array cannot be made.
IPFArray* ipTextBuildTJ(IPPage* writer, IPVisText* first, MvtChain* pool, const IPString* glyphs,
                        const IPMatrix* inverse);
// The merged run from first as a library array under "TJ Array" in the scratch resources, with
// the number of text objects it covers (first included) in *count; none when it cannot be made.
SDF::Obj* ipTextTJObject(IPPage* writer, IPVisText* first, std::int32_t* count);
// 0 when the arrays hold the same count and elements or are both absent, else 1.
std::int32_t ipIntArraysDiffer(const std::int32_t* a, std::int32_t na, const std::int32_t* b,
                               std::int32_t nb);

}  // namespace qel
