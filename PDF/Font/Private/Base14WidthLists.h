// The constant data of the 14 standard fonts that scripts/generate-base14-widths.py writes from
// AFM files at build time: each font's width list and built-in encoding, in the order of the
// metric records (alphabetical by name).
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {
namespace PDF {
namespace Fnt {

constexpr std::size_t kBase14FontCount = 14;

// A glyph name and its advance width in 1/1000 em. The name is held in the entry, not pointed to,
// so that the lists are not relocated at the start of every run; the longest name of the 14 fonts
// has 14 bytes, and a longer one fails the build of the generated lists.
struct Base14WidthEntry {
    char m_name[15];
    std::uint16_t m_width;
};

struct Base14FontData {
    const char* m_name;
    // 256 glyph names, none for codes without a glyph.
    const char* const* m_encoding;
    const Base14WidthEntry* m_widths;
    std::uint32_t m_width_count;
};

extern const Base14FontData gl_base14_font_data[kBase14FontCount];

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
