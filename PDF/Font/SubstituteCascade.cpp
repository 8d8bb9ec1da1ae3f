// The substitution chain and its builder.
#include "PDF/Font/SubstituteCascade.h"

#include <algorithm>
#include <utility>

#include "Common/CharCodeList.h"
#include "Common/PossiblyOwnedPtr.h"
#include "Common/ProviderChain.h"
#include "Common/UString.h"
#include "Filters/Filter.h"
#include "FontSupport/CharsetDetection.h"
#include "FontSupport/FallbackCodePoints.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/TestingFontProvider.h"
#include "FontSupport/WebFontProvider.h"
#include "PDF/Font/FontConfigFontProvider.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/FontSubstBase14.h"
#include "PDF/Font/FreeTypeSubstitutes.h"
#include "PDF/Font/SubstituteNames.h"

namespace qel {
namespace PDF {
namespace {

// The middle of the em square in the path convention (y negated).
constexpr double kTurnCentreX = 500;
constexpr double kTurnCentreY = -400;

// Windows character sets of the characters that stand upright in vertical writing.
constexpr std::uint8_t kShiftJisCharset = 128;
constexpr std::uint8_t kGb2312Charset = 134;
constexpr std::uint8_t kBig5Charset = 136;

bool WebFontListAvailable() {
    return FontSupport::WebFontsEnabled() && FontSupport::WebFontsAvailable();
}

void TurnPoints(std::vector<double>& points, double degrees, double centre_x, double centre_y) {
    const Matrix2D rotation = Matrix2D::RotationMatrixDegrees(degrees);
    // Points are x, y pairs; a single value left at the end is not touched.
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        double x = points[i] - centre_x;
        double y = points[i + 1] - centre_y;
        rotation.Mult(x, y);
        points[i] = x + centre_x;
        points[i + 1] = y + centre_y;
    }
}

// Whether a character keeps its upright outline in vertical writing.
bool StandsUpright(std::uint32_t code) {
    // These marks turn with the line, so they are singled out before the charset test, which could
    // take them for upright characters.
    if ((code >= 0x3001 && code <= 0x301F) || code == 0x30FC) {
        return false;
    }
    // The full-width digits stand upright whatever charset would be detected for them.
    if (code >= 0xFF10 && code <= 0xFF19) {
        return true;
    }
    UString text;
    text.AppendCodePoint(code);
    const std::uint8_t charset = FontSupport::DetectCharset(text).charset;
    return charset == kShiftJisCharset || charset == kGb2312Charset || charset == kBig5Charset;
}

// Turns a vertical font's outline by the angle about the middle of the em square; the
// ideographic comma and full stop at 90 or 270 degrees are turned over and then turned back
// about their own box.
void TurnForVerticalWriting(std::uint32_t code, double angle, std::vector<double>& points) {
    if (StandsUpright(code)) {
        return;
    }
    const bool turned_back = (code == 0x3001 || code == 0x3002) && (angle == 90 || angle == 270);
    // The two half turns together only move the mark, without changing its orientation. A mark
    // centred on (200, -100) goes to (800, -700) in the first turn, and the second one about that
    // new centre leaves it there the right way round.
    TurnPoints(points, turned_back ? 180 : angle, kTurnCentreX, kTurnCentreY);
    if (!turned_back || points.size() < 2) {
        return;
    }
    // The box is measured after the first turn, since the second one needs the centre of the
    // mark's new place.
    double left = points[0];
    double right = points[0];
    double top = points[1];
    double bottom = points[1];
    for (std::size_t i = 0; i + 1 < points.size(); i += 2) {
        left = std::min(left, points[i]);
        right = std::max(right, points[i]);
        top = std::min(top, points[i + 1]);
        bottom = std::max(bottom, points[i + 1]);
    }
    TurnPoints(points, -180, (left + right) / 2, (top + bottom) / 2);
}

}  // namespace

// Without a font, or with a horizontal one, the angle is 0 and outlines are not turned.
CascadingFontSubst::CascadingFontSubst(const FontSupport::FontRequest& request, FontImpl* font)
    : m_request(request),
      m_font(font),
      m_vertical_angle(font == nullptr || font->IsHorizontalMode() ? 0 : 270) {}

CascadingFontSubst::~CascadingFontSubst() {
    // m_current points into m_members, so it is cleared before the members go.
    m_current = nullptr;
    // From the last member to the first.
    m_members.Resize(0);
}

void CascadingFontSubst::AddMember(std::unique_ptr<iPlatformFontSubst> member) {
    // The chain takes the member over once its list has room; until then, and when the list
    // cannot grow, `member` keeps it.
    PossiblyOwnedPtr<iPlatformFontSubst> provider =
        PossiblyOwnedPtr<iPlatformFontSubst>::Owned(member.get());
    const auto taken = [&] {
        // The chain has become the owner: `member` lets go of the pointer without deleting it, or
        // the object would be deleted twice.
        if (!provider.IsOwned()) {
            static_cast<void>(member.release());
        }
    };
    try {
        AddProviderToChain(m_members, static_cast<iPlatformFontSubst**>(nullptr), provider,
                           [](iPlatformFontSubst& added) { return added.IsAvailable(); });
    } catch (...) {
        // An exception can come before or after the member was taken over, so ownership is settled
        // on this path too.
        taken();
        throw;
    }
    taken();
}

// Asks the current member first and then the later ones, in chain order, for a font that serves
// the span. With three members and index 1 it asks the second and the third, not the first. When
// all refuse, the chain is reset, so that the next call starts from the first member again.
bool CascadingFontSubst::Select(CodePointSpan span, bool gid_mode) {
    iPlatformFontSubst* const saved = m_current;
    if (m_current_index == 0 && m_members.GetCount() != 0) {
        // Index 0 means a fresh start, after construction or Reset, or that the first member is
        // still the current one; the first member is asked in each case.
        m_current = m_members[0].get();
        ++m_generation;
    }
    bool selected = false;
    if (m_current != nullptr) {
        selected = m_current->Select(span, gid_mode);
        if (!selected) {
            m_current = nullptr;
        }
    }
    for (std::uint32_t i = m_current_index + 1; !selected && i < m_members.GetCount(); ++i) {
        m_current_index = i;
        m_current = m_members[i].get();
        selected = m_current->Select(span, gid_mode);
        if (!selected) {
            m_current = nullptr;
        }
    }
    if (!selected) {
        // Reset clears m_current, so the earlier member is put back after it: a failed search
        // leaves the caller with the font it had, while the index, the members' state and the
        // recorded code points start over.
        Reset();
        m_current = saved;
        return false;
    }
    ++m_generation;
    // The Latin member is made once, at the first success with an empty span or one that begins in
    // the ASCII range, and is then kept. Latin text so stays in one font while m_current moves on
    // for other scripts.
    if (m_latin_member == nullptr &&
        (span.empty() || (span.data[0] >= 0x20 && span.data[0] <= 0x7F))) {
        MakeLatinMember();
    }
    ++m_generation;
    m_recorded.Resize(0);
    return true;
}

// Builds a separate member for the font just selected, so that a later move or reset of the chain
// does not affect it. The standard-font member is recognised by its class name and made anew;
// another kind is wrapped around its shared face, and one without a face gives no Latin member.
void CascadingFontSubst::MakeLatinMember() {
    m_latin_member.reset();
    if (m_current == nullptr) {
        return;
    }
    if (StringRef(m_current->GetClassName()) == StringRef("FontSubstBase14")) {
        m_latin_member = std::make_unique<FontSubstBase14>(m_request, m_font);
    } else if (std::shared_ptr<FT::FreeTypeFace> face = m_current->GetFace()) {
        m_latin_member =
            std::make_unique<FontSubstFreetypeAdaptor>(std::move(face), m_request, m_font);
    } else {
        return;
    }
    // The 95 codes from 0x20 to 0x7E.
    std::uint32_t latin[0x7F - 0x20];
    for (std::uint32_t c = 0x20; c < 0x7F; ++c) {
        latin[c - 0x20] = c;
    }
    if (!m_latin_member->Select(CodePointSpan(latin, 0x7F - 0x20), false)) {
        m_latin_member.reset();
    }
}

void CascadingFontSubst::RecordCodePoint(std::uint32_t code) {
    RecordCharCode(m_recorded, code);
}

// Looks first for one font for all code points recorded since the last successful selection
// together with the span, and falls back to the span alone. An empty span just repeats the
// selection for what was recorded, and fails when nothing was.
bool CascadingFontSubst::SelectMore(CodePointSpan span, bool gid_mode) {
    if (m_recorded.GetCount() != 0) {
        // Callers often record a code point before asking: with 0x41 and 0x4E00 recorded, a span
        // of 0x4E00 is already at the end and is not added twice.
        const bool ends_with_span =
            span.count <= m_recorded.GetCount() &&
            std::equal(span.begin(), span.end(), m_recorded.end() - span.count);
        if (!ends_with_span) {
            m_recorded.Append(span.begin(), span.end());
        }
        // Select empties the list on success: it works on a copy.
        const FlexVector<std::uint32_t> recorded = m_recorded;
        if (Select(CodePointSpan(recorded.GetData(), recorded.GetCount()), gid_mode)) {
            return true;
        }
    }
    if (span.empty()) {
        return false;
    }
    m_recorded.Resize(0);
    return Select(span, gid_mode);
}

template <typename Ask>
bool CascadingFontSubst::AskMembers(std::uint32_t code, bool gid_mode, Ask ask) {
    // In glyph-index mode the code is no character, so the Latin member must not answer for it.
    const bool latin = !gid_mode && code >= 0x20 && code <= 0x7E;
    if (m_current == nullptr) {
        return latin && m_latin_member != nullptr && ask(*m_latin_member);
    }
    const std::uint32_t one[1] = {code};
    // Select may settle on the same member again, so the number of rounds is limited. With three
    // members, `ask` runs at most four times before the search gives up.
    std::int64_t tries = static_cast<std::int64_t>(m_members.GetCount());
    while (true) {
        // Chosen afresh in each round, because SelectMore can move m_current or create the Latin
        // member.
        iPlatformFontSubst* const member =
            latin && m_latin_member != nullptr ? m_latin_member.get() : m_current;
        if (member == nullptr) {
            return false;
        }
        if (ask(*member)) {
            return true;
        }
        if (!SelectMore(CodePointSpan(one, 1), code == 0) || --tries < 0) {
            return false;
        }
    }
}

bool CascadingFontSubst::GetAdvance(std::uint32_t code, bool gid_mode, std::int32_t& width) {
    const auto once = [&](std::uint32_t c) {
        if (c < 32 && !gid_mode) {
            // A control code gets a width of 1000 but still reports failure, so that the fallback
            // code point can be tried.
            width = 1000;
            return false;
        }
        // Recorded before the members are asked, so that a new selection looks for a font that
        // covers this code as well.
        RecordCodePoint(c);
        return AskMembers(c, gid_mode, [&](iPlatformFontSubst& member) {
            return member.GetAdvance(c, gid_mode, width);
        });
    };
    if (once(code)) {
        return true;
    }
    // The second attempt is made for characters and not glyph indices, and just when the fallback
    // is another code point.
    const std::uint32_t fallback = FontSupport::GetFallbackCodePoint(code);
    return !gid_mode && fallback != code && once(fallback);
}

bool CascadingFontSubst::GetGlyphPathOnce(std::uint32_t code, double width, std::uint32_t glyph_id,
                                          std::vector<std::uint8_t>& operators,
                                          std::vector<double>& points, bool conics_to_cubics) {
    // Control codes give an empty outline and false. Code 0 is let through: it asks by glyph_id,
    // which is why `code == 0` is passed on as the glyph-index mode.
    if (code >= 1 && code <= 31) {
        operators.clear();
        points.clear();
        return false;
    }
    RecordCodePoint(code);
    const bool drawn = AskMembers(code, code == 0, [&](iPlatformFontSubst& member) {
        // Cleared for each member, so that a partial outline from one that failed does not mix
        // with the next one's.
        operators.clear();
        points.clear();
        return member.GetGlyphPath(code, width, glyph_id, operators, points, conics_to_cubics);
    });
    if (drawn && m_vertical_angle != 0) {
        TurnForVerticalWriting(code, m_vertical_angle, points);
    }
    return drawn;
}

bool CascadingFontSubst::GetGlyphPath(std::uint32_t code, double width, std::uint32_t glyph_id,
                                      std::vector<std::uint8_t>& operators,
                                      std::vector<double>& points, bool conics_to_cubics) {
    if (GetGlyphPathOnce(code, width, glyph_id, operators, points, conics_to_cubics)) {
        return true;
    }
    const std::uint32_t fallback = FontSupport::GetFallbackCodePoint(code);
    return code != 0 && fallback != code &&
           GetGlyphPathOnce(fallback, width, glyph_id, operators, points, conics_to_cubics);
}

bool CascadingFontSubst::InitFontDescriptor(SDF::Obj* descriptor) {
    // SelectMore works here on the recorded code points alone. A successful selection empties them
    // and the loop records none, so the next SelectMore fails and the loop ends. GetFontDescriptor
    // and GetUnitsPerEm follow the same pattern, with null and 0 as the answers that make them
    // move on.
    while (m_current != nullptr) {
        if (m_current->InitFontDescriptor(descriptor)) {
            return true;
        }
        if (!SelectMore(CodePointSpan(), false)) {
            return false;
        }
    }
    return false;
}

SDF::Obj* CascadingFontSubst::GetFontDescriptor() {
    while (m_current != nullptr) {
        if (SDF::Obj* const descriptor = m_current->GetFontDescriptor()) {
            return descriptor;
        }
        if (!SelectMore(CodePointSpan(), false)) {
            return nullptr;
        }
    }
    return nullptr;
}

std::uint32_t CascadingFontSubst::GetUnitsPerEm() {
    while (m_current != nullptr) {
        if (const std::uint32_t units = m_current->GetUnitsPerEm()) {
            return units;
        }
        if (!SelectMore(CodePointSpan(), false)) {
            return 0;
        }
    }
    return 0;
}

std::unique_ptr<Filters::Filter> CascadingFontSubst::GetFontData() {
    // The data, the name and the face come from the current member alone, without a search for
    // another one; with none selected the result is null or empty.
    return m_current != nullptr ? m_current->GetFontData() : nullptr;
}

SmallString<128> CascadingFontSubst::GetFontName() {
    return m_current != nullptr ? m_current->GetFontName() : SmallString<128>();
}

std::shared_ptr<FT::FreeTypeFace> CascadingFontSubst::GetFace() {
    return m_current != nullptr ? m_current->GetFace() : nullptr;
}

bool CascadingFontSubst::AddCodePoints(CodePointSpan span) {
    // Recorded before anything can fail, so that SelectMore below sees these code points along
    // with the earlier ones.
    m_recorded.Append(span.begin(), span.end());
    // The exchange uses up the download notice, so one notice leads to one new selection. It is
    // evaluated just when no member is current; otherwise the notice stays for later.
    if (m_current == nullptr && m_download_pending.exchange(false)) {
        Select(span, false);
    }
    if (m_current == nullptr) {
        return false;
    }
    if (m_current->AddCodePoints(span)) {
        return true;
    }
    return SelectMore(span, false) && m_current != nullptr && m_current->AddCodePoints(span);
}

// Brings the chain back to its first member. The Latin member and a pending download notice are
// kept.
void CascadingFontSubst::Reset() {
    for (const std::unique_ptr<iPlatformFontSubst>& member : m_members) {
        member->Reset();
    }
    m_request.ClearCoverage();
    m_recorded.Resize(0);
    m_current = nullptr;
    m_current_index = 0;
}

void CascadingFontSubst::OnEvent(const StringRef& event) {
    if (event.Contains(StringRef("font")) && event.Contains(StringRef("download"))) {
        // The event just leaves a notice; the selection itself waits for an AddCodePoints call
        // that finds no current member.
        m_download_pending.store(true);
    }
}

bool MakeSubstituteFontCascade(FontImpl& font, CodePointSpan span) {
    FontSupport::FontRequest request = SubstituteFamilyFromName(font);
    request.AddCodePoints(span.data, span.count);
    auto cascade = std::make_unique<CascadingFontSubst>(request, &font);
    // The chain leaves out a member that cannot serve: fontconfig after its set-up failed, the
    // web font list while web fonts are off or not there.
    cascade->AddMember(std::make_unique<FontSubstBase14>(request, &font));
    // A testing provider takes the place of both fontconfig and the web fonts, so the result does
    // not depend on the fonts of the machine beyond the standard ones.
    if (FontSupport::gl_testing_font_provider.load() != nullptr) {
        cascade->AddMember(std::make_unique<TestingFontSubst>(request, &font));
    } else {
        cascade->AddMember(std::make_unique<FontSubstFontConfig>(request, &font));
        cascade->AddMember(std::make_unique<FontSubstWeb>(request, &font));
    }
    if (!cascade->Select(span, false)) {
        // When no member serves the text, the empty span asks for a font by the request alone.
        cascade->Select(CodePointSpan(), false);
    }
    // Asked before the chain is moved into the font below, and just when the font has no
    // descriptor of its own.
    SDF::Obj* const descriptor =
        font.GetDescriptor() == nullptr ? cascade->GetFontDescriptor() : nullptr;
    if (WebFontListAvailable()) {
        if (FT::FreeTypeLibrary* const library = FT::GetFreeTypeLibrary()) {
            if (FontSupport::WebFontProvider* const provider = library->GetWebFontProvider()) {
                // The provider is given the chain object itself. Moving the unique_ptr afterwards
                // hands over ownership but leaves the object at its address.
                provider->AddHandler(*cascade);
            }
        }
    }
    // The chain is attached even if both selections failed, and the function still returns true; a
    // later download notice can then lead to a font through AddCodePoints.
    font.AttachSubstituteChain(std::move(cascade), descriptor);
    return true;
}

}  // namespace PDF
}  // namespace qel
