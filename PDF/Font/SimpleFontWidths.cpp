// The widths of simple fonts: from /FirstChar, /LastChar and /Widths, else the metrics of a
// standard font, else the program's advances, else the substitute's.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "PDF/Font/Base14Fonts.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/Private/SimpleFont.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// Fills m_widths, one advance per code in thousandths of the em, which GetWidth and GetMaxWidth
// then just read. InitWidths starts every code at m_missing_width and takes the first source that
// applies, so a code that the source does not cover keeps that value. The standard metrics are
// looked up by glyph name, so m_encoding, m_base14_type and m_missing_width must be set before it
// runs.
constexpr const char* kFile = "PDF/Font/SimpleFont";

// PDF white-space codes, which take the width of "space".
bool IsWhiteSpaceCode(std::int32_t code) {
    return code == 0 || code == 9 || code == 10 || code == 12 || code == 13 || code == 32;
}

}  // namespace

double SimpleFont::GetWidth(std::uint32_t char_code, std::uint32_t) {
    // A code above 255 has width 0, not the missing width.
    return char_code < 256 ? m_widths[char_code] : 0;
}

double SimpleFont::GetMaxWidth() {
    // Starts at 0, so the result is not negative even if the widths are.
    double most = 0;
    for (const double width : m_widths) {
        most = std::max(most, width);
    }
    return most;
}

void SimpleFont::InitWidths() {
    std::fill(m_widths, m_widths + 256, m_missing_width);
    const SDF::Obj* const first_obj = m_font_dict->FindObj(SDF::Name("FirstChar"));
    const SDF::Obj* const last_obj = m_font_dict->FindObj(SDF::Name("LastChar"));
    const std::int32_t first_char =
        first_obj != nullptr && first_obj->IsNumber() ? SaturatedInt(first_obj->GetNumber()) : 0;
    // Stays -1, and so fails the check below, when LastChar is no number and FirstChar is out of
    // range. With neither entry present the range is 0 to 255.
    std::int32_t last_char = -1;
    if (last_obj != nullptr && last_obj->IsNumber()) {
        last_char = SaturatedInt(last_obj->GetNumber());
    } else if (first_char >= 0 && first_char < 256) {
        last_char = 255;
    }
    if (!(first_char >= 0 && first_char < 256 && last_char >= 0 && last_char < 256)) {
        throw Common::FormatException(
            "first_char>=0 && first_char<256 && last_char>=0 && last_char<256", 512, kFile,
            "InitWidths", "Font has invalid advance widths.");
    }
    SDF::Obj* const widths = m_font_dict->FindObj(SDF::Name("Widths"));
    if (widths != nullptr && widths->IsArray()) {
        const std::int32_t array_sz =
            static_cast<std::int32_t>(std::min<std::uint32_t>(widths->Size(), 0x7FFFFFFF));
        if (last_char - first_char + 1 != array_sz) {
            Common::ReportWarning("last_char-first_char+1 == array_sz", 525, kFile, "InitWidths",
                                  "Widths array doesn't match");
        }
        // A short array cuts the range: FirstChar 32 and LastChar 126 ask for 95 widths, and an
        // array of 90 ends at 32 + 90 - 1 = 121. Surplus entries of a long array are ignored.
        if (last_char - first_char >= array_sz) {
            last_char = std::min(first_char + array_sz - 1, 255);
        }
        // An empty array puts last_char one below first_char; all codes then keep the missing
        // width.
        if (last_char < first_char) {
            return;
        }
        for (std::int32_t i = 0; i <= last_char - first_char; ++i) {
            const SDF::Obj* const width = widths->GetAt(static_cast<std::uint32_t>(i));
            m_widths[first_char + i] =
                width != nullptr && width->IsNumber() ? width->GetNumber() : m_missing_width;
        }
        return;
    }
    // The check leaves out negative types and e_null, which have no metrics to look up.
    if (m_base14_type >= 0 && m_base14_type < Font::e_null) {
        SetStandardWidths(GetStandardFontMetrics(m_base14_type));
        return;
    }
    Common::ReportWarning("m_base14_type != Font::e_null", 553, kFile, "InitWidths",
                          "Non-standard font is missing 'Widths' array");
    if (LoadFont()) {
        SetProgramWidths();
        return;
    }
    // A substitute has to be selected before its glyph widths are asked for.
    SelectSubstitute();
    for (std::uint32_t c = 0; c < 256; ++c) {
        m_widths[c] = GetSubstGlyphWidth(c);
    }
}

void SimpleFont::SetStandardWidths(const Base14Metrics& metrics) {
    const Base14WidthTable* const table = metrics.GetWidthTable();
    if (table == nullptr) {
        throw Common::FormatException("builtinFont->widths != 0", 566, kFile, "InitWidths",
                                      "Korvane is not initialized");
    }
    std::uint16_t space = 0;
    const bool has_space = table->Find(StringRef("space"), space);
    if (has_space) {
        // Code 32 gets the space width even if the encoding has no name for it; a name that is
        // found in the table replaces it in the loop.
        m_widths[32] = space;
    }
    for (std::int32_t c = 0; c < 256; ++c) {
        std::uint16_t width = 0;
        if (m_encoding[c] != nullptr && table->Find(StringRef(m_encoding[c]), width)) {
            // The glyph name has priority over the white-space rule, which serves codes such as 9
            // and 13 that have no width by name.
            m_widths[c] = width;
        } else if (has_space && IsWhiteSpaceCode(c)) {
            m_widths[c] = space;
        }
    }
}

void SimpleFont::SetProgramWidths() {
    // An em of 0 is replaced, as it is the divisor below.
    const double em = GetUnitsPerEm() != 0 ? GetUnitsPerEm() : 1000;
    const double scale = GetScaleFactor();
    // Each code's glyph as the font draws it (the glyph index of its kind, which for a symbolic
    // TrueType font lies in the symbol range, not at the code in the selected map).
    for (std::uint32_t c = 0; c < 256; ++c) {
        std::uint32_t glyph = 0;
        if (!GetGlyphIndex(c, glyph)) {
            continue;
        }
        // The lock covers the load and the reading of the advance, because the next load on the
        // face overwrites its glyph slot.
        const FT::LockFreeType lock;
        if (glyph >= static_cast<std::uint32_t>(m_font_face->num_glyphs) ||
            FontSupport::LibFreeType().FT_Load_Glyph(m_font_face, glyph, FT_LOAD_DEFAULT) != 0) {
            continue;
        }
        // With an em of 2048 and a scale of 1, an advance of 1024 becomes 1024 * 1000 / 2048 =
        // 500.
        m_widths[c] = scale * static_cast<double>(m_font_face->glyph->advance.x) * 1000 / em;
    }
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
