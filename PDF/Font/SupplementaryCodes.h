// The two-byte codes that the library's own composite fonts with UTF-16 codes give characters
// above U+FFFF. Such a font (made from a request, drawn by a substitute until the pre-save pass
// embeds its glyphs) writes a character of the Basic Multilingual Plane as its UTF-16 unit; a
// character above it would be a surrogate pair, a four-byte code, which some readers refuse in
// the ToUnicode map of a composite font. Each such character takes instead one code of the
// low-surrogate range, which no character of its own has in UTF-16, with its text in the font's
// "__toUnicodeSup", from which the font reads its Unicode value and glyph and the pre-save pass
// its ToUnicode entry.
#pragma once

#include <cstdint>
#include <optional>

namespace qel {
namespace PDF {

class Font;

// The first and the last code given to characters above U+FFFF.
constexpr std::uint32_t kFirstSupplementaryCode = 0xDC00;
constexpr std::uint32_t kLastSupplementaryCode = 0xDFFF;

// Whether the code lies in the range of codes given to characters above U+FFFF.
inline bool IsSupplementaryCode(std::uint32_t code) {
    return code >= kFirstSupplementaryCode && code <= kLastSupplementaryCode;
}

// The code of `code_point` (U+10000 to U+10FFFF) in `font`: the code the font gave it before,
// else the lowest free code of the range, recorded in the font's supplement. None for a code
// point outside that range, for a font that is not a library-made Type 0 font waiting for the
// pre-save pass with the Identity encoding, the identity ToUnicode map and no program, and when
// all 1,024 codes are taken.
std::optional<std::uint16_t> CodeOfSupplementaryCharacter(const Font& font,
                                                          std::uint32_t code_point);

}  // namespace PDF
}  // namespace qel
