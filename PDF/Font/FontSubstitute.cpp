// The substitute of a font without a program: its selection, the characters handed to it, and
// the descriptor, widths, name and outlines the font answers from it.
#include <cmath>
#include <cstddef>
#include <cwctype>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/Ligatures.h"
#include "Common/UString.h"
#include "FontSupport/FaceRecord.h"
#include "FontSupport/FreeTypeFace.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "PDF/Font/Base14Fonts.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/Base14Substitutes.h"
#include "PDF/Font/FontImpl.h"
#include "PDF/Font/FreeTypeSubstitutes.h"
#include "PDF/Font/GlyphGeometry.h"
#include "PDF/Font/PlatformFontSubst.h"
#include "PDF/Font/Private/GlyphOutline.h"
#include "PDF/Font/SubstituteCascade.h"
#include "PDF/Font/SubstituteDescriptor.h"
#include "PDF/Font/SubstituteRegistries.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {
namespace {

constexpr const char* kFile = "PDF/Font/FontImpl";
// Size (1/64 point) and resolution of a face of its own: 1000 units per em.
constexpr std::int32_t kFaceSize = 64000;
// At 72 dots per inch a point is one pixel, so 64000 / 64 = 1000 points make an em of 1000 pixels.
constexpr std::int32_t kFaceResolution = 72;
// UTF-16 units one char code may map to.
constexpr std::int32_t kUnicodeRoom = 5;

// Whether every glyph name of the encoding is a glyph of standard font n.
bool StandardGlyphsCover(FontImpl& font, std::int32_t n) {
    if (Fnt::GetBase14Face(n) == nullptr) {
        return false;
    }
    const char* const* const encoding = font.GetEncoding();
    // Without an encoding there is no glyph name that the standard font could lack.
    if (encoding == nullptr) {
        return true;
    }
    // The glyph mask has one bit for each standard font: for n = 4 the bit is 0x10. Its 16 bits
    // are enough for the fourteen fonts.
    const std::uint16_t bit = static_cast<std::uint16_t>(1u << n);
    for (std::uint32_t code = 0; code < 256; ++code) {
        const char* const name = encoding[code];
        // Codes without a name or with .notdef ask for no real glyph, so they cannot rule the font
        // out.
        if (name == nullptr || std::string(name) == ".notdef") {
            continue;
        }
        if ((Fnt::GetBase14GlyphMask(name) & bit) == 0) {
            return false;
        }
    }
    return true;
}

// The standard font that the descriptor flags come closest to: fixed pitch Courier, serif
// Times, else Helvetica, each italic when the flags say so.
std::int32_t StandardFontOfFlags(const FontImpl& font) {
    // Relies on the order of the Font enumeration, where the italic face of a family comes two
    // after its regular one. Weight is not looked at, so the answer is never a bold face.
    const std::int32_t italic = font.IsItalic() ? 2 : 0;
    if (font.IsFixedWidth()) {
        return Font::e_courier + italic;
    }
    if (font.IsSerif()) {
        return Font::e_times_roman + italic;
    }
    return Font::e_helvetica + italic;
}

// /Flags of a descriptor written from standard font n's metrics.
std::int32_t StandardFontFlags(std::int32_t n) {
    // In the PDF /Flags entry 64 is the italic bit: the slanted Courier faces get 7 + 64 = 71 and
    // the other slanted faces 4 + 64 = 68.
    switch (n) {
        case Font::e_courier:
        case Font::e_courier_bold:
            return 7;
        case Font::e_courier_oblique:
        case Font::e_courier_boldoblique:
            return 71;
        case Font::e_times_italic:
        case Font::e_times_bolditalic:
        case Font::e_helvetica_oblique:
        case Font::e_helvetica_boldoblique:
            return 68;
        default:
            return 4;
    }
}

// The width of the glyph that the glyph list names for the 16-bit value; 0 without one.
std::uint16_t StandardWidthOf(const Fnt::Base14WidthTable& table, std::uint16_t unicode) {
    // Goes in two steps, from the character to its glyph name and from the name to the width,
    // since the width table is keyed by name. A miss in either step gives 0.
    const auto& names = GetUnicodeToGlyphNameMap();
    const auto found = names.find(unicode);
    std::uint16_t width = 0;
    if (found == names.end() || !table.Find(StringRef(found->second), width)) {
        return 0;
    }
    return width;
}

}  // namespace

// Looks for a registered file by the font's name and style first and, for a composite font only,
// by its CID ordering next. A simple font gets an empty ordering, which skips the second search.
// On success the font owns a face and its kind is e_subst_face; on failure the kind is left alone,
// so that SelectSubstitute can go on to its next choice.
bool FontImpl::OpenRegisteredFontFile() {
    RegisteredFontFile file;
    const std::string ordering = IsSimple() ? std::string() : GetCIDOrdering();
    if (!FindFontFileByName(GetName(), IsForceBold(), IsItalic(), file) &&
        (ordering.empty() || !FindFontFileByOrdering(ordering, file))) {
        return false;
    }
    FT::FreeTypeLibrary* const library = FT::GetFreeTypeLibrary();
    if (library == nullptr) {
        return false;
    }
    try {
        FontSupport::FaceRecord record{StringRef(file.path)};
        record.SetSelector(StringRef(std::to_string(file.face_index)));
        std::shared_ptr<FT::FontData> data = record.ReadData();
        if (data == nullptr) {
            return false;
        }
        // Taken after ReadData, so that other threads can use FreeType while the file is being
        // read.
        const FT::LockFreeType lock;
        m_subst_face = std::make_shared<FT::FreeTypeFace>(library, std::move(data), record,
                                                          kFaceSize, kFaceResolution);
    } catch (const Common::Exception&) {
        // A file that cannot be read or opened counts as no file at all: the exception ends here
        // and the search for a substitute continues.
        return false;
    }
    m_subst_kind = e_subst_face;
    return true;
}

// Settles the substitute once, in a fixed order: a registered font file, then the standard font
// that the font itself stands for, then the chain. The kind doubles as the "already chosen" mark,
// so later calls return at once and the choice stays. Callers can use it freely as a first step,
// because the mutex is recursive.
bool FontImpl::SelectSubstitute() {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    if (m_subst_kind != e_no_subst) {
        return true;
    }
    if (OpenRegisteredFontFile()) {
        return true;
    }
    const std::int32_t standard = GetStandardType1FontType();
    if (standard != Font::e_null) {
        m_subst_kind = e_subst_base14;
        m_std_subst_type = standard;
        // Symbol and ZapfDingbats are taken without the glyph check. Any other standard font must
        // hold every glyph that the encoding names; a single missing one sends the font to the
        // chain.
        if (standard == Font::e_symbol || standard == Font::e_zapf_dingbats ||
            StandardGlyphsCover(*this, standard)) {
            return true;
        }
        m_std_subst_type = Font::e_null;
    }
    m_subst_kind = e_subst_chain;
    MakeSubstituteFontCascade(*this, CodePointSpan());
    // The cast holds only while the chain that MakeSubstituteFontCascade attaches is a
    // CascadingFontSubst.
    const auto* const chain = static_cast<const CascadingFontSubst*>(m_subst_fnt.get());
    if (chain == nullptr || chain->GetCurrent() == nullptr) {
        // Keeps a standard font to measure with: where m_subst_fnt is null, the descriptor and the
        // widths come from the metrics of m_std_subst_type.
        m_std_subst_type = StandardFontOfFlags(*this);
    }
    return true;
}

// Takes ownership of the chain and drops the former one. The font's own descriptor has priority;
// the values of the given one are read only when the font has none.
void FontImpl::AttachSubstituteChain(std::unique_ptr<iPlatformFontSubst> chain,
                                     SDF::Obj* descriptor) {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    m_subst_fnt = std::move(chain);
    ReadFontDescriptor();
    if (mp_font_descriptor == nullptr && descriptor != nullptr) {
        ReadValuesOf(descriptor->GetDirectObj(true));
    }
}

// Turns a run of char codes into code points and hands them to the chain, so that it can pick a
// member that shows them. The steps are bytes to codes, codes to UTF-16 units through the mapping
// font, and units to code points. When no substitute has been chosen yet, it selects one instead.
void FontImpl::PrepareSubstChars(const std::uint8_t* begin, const std::uint8_t* end,
                                 std::uint32_t code_length, FontImpl* unicode_font) {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    // Only a chain can change its face to suit the characters. A font with its own program, a
    // single face or a standard font has nothing to prepare.
    if (LoadFont() || m_subst_kind == e_subst_face || m_subst_kind == e_subst_base14 ||
        (m_subst_fnt == nullptr && m_subst_kind != e_no_subst)) {
        return;
    }
    FontImpl& mapper = unicode_font != nullptr ? *unicode_font : *this;
    // A code length outside 1 to 4 is read as 1, which also keeps the loop below advancing.
    const std::uint32_t length = code_length >= 1 && code_length <= 4 ? code_length : 1;
    std::vector<std::uint16_t> units;
    // Bytes at the end that do not fill a code are ignored: five bytes with a length of 2 give two
    // codes.
    for (const std::uint8_t* p = begin;
         p != nullptr && end - p >= static_cast<std::ptrdiff_t>(length); p += length) {
        std::uint32_t code = 0;
        for (std::uint32_t i = 0; i < length; ++i) {
            // The first byte is the highest: 4E 2D becomes 0x4E2D.
            code = (code << 8) | p[i];
        }
        // A four-byte code may be a surrogate pair. For D83D DE00 the sum is 0x10000 + (0x3D <<
        // 10) + 0x200 = 0x1F600. Other four-byte codes stay as they are.
        if (length == 4) {
            const std::uint32_t high = code >> 16;
            const std::uint32_t low = code & 0xFFFF;
            if (high >= 0xD800 && high <= 0xDBFF && low >= 0xDC00 && low <= 0xDFFF) {
                code = 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
            }
        }
        std::uint16_t out[kUnicodeRoom] = {};
        std::uint32_t state = code;
        std::int32_t count = 0;
        if (!mapper.MapToUnicode(code, state, out, kUnicodeRoom, count, 1) || count <= 0) {
            break;
        }
        units.insert(units.end(), out, out + count);
    }
    std::vector<std::uint32_t> code_points;
    // The units of all codes are joined before this step, so a surrogate pair split over two codes
    // still becomes one code point. A surrogate without its partner is passed on unchanged.
    for (std::size_t i = 0; i < units.size(); ++i) {
        std::uint32_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        }
        code_points.push_back(unit);
    }
    if (m_subst_fnt != nullptr) {
        m_subst_fnt->AddCodePoints(CodePointSpan(code_points));
    } else {
        SelectSubstitute();
    }
}

// The counterpart of PrepareSubstChars for text that is already Unicode. It never selects a
// substitute: without an attached chain it does nothing, so the selection has to come first.
void FontImpl::PrepareToRenderText(const UString& text) {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    if (LoadFont() || (m_subst_kind != e_no_subst && m_subst_kind != e_subst_chain) ||
        m_subst_fnt == nullptr) {
        return;
    }
    std::vector<std::uint32_t> code_points;
    const std::uint32_t length = text.GetLength();
    for (std::uint32_t i = 0; i < length; ++i) {
        std::uint32_t unit = text.GetAt(i);
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < length && text.GetAt(i + 1) >= 0xDC00 &&
            text.GetAt(i + 1) <= 0xDFFF) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text.GetAt(i + 1) - 0xDC00);
            ++i;
        }
        code_points.push_back(unit);
    }
    if (!code_points.empty()) {
        m_subst_fnt->AddCodePoints(CodePointSpan(code_points));
    }
}

// Two values run through the method. The code gives the width and, in gid mode, the glyph; the
// Unicode value gives the glyph otherwise. It neither selects a substitute nor takes the font's
// mutex, so both are up to the caller. The result tells whether the glyph was handled, which for a
// space means true with no outline.
bool FontImpl::GetSubstGlyphPath(std::uint32_t char_code, std::vector<std::uint8_t>& operators,
                                 std::vector<double>& points, bool conics_to_cubics,
                                 const Matrix2D* transform) {
    std::uint32_t code = char_code;
    std::uint32_t unicode = char_code;
    if (IsSimple()) {
        std::uint16_t units[kUnicodeRoom] = {};
        std::uint32_t state = unicode;
        std::int32_t count = 0;
        if (MapToUnicode(code, state, units, kUnicodeRoom, count, 0) && count > 0) {
            // A code may stand for several characters. They are drawn as one ligature when they
            // compose to one, else the first of them is drawn.
            if (count == 1) {
                unicode = units[0];
            } else {
                const Unicode ligature =
                    UnicodeComposeLigature(units, static_cast<std::uint32_t>(count));
                unicode = ligature != 0 ? ligature : units[0];
            }
        } else if (code <= 29 && !IsSymbolic()) {
            // Codes 0 to 29 without a Unicode value draw nothing in a font that is not symbolic.
            // Any other unmapped code goes on with the code itself as its Unicode value.
            return false;
        }
    } else {
        code = m_gid_map_value;
    }
    // Left out in gid mode, where the glyph is picked by its number and there is no letter to
    // capitalize.
    if (!m_gid_map && IsAllCap()) {
        unicode = static_cast<std::uint32_t>(std::towupper(static_cast<std::wint_t>(unicode)));
    }
    bool drawn = false;
    if (m_subst_kind == e_subst_face) {
        if (m_subst_face == nullptr || m_subst_face->GetFTFace() == nullptr) {
            return false;
        }
        FT_Face face = m_subst_face->GetFTFace();
        drawn = FontSubstFreetypeAdaptor::LoadGlyphOutline(face, m_gid_map ? code : unicode,
                                                           m_gid_map, GetWidth(code, 0), operators,
                                                           points, conics_to_cubics, !m_gid_map);
        // Brings the outline to 1000 units per em: in a face of 2048 units, a coordinate of 1024
        // becomes 500. A face reporting 0 units is left unscaled, which avoids a division by zero.
        if (drawn && face->units_per_EM != 0 && face->units_per_EM != 1000) {
            const double scale = 1000.0 / face->units_per_EM;
            for (double& value : points) {
                value *= scale;
            }
        }
    } else {
        if (!m_gid_map && IsSpaceForGlyphBox(unicode)) {
            return true;
        }
        if (m_subst_fnt == nullptr) {
            return false;
        }
        // The chain takes the character and the glyph number as separate arguments, and the one
        // not in use is passed as 0.
        drawn = m_subst_fnt->GetGlyphPath(
            m_gid_map ? 0 : unicode, GetWidth(code, m_gid_map ? 0 : unicode), m_gid_map ? code : 0,
            operators, points, conics_to_cubics);
    }
    // Comes after the scaling above, so for a face the matrix works on coordinates of 1000 units
    // per em.
    if (drawn && transform != nullptr) {
        TransformPoints(points, *transform);
    }
    return drawn;
}

// Selects the substitute, then fills or finds the descriptor from the first source there is: the
// opened face, the chain, or the metrics of the standard font. Returns null when a descriptor has
// to be made and the font has no document to hold it.
SDF::Obj* FontImpl::InitSubstFontDescriptor() {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    SelectSubstitute();
    // An existing descriptor is reused and filled in place. A new one becomes an indirect object
    // of the document, and the font dictionary is then pointed at it.
    const auto make_descriptor = [this]() {
        if (mp_font_descriptor == nullptr && m_doc != nullptr) {
            mp_font_descriptor = m_doc->AddObj(new SDF::Dict());
        }
        if (mp_font_descriptor != nullptr && m_font_dict != nullptr) {
            m_font_dict->Put(SDF::Name("FontDescriptor"), mp_font_descriptor);
        }
    };
    if (m_subst_kind == e_subst_face && m_subst_face != nullptr &&
        m_subst_face->GetFTFace() != nullptr) {
        make_descriptor();
        if (mp_font_descriptor == nullptr) {
            return nullptr;
        }
        FreeTypeInitFontDescriptor(m_subst_face->GetFTFace(), mp_font_descriptor);
        const SDF::Obj* const max_width = mp_font_descriptor->FindObj(SDF::Name("MaxWidth"));
        m_font_dict->PutNumber(
            "DW", max_width != nullptr && max_width->IsNumber() ? max_width->GetNumber() : 0);
        return mp_font_descriptor;
    }
    if (m_subst_fnt != nullptr) {
        // A descriptor with a /FontBBox is taken as complete and kept, so a second call does not
        // replace it.
        if (mp_font_descriptor != nullptr &&
            mp_font_descriptor->FindObj(SDF::Name("FontBBox")) != nullptr) {
            return mp_font_descriptor;
        }
        // The font is measured with the descriptor of the face that draws it: its ascent,
        // descent and box, not the defaults of a descriptor without them.
        mp_font_descriptor = m_subst_fnt->GetFontDescriptor();
        ReadValuesOf(mp_font_descriptor);
        return mp_font_descriptor;
    }
    const Fnt::Base14Metrics& metrics = Fnt::GetStandardFontMetrics(m_std_subst_type);
    const Fnt::Base14WidthTable* const widths = metrics.GetWidthTable();
    if (widths == nullptr) {
        throw Common::FormatException("std_font->widths != 0", 2838, kFile,
                                      "InitSubstFontDescriptor", "Korvane is not initialized");
    }
    make_descriptor();
    if (mp_font_descriptor == nullptr) {
        return nullptr;
    }
    FontImpl* const base = Fnt::GetBase14Face(m_std_subst_type);
    // The metrics are in the units of the built-in program. With 2048 units per em an ascent of
    // 1500 is written as 732 (1500 * 1000 / 2048 = 732.4, rounded); with 1000 units, which also
    // serves when there is no face, values are only rounded.
    const double units =
        base != nullptr && base->GetUnitsPerEm() != 0 ? base->GetUnitsPerEm() : 1000;
    const auto scaled = [units](double value) { return std::nearbyint(value * 1000 / units); };
    SDF::Obj* const descriptor = mp_font_descriptor;
    descriptor->PutName("Type", "FontDescriptor");
    descriptor->PutName("FontName", metrics.m_name);
    descriptor->PutNumber("Ascent", scaled(metrics.m_ascent));
    descriptor->PutNumber("Descent", scaled(metrics.m_descent));
    SDF::Array* const box = descriptor->PutArray("FontBBox");
    box->PushBackNumber(scaled(metrics.m_llx));
    box->PushBackNumber(scaled(metrics.m_lly));
    box->PushBackNumber(scaled(metrics.m_urx));
    box->PushBackNumber(scaled(metrics.m_ury));
    descriptor->PutNumber("ItalicAngle", 0);
    descriptor->PutNumber("Flags", StandardFontFlags(m_std_subst_type));
    // The metrics are not asked for a stem width; the advance of the letter l (U+006C) takes its
    // place.
    descriptor->PutNumber("StemV", scaled(StandardWidthOf(*widths, 0x006C)));
    descriptor->PutNumber("CapHeight", scaled(metrics.m_ascent));
    // The advance of the capital X (U+0058) serves as both the average and the largest width.
    const double x_width = scaled(StandardWidthOf(*widths, 0x0058));
    descriptor->PutNumber("AvgWidth", x_width);
    descriptor->PutNumber("MaxWidth", x_width);
    return descriptor;
}

// Selects the substitute when needed, then asks the same three sources in the same order as
// InitSubstFontDescriptor, so widths and descriptor describe the same font.
std::int32_t FontImpl::GetSubstGlyphWidth(std::uint32_t code) {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    SelectSubstitute();
    // One full em, the answer when the face is missing or the character is unknown.
    std::int32_t width = 1000;
    if (m_subst_kind == e_subst_face) {
        if (m_subst_face != nullptr && m_subst_face->GetFTFace() != nullptr) {
            FT::GetCharAdvance(m_subst_face->GetFTFace(), code, 0, width, true);
        }
        return width;
    }
    if (m_subst_fnt != nullptr) {
        // In gid mode the code is a glyph number, and the flag tells the chain so.
        if (!m_subst_fnt->GetAdvance(code, m_gid_map, width)) {
            return 1000;
        }
        return width;
    }
    const Fnt::Base14Metrics& metrics = Fnt::GetStandardFontMetrics(m_std_subst_type);
    const Fnt::Base14WidthTable* const widths = metrics.GetWidthTable();
    if (widths == nullptr) {
        throw Common::FormatException("std_font->widths != 0", 2902, kFile, "GetSubstGlyphWidth",
                                      "Korvane is not initialized");
    }
    const auto& names = GetUnicodeToGlyphNameMap();
    const auto found = names.find(static_cast<std::uint16_t>(code & 0xFFFF));
    std::uint16_t standard_width = 0;
    // The same lookup as StandardWidthOf, but a character without an entry counts as 1000 here and
    // not as 0.
    if (found != names.end() && widths->Find(StringRef(found->second), standard_width)) {
        return standard_width;
    }
    return 1000;
}

// Selects nothing itself, so a chain or a face must already be in place, or it raises. The chain's
// name goes before the face's.
SmallString<128> FontImpl::GetSubstFontName() {
    const std::lock_guard<std::recursive_mutex> lock(m_font_mutex);
    if (m_embedded) {
        throw Common::FormatException("!m_embedded", 2946, kFile, "GetSubstFontName",
                                      "GetSubstFontName() cannot be used for embedded fonts");
    }
    if (m_subst_fnt != nullptr) {
        return m_subst_fnt->GetFontName();
    }
    if (m_subst_face != nullptr) {
        // The FreeType lock is taken inside the font's mutex, the order that SelectSubstitute also
        // follows through OpenRegisteredFontFile. Taking them the other way round elsewhere could
        // deadlock.
        const FT::LockFreeType lock_free_type;
        return SmallString<128>(StringRef(m_subst_face->GetPostScriptName()));
    }
    throw Common::FormatException("m_subst_fnt", 2950, kFile, "GetSubstFontName",
                                  "Substitution font is not loaded");
}

}  // namespace PDF
}  // namespace qel
