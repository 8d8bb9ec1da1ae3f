// The substitutes that serve a font from one FreeType face: the adaptor over a face, and the
// adaptors that get their face from a font provider (system fonts through fontconfig, the web
// font list, the testing provider).
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <memory>
#include <vector>

#include "FontSupport/FontRequest.h"
#include "PDF/Font/PlatformFontSubst.h"

namespace qel {
namespace FontSupport {
class iFontProvider;
}  // namespace FontSupport

namespace PDF {

class FontImpl;

// A new input filter over the face's program bytes that keeps the face alive while it reads.
std::unique_ptr<Filters::Filter> MakeFaceDataFilter(std::shared_ptr<FT::FreeTypeFace> face);

// Answers every query from its face: advances and outlines in 1/1000 em, the descriptor written
// from the face, the face's program bytes and name. Without a face every query answers false,
// none, "None" or 1000 and nothing raises.
class FontSubstFreetypeAdaptor : public iPlatformFontSubst {
public:
    // The font is not owned and must outlive the adaptor.
    FontSubstFreetypeAdaptor(const FontSupport::FontRequest& request, FontImpl* font);
    FontSubstFreetypeAdaptor(std::shared_ptr<FT::FreeTypeFace> face,
                             const FontSupport::FontRequest& request, FontImpl* font);

    std::uint32_t GetSubstIDNumber() override { return m_face_changes; }
    bool InitFontDescriptor(SDF::Obj* descriptor) override;
    // The font's own /FontDescriptor filled from the face, or, for a font dictionary without
    // one, its companion dictionary (the font dictionary is not changed); none when the face
    // cannot fill it. Raises "Invalid parent font" for a font without dictionary or document.
    SDF::Obj* GetFontDescriptor() override;
    bool GetAdvance(std::uint32_t code, bool gid_mode, std::int32_t& width) override;
    bool GetGlyphPath(std::uint32_t code, double width, std::uint32_t glyph_id,
                      std::vector<std::uint8_t>& operators, std::vector<double>& points,
                      bool conics_to_cubics) override;
    std::uint32_t GetUnitsPerEm() override { return 1000; }
    std::unique_ptr<Filters::Filter> GetFontData() override;
    // Whether the face covers every code point of the span; with `gid_mode` whether the face is
    // the requested family.
    bool Select(CodePointSpan span, bool gid_mode) override;
    bool AddCodePoints(CodePointSpan span) override;
    bool IsAvailable() override { return m_face != nullptr; }
    void Reset() override;
    SmallString<128> GetFontName() override;
    const char* GetClassName() const override { return "FontSubstFreetypeAdaptor"; }
    std::shared_ptr<FT::FreeTypeFace> GetFace() override { return m_face; }

    // Loads the outline of a code point (a glyph id with `code_is_glyph_id`) unscaled and
    // unhinted into the lists, in font units, x narrowed toward 0 when the glyph is wider than
    // `width` (1/1000 em). False for a missing glyph (with `fail_when_missing`, glyph 0 too) or
    // an outline that does not decompose. Raises FreeTypeException "Failed to load glyph" when
    // the loaded glyph cannot be copied. Takes the global FreeType lock.
    static bool LoadGlyphOutline(FT_Face face, std::uint32_t code, bool code_is_glyph_id,
                                 double width, std::vector<std::uint8_t>& operators,
                                 std::vector<double>& points, bool conics_to_cubics,
                                 bool fail_when_missing);

protected:
    // Whether the face's family and style are the requested family.
    bool FaceIsRequestedFamily() const;

    FontSupport::FontRequest m_request;
    std::shared_ptr<FT::FreeTypeFace> m_face;
    std::vector<std::uint32_t> m_recorded;
    std::uint32_t m_face_changes = 0;
    std::uint32_t m_units_per_em = 1000;
    FontImpl* m_font;
};

// An adaptor that asks a font provider for its face with its request and the code points it
// must show.
class FontSubstProviderAdaptor : public FontSubstFreetypeAdaptor {
public:
    using FontSubstFreetypeAdaptor::FontSubstFreetypeAdaptor;

    // Asks the provider for a face that shows the span (an empty span: the code points recorded
    // since the last selection) besides what the request holds; with `gid_mode` for a face of
    // the requested family. A member with a face answers false for an empty span and in gid
    // mode without asking. A refusal keeps the previous face.
    bool Select(CodePointSpan span, bool gid_mode) override;
    // The provider to ask; none when there is none.
    virtual FontSupport::iFontProvider* GetProvider() = 0;
};

// System fonts through fontconfig; nothing once the fontconfig set-up failed.
class FontSubstFontConfig : public FontSubstProviderAdaptor {
public:
    FontSubstFontConfig(const FontSupport::FontRequest& request, FontImpl* font);

    bool IsAvailable() override;
    FontSupport::iFontProvider* GetProvider() override { return m_provider.get(); }
    const char* GetClassName() const override { return "FontConfigSubst"; }

private:
    std::shared_ptr<FontSupport::iFontProvider> m_provider;
};

// The web font list of the process-wide FreeType library.
class FontSubstWeb : public FontSubstProviderAdaptor {
public:
    using FontSubstProviderAdaptor::FontSubstProviderAdaptor;

    bool IsAvailable() override;
    FontSupport::iFontProvider* GetProvider() override;
    const char* GetClassName() const override { return "FontSubstWeb"; }
};

// The testing provider (FontSupport::gl_testing_font_provider).
class TestingFontSubst : public FontSubstProviderAdaptor {
public:
    using FontSubstProviderAdaptor::FontSubstProviderAdaptor;

    bool IsAvailable() override;
    FontSupport::iFontProvider* GetProvider() override;
    const char* GetClassName() const override { return "TestingFontSubst"; }
};

}  // namespace PDF
}  // namespace qel
