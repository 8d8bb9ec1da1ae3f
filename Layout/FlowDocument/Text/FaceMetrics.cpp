// The size of the current face for its text style (superscript and subscript scaled), its
// vertical metrics, the baseline shift of raised and lowered text, and the faces kept for the
// pagination's output.
#include <algorithm>

#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Text/FontState.h"

namespace qel {
namespace Layout {

namespace {

// The Japanese, Chinese and Korean code pages of ulCodePageRange1.
constexpr FT_ULong kCjkCodePages = 0x1FUL << 17;
// fsSelection's USE_TYPO_METRICS.
constexpr FT_UShort kUseTypoMetrics = 1U << 7;

}  // namespace

// Gives the character size in 64ths of the style's font size unit, the same for width and height:
// size 12 without a script gives 768, and a superscript in mode 3 gives 0.66 of that before
// rounding. Superscript wins when both flags are set. The scale is also stored in m_scale_factor,
// which LineMetrics reads, so this must run first after a change of style.
std::pair<std::int32_t, std::int32_t> FontState::ComputeScaledSize() {
    const std::int32_t mode = m_context.GetDocument().GetLayoutMode();
    const bool superscript = m_current_style.GetSuperscript();
    double scale = 1;
    if (superscript || m_current_style.GetSubscript()) {
        scale = mode == 3 ? 0.66 : mode == 2 ? 0.6666 : 0.6;
        if (mode == 1) {
            const std::shared_ptr<FT::FreeTypeFace> face = CurrentFontFace();
            const TT_OS2* os2 = face->GetOS2Table();
            const FT_Face ft = face->GetFTFace();
            // A script size of 1400 in an em of 2000 units gives a scale of 0.7.
            if (os2 != nullptr && ft != nullptr && ft->units_per_EM != 0) {
                // The font's own script size, when it is one: larger than none and at most the
                // em. Other values (a font's table is outside input) keep the default.
                const double table = (superscript ? os2->ySuperscriptYSize : os2->ySubscriptYSize) /
                                     static_cast<double>(ft->units_per_EM);
                if (table > 0 && table <= 1) {
                    scale = table;
                }
            }
        }
    }
    m_scale_factor = scale;
    const std::int32_t size = RoundUnits(scale * m_current_style.GetFontSize() * 64);
    return {size, size};
}

// Returns true when the character size changed. A change of the resolution alone is applied but
// returns false, as does a missing face.
bool FontState::ApplyFaceSize(std::int32_t width, std::int32_t height) {
    if (!m_current_face) {
        return false;
    }
    // Held until the return, so that comparing and setting the size happen under one lock.
    FT::LockFreeType lock;
    if (m_current_face->GetCharSize() != std::make_pair(width, height)) {
        m_current_face->SetResolution(PaginationContext::kResolution);
        m_current_face->SetCharSize(width, height);
        return true;
    }
    if (m_current_face->GetResolution() != PaginationContext::kResolution) {
        m_current_face->SetResolution(PaginationContext::kResolution);
    }
    return false;
}

// Yields ascent and descent in font units, both counted as positive distances from the baseline.
// The sources are tried in order, and an early return keeps later ones from adding to a finished
// result.
void FontState::FaceVerticalMetrics(const TT_OS2* os2, std::int32_t& ascent,
                                    std::int32_t& descent) {
    // Without an OS/2 table the horizontal header gives the whole extent.
    ascent = os2 != nullptr ? os2->usWinAscent : 0;
    descent = os2 != nullptr ? os2->usWinDescent : 0;
    const std::shared_ptr<FT::FreeTypeFace> face = CurrentFontFace();
    // CFF faces keep the usWin values and skip the typographic, CJK and hhea adjustments below.
    if (face->GetFontFormat() == FT::FreeTypeFace::e_cff) {
        return;
    }
    const bool typo = os2 != nullptr && (os2->fsSelection & kUseTypoMetrics) != 0;
    if (typo) {
        // The line gap goes wholly to the ascent. sTypoDescender is normally negative, so -200
        // becomes a descent of 200; a value of the wrong sign is cut to 0.
        ascent = std::max(0, os2->sTypoAscender + os2->sTypoLineGap);
        descent = std::max(0, -os2->sTypoDescender);
    }
    if (os2 != nullptr && (os2->ulCodePageRange1 & kCjkCodePages) != 0) {
        // Adds 15% of the extent on both sides: 880 and 120 become 1030 and 270. Both additions
        // use the one value computed beforehand, and the return keeps the hhea extent from being
        // added as well.
        const std::int32_t extra = RoundUnits((ascent + descent) * 0.15);
        ascent += extra;
        descent += extra;
        return;
    }
    const TT_HoriHeader* hhea = face->GetHheaTable();
    if (hhea != nullptr && !typo) {
        // What the hhea extent has beyond the current one goes to the ascent. With 950, -250 and a
        // gap of 100 the extent is 1300; against 900 + 200 that adds 200, making the ascent 1100.
        // Without OS/2 values the descent stays 0 and the ascent takes all.
        const std::int32_t extra =
            hhea->Ascender - hhea->Descender + hhea->Line_Gap - (ascent + descent);
        if (extra > 0) {
            ascent += extra;
        }
    }
}

// Converts the font units to 40ths of the font size unit, with the script scale included: an
// ascent of 900 in an em of 1000 at size 10 and scale 1 gives 360.
void FontState::LineMetrics(std::int32_t& ascent, std::int32_t& descent) {
    const std::shared_ptr<FT::FreeTypeFace> face = CurrentFontFace();
    std::int32_t font_ascent = 0;
    std::int32_t font_descent = 0;
    FaceVerticalMetrics(face->GetOS2Table(), font_ascent, font_descent);
    const FT_Face ft = face->GetFTFace();
    // The fallback of 1000 keeps the division below from having a zero divisor.
    const double units_per_em = ft != nullptr && ft->units_per_EM != 0 ? ft->units_per_EM : 1000;
    const double size = m_current_style.GetFontSize() * m_scale_factor;
    ascent = RoundUnits(font_ascent * size * 40 / units_per_em);
    descent = RoundUnits(font_descent * size * 40 / units_per_em);
}

// The shift is in 40ths; negative values raise the text and positive ones lower it. Modes 2 and 3
// use fixed shares of the unscaled font size, so size 12 in mode 2 gives -240 for a superscript.
// Other modes work from the font's metrics.
std::int32_t FontState::ScriptBaselineShift() {
    const bool superscript = m_current_style.GetSuperscript();
    if (!superscript && !m_current_style.GetSubscript()) {
        return 0;
    }
    const double size = m_current_style.GetFontSize();
    const std::int32_t mode = m_context.GetDocument().GetLayoutMode();
    if (mode == 2) {
        return RoundUnits(size * (superscript ? -0.5 : 0.2) * 40);
    }
    if (mode == 3) {
        return RoundUnits(size * (superscript ? -0.3 : 0.25) * 40);
    }
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    LineMetrics(ascent, descent);
    // Multiplying by 0.025 undoes the factor of 40 from LineMetrics, so that these compare with
    // size.
    const double a = ascent * 0.025;
    const double d = descent * 0.025;
    const std::shared_ptr<FT::FreeTypeFace> face = CurrentFontFace();
    const TT_OS2* os2 = face->GetOS2Table();
    const FT_Face ft = face->GetFTFace();
    if (os2 != nullptr && ft != nullptr && ft->units_per_EM != 0) {
        const double u = 1.0 / ft->units_per_EM;
        if (superscript) {
            // The font's offset is capped by a share of the ascent. With an em of 1000, offset
            // 480, script size 650, font size 10 and a = 9, the offset asks for 4.8 but the cap is
            // 0.35 * 9 = 3.15, giving -126. The floor of 0.33 keeps the cap positive when the
            // script size reaches the em.
            return -RoundUnits(40 * std::min(os2->ySuperscriptYOffset * u * size,
                                             std::max(0.33, 1 - os2->ySuperscriptYSize * u) * a));
        }
        return RoundUnits(
            40 * std::min(os2->ySubscriptYOffset * u * size, (1 - os2->ySubscriptYSize * u) * d));
    }
    if (superscript) {
        // Without usable tables the shift is estimated: 0.4 of the ascent or of the font size,
        // whichever is smaller.
        return -RoundUnits(40 * std::min(a * 0.4, size * 0.4));
    }
    return RoundUnits(40 * std::min(d * 0.4, size * 0.2));
}

// A positive adjustment raises the text, so it is subtracted: 3 moves the baseline by -120.
std::int32_t FontState::CurrentBaselineOffset() {
    return ScriptBaselineShift() - RoundUnits(m_current_style.GetVerticalPositionAdjustment() * 40);
}

// The set's insert tells whether the face is new, which keeps the list free of duplicates and in
// order of first use. The set holds raw pointers; the shared pointers in the list keep those faces
// alive, so an address cannot come to mean another face.
void FontState::RetainCurrentFace() {
    if (m_current_face && m_used_set.insert(m_current_face.get()).second) {
        m_used_faces.push_back(m_current_face);
    }
}

std::shared_ptr<FT::FreeTypeFace> FontState::CurrentFaceForOutput() {
    RetainCurrentFace();
    return CurrentFontFace();
}

}  // namespace Layout
}  // namespace qel
