// Type 3 fonts: one-byte codes named through /Encoding, glyph procedures in /CharProcs, widths
// in glyph space and the font matrix that maps glyph space to text space. Such a font has no
// program: the operations that need one raise.
#pragma once

#include <cstdint>
#include <mutex>

#include "PDF/Font/Private/SimpleFont.h"

namespace qel {
namespace PDF {
namespace Fnt {

class Type3Font : public SimpleFont {
public:
    // Raises the errors of the Differences and the widths.
    explicit Type3Font(SDF::Obj* font_dict);

    Font::Type GetType() const override { return Font::e_Type3; }
    // /Name, or the empty text.
    const char* GetName() override;
    // These five raise "<operation>() can't be applied to Type3 font.".
    std::uint16_t GetUnitsPerEm() override;
    bool GetGlyphPath(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                      std::vector<double>& points, bool conics_to_cubics, const Matrix2D* transform,
                      bool code_is_glyph_index, std::uint32_t* glyph_index) override;
    bool ValidateGlyphOutlines(std::uint32_t char_code) override;
    SDF::Obj* GetEmbeddedFont() override;
    std::int32_t GetEmbeddedFontBufSize() override;
    // The simple font's mapping; an unmapped code of 32 or more gives the code itself, one
    // above 255 U+E000 plus the code (low 16 bits); still false.
    bool MapToUnicode(std::uint32_t char_code, std::uint32_t& state, std::uint16_t* out,
                      std::int32_t capacity, std::int32_t& count, std::uint8_t flags) override;
    bool IsEmbedded() const override { return true; }
    const char* GetDescriptorFontName() const override;
    // /FontBBox as read, (0, 0, 0, 0) without it.
    const FontRect& GetRawBBox() const override { return m_type3_bbox; }
    // /FontMatrix, read on every call; the identity when it is no array of six numbers.
    Matrix2D GetType3FontMatrix() override;
    // The /CharProcs stream of the code's glyph name, or none. Raises "Invalid charcode" above
    // 255.
    SDF::Obj* GetType3GlyphStream(std::uint32_t char_code) override;
    // Whether all four /FontBBox values are 0.
    bool IsBBoxEmpty() const { return m_bbox_empty; }

private:
    std::mutex m_streams_mutex;
    bool m_streams_built = false;
    SDF::Obj* m_glyph_procs[256] = {};
    SDF::Obj* m_char_procs = nullptr;
    FontRect m_type3_bbox;
    bool m_bbox_empty = false;
};

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
