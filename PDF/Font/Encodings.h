// The standard encodings of simple fonts and the glyph-name lists that give glyph names their
// Unicode values: StandardEncoding, WinAnsiEncoding, MacRomanEncoding and MacExpertEncoding, the
// Adobe Glyph List, the Zapf Dingbats glyph list and the fold of private-use code points.
#pragma once

#include <cstdint>

namespace qel {
namespace PDF {
namespace Fnt {

// 256 glyph names each, none for codes without a glyph.
const char* const* GetStandardEncoding();
const char* const* GetWinAnsiEncoding();
const char* const* GetMacRomanEncoding();
const char* const* GetMacExpertEncoding();

// Whether the glyph list has the name; its first code point goes into `value`.
bool FindGlyphListValue(const char* glyph_name, std::uint16_t& value);
// The number of names of the glyph list, which are kept in byte order.
std::int32_t GetGlyphListCount();
// The name at the index of the glyph list (0 to GetGlyphListCount() - 1) with its first code
// point in `value`; none for another index.
const char* GetGlyphListEntry(std::int32_t index, std::uint16_t& value);
// Whether the Zapf Dingbats glyph list has the name; its code point goes into `value`.
bool FindZapfDingbatsValue(const char* glyph_name, std::uint16_t& value);
// The plain character behind a private-use code point of the glyph list (U+F730 gives U+0030,
// U+F761 U+0061), or the value itself when it has none.
std::uint16_t FoldCorporateUse(std::uint16_t value);
// The MacRomanEncoding code of a glyph name (a name at two codes: the lower), -1 for none.
std::int32_t GetMacRomanCode(const char* glyph_name);

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
