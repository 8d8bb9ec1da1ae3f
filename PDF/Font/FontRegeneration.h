// Font regeneration and the pre-save font pass: the fonts the library made while the document
// was open (kept in its font registry) lose the library's private keys, and each one that
// records its used codes in "_Subst" is replaced, under its own object number, by an embedded
// subset: a Type 0 font with a CID-keyed CFF program of exactly those glyphs, its subset tag,
// widths and ToUnicode.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace TType {
class CFFWriter;
}  // namespace TType

namespace PDF {

// Used codes: char code to its length in bytes (1 to 4).
using UsedCodeMap = std::map<std::uint32_t, std::uint32_t>;

// The pre-save font pass over the document's font registry, which it empties. Raises when a
// font program cannot be laid out, so that the save writes nothing.
void FinalizeLibraryFonts(SDF::SDFDoc& doc);

// Regenerates one registry font that has "_Subst" (nothing for none or a font without it):
// the used codes are read from the array, the writer is scaled to 1000 units per em and rounds
// when the divisor asks it, and the font is named "Generic<counter>" (the counter then goes up).
void RegenerateSubstFont(SDF::SDFDoc& doc, SDF::Obj* font_dict, std::int32_t& counter,
                         TType::CFFWriter& writer);

// Builds the replacement of the indirect font dictionary from the used codes and swaps it in
// under the font's object number; the old font, then under the new font's former number, is
// freed with every object that only it used (neither the new font nor a font still in the
// registry), so that no save writes the old program; their values stay with the document, so that
// a handle held across the pass still reads them. The new font is a subset: its base name is the
// old one, without the tag of an earlier subset, after a tag of six capital letters and "+" that
// the name and the glyphs of the program give, the same for the same subset. With `add_cid_set`
// the descriptor gets a /CIDSet of the program's glyphs. Reports "Bad font" to the warning hook
// and leaves the font as it was for a Type 0 font without /Encoding or descendant.
void GenerateAndReplaceFont(SDF::SDFDoc& doc, SDF::Obj* font_dict, const UsedCodeMap& used,
                            const std::string& suffix, TType::CFFWriter& writer, bool add_cid_set);

// The /CIDSet bitmap of the glyphs: (largest + 8) / 8 bytes, glyph g the bit 0x80 >> (g % 8) of
// byte g / 8. Empty for no glyphs.
std::vector<std::uint8_t> WriteCIDSet(const std::set<std::uint16_t>& glyphs);

}  // namespace PDF
}  // namespace qel
