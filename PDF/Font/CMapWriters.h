// The CMaps the library writes into documents for the fonts it regenerates: the ToUnicode CMap
// of the used codes, the Encoding CMap of Unicode code points to CIDs, and the merge of the
// "__toUnicodeSup" supplement into an existing ToUnicode CMap.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Font;

namespace Fnt {

// A new Flate-compressed stream of the ToUnicode CMap of `used_codes` (char code to its length
// in bytes, 1 to 4, a 4-byte code the code point above U+FFFF whose surrogate pair it is): the
// codespace ranges that hold every code byte by byte, no first byte in ranges of two lengths, and
// one bfchar entry per code the font maps (or whose private-use value E000 + code it gives), in
// sections of at most 100 (ranges too). `long_codes` (none: not
// wanted) tells whether the last code has 3 or 4 bytes. Raises "Bad font" for an empty font and
// the Unicode exception for a 4-byte code that is no code point.
SDF::Obj* WriteToUnicodeCMap(SDF::SDFDoc& doc,
                             const std::map<std::uint32_t, std::uint32_t>& used_codes,
                             const Font& font, bool* long_codes);
// A new Flate-compressed stream of the Encoding CMap of a regenerated font: code point
// `code_points[i]` maps to CID i for i from 1; CIDs from `first_long_cid` on have code points
// above U+FFFF and are written as surrogate pairs. Sections hold at most 100 CIDs and never mix
// two-byte and four-byte codes.
SDF::Obj* WriteEncodingCMap(SDF::SDFDoc& doc, const std::vector<std::uint32_t>& code_points,
                            std::uint32_t first_long_cid);
// Rewrites a ToUnicode stream with the entries of its font's "__toUnicodeSup" dictionary added
// in key order to its bfchar sections (numbers as code points, strings as UTF-8 text); each
// section is written again as sections of at most 100 entries, each with its own count. A stream
// without a bfchar section gets one in front of "endcmap". Nothing when `stream` is no stream,
// `supplement` no dictionary, or a bfchar count is no number.
void MergeToUnicodeSupplement(SDF::Obj* stream, SDF::Obj* supplement);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
