// A font kind for the tests of the handle and the base: it answers the kind it is made with,
// maps char codes to glyphs through the face's selected character map, and counts its
// destruction.
#pragma once

#include <cstdint>

#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/FontImpl.h"

#include FT_FREETYPE_H

namespace qel {
namespace PDF {
namespace testing {

class TestFontImpl : public FontImpl {
public:
    explicit TestFontImpl(SDF::Obj* font_dict, Font::Type type = Font::e_TrueType,
                          int* destroyed = nullptr)
        : FontImpl(font_dict), m_type(type), m_destroyed(destroyed) {}
    ~TestFontImpl() override {
        if (m_destroyed != nullptr) {
            ++*m_destroyed;
        }
    }

    Font::Type GetType() const override { return m_type; }
    bool IsHorizontalMode() const override { return m_horizontal; }
    void SetHMode(bool horizontal) override { m_horizontal = horizontal; }
    double GetWidth(std::uint32_t, std::uint32_t) override { return 0; }
    double GetMaxWidth() override { return 0; }
    bool MapToUnicode(std::uint32_t, std::uint32_t&, std::uint16_t*, std::int32_t,
                      std::int32_t& count, std::uint8_t) override {
        count = 0;
        return false;
    }
    bool MapToCharcode(std::uint16_t unicode, std::uint32_t& char_code) override {
        char_code = unicode;
        return true;
    }
    const char* const* GetEncoding() override { return nullptr; }
    bool GetGlyphIndex(std::uint32_t char_code, std::uint32_t& glyph_index) override {
        glyph_index = 0;
        if (!LoadFont()) {
            return false;
        }
        const FT::LockFreeType lock;
        glyph_index = FT_Get_Char_Index(m_font_face, char_code);
        return glyph_index != 0;
    }

    FT_Face GetFace() const { return m_font_face; }
    bool IsScaledFace() const { return m_scaled_face; }
    double DescriptorAscent() const { return m_ascent; }
    double DescriptorDescent() const { return m_descent; }

private:
    Font::Type m_type;
    int* m_destroyed;
    bool m_horizontal = true;
};

}  // namespace testing
}  // namespace PDF
}  // namespace qel
