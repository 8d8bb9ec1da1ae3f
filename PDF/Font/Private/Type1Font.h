// Type 1 fonts (embedded or not, the 14 standard fonts included) and multiple-master fonts,
// which differ only in their kind: the encoding settled from the dictionary, the program or the
// standard font, and the glyph index of each code by its glyph name.
#pragma once

#include <cstdint>
#include <mutex>

#include "PDF/Font/Private/SimpleFont.h"

namespace qel {
namespace PDF {
namespace Fnt {

class Type1Font : public SimpleFont {
public:
    // Raises the errors of the Differences and the widths.
    explicit Type1Font(SDF::Obj* font_dict);

    Font::Type GetType() const override { return Font::e_Type1; }
    // Whether the descriptor's FontFile3 is of Subtype Type1C or CIDFontType0C.
    bool IsCFF() override;
    // The glyph index of the code's glyph name in the program; false without a program. Raises
    // "Invalid charcode" for a code above 255 once the program is loaded.
    bool GetGlyphIndex(std::uint32_t char_code, std::uint32_t& glyph_index) override;

private:
    // Replaces the table by the names of the program's own encoding.
    void ReadProgramEncoding();

    bool m_glyph_index_built = false;
    std::uint32_t m_glyph_index[256] = {};
    std::mutex m_glyph_index_mutex;
};

class MMType1Font : public Type1Font {
public:
    using Type1Font::Type1Font;

    Font::Type GetType() const override { return Font::e_MMType1; }
};

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
