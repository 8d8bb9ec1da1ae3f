// Type 1 and multiple-master fonts: the encoding from the dictionary, the program's own encoding
// or the standard font's, and glyph indices by glyph name.
#include "PDF/Font/Private/Type1Font.h"

#include <algorithm>
#include <cstring>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "PDF/Font/Base14Fonts.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/Encodings.h"
#include "PDF/Font/StandardFontNames.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

constexpr const char* kFile = "PDF/Font/Type1Font";
constexpr FT_UInt kGlyphNameBuffer = 2048;

// These are the charmaps keyed by Adobe character codes, as opposed to a Unicode charmap, whose
// keys would be wrong as indices into the 256-entry encoding.
bool IsAdobeEncoding(FT_Encoding encoding) {
    return encoding == FT_ENCODING_ADOBE_CUSTOM || encoding == FT_ENCODING_ADOBE_STANDARD ||
           encoding == FT_ENCODING_ADOBE_EXPERT || encoding == FT_ENCODING_ADOBE_LATIN_1;
}

}  // namespace

// The encoding is built in layers, and the order decides which wins: the dictionary's base
// encoding, else the program's or the standard one, then the built-in table of a non-embedded
// Symbol or ZapfDingbats, and last the differences. Applying the differences earlier would let a
// CopyEncoding call overwrite them.
Type1Font::Type1Font(SDF::Obj* font_dict) : SimpleFont(font_dict) {
    m_base14_type = GetBase14TypeFromName(GetName());
    if (mp_font_descriptor == nullptr) {
        if (m_base14_type != Font::e_null) {
            CopyStandardMetrics(GetStandardFontMetrics(m_base14_type));
        } else {
            Common::ReportWarning("m_base14_type != Font::e_null", 201, kFile, "Type1Font",
                                  "Non-standard type 1 font");
            CopyStandardMetrics(GetStandardFontMetrics(Font::e_helvetica));
        }
    }
    if (!ReadBaseEncoding()) {
        if (m_embedded) {
            if (LoadFont()) {
                // Codes that the program does not map must stay null, since GetGlyphIndex turns a
                // null name into glyph 0.
                std::fill(m_encoding, m_encoding + 256, nullptr);
                try {
                    ReadProgramEncoding();
                } catch (const Common::Exception&) {
                    {
                        // The face is released under the FreeType lock, in a block of its own so
                        // that the lock ends before the encoding is copied.
                        const FT::LockFreeType lock;
                        FontSupport::LibFreeType().FT_Done_Face(m_font_face);
                    }
                    m_font_face = nullptr;
                    // Clearing this flag also steers the check below: a Symbol font whose program
                    // raised here is treated as not embedded and gets the built-in Symbol
                    // encoding.
                    m_embedded = false;
                    m_program_refused = true;
                    CopyEncoding(GetStandardEncoding());
                }
            }
        } else {
            CopyEncoding(GetStandardEncoding());
            m_encoding_kind = e_standard;
        }
    }
    if (!m_embedded &&
        (m_base14_type == Font::e_symbol || m_base14_type == Font::e_zapf_dingbats)) {
        CopyEncoding(GetStandardFontMetrics(m_base14_type).m_encoding);
        m_encoding_kind = e_win_ansi;
    }
    AddEncodingDifferences();
    InitWidths();
}

// Fills m_encoding from the program's charmap and glyph names. The caller has set the entries to
// null, so an early return leaves an empty encoding to which only the differences add names.
void Type1Font::ReadProgramEncoding() {
    const FT::LockFreeType lock;
    FT_CharMap chosen = nullptr;
    for (FT_Int i = 0; i < m_font_face->num_charmaps && chosen == nullptr; ++i) {
        if (IsAdobeEncoding(m_font_face->charmaps[i]->encoding)) {
            chosen = m_font_face->charmaps[i];
        }
    }
    // Runs only when no Adobe charmap was found, and takes the first one with any known encoding.
    for (FT_Int i = 0; i < m_font_face->num_charmaps && chosen == nullptr; ++i) {
        if (m_font_face->charmaps[i]->encoding != FT_ENCODING_NONE) {
            chosen = m_font_face->charmaps[i];
        }
    }
    if (chosen == nullptr || FontSupport::LibFreeType().FT_Set_Charmap(m_font_face, chosen) != 0 ||
        !FT_HAS_GLYPH_NAMES(m_font_face)) {
        return;
    }
    char name[kGlyphNameBuffer];
    FT_UInt glyph = 0;
    // FreeType walks the codes in ascending order and sets the glyph to 0 at the end, or at once
    // for an empty charmap. Stopping at code 256 therefore skips no code that fits the table.
    for (FT_ULong code = FontSupport::LibFreeType().FT_Get_First_Char(m_font_face, &glyph);
         glyph != 0 && code < 256;
         code = FontSupport::LibFreeType().FT_Get_Next_Char(m_font_face, code, &glyph)) {
        if (FontSupport::LibFreeType().FT_Get_Glyph_Name(m_font_face, glyph, name,
                                                         kGlyphNameBuffer) == 0 &&
            name[0] != '\0') {
            // The buffer is overwritten in the next round, so the table needs a kept name rather
            // than a pointer to it.
            m_encoding[code] = KeepGlyphName(name);
        }
    }
}

bool Type1Font::IsCFF() {
    const SDF::Obj* const file = mp_font_descriptor != nullptr
                                     ? mp_font_descriptor->FindObj(SDF::Name("FontFile3"))
                                     : nullptr;
    const SDF::Obj* const subtype =
        file != nullptr && file->IsStream() ? file->FindObj(SDF::Name("Subtype")) : nullptr;
    return subtype != nullptr && subtype->IsName() &&
           (std::strcmp(subtype->GetName(), "Type1C") == 0 ||
            std::strcmp(subtype->GetName(), "CIDFontType0C") == 0);
}

// The code-to-glyph table is built on the first call and reused. The locks are taken in the order
// font, table, FreeType; another order elsewhere could deadlock.
bool Type1Font::GetGlyphIndex(std::uint32_t char_code, std::uint32_t& glyph_index) {
    glyph_index = 0;
    const std::lock_guard<std::recursive_mutex> font_lock(m_font_mutex);
    if (!m_glyph_index_built && !LoadFont()) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(m_glyph_index_mutex);
    if (!m_glyph_index_built) {
        const FT::LockFreeType ft_lock;
        for (std::int32_t c = 0; c < 256; ++c) {
            // FT_Get_Name_Index also answers 0 for an unknown name, so 0 covers both a missing
            // name and a missing glyph.
            m_glyph_index[c] =
                m_encoding[c] != nullptr
                    ? FontSupport::LibFreeType().FT_Get_Name_Index(m_font_face, m_encoding[c])
                    : 0;
        }
        m_glyph_index_built = true;
    }
    // The check follows loading, so code 256 raises only if the font loads; otherwise the result
    // is false.
    if (char_code > 255) {
        throw Common::FormatException("char_code<256", 287, kFile, "GetGlyphIndex",
                                      "Invalid charcode");
    }
    glyph_index = m_glyph_index[char_code];
    return true;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
