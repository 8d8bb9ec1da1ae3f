// The substitution chain of a font without a program: an ordered list of substitutes (the
// standard fonts, system fonts through fontconfig, the web font list, or in test mode the
// testing provider) of which one is selected at a time, moving on to the next one that shows a
// code point the selected one cannot.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Events.h"
#include "Common/FlexVector.h"
#include "FontSupport/FontRequest.h"
#include "PDF/Font/PlatformFontSubst.h"

namespace qel {
namespace PDF {

class FontImpl;

// Takes no lock of its own: the font's mutex serialises its use. Only the download flag is
// written from another thread (the web font provider's events).
class CascadingFontSubst : public iPlatformFontSubst, public iEventHandler {
public:
    // The font is not owned and must outlive the chain.
    CascadingFontSubst(const FontSupport::FontRequest& request, FontImpl* font);
    ~CascadingFontSubst() override;

    // Appends a member to try after the others, unless it cannot serve (IsAvailable): such a
    // member is destroyed at once and never tried.
    void AddMember(std::unique_ptr<iPlatformFontSubst> member);

    std::uint32_t GetSubstIDNumber() override { return m_generation; }
    bool InitFontDescriptor(SDF::Obj* descriptor) override;
    SDF::Obj* GetFontDescriptor() override;
    // Code points below 32 give false and 1000; U+0020 to U+007E are asked of the Latin member
    // when there is one; a refusal moves the selection on, then the fallback code point is
    // tried.
    bool GetAdvance(std::uint32_t code, bool gid_mode, std::int32_t& width) override;
    // As GetAdvance; the outline of a vertical font is turned by the vertical angle about the
    // middle of the em square, except for the characters that stand upright.
    bool GetGlyphPath(std::uint32_t code, double width, std::uint32_t glyph_id,
                      std::vector<std::uint8_t>& operators, std::vector<double>& points,
                      bool conics_to_cubics) override;
    std::uint32_t GetUnitsPerEm() override;
    std::unique_ptr<Filters::Filter> GetFontData() override;
    // Asks the selected member first, then every later one; a refusal keeps the previous
    // selection.
    bool Select(CodePointSpan span, bool gid_mode) override;
    bool AddCodePoints(CodePointSpan span) override;
    // Resets every member and starts the selection again at the first one; the Latin member
    // stays.
    void Reset() override;
    SmallString<128> GetFontName() override;
    const char* GetClassName() const override { return "CascadingFontSubst"; }
    std::shared_ptr<FT::FreeTypeFace> GetFace() override;

    // Marks the chain for a new selection on an event whose name holds "font" and "download".
    void OnEvent(const StringRef& event) override;

    // The selected member and the Latin member, or none.
    iPlatformFontSubst* GetCurrent() const { return m_current; }
    iPlatformFontSubst* GetLatinMember() const { return m_latin_member.get(); }

private:
    // Selects again with the code points recorded since the last selection and the span.
    bool SelectMore(CodePointSpan span, bool gid_mode);
    void RecordCodePoint(std::uint32_t code);
    void MakeLatinMember();
    // The trial loop of GetAdvance and GetGlyphPath: asks the Latin member (for U+0020 to U+007E
    // without gid mode) or the selected one, moving the selection on after a refusal.
    template <typename Ask>
    bool AskMembers(std::uint32_t code, bool gid_mode, Ask ask);
    bool GetGlyphPathOnce(std::uint32_t code, double width, std::uint32_t glyph_id,
                          std::vector<std::uint8_t>& operators, std::vector<double>& points,
                          bool conics_to_cubics);

    FontSupport::FontRequest m_request;
    FlexVector<std::uint32_t> m_recorded;
    iPlatformFontSubst* m_current = nullptr;
    std::unique_ptr<iPlatformFontSubst> m_latin_member;
    FlexVector<std::unique_ptr<iPlatformFontSubst>> m_members;
    std::uint32_t m_current_index = 0;
    std::uint32_t m_generation = 0;
    FontImpl* m_font;
    std::atomic<bool> m_download_pending{false};
    double m_vertical_angle;
};

// Builds the chain for the font (its request from the name rules with the span's code points)
// and attaches it as the font's substitute, also when no member selects a face. True.
bool MakeSubstituteFontCascade(FontImpl& font, CodePointSpan span);

}  // namespace PDF
}  // namespace qel
