// The constant tables of simple fonts that scripts/generate-encoding-tables.py writes at build
// time: the four standard encodings, the glyph list, the Zapf Dingbats glyph list (both sorted by
// name in byte order) and the fold table of private-use code points.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace PDF {
namespace Fnt {

// A glyph name and the first code point of its entry. The name is held in the entry, not pointed
// to: a table of pointers is relocated, so written into private memory, by every run at its
// start, also by the runs that never look a glyph name up. The longest name of the lists has 39
// bytes; a longer one fails the build of the generated tables.
struct GlyphListEntry {
    char m_name[40];
    std::uint16_t m_value;
};

constexpr std::size_t kGlyphListCount = 4281;
constexpr std::size_t kZapfDingbatsListCount = 201;
constexpr std::uint16_t kFoldFirst = 0xF634;
constexpr std::uint16_t kFoldLast = 0xF8EA;
constexpr std::size_t kFoldCount = kFoldLast - kFoldFirst + 1;

// 256 glyph names each, none for codes without a glyph.
extern const char* const gl_standard_encoding[256];
extern const char* const gl_win_ansi_encoding[256];
extern const char* const gl_mac_roman_encoding[256];
extern const char* const gl_mac_expert_encoding[256];

extern const GlyphListEntry gl_glyph_list[kGlyphListCount];
extern const GlyphListEntry gl_zapf_dingbats_list[kZapfDingbatsListCount];
// The plain character of each code point from kFoldFirst, 0 for none.
extern const std::uint16_t gl_fold_table[kFoldCount];

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
