#include "EMF2PDF/EMF_Font.h"

#include <cmath>

#include <string>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "EMF2PDF/EMF_GdiObject.h"
#include "FontSupport/FontRequest.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/SymbolCodePoints.h"
#include "FontSupport/TestingFontProvider.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/Font/SubstituteNames.h"
#include "PDF/Runtime/Initialize.h"

namespace qel {
namespace PDF {
namespace EMF {

namespace {

constexpr const char* kFile = "EMF2PDF/EMF_Font";

// CID mode of the fonts made: 1 for glyph indexes, 0 for UTF-16 units.
std::int32_t CidModeOf(bool glyph_index_mode) {
    return glyph_index_mode ? 1 : 0;
}

// The family that the font configuration substitutes for the request's, empty for none; none
// while the testing face provider serves every font instead of the installed faces.
std::string InstalledSubstitute(const FontSupport::FontRequest& request) {
    if (FontSupport::gl_testing_font_provider.load() != nullptr) {
        return std::string();
    }
    return FontConfigSubstituteFamily(request);
}

}  // namespace

FontSupport::FontRequest EMF_FontManager::InstalledRequest(
    const FontSupport::FontRequest& request) {
    // A symbol font keeps its name, which tells its codes' characters; text in the East Asian
    // character sets keeps the face search that covers its script.
    if (FontSupport::GetSymbolFontRemapBase(request.GetFamilyName()) != 0 ||
        request.GetLanguage() != 0 || request.GetFamilyName().Length() == 0) {
        return request;
    }
    const std::string key = request.GetFamilyName().ToString() + "/" +
                            std::to_string(request.GetWeight()) + (request.IsItalic() ? "i" : "");
    auto found = m_substitutes.find(key);
    if (found == m_substitutes.end()) {
        found = m_substitutes.emplace(key, InstalledSubstitute(request)).first;
    }
    if (found->second.empty()) {
        return request;
    }
    FontSupport::FontRequest substituted = request;
    substituted.SetFamilyName(StringRef(found->second));
    return substituted;
}

void EMF_FontManager::LoadGdiLogfont(const FontSupport::LogFont* logfont, SDF::SDFDoc* doc,
                                     EMF_GdiObject& entry) {
    if (logfont == nullptr || doc == nullptr) {
        return;
    }
    FontSupport::FontRequest request = FontSupport::FontRequest::FromLogFont(*logfont);
    request.SetFromLogFont(true);
    // A face that is not installed is drawn, and named, by the face that the font
    // configuration puts in its place; the request stays when that face cannot be had.
    FontSupport::FontRequest used = InstalledRequest(request);
    Font font = Font::CreateFromRequest(*doc, used, UString(), CidModeOf(false));
    std::shared_ptr<FT::FreeTypeFace> face =
        font.GetImpl() != nullptr ? font.GetActiveFace() : nullptr;
    if (face == nullptr && used.GetFamilyName() != request.GetFamilyName()) {
        used = request;
        font = Font::CreateFromRequest(*doc, used, UString(), CidModeOf(false));
        face = font.GetImpl() != nullptr ? font.GetActiveFace() : nullptr;
    }
    // A font that no face draws has neither glyphs nor metrics for the text. Without the
    // library's start there are no system fonts at all: the message then names that set-up too.
    if (face == nullptr) {
        const std::string hint =
            IsInitialized() ? std::string() : std::string(": ") + kNotStartedMessage;
        throw Common::FormatException("loadedFont.IsNotNull()", 94, kFile, "LoadGdiLogfont",
                                      "Font::CreateCIDTrueTypeFont failed to load the font%s",
                                      hint.c_str());
    }
    const bool simulated_bold = face->NeedsSyntheticBold(used);
    m_fonts.push_back(font);

    entry = EMF_GdiObject(EMF_GdiObject::e_Font);
    entry.m_fontIndex = static_cast<std::uint32_t>(m_fonts.size() - 1);
    entry.m_fontSize = std::fabs(static_cast<double>(logfont->height));
    entry.m_escapement = -static_cast<double>(logfont->escapement) / 10;
    entry.m_orientation = static_cast<double>(logfont->orientation) / 10;
    entry.m_underline = logfont->underline == 1;
    entry.m_strikeOut = logfont->strike_out == 1;
    entry.m_simulatedBold = simulated_bold;
    entry.m_clipPrecision = logfont->clip_precision;
    entry.m_charset = logfont->charset;
    entry.m_glyphIndexMode = false;
}

void EMF_FontManager::RemakeForGlyphMode(SDF::SDFDoc& doc, EMF_GdiObject& entry,
                                         bool glyph_index_mode) {
    const FontSupport::FontRequest request = SubstituteFamilyFromHandle(GetFont(entry.m_fontIndex));
    m_fonts.push_back(
        Font::CreateFromRequest(doc, request, UString(), CidModeOf(glyph_index_mode)));
    entry.m_fontIndex = static_cast<std::uint32_t>(m_fonts.size() - 1);
    entry.m_glyphIndexMode = glyph_index_mode;
}

const Font& EMF_FontManager::GetFont(std::uint32_t index) const {
    if (index >= m_fonts.size()) {
        throw Common::FormatException("font_index < fonts.size()", 0, kFile, "GetFont",
                                      "The metafile text's font is not realised");
    }
    return m_fonts[index];
}

}  // namespace EMF
}  // namespace PDF
}  // namespace qel
