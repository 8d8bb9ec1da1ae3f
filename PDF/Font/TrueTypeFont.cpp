// TrueType fonts: the encoding from the dictionary or the standard font, and the glyph index of
// each code through a character map of the program (chosen by the encoding and the symbolic
// flag), the glyph names or the code itself.
#include "PDF/Font/Private/TrueTypeFont.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "Common/Warning.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "PDF/Font/Base14Fonts.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/Encodings.h"
#include "PDF/Font/StandardFontNames.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// Settles which glyph each one-byte code draws and which glyph name it carries. The constructor
// fixes the standard-font type and the encoding; LoadFont then runs the base load and
// BuildGlyphIndices, and GetGlyphIndex reads the finished table. An embedded font without a base
// encoding is loaded inside the constructor, because its program may have to supply the names.
// BuildGlyphIndices surveys the character maps, picks one together with a lookup mode, fills
// m_glyph_index and may fill gaps in m_encoding, so the names can differ before and after loading.
constexpr const char* kFile = "PDF/Font/TrueTypeFont";
// FreeType cuts a longer name to the buffer, terminating zero included, so names are compared by
// their first 2047 characters.
constexpr FT_UInt kGlyphNameBuffer = 2048;

// How codes are looked up in the chosen character map.
enum class LookupMode { e_code, e_unicode, e_macintosh };

// The first character map of each kind that maps at least one code.
struct CharMapSurvey {
    FT_CharMap unicode_other = nullptr;  // (0,e), e not 0
    FT_CharMap unicode_1_0 = nullptr;    // (0,0)
    // Platform 3, encoding 1; the two below are (1,0) and (3,0).
    FT_CharMap windows_unicode = nullptr;
    FT_CharMap macintosh_roman = nullptr;
    FT_CharMap windows_symbol = nullptr;
};

bool Is(FT_CharMap map, FT_UShort platform, FT_UShort encoding) {
    return map->platform_id == platform && map->encoding_id == encoding;
}

// The program's glyph names to glyph indices; with `highest` the highest index of a name wins,
// else the lowest. Empty names and ".notdef" are left out. The caller holds the FreeType lock.
std::map<std::string, FT_UInt> GlyphNameMap(FT_Face face, bool highest) {
    std::map<std::string, FT_UInt> names;
    char name[kGlyphNameBuffer];
    for (FT_Long g = 0; g < face->num_glyphs; ++g) {
        if (FontSupport::LibFreeType().FT_Get_Glyph_Name(face, static_cast<FT_UInt>(g), name,
                                                         kGlyphNameBuffer) != 0 ||
            name[0] == '\0' || std::strcmp(name, ".notdef") == 0) {
            continue;
        }
        // With glyphs 5 and 9 both named "A", assignment ends at 9, while emplace keeps the 5 that
        // came first.
        if (highest) {
            names[name] = static_cast<FT_UInt>(g);
        } else {
            names.emplace(name, static_cast<FT_UInt>(g));
        }
    }
    return names;
}

// Gives 0 for a name that is not there. Glyph 0 is the missing glyph, so callers read the answer
// as "not found" and go on to their next route.
FT_UInt Lookup(const std::map<std::string, FT_UInt>& names, const char* name) {
    const auto found = names.find(name);
    return found != names.end() ? found->second : 0;
}

}  // namespace

// Differences are applied after a base encoding has been copied in, since CopyEncoding would
// overwrite them. The one early return is for an embedded program that loaded without a base
// encoding: it keeps the names found by BuildGlyphIndices.
TrueTypeFont::TrueTypeFont(SDF::Obj* font_dict) : SimpleFont(font_dict) {
    m_base14_type = GetBase14TypeFromName(GetName());
    if (mp_font_descriptor == nullptr) {
        if (m_base14_type == Font::e_null) {
            m_base14_type = GetBase14TypeFromNameLoose(GetName());
        }
        // A font with neither a descriptor nor a recognisable name takes Helvetica, so that there
        // are metrics to copy.
        if (m_base14_type == Font::e_null) {
            m_base14_type = Font::e_helvetica;
        }
        CopyStandardMetrics(GetStandardFontMetrics(m_base14_type));
    }
    bool encoded = false;
    if (ReadBaseEncoding()) {
        m_has_encoding = true;
        m_has_base_encoding = true;
    } else {
        if (m_embedded) {
            // The differences go in before LoadFont because BuildGlyphIndices reads both
            // m_encoding and m_has_encoding. The call stands left of the "or" so that it runs even
            // when the flag is already set.
            m_has_encoding = AddEncodingDifferences() || m_has_encoding;
            if (LoadFont()) {
                InitWidths();
                return;
            }
            // The flag is read again after the failed load: if it is still set, the encoding stays
            // as it is; if the load cleared it, the font gets the WinAnsi names below.
            encoded = m_embedded;
        }
        if (!encoded) {
            CopyEncoding(GetWinAnsiEncoding());
            m_encoding_kind = e_win_ansi;
        }
    }
    // A Symbol or ZapfDingbats font that is not embedded takes the standard font's own encoding,
    // even over a base encoding read from the dictionary.
    if (!m_embedded &&
        (m_base14_type == Font::e_symbol || m_base14_type == Font::e_zapf_dingbats)) {
        CopyEncoding(GetStandardFontMetrics(m_base14_type).m_encoding);
        m_encoding_kind = e_win_ansi;
    }
    m_has_encoding = AddEncodingDifferences() || m_has_encoding;
    InitWidths();
}

// True means that the code is in range and the program is loaded, not that a glyph was found: code
// 65 without a glyph gives true and index 0, code 300 gives false without loading anything.
bool TrueTypeFont::GetGlyphIndex(std::uint32_t char_code, std::uint32_t& glyph_index) {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    if (char_code > 255 || !LoadFont()) {
        glyph_index = 0;
        return false;
    }
    glyph_index = m_glyph_index[char_code];
    return true;
}

// Locks the same mutex that GetGlyphIndex already holds, which works because the mutex is
// recursive. A failed base load leaves m_loaded false, so the next call tries again.
bool TrueTypeFont::LoadFont() {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    if (m_loaded) {
        return true;
    }
    if (!FontImpl::LoadFont()) {
        return false;
    }
    BuildGlyphIndices();
    // Set after the table is built, so an exception from BuildGlyphIndices does not leave the font
    // marked as loaded.
    m_loaded = true;
    return true;
}

// Needs m_font_face open, and is called by LoadFont with the font mutex held. The first pass over
// the codes uses the chosen map and mode; a second one tries the glyph names for codes still at 0.
void TrueTypeFont::BuildGlyphIndices() {
    FT_Face const face = m_font_face;
    CharMapSurvey survey;
    FT_CharMap first = nullptr;
    {
        const FT::LockFreeType lock;
        for (FT_Int i = 0; i < face->num_charmaps; ++i) {
            const FT_CharMap map = face->charmaps[i];
            // Selecting a map changes the face's state, and FreeType refuses some maps, such as
            // those of variation selectors (format 14).
            if (FontSupport::LibFreeType().FT_Set_Charmap(face, map) != 0) {
                continue;
            }
            FT_UInt glyph = 0;
            FontSupport::LibFreeType().FT_Get_First_Char(face, &glyph);
            // FreeType reports glyph 0 for a map without any character; such a map must not hide a
            // usable one further on.
            if (glyph == 0) {
                continue;
            }
            if (map->platform_id == 0 && map->encoding_id != 0) {
                survey.unicode_other = survey.unicode_other ? survey.unicode_other : map;
            } else if (Is(map, 0, 0)) {
                survey.unicode_1_0 = survey.unicode_1_0 ? survey.unicode_1_0 : map;
            } else if (Is(map, 3, 1)) {
                survey.windows_unicode = survey.windows_unicode ? survey.windows_unicode : map;
            } else if (Is(map, 1, 0)) {
                survey.macintosh_roman = survey.macintosh_roman ? survey.macintosh_roman : map;
            } else if (Is(map, 3, 0)) {
                survey.windows_symbol = survey.windows_symbol ? survey.windows_symbol : map;
            }
        }
        // Taken without the survey's tests, so it can be a map of another platform or an empty
        // one; it serves as the last resort below.
        first = face->num_charmaps > 0 ? face->charmaps[0] : nullptr;
    }

    FT_CharMap chosen = nullptr;
    LookupMode mode = LookupMode::e_code;
    // With a known encoding and no symbolic flag the glyph names carry the meaning, so maps
    // reachable through Unicode or Mac Roman are sought. If none is there, chosen stays null and
    // the mode e_code, which leads to lookup by glyph name where the program has names.
    if (m_has_encoding && !IsSymbolic()) {
        if (m_encoding_kind == e_mac_roman && survey.macintosh_roman != nullptr) {
            chosen = survey.macintosh_roman;
            mode = LookupMode::e_macintosh;
        } else if (survey.windows_unicode != nullptr) {
            chosen = survey.windows_unicode;
            mode = LookupMode::e_unicode;
        } else if (survey.unicode_other != nullptr) {
            chosen = survey.unicode_other;
            mode = LookupMode::e_unicode;
        } else if (survey.macintosh_roman != nullptr) {
            chosen = survey.macintosh_roman;
            mode = LookupMode::e_macintosh;
        }
    } else {
        const FT_CharMap unicode =
            survey.unicode_other != nullptr ? survey.unicode_other : survey.unicode_1_0;
        // The symbol map keeps the mode e_code: its entries are reached by the code itself and not
        // by a character value.
        if (survey.windows_symbol != nullptr) {
            chosen = survey.windows_symbol;
        } else if (unicode != nullptr) {
            chosen = unicode;
            mode = LookupMode::e_unicode;
        } else if (survey.macintosh_roman != nullptr) {
            chosen = survey.macintosh_roman;
            mode = LookupMode::e_macintosh;
        } else if (survey.windows_unicode != nullptr) {
            chosen = survey.windows_unicode;
            mode = LookupMode::e_unicode;
        } else {
            chosen = first;
        }
    }

    bool has_names = false;
    bool name_mode = false;
    {
        const FT::LockFreeType lock;
        has_names = FT_HAS_GLYPH_NAMES(face);
        // The survey left another map current, so the chosen one has to be selected again before
        // any lookup. If that fails, or nothing was chosen, glyph names take over when the program
        // has them.
        const bool selected =
            chosen != nullptr && FontSupport::LibFreeType().FT_Set_Charmap(face, chosen) == 0;
        name_mode = !selected && has_names;
    }
    if (chosen == nullptr && !has_names) {
        Common::ReportWarning("false", 402, kFile, "LoadFont",
                              "The TrueType font is missing required tables");
    }

    std::fill(m_glyph_index, m_glyph_index + 256, 0u);
    // Looks in whichever map is current in the face, hence the need for the selection above and
    // for the FreeType lock around the calls.
    const auto index_of = [face](FT_ULong value) {
        return FontSupport::LibFreeType().FT_Get_Char_Index(face, value);
    };
    const auto glyph_name = [face](FT_UInt glyph, std::string& name) {
        char buffer[kGlyphNameBuffer];
        if (glyph == 0 ||
            FontSupport::LibFreeType().FT_Get_Glyph_Name(face, glyph, buffer, kGlyphNameBuffer) !=
                0 ||
            buffer[0] == '\0') {
            return false;
        }
        name = buffer;
        return true;
    };
    if (mode == LookupMode::e_unicode) {
        // The loop reads m_unicode for each named code, so the table must exist before it starts.
        EnsureUnicodeTable();
        if (std::all_of(m_unicode, m_unicode + 256, [](std::uint16_t v) { return v == 0; })) {
            // Names that the lookup below gives may yet make values.
            m_unicode_ready.store(false);
        }
    }
    const FT::LockFreeType lock;
    std::map<std::string, FT_UInt> lowest_names;
    bool lowest_built = false;
    // Built on first use, since it walks every glyph of the program and many fonts get by without
    // it.
    const auto lowest = [&]() -> const std::map<std::string, FT_UInt>& {
        if (!lowest_built) {
            lowest_names = GlyphNameMap(face, false);
            lowest_built = true;
        }
        return lowest_names;
    };
    for (std::uint32_t c = 0; c < 256; ++c) {
        const char* const name = m_encoding[c];
        FT_UInt glyph = 0;
        std::string found_name;
        switch (mode) {
            case LookupMode::e_macintosh:
                if (m_has_base_encoding && name != nullptr) {
                    // Goes from the name to its Mac Roman code: WinAnsi code 196 is "Adieresis",
                    // which is 128 in Mac Roman, so 128 is looked up. A negative answer means that
                    // Mac Roman lacks the name.
                    const std::int32_t mac_code = GetMacRomanCode(name);
                    if (mac_code >= 0) {
                        glyph = index_of(static_cast<FT_ULong>(mac_code));
                    } else if (has_names) {
                        glyph = Lookup(lowest(), name);
                    }
                }
                if (glyph == 0) {
                    glyph = index_of(c);
                    if (name_mode && glyph_name(glyph, found_name)) {
                        // m_encoding holds bare pointers and found_name ends with this round of
                        // the loop, so the text has to be kept elsewhere.
                        m_encoding[c] = KeepGlyphName(found_name.c_str());
                    }
                    if (m_encoding[c] == nullptr) {
                        const char* const mac = GetMacRomanEncoding()[c];
                        m_encoding[c] = mac != nullptr ? mac : GetStandardEncoding()[c];
                    }
                }
                break;
            case LookupMode::e_unicode:
                if (name != nullptr) {
                    const std::uint16_t value = m_unicode[c];
                    // Zero and the two markers are not characters to look up; such codes go on to
                    // the glyph name.
                    if (value != 0 && value != kLigatureMarker && value != kSupplementaryMarker) {
                        glyph = index_of(value);
                    }
                    if (glyph == 0 && has_names) {
                        glyph = FontSupport::LibFreeType().FT_Get_Name_Index(face, name);
                    }
                }
                if (glyph == 0) {
                    // Last try, with the code taken as the character value: 65 is looked up as
                    // U+0041. A code that already had a name keeps it.
                    glyph = index_of(c);
                    if (glyph != 0 && name == nullptr) {
                        if (name_mode && glyph_name(glyph, found_name)) {
                            m_encoding[c] = KeepGlyphName(found_name.c_str());
                        } else {
                            const char* const win = GetWinAnsiEncoding()[c];
                            m_encoding[c] = win != nullptr ? win : GetStandardEncoding()[c];
                        }
                    }
                }
                break;
            case LookupMode::e_code:
                if (name_mode) {
                    glyph = name != nullptr ? Lookup(lowest(), name) : 0;
                } else if (chosen == survey.windows_symbol) {
                    // The symbol map, or no map at all: the code, else in the symbol ranges.
                    glyph = index_of(c);
                    // Stops at the first hit: code 0x41 is tried as 0x41, 0xF041, 0xF141 and
                    // 0xF241.
                    for (FT_ULong base = 0xF000; glyph == 0 && base <= 0xF200; base += 0x100) {
                        glyph = index_of(base + c);
                    }
                } else {
                    glyph = index_of(c);
                }
                break;
        }
        m_glyph_index[c] = glyph;
    }
    // This pass also sees names that the first one wrote into m_encoding. Codes without a name
    // stay at glyph 0.
    if (has_names) {
        std::map<std::string, FT_UInt> highest_names;
        bool highest_built = false;
        for (std::uint32_t c = 0; c < 256; ++c) {
            if (m_glyph_index[c] != 0 || m_encoding[c] == nullptr) {
                continue;
            }
            if (!highest_built) {
                highest_names = GlyphNameMap(face, true);
                highest_built = true;
            }
            m_glyph_index[c] = Lookup(highest_names, m_encoding[c]);
        }
    }
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
