// The standard fonts as the first member of every substitution chain: one of the fourteen
// built-in programs, chosen by the request's family and style, for code points of the standard
// Latin set.
#pragma once

#include <cstdint>

#include "FontSupport/CodePointSet.h"
#include "PDF/Font/FreeTypeSubstitutes.h"

namespace qel {
namespace PDF {

class FontSubstBase14 : public FontSubstFreetypeAdaptor {
public:
    // The code points the standard programs show.
    static constexpr const char* kBase14Coverage =
        "U+20-7F,U+A0-100,U+131,U+141-143,U+152-154,U+160-162,U+178,U+17D-17F,U+192,U+2C6-2C8,"
        "U+2C9,U+2D8-2DE,U+3BC,U+2013-2015,U+2018-201B,U+201C-201F,U+2020-2023,U+2026,U+2030,"
        "U+2039-203B,U+2044,U+20AC,U+2122,U+2212,U+2215,U+2219,U+FB01-FB03,U+FEFF";

    // The font is not owned and must outlive the member.
    FontSubstBase14(const FontSupport::FontRequest& request, FontImpl* font);

    std::uint32_t GetSubstIDNumber() override { return m_face_changes; }
    bool InitFontDescriptor(SDF::Obj* descriptor) override;
    SDF::Obj* GetFontDescriptor() override;
    bool GetAdvance(std::uint32_t code, bool gid_mode, std::int32_t& width) override;
    bool GetGlyphPath(std::uint32_t code, double width, std::uint32_t glyph_id,
                      std::vector<std::uint8_t>& operators, std::vector<double>& points,
                      bool conics_to_cubics) override;
    std::uint32_t GetUnitsPerEm() override;
    std::unique_ptr<Filters::Filter> GetFontData() override;
    // Never in gid mode. An empty span loads the standard font the family names exactly; other
    // code points must all be in the coverage, and the family's words must name a standard font.
    bool Select(CodePointSpan span, bool gid_mode) override;
    // Whether every code point is in the coverage; nothing is recorded.
    bool AddCodePoints(CodePointSpan span) override;
    bool IsAvailable() override { return true; }
    // Empties the request's required coverage.
    void Reset() override;
    // The standard name of the font chosen (Helvetica by style when none is); loads nothing.
    SmallString<128> GetFontName() override;
    const char* GetClassName() const override { return "FontSubstBase14"; }

    // Makes the face of standard font n the face in use; whether there is one.
    bool LoadType(std::int32_t n);
    // Loads the chosen standard font, Helvetica by style when none is chosen.
    bool EnsureLoaded();

private:
    std::int32_t ChosenType() const;

    std::int32_t m_requested_type;
    std::int32_t m_loaded_type;
    std::uint32_t m_face_changes = 0;
    FontSupport::CodePointSet m_coverage;
};

}  // namespace PDF
}  // namespace qel
