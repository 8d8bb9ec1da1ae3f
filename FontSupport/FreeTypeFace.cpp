/*
 * Wraps one FreeType face opened from font bytes in memory and answers questions about its names,
 * vendor, weight, coverage, glyphs and metrics. Construction opens the face, picks a charmap,
 * derives the symbol base from the family name and that charmap, and sets the size, in this order
 * because later steps read what earlier ones set. The symbol base and the remap ranges then steer
 * both the character lookup and the coverage. Shaper, coverage, style weight and shaped runs are
 * made on first use; a new size or resolution drops the shaper, and new remap ranges drop the
 * coverage. Failed opens, charmap selections and glyph loads are thrown as FreeTypeException.
 */
#include "FontSupport/FreeTypeFace.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include <boost/regex.hpp>

#include "Common/UnicodeUtils.h"
#include "FontSupport/FreeTypeError.h"
#include "FontSupport/FreeTypeLibrary.h"
#include "FontSupport/LibFreeType.h"
#include "FontSupport/ShapedRunCache.h"
#include "FontSupport/SymbolCodePoints.h"
#include "FontSupport/TextShaper.h"

#include FT_TRUETYPE_IDS_H

namespace qel {
namespace FT {

namespace {

// Reported as the place of failure by the exceptions thrown here.
constexpr const char* kFile = "FontSupport/FreeTypeFace";
// Start of the 256-code block in which Microsoft symbol charmaps usually hold their characters:
// byte 0x41 is found at 0xF041.
constexpr std::uint32_t kSymbolArea = 0xF000;
// The highest code point that a charmap walk takes; FreeType does not bound format 12 maps.
constexpr FT_ULong kLastCodePoint = 0x10FFFF;

bool IsPrivateUse(std::uint32_t code) {
    return code >= 0xE001 && code <= 0xF8FF;
}

// UTF-16 big-endian bytes as UTF-8; a lone surrogate (a damaged name) becomes U+FFFD and an odd
// last byte is dropped.
std::string Utf16BigEndianToUtf8(const FT_Byte* bytes, std::uint32_t length) {
    std::string text;
    char buffer[8];
    // Testing i + 1 against the length, rather than i against length - 1, keeps an empty name from
    // wrapping the unsigned bound.
    for (std::uint32_t i = 0; i + 1 < length; i += 2) {
        std::uint32_t unit = (static_cast<std::uint32_t>(bytes[i]) << 8) | bytes[i + 1];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < length) {
            const std::uint32_t low =
                (static_cast<std::uint32_t>(bytes[i + 2]) << 8) | bytes[i + 3];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
                // 0x1F600. The extra step of i skips the low half; without a valid low half i
                // stays, so the following unit is decoded on its own.
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                i += 2;
            }
        }
        if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = 0xFFFD;
        }
        const StringRef encoded = Uni::CodePointToUtf8(unit, buffer);
        text.append(encoded.Data(), encoded.Length());
    }
    return text;
}

// The text of a name record: Unicode and Windows texts from UTF-16 big-endian to UTF-8, others
// as bytes.
std::string NameText(const FT_SfntName& name) {
    // Name strings carry a length and no terminating zero, so both branches pass the length on.
    if (name.platform_id == TT_PLATFORM_APPLE_UNICODE ||
        name.platform_id == TT_PLATFORM_MICROSOFT) {
        return Utf16BigEndianToUtf8(name.string, name.string_len);
    }
    return std::string(reinterpret_cast<const char*>(name.string), name.string_len);
}

std::int32_t FormatCode(const char* format) {
    static const std::map<std::string, std::int32_t> codes = {
        {"TrueType", FreeTypeFace::e_truetype},
        {"Type 1", FreeTypeFace::e_type1},
        {"BDF", FreeTypeFace::e_bdf},
        {"PCF", FreeTypeFace::e_pcf},
        {"Type 42", FreeTypeFace::e_type42},
        {"CID Type 1", FreeTypeFace::e_cid_type1},
        {"CFF", FreeTypeFace::e_cff},
        {"PFR", FreeTypeFace::e_pfr},
        {"Windows FNT", FreeTypeFace::e_windows_fnt},
    };
    if (format == nullptr) {
        return FreeTypeFace::e_unknown_format;
    }
    const auto found = codes.find(format);
    return found != codes.end() ? found->second : FreeTypeFace::e_unknown_format;
}

// Vendor identifiers are padded with blanks (or zeros) to four bytes; the padding takes no part.
std::int32_t VendorCode(StringRef id) {
    static const std::map<std::string, std::int32_t> codes = {
        {"MS", FreeTypeFace::e_microsoft},  {"GOOG", FreeTypeFace::e_google},
        {"MONO", FreeTypeFace::e_monotype}, {"LINO", FreeTypeFace::e_linotype},
        {"SINO", FreeTypeFace::e_sinotype},
    };
    // The length 2 is needed because the zero byte would otherwise end the set of padding
    // characters. "MS" followed by two blanks is trimmed to "MS" and found.
    const auto found = codes.find(id.TrimRightAny(StringRef(" \0", 2)).ToString());
    return found != codes.end() ? found->second : FreeTypeFace::e_unknown_vendor;
}

// Looks for a known foundry in the notice, ignoring case. Each alternative has its own capture
// group, so the group that took part in the match tells which one was found; if the text names
// several, the leftmost decides.
std::int32_t NoticeVendor(const std::string& notice) {
    static const boost::regex expression("(GreatWall)|(ZhongYi)|(SinoType)|(Founder)",
                                         boost::regex::icase);
    if (notice.empty()) {
        return FreeTypeFace::e_unknown_vendor;
    }
    boost::smatch match;
    if (!boost::regex_search(notice, match, expression)) {
        return FreeTypeFace::e_unknown_vendor;
    }
    // Must stay in the order of the groups in the expression. Group 0 is the whole match, hence
    // the + 1 below: "SinoType" fills group 3 and picks entry 2.
    constexpr std::int32_t kGroupCodes[] = {FreeTypeFace::e_greatwall, FreeTypeFace::e_zhongyi,
                                            FreeTypeFace::e_sinotype, FreeTypeFace::e_founder};
    for (std::int32_t group = 0; group < 4; ++group) {
        if (match[group + 1].matched) {
            return kGroupCodes[group];
        }
    }
    return FreeTypeFace::e_unknown_vendor;
}

// The value within the 32-bit range.
std::int32_t Clamp(std::int64_t value) {
    return static_cast<std::int32_t>(
        std::max<std::int64_t>(INT32_MIN, std::min<std::int64_t>(INT32_MAX, value)));
}

StringRef CString(const char* text) {
    return text != nullptr ? StringRef(text) : StringRef();
}

StringRef BytesOf(const std::shared_ptr<FontData>& data) {
    if (!data) {
        return StringRef();
    }
    return StringRef(reinterpret_cast<const char*>(data->GetData()), data->GetSize());
}

}  // namespace

// FreeType reads the font in place and does not copy it, so with this constructor the caller must
// keep the bytes alive until the face is released.
FreeTypeFace::FreeTypeFace(FreeTypeLibrary* library, StringRef data,
                           const FontSupport::FaceRecord& record, std::int32_t size,
                           std::int32_t resolution)
    : m_library(library), m_data(data), m_record(record), m_resolution(resolution) {
    Open(size);
}

FreeTypeFace::FreeTypeFace(FreeTypeLibrary* library, StringRef data, std::int32_t size,
                           std::int32_t resolution)
    : FreeTypeFace(library, data, FontSupport::FaceRecord(), size, resolution) {}

// Shares ownership of the font data, which keeps the bytes valid while the face uses them. The
// view is taken from m_data_owner because the parameter has been moved from; this relies on
// m_data_owner being declared before m_data in the class.
FreeTypeFace::FreeTypeFace(FreeTypeLibrary* library, std::shared_ptr<FontData> data,
                           const FontSupport::FaceRecord& record, std::int32_t size,
                           std::int32_t resolution)
    : m_library(library),
      m_data_owner(std::move(data)),
      m_data(BytesOf(m_data_owner)),
      m_record(record),
      m_resolution(resolution) {
    Open(size);
}

FreeTypeFace::FreeTypeFace(FreeTypeLibrary* library, std::shared_ptr<FontData> data,
                           std::int32_t size, std::int32_t resolution)
    : FreeTypeFace(library, std::move(data), FontSupport::FaceRecord(), size, resolution) {}

// The shaper was created from this face, so it goes first, while the FreeType face still exists.
FreeTypeFace::~FreeTypeFace() {
    m_shaper.reset();
    ReleaseFace();
}

// Creates the shaper on first use. The reference holds only until SetCharSize or SetResolution
// changes a value, since both destroy the shaper; fetch it again after such a call.
FontSupport::TextShaper& FreeTypeFace::GetShaper() {
    if (!m_shaper) {
        m_shaper = FontSupport::TextShaper::CreateImpl(*this);
    }
    return *m_shaper;
}

FontSupport::ShapedRunCache& FreeTypeFace::GetShapedRunCache() {
    if (!m_shaped_runs) {
        m_shaped_runs = std::make_unique<FontSupport::ShapedRunCache>();
    }
    return *m_shaped_runs;
}

// Does nothing when no face is open. With a library the release goes through its DoneFace,
// otherwise straight to FreeType.
void FreeTypeFace::ReleaseFace() {
    if (m_face == nullptr) {
        return;
    }
    if (m_library != nullptr) {
        m_library->DoneFace(*this);
    } else {
        FontSupport::LibFreeType().FT_Done_Face(m_face);
        m_face = nullptr;
    }
}

void FreeTypeFace::Open(std::int32_t size) {
    // An exception leaving the constructor body means that the destructor does not run, so a face
    // already opened has to be released here before the exception goes on.
    try {
        OpenFace();
        CheckBoxFont();
        // The user pointer of the face holds the load flags themselves, not an address. LoadGlyph
        // and LoadGlyphOutline cast it back to an integer, so nothing may follow it as a pointer
        // or replace it with one.
        m_face->generic.data =
            reinterpret_cast<void*>(static_cast<std::uintptr_t>(FT_LOAD_NO_HINTING));
        // Must come before the symbol base is worked out, because SymbolBaseOfName asks whether
        // the active charmap is a symbol one.
        SelectCharmap();
        m_symbol_base = SymbolBaseOfName(GetFamilyNameRef());
        SetCharSize(size, size);
    } catch (...) {
        // Under the caller's serialisation of FreeType, which the constructor runs in.
        if (m_face != nullptr) {
            FontSupport::LibFreeType().FT_Done_Face(m_face);
            m_face = nullptr;
        }
        throw;
    }
}

// Opens the face of the record and, for a variable font, looks for the named instance that the
// selector asks for. It tries instance after instance, closing each that does not fit, and settles
// for the last one when none matches. On failure m_face is null again, so the handler in Open has
// nothing to release.
void FreeTypeFace::OpenFace() {
    const FT_Long index = static_cast<FT_Long>(m_record.GetFaceIndex() & 0xFFFF);
    const StringRef selector = m_record.GetSelector();
    // The part of the selector after its first blank is compared with the style name of each
    // instance; when it is empty, the default instance is taken.
    const StringRef style = selector.SplitFirst(' ').second;
    FT_Open_Args args{};
    args.flags = FT_OPEN_MEMORY;
    args.memory_base = reinterpret_cast<const FT_Byte*>(m_data.Data());
    args.memory_size = static_cast<FT_Long>(m_data.Length());
    // Instance 0 is the default one; named instances count from 1.
    for (FT_Long instance = 0;; ++instance) {
        // The face id has the instance in its upper half and the face index in its lower 16 bits:
        // instance 2 of face 1 is 0x20001.
        const FT_Error error = FontSupport::LibFreeType().FT_Open_Face(
            m_library->get(), &args, (instance << 16) + index, &m_face);
        if (error != 0) {
            m_face = nullptr;
            throw FreeTypeError("FT_Open_Face(mLibrary->get(), &args, id, &mFace)", kFile, 319,
                                error);
        }
        // FreeType puts the number of named instances into bits 16 to 30 of the style flags. It is
        // 0 for a font without variations, so the loop then ends with the first face.
        const FT_Long instances = static_cast<std::int16_t>((m_face->style_flags >> 16) & 0x7FFF);
        if (CString(m_face->family_name) == selector || style.IsEmpty() ||
            CString(m_face->style_name) == style || instance >= instances) {
            return;
        }
        FontSupport::LibFreeType().FT_Done_Face(m_face);
        m_face = nullptr;
    }
}

// Recognises the box font by the text of its Microsoft symbol description. Records are walked from
// the last to the first and the first such description met decides; unreadable records are skipped
// instead of failing the open. GetRunBBox uses the result for runs without ink.
void FreeTypeFace::CheckBoxFont() {
    for (FT_UInt i = FontSupport::LibFreeType().FT_Get_Sfnt_Name_Count(m_face); i > 0; --i) {
        FT_SfntName name;
        if (FontSupport::LibFreeType().FT_Get_Sfnt_Name(m_face, i - 1, &name) != 0) {
            continue;
        }
        if (name.platform_id == TT_PLATFORM_MICROSOFT && name.encoding_id == TT_MS_ID_SYMBOL_CS &&
            name.name_id == TT_NAME_ID_DESCRIPTION) {
            m_box_font = NameText(name) == "vortiq box font";
            return;
        }
    }
}

// Picks the charmap for later lookups: a Unicode one already active after opening, then Windows
// full Unicode (3, 10), then the first of (0, 3) and Windows BMP (3, 1), then Windows symbol (3,
// 0). A face with none of these cannot be opened and ends in an exception.
void FreeTypeFace::SelectCharmap() {
    if (m_face->charmap != nullptr && m_face->charmap->encoding == FT_ENCODING_UNICODE) {
        return;
    }
    std::int32_t best = -1;
    for (std::int32_t i = 0; i < m_face->num_charmaps; ++i) {
        const FT_CharMap map = m_face->charmaps[i];
        if (map->platform_id == 3 && map->encoding_id == 10) {
            best = i;
        }
    }
    // Runs only if no (3, 10) map was found, and stops at its first hit because best is part of
    // the condition.
    for (std::int32_t i = 0; best < 0 && i < m_face->num_charmaps; ++i) {
        const FT_CharMap map = m_face->charmaps[i];
        if ((map->platform_id == 0 && map->encoding_id == 3) ||
            (map->platform_id == 3 && map->encoding_id == 1)) {
            best = i;
        }
    }
    if (best >= 0) {
        const FT_Error error =
            FontSupport::LibFreeType().FT_Set_Charmap(m_face, m_face->charmaps[best]);
        if (error != 0) {
            throw FreeTypeError("FT_Set_Charmap(mFace, mFace->charmaps[best_index])", kFile, 687,
                                error);
        }
        return;
    }
    for (std::int32_t i = 0; i < m_face->num_charmaps; ++i) {
        const FT_CharMap map = m_face->charmaps[i];
        if (map->platform_id == 3 && map->encoding_id == 0) {
            const FT_Error error = FontSupport::LibFreeType().FT_Set_Charmap(m_face, map);
            if (error != 0) {
                throw FreeTypeError("FT_Set_Charmap(mFace, mFace->charmaps[i])", kFile, 709, error);
            }
            return;
        }
    }
    // No FreeType call failed here, so the error code is 0 and the first argument carries the
    // reason.
    throw FreeTypeError("Unable to select UC2 or symbol Charmap", kFile, 695, 0);
}

// Returns the start of the 256-code block in which the font's symbols are addressed, or 0 for an
// ordinary font. A known name wins over the charmaps. A symbol map counts even if it is not the
// active one, so a font read through its Unicode map can still get 0xF000.
std::uint32_t FreeTypeFace::SymbolBaseOfName(StringRef name) const {
    const std::uint32_t base = FontSupport::GetSymbolFontRemapBase(name);
    if (base != 0) {
        return base;
    }
    if (HasMsSymbolCharmap()) {
        return kSymbolArea;
    }
    for (std::int32_t i = 0; i < m_face->num_charmaps; ++i) {
        if (m_face->charmaps[i]->platform_id == 3 && m_face->charmaps[i]->encoding_id == 0) {
            return kSymbolArea;
        }
    }
    return 0;
}

// Without a buffer the family name comes back as FreeType has it. With one, a "W" and two digits
// are cut out of names from Monotype: "SampleW01 Book" becomes "Sample Book". The result may point
// into the buffer, which must then outlive it.
StringRef FreeTypeFace::GetFamilyNameRef(SmallString<64>* buffer) const {
    const StringRef family = CString(m_face->family_name);
    if (buffer == nullptr) {
        return family;
    }
    const std::uint32_t w = family.FindLast('W');
    // At least three characters must remain from the "W" on, so that both digits can be read.
    if (w == StringRef::npos || family.Length() - w < 3) {
        return family;
    }
    const char* digits = family.Data() + w + 1;
    if (digits[0] < '0' || digits[0] > '9' || digits[1] < '0' || digits[1] > '9' ||
        GetFontVendor() != e_monotype) {
        return family;
    }
    buffer->Assign(family.Substr(0, w));
    buffer->Append(family.Substr(static_cast<std::int32_t>(w + 3)));
    return buffer->AsStringRef();
}

StringRef FreeTypeFace::GetStyleNameRef() const {
    return CString(m_face->style_name);
}

// Takes the PostScript name from the Macintosh record if it has text, else from the Microsoft one,
// else joins family and style, as in "Sample-Bold".
std::string FreeTypeFace::GetPostScriptName() const {
    const FT_UInt count = FontSupport::LibFreeType().FT_Get_Sfnt_Name_Count(m_face);
    for (const FT_UShort platform : {TT_PLATFORM_MACINTOSH, TT_PLATFORM_MICROSOFT}) {
        for (FT_UInt i = 0; i < count; ++i) {
            FT_SfntName name;
            const FT_Error error = FontSupport::LibFreeType().FT_Get_Sfnt_Name(m_face, i, &name);
            if (error != 0) {
                throw FreeTypeError("FT_Get_Sfnt_Name(mFace, i, &fn)", kFile, 231, error);
            }
            if (name.platform_id == platform && name.name_id == TT_NAME_ID_PS_NAME) {
                std::string text = NameText(name);
                if (!text.empty()) {
                    return text;
                }
                // An empty record ends the search of this platform; the next platform or the
                // fallback takes over.
                break;
            }
        }
    }
    std::string text = GetFamilyNameRef().ToString();
    if (!text.empty() && !GetStyleNameRef().IsEmpty()) {
        text += "-" + GetStyleNameRef().ToString();
    }
    return text;
}

// Collects the texts of name ids 0 to 7 in table order, so one id can occur several times, for
// different platforms or languages. The return value counts all records of the table, not the ones
// collected.
std::uint32_t FreeTypeFace::GetNames(
    std::vector<std::pair<std::uint32_t, std::string>>& names) const {
    names.clear();
    const FT_UInt count = FontSupport::LibFreeType().FT_Get_Sfnt_Name_Count(m_face);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        const FT_Error error = FontSupport::LibFreeType().FT_Get_Sfnt_Name(m_face, i, &name);
        if (error != 0) {
            throw FreeTypeError("FT_Get_Sfnt_Name(mFace, i, &fn)", kFile, 157, error);
        }
        if (name.name_id <= 7) {
            names.emplace_back(name.name_id, NameText(name));
        }
    }
    return count;
}

// Built on GetNames, so an id above 7 gives an empty list.
std::vector<std::string> FreeTypeFace::GetNameStrings(std::uint32_t name_id) const {
    std::vector<std::pair<std::uint32_t, std::string>> names;
    GetNames(names);
    std::vector<std::string> texts;
    for (auto& name : names) {
        if (name.first == name_id) {
            texts.push_back(std::move(name.second));
        }
    }
    return texts;
}

std::string FreeTypeFace::GetFirstName(std::uint32_t name_id) const {
    std::vector<std::string> texts = GetNameStrings(name_id);
    return texts.empty() ? std::string() : std::move(texts.front());
}

// The view covers exactly four bytes inside FreeType's OS/2 table: it is not zero-terminated, may
// end in padding and is valid only while the face is open. It is empty for a font without that
// table.
StringRef FreeTypeFace::GetVendorID() const {
    const TT_OS2* os2 = GetOS2Table();
    if (os2 == nullptr) {
        return StringRef();
    }
    return StringRef(reinterpret_cast<const char*>(os2->achVendID), 4);
}

// The vendor id of the OS/2 table decides if it is a known one; only otherwise is the notice text
// searched.
std::int32_t FreeTypeFace::GetFontVendor() const {
    const std::int32_t code = VendorCode(GetVendorID());
    return code != e_unknown_vendor ? code : NoticeVendor(GetNoticeText());
}

std::int32_t FreeTypeFace::GetFontFormat() const {
    return FormatCode(FontSupport::LibFreeType().FT_Get_Font_Format(m_face));
}

TT_OS2* FreeTypeFace::GetOS2Table() const {
    return static_cast<TT_OS2*>(FontSupport::LibFreeType().FT_Get_Sfnt_Table(m_face, FT_SFNT_OS2));
}

TT_HoriHeader* FreeTypeFace::GetHheaTable() const {
    return static_cast<TT_HoriHeader*>(
        FontSupport::LibFreeType().FT_Get_Sfnt_Table(m_face, FT_SFNT_HHEA));
}

// Without an OS/2 table, as in Type 1 fonts, the weight is reduced to bold (700) or not (400).
std::int32_t FreeTypeFace::GetWeightClass() const {
    const TT_OS2* os2 = GetOS2Table();
    if (os2 != nullptr) {
        return os2->usWeightClass;
    }
    return (m_face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 700 : 400;
}

// Parses the style name once and keeps the weight; a negative m_style_weight means not yet parsed.
std::int32_t FreeTypeFace::GetStyleNameWeight() {
    if (m_style_weight < 0) {
        FontSupport::FontRequest request;
        request.ApplyStyleName(GetStyleNameRef());
        m_style_weight = request.GetWeight();
    }
    return m_style_weight;
}

// Tells whether the face is too light for the request and has to be emboldened. Requests of weight
// index 4 or less, and those that prefer the regular weight, are left alone.
bool FreeTypeFace::NeedsSyntheticBold(const FontSupport::FontRequest& request) {
    const std::int32_t face_weight = GetWeightClass();
    const std::int32_t style_weight = GetStyleNameWeight();
    // Of table weight and style name weight, the one further from 400 counts, and the table wins a
    // tie. With 400 in the table and 700 from the style name, the face counts as 700.
    const std::int32_t weight =
        std::abs(style_weight - 400) > std::abs(face_weight - 400) ? style_weight : face_weight;
    if (request.PrefersRegularWeight()) {
        return false;
    }
    const std::uint16_t index = request.GetWeightIndex();
    if (index <= 4 || index > 9) {
        return false;
    }
    // Indices 5 to 7 ask for 600 to 800 and accept a face from 600 up; 8 and 9 ask for 900 and
    // 1000 and accept one from 900 up. A face of 700 thus passes for index 6 but is emboldened for
    // index 8.
    return index <= 7 ? weight < 600 : weight < 900;
}

bool FreeTypeFace::NeedsSyntheticItalic(const FontSupport::FontRequest& request) const {
    return request.IsItalic() && (m_face->style_flags & FT_STYLE_FLAG_ITALIC) == 0;
}

// Looks a code up without the remap ranges. Codes in the block of the symbol base are first moved
// to the block at 0xF000: with a base of 0xF100, 0xF141 is looked up as 0xF041. Glyph 0 means that
// the charmap lacks the code.
std::uint32_t FreeTypeFace::GetCharIndex(std::uint32_t code) const {
    if (m_symbol_base != 0 && (code & ~0xFFu) == m_symbol_base) {
        code = kSymbolArea + (code & 0xFF);
    }
    return FontSupport::LibFreeType().FT_Get_Char_Index(m_face, code);
}

// Like GetCharIndex, but the code then also goes through MapSymbolCode, so that plain 0x41 reaches
// the symbol at 0xF041 or the target of its remap range.
std::uint32_t FreeTypeFace::GetMappedCharIndex(std::uint32_t code) const {
    if (m_symbol_base != 0 && (code & ~0xFFu) == m_symbol_base) {
        code = kSymbolArea + (code & 0xFF);
    }
    return FontSupport::LibFreeType().FT_Get_Char_Index(m_face, MapSymbolCode(code));
}

// Reduces private-use codes to their low byte and maps the bytes 0 to 0xFF; other codes come back
// unchanged. A byte outside the ranges falls back to the block at 0xF000.
std::uint32_t FreeTypeFace::MapSymbolCode(std::uint32_t code) const {
    const std::uint32_t c = IsPrivateUse(code) ? code & 0xFF : code;
    if (c > 0xFF) {
        return c;
    }
    if (m_ranges.empty()) {
        return kSymbolArea + c;
    }
    // Finds the first range that ends after c, which needs the ranges in the order that
    // SetRemapRanges gives them. The caller still has to test the start, since c may lie in a gap
    // before that range. A range with first 0x40, count 0x20 and target 0x2200 takes 0x41 to
    // 0x2201.
    const auto range = std::upper_bound(
        m_ranges.begin(), m_ranges.end(), c, [](std::uint32_t value, const RemapRange& r) {
            return value < static_cast<std::uint32_t>(r.first) + r.count;
        });
    if (range != m_ranges.end() && range->first <= c) {
        return range->target + (c - range->first);
    }
    return kSymbolArea + c;
}

// Decides whether a code needs MapSymbolCode at all. With an active symbol charmap it does.
// Otherwise remap ranges must be set, and the code must either lie in the block of the symbol base
// or be a low code of a font without a base whose name equals the remap name, ignoring case.
std::uint32_t FreeTypeFace::MapCodePoint(std::uint32_t code, StringRef font_name) const {
    if (m_ranges.empty()) {
        return HasMsSymbolCharmap() ? MapSymbolCode(code) : code;
    }
    if (HasMsSymbolCharmap()) {
        return MapSymbolCode(code);
    }
    if ((code & 0xFF00) != 0) {
        return (code & 0xFF00) == m_symbol_base ? MapSymbolCode(code) : code;
    }
    if (font_name.EqualsIgnoreCase(m_remap_name.AsStringRef()) && m_symbol_base == 0) {
        return MapSymbolCode(code);
    }
    return code;
}

bool FreeTypeFace::IsSymbolic() const {
    return !m_ranges.empty() || m_symbol_base != 0 || HasMsSymbolCharmap();
}

bool FreeTypeFace::HasMsSymbolCharmap() const {
    return m_face->charmap != nullptr && m_face->charmap->encoding == FT_ENCODING_MS_SYMBOL;
}

StringRef FreeTypeFace::GetRemapName() const {
    return m_ranges.empty() ? StringRef() : m_remap_name.AsStringRef();
}

// Installs the ranges sorted by first code, as the search in MapSymbolCode requires. If they equal
// the present ones nothing changes, not even the name. An existing symbol base is kept; only a
// base of 0 is worked out anew from the name.
void FreeTypeFace::SetRemapRanges(const std::vector<RemapRange>& ranges, StringRef name) {
    std::vector<RemapRange> sorted = ranges;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const RemapRange& a, const RemapRange& b) { return a.first < b.first; });
    const bool same =
        std::equal(sorted.begin(), sorted.end(), m_ranges.begin(), m_ranges.end(),
                   [](const RemapRange& a, const RemapRange& b) {
                       return a.first == b.first && a.count == b.count && a.target == b.target;
                   });
    if (same) {
        return;
    }
    m_ranges.swap(sorted);
    // The coverage was computed from the old ranges; GetCoverage rebuilds it when next asked. A
    // set given through SetCoverage is dropped as well.
    m_coverage.reset();
    if (name != m_remap_name.AsStringRef()) {
        m_remap_name.Assign(name);
    }
    if (m_symbol_base == 0 && !name.IsEmpty()) {
        m_symbol_base = SymbolBaseOfName(name);
    }
}

// Lists the code points that a caller may ask for, which are the codes before remapping, not their
// targets. Codes 1 to 32, the no-break space and U+FEFF count as covered whatever the font holds.
// With remap ranges the charmap is not walked.
void FreeTypeFace::BuildCoverage() {
    std::vector<std::uint32_t> codes;
    codes.reserve(static_cast<std::size_t>(m_face->num_glyphs > 0 ? m_face->num_glyphs : 0) + 32);
    for (std::uint32_t c = 1; c <= 32; ++c) {
        codes.push_back(c);
    }
    codes.push_back(0xA0);
    codes.push_back(0xFEFF);
    const std::uint32_t base = m_symbol_base;
    if (!m_ranges.empty()) {
        for (const RemapRange& range : m_ranges) {
            for (std::uint32_t c = range.first;
                 c < static_cast<std::uint32_t>(range.first) + range.count; ++c) {
                codes.push_back(c);
                // A symbol can be asked for by its byte, in the font's own block or in the block
                // at 0xF000. With a base of 0xF100, byte 0x41 adds 0x41, 0xF141 and 0xF041.
                if (base != 0 && c <= 0xFF) {
                    if (base + c != c) {
                        codes.push_back(base + c);
                    }
                    if (base != kSymbolArea) {
                        codes.push_back(kSymbolArea + c);
                    }
                }
            }
        }
    } else {
        FT_UInt glyph = 0;
        // FreeType reports glyph 0 at the end of the charmap, which ends the walk.
        for (FT_ULong c = FontSupport::LibFreeType().FT_Get_First_Char(m_face, &glyph);
             glyph != 0 && c <= kLastCodePoint;
             c = FontSupport::LibFreeType().FT_Get_Next_Char(m_face, c, &glyph)) {
            const std::uint32_t code = static_cast<std::uint32_t>(c);
            codes.push_back(code);
            if (base != 0 && (IsPrivateUse(code) || code < 256)) {
                const std::uint32_t low = code & 0xFF;
                if (base + low != code) {
                    codes.push_back(base + low);
                }
                if (kSymbolArea + low != code && base != kSymbolArea) {
                    codes.push_back(kSymbolArea + low);
                }
            }
        }
    }
    // The aliases were appended out of order, and the set expects ascending codes. Duplicates
    // remain, for instance 0x20 from both the fixed list and the charmap.
    std::sort(codes.begin(), codes.end());
    m_coverage = std::make_unique<FontSupport::CodePointSet>();
    m_coverage->AssignSortedCodePoints(codes.data(), static_cast<std::uint32_t>(codes.size()));
}

const FontSupport::CodePointSet& FreeTypeFace::GetCoverage() {
    if (!m_coverage) {
        BuildCoverage();
    }
    return *m_coverage;
}

void FreeTypeFace::SetCoverage(const FontSupport::CodePointSet& coverage) {
    m_coverage = std::make_unique<FontSupport::CodePointSet>(coverage);
}

// U+FEFF is answered apart from the set, so it holds even when SetCoverage installed one without
// it.
bool FreeTypeFace::HasCodePoint(std::uint32_t code_point) {
    return code_point == 0xFEFF || GetCoverage().Contains(code_point);
}

bool FreeTypeFace::CoversAll(const FontSupport::CodePointSet& set) {
    return GetCoverage().ContainsAll(set);
}

// Loads the glyph into the face's single glyph slot, replacing the one before. The return value is
// always 0; failures are thrown.
std::int32_t FreeTypeFace::LoadGlyph(std::uint32_t index) {
    const FT_Int32 flags =
        static_cast<FT_Int32>(reinterpret_cast<std::uintptr_t>(m_face->generic.data));
    const FT_Error error = FontSupport::LibFreeType().FT_Load_Glyph(m_face, index, flags);
    if (error != 0) {
        throw FreeTypeError("FT_Load_Glyph(mFace, long_index, flags|flags_in)", kFile, 927, error);
    }
    return 0;
}

std::int32_t FreeTypeFace::LoadGlyphOutline(std::uint32_t index) {
    const FT_Int32 flags =
        static_cast<FT_Int32>(reinterpret_cast<std::uintptr_t>(m_face->generic.data));
    // Embedded bitmaps are ruled out so that the slot holds an outline, which GetRunBBox needs.
    const FT_Error error =
        FontSupport::LibFreeType().FT_Load_Glyph(m_face, index, flags | FT_LOAD_NO_BITMAP);
    if (error != 0) {
        throw FreeTypeError("FT_Load_Glyph(mFace, long_index, flags|flags_in)", kFile, 927, error);
    }
    return 0;
}

// Unites the control boxes of the glyphs, each moved to its place relative to (x0, y0). FreeType's
// y axis points up and the box's points down, so a glyph with yMin -128 and yMax 896 gives top
// -896 and height 1024. Sums are kept in 64 bits and clamped at the end.
RunBox FreeTypeFace::GetRunBBox(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                                std::int32_t x0, std::int32_t y0) {
    std::int64_t left = 0, right = 0, top = 0, bottom = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        LoadGlyphOutline(glyphs[i].glyph);
        FT_Outline& outline = m_face->glyph->outline;
        // Moves the outline inside the glyph slot itself; the next load overwrites it, so the
        // shifts do not add up.
        FontSupport::LibFreeType().FT_Outline_Translate(
            &outline, Clamp(static_cast<std::int64_t>(glyphs[i].x) - x0),
            Clamp(static_cast<std::int64_t>(glyphs[i].y) - y0));
        FT_BBox cbox;
        FontSupport::LibFreeType().FT_Outline_Get_CBox(&outline, &cbox);
        // The first glyph sets the bounds outright; starting from 0 would wrongly pull the origin
        // into the box.
        if (i == 0 || cbox.xMin < left) {
            left = cbox.xMin;
        }
        if (i == 0 || cbox.xMax > right) {
            right = cbox.xMax;
        }
        if (i == 0 || -static_cast<std::int64_t>(cbox.yMax) < top) {
            top = -static_cast<std::int64_t>(cbox.yMax);
        }
        if (i == 0 || -static_cast<std::int64_t>(cbox.yMin) > bottom) {
            bottom = -static_cast<std::int64_t>(cbox.yMin);
        }
    }
    RunBox box{Clamp(left), Clamp(top), Clamp(right - left), Clamp(bottom - top)};
    // Box font runs without ink get a box from the metrics instead: up to the end of the last
    // glyph's advance, and from ascender to descender.
    if ((box.width == 0 || box.height == 0) && m_box_font) {
        const std::int64_t ascender = GetAscender();
        const std::int64_t width =
            count == 0 ? 0
                       : static_cast<std::int64_t>(glyphs[count - 1].x) + glyphs[count - 1].advance;
        const std::int64_t height = count == 0 ? 0 : ascender - GetDescender();
        box = {x0, Clamp(y0 - ascender), Clamp(width), Clamp(height)};
    }
    return box;
}

// Sizes are in 1/64 point, so 768 means 12 points. An unchanged size returns early and thereby
// keeps the shaper; a changed one drops it, because it was created for the old size.
void FreeTypeFace::SetCharSize(std::int32_t width, std::int32_t height) {
    if (width == m_width && height == m_height) {
        return;
    }
    m_width = width;
    m_height = height;
    m_shaper.reset();
    FontSupport::LibFreeType().FT_Set_Char_Size(m_face, width, height,
                                                static_cast<FT_UInt>(m_resolution),
                                                static_cast<FT_UInt>(m_resolution));
}

void FreeTypeFace::SetResolution(std::int32_t resolution) {
    if (resolution == m_resolution) {
        return;
    }
    m_resolution = resolution;
    m_shaper.reset();
    FontSupport::LibFreeType().FT_Set_Char_Size(m_face, m_width, m_height,
                                                static_cast<FT_UInt>(resolution),
                                                static_cast<FT_UInt>(resolution));
}

// This and the two metrics below are in 1/64 pixel and follow the current size and resolution.
std::int32_t FreeTypeFace::GetAscender() const {
    return static_cast<std::int32_t>(m_face->size->metrics.ascender);
}

std::int32_t FreeTypeFace::GetDescender() const {
    return static_cast<std::int32_t>(m_face->size->metrics.descender);
}

std::int32_t FreeTypeFace::GetLineGap() const {
    const FT_Size_Metrics& metrics = m_face->size->metrics;
    // The line height less the distance from ascender to descender, which is negative below the
    // baseline: 900, -200 and a height of 1200 give -200 + 1200 - 900 = 100.
    return static_cast<std::int32_t>(metrics.descender + metrics.height - metrics.ascender);
}

}  // namespace FT
}  // namespace qel
