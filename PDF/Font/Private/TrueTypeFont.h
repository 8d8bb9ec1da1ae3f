// TrueType fonts: the encoding settled from the dictionary or the standard font, and one glyph
// index per code, chosen through the program's character maps, its glyph names or the code.
#pragma once

#include <cstdint>

#include "PDF/Font/Private/SimpleFont.h"

namespace qel {
namespace PDF {
namespace Fnt {

class TrueTypeFont : public SimpleFont {
public:
    // Raises the errors of the Differences and the widths.
    explicit TrueTypeFont(SDF::Obj* font_dict);

    Font::Type GetType() const override { return Font::e_TrueType; }
    // The code's glyph index; false (and 0) without a program or above 255.
    bool GetGlyphIndex(std::uint32_t char_code, std::uint32_t& glyph_index) override;
    // Opens the program and builds the glyph index of every code, once.
    bool LoadFont() override;

private:
    void BuildGlyphIndices();

    bool m_has_encoding = false;
    bool m_has_base_encoding = false;
    bool m_loaded = false;
    std::uint32_t m_glyph_index[256] = {};
};

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
