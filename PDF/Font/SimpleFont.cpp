// Simple fonts: the encoding of glyph names by code, the Unicode values derived from them, and
// the mapping between codes and Unicode (ToUnicode first where asked).
#include "PDF/Font/Private/SimpleFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/CMap.h"
#include "PDF/Font/Encodings.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// Turns the font dictionary's encoding into 256 glyph names, derives a 16-bit value from each
// name, and maps codes to Unicode and back with the two tables. ReadBaseEncoding clears and fills
// m_encoding, so it has to come before AddEncodingDifferences, which lays names over it. The value
// table m_unicode is built on first use under m_mutex, so the names must be final before the first
// mapping call. A name that stands for several UTF-16 units leaves a marker in m_unicode, and
// MapToUnicode returns to the name to write them out. The ToUnicode map is loaded on demand under
// the same mutex.
constexpr const char* kFile = "PDF/Font/SimpleFont";

// The ligatures that have a code point of their own.
struct Ligature {
    const char* name;
    std::uint16_t value;
};

constexpr Ligature kLigatures[] = {
    {"f_f", 0xFB00},   {"f_i", 0xFB01}, {"f_l", 0xFB02}, {"f_f_i", 0xFB03},
    {"f_f_l", 0xFB04}, {"f_t", 0xFB05}, {"s_t", 0xFB06},
};

bool IsUpperHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Expects a character that IsUpperHex has accepted; another one gives a meaningless value.
std::uint32_t HexValue(char c) {
    return c <= '9' ? static_cast<std::uint32_t>(c - '0')
                    : static_cast<std::uint32_t>(c - 'A' + 10);
}

// The digit value of a character in a radix, or -1.
std::int32_t DigitIn(char c, std::uint32_t radix) {
    std::int32_t value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'z') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'Z') {
        value = c - 'A' + 10;
    }
    return value >= 0 && static_cast<std::uint32_t>(value) < radix ? value : -1;
}

// The number at the start of the text in the radix, saturated at 2^32 - 1.
std::uint32_t ParseNumber(const char* text, std::uint32_t radix) {
    // 64 bits hold the largest step, (2^32 - 1) * radix + digit, before it is cut back. Once the
    // limit is reached, further digits leave it there.
    std::uint64_t value = 0;
    for (; *text != '\0'; ++text) {
        const std::int32_t digit = DigitIn(*text, radix);
        if (digit < 0) {
            break;
        }
        value =
            std::min<std::uint64_t>(value * radix + static_cast<std::uint64_t>(digit), 0xFFFFFFFFu);
    }
    return static_cast<std::uint32_t>(value);
}

// Whether the whole name is a decimal number of at most three digits below 256.
bool IsSmallDecimal(const char* name) {
    const std::size_t length = std::strlen(name);
    if (length == 0 || length > 3) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return false;
        }
    }
    return std::atoi(name) < 256;
}

// The code point of a "uniXXXX" or "uXXXX[XX]" name (upper-case digits), or 0 with `matched`
// false. A "u" value above U+10FFFF is no code point and gives 0.
std::uint32_t ParseUnicodeName(const char* name, bool& matched) {
    matched = false;
    const std::size_t length = std::strlen(name);
    // The "uni" form takes exactly four digits, so a longer name with this prefix falls through to
    // the test below and fails there, as 'n' is no hex digit.
    if (length == 7 && std::strncmp(name, "uni", 3) == 0) {
        std::uint32_t value = 0;
        for (std::size_t i = 3; i < 7; ++i) {
            if (!IsUpperHex(name[i])) {
                return 0;
            }
            value = value * 16 + HexValue(name[i]);
        }
        matched = true;
        return value;
    }
    if (length > 4 && name[0] == 'u') {
        std::size_t digits = 0;
        std::uint32_t value = 0;
        // The terminating zero is no hex digit, so the loop cannot run past the end of a short
        // name. "u1F600" gives five digits and 0x1F600; with seven digits the character after the
        // sixth is neither the end nor '.', and the name does not match.
        while (digits < 6 && IsUpperHex(name[1 + digits])) {
            value = value * 16 + HexValue(name[1 + digits]);
            ++digits;
        }
        const char after = name[1 + digits];
        if (digits >= 4 && (after == '\0' || after == '.')) {
            matched = true;
            return value <= 0x10FFFF ? value : 0;
        }
    }
    return 0;
}

const char* const* StandardTableOf(SimpleFont::EncodingKind kind) {
    switch (kind) {
        case SimpleFont::e_standard:
            return GetStandardEncoding();
        case SimpleFont::e_win_ansi:
            return GetWinAnsiEncoding();
        case SimpleFont::e_mac_roman:
            return GetMacRomanEncoding();
        case SimpleFont::e_mac_expert:
            return GetMacExpertEncoding();
        default:
            return nullptr;
    }
}

// A name that is not in the glyph list and one listed with 0 look the same to the caller: both
// mean no value.
std::uint16_t GlyphListValue(const char* name) {
    std::uint16_t value = 0;
    return FindGlyphListValue(name, value) ? value : 0;
}

}  // namespace

std::int32_t SaturatedInt(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // The limits are tested before the cast because converting a double outside the range of the
    // integer type is undefined behaviour.
    if (value >= 2147483647.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483648.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

SimpleFont::SimpleFont(SDF::Obj* font_dict) : FontImpl(font_dict) {}

// The table must have 256 entries. The pointers are copied, not the strings, so the names have to
// live as long as the font.
void SimpleFont::CopyEncoding(const char* const* table) {
    std::copy(table, table + 256, m_encoding);
}

// m_encoding keeps the returned pointer, so m_glyph_names must leave its strings in place as it
// grows. UnicodeOfName also reads the lengths of all names kept here to choose a radix, so adding
// a name for another purpose would change how numbered names are read.
const char* SimpleFont::KeepGlyphName(const char* name) {
    m_glyph_names.emplace_back(name);
    return m_glyph_names.back().c_str();
}

void SimpleFont::CopyStandardMetrics(const Base14Metrics& metrics) {
    m_ascent = metrics.m_ascent;
    m_descent = metrics.m_descent;
    m_bbox = FontRect{static_cast<double>(metrics.m_llx), static_cast<double>(metrics.m_lly),
                      static_cast<double>(metrics.m_urx), static_cast<double>(metrics.m_ury)};
}

bool SimpleFont::ReadBaseEncoding() {
    // The table is cleared before anything can fail, so a false result leaves 256 null names and
    // m_encoding_kind as it was.
    std::fill(m_encoding, m_encoding + 256, nullptr);
    SDF::Obj* encoding = m_font_dict->FindObj(SDF::Name("Encoding"));
    if (encoding == nullptr) {
        return false;
    }
    if (encoding->IsDict()) {
        // A dictionary names its base table in BaseEncoding; one that holds just Differences gives
        // false here, and AddEncodingDifferences then fills the gaps from the standard encoding.
        encoding = encoding->FindObj(SDF::Name("BaseEncoding"));
        if (encoding == nullptr) {
            return false;
        }
    }
    if (!encoding->IsName()) {
        return false;
    }
    struct Named {
        const char* name;
        EncodingKind kind;
    };
    static const Named kNamed[] = {{"MacRomanEncoding", e_mac_roman},
                                   {"MacExpertEncoding", e_mac_expert},
                                   {"WinAnsiEncoding", e_win_ansi},
                                   {"StandardEncoding", e_standard}};
    for (const Named& named : kNamed) {
        if (std::strcmp(encoding->GetName(), named.name) == 0) {
            CopyEncoding(StandardTableOf(named.kind));
            m_encoding_kind = named.kind;
            return true;
        }
    }
    return false;
}

bool SimpleFont::AddEncodingDifferences() {
    SDF::Obj* const encoding = m_font_dict->FindObj(SDF::Name("Encoding"));
    if (encoding == nullptr || !encoding->IsDict()) {
        return false;
    }
    SDF::Obj* const differences = encoding->FindObj(SDF::Name("Differences"));
    if (differences == nullptr || !differences->IsArray()) {
        return false;
    }
    // 64 bits: the code goes up once per name and may start at the 32-bit limit.
    std::int64_t code = 0;
    const std::uint32_t size = differences->Size();
    for (std::uint32_t i = 0; i < size; ++i) {
        SDF::Obj* const element = differences->GetAt(i);
        if (element->IsNumber()) {
            // A number sets the code for the names that follow: [39 /quotesingle 96 /grave /a]
            // fills 39, 96 and 97. The value is widened before std::abs, since the magnitude of
            // the smallest 32-bit integer does not fit 32 bits.
            code = std::abs(static_cast<std::int64_t>(SaturatedInt(element->GetNumber())));
        } else if (element->IsName()) {
            // Names for codes from 256 up are dropped but still counted.
            if (code < 256) {
                m_encoding[code] = KeepGlyphName(element->GetName());
            }
            ++code;
        } else {
            // Names stored before the bad element stay in m_encoding when this is thrown.
            throw Common::FormatException("false", 251, kFile, "AddEncodingDifferences",
                                          "Font has invalid encoding differences.");
        }
    }
    // The standard names go in last and just where no name stands, so neither the base encoding
    // nor the differences are overwritten.
    const char* const* standard = GetStandardEncoding();
    for (std::int32_t c = 0; c < 256; ++c) {
        if (m_encoding[c] == nullptr) {
            m_encoding[c] = standard[c];
        }
    }
    return true;
}

void SimpleFont::EnsureUnicodeTable() {
    // The flag is set after the table is complete, so a thread that sees it set may read m_unicode
    // without the lock. The second test, under the lock, keeps a thread that waited from building
    // the table again.
    if (m_unicode_ready.load()) {
        return;
    }
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_unicode_ready.load()) {
        BuildUnicodeTable();
        m_unicode_ready.store(true);
    }
}

// Tries the readings of a name from the most to the least certain: ligature, dingbat, glyph list,
// the base table's name for the code, "uni" or "u" number, and last a bare number in the name. 0
// means unmapped. The name must not be empty, because the search for the dot starts at its second
// character.
std::uint16_t SimpleFont::UnicodeOfName(std::int32_t code, const char* full_name, bool& remembered,
                                        bool& small_decimal) {
    remembered = false;
    small_decimal = false;
    // The name before the first '.' that is not its first character.
    const char* const dot = std::strchr(full_name + 1, '.');
    const char* const underscore = std::strchr(full_name, '_');
    // An underscore after the dot belongs to the suffix, so "a.b_c" is read as "a". "T_h" is not
    // among the ligatures with a code point and gets the marker; its parts are looked up when it
    // is mapped.
    if (underscore != nullptr && (dot == nullptr || underscore < dot)) {
        for (const Ligature& ligature : kLigatures) {
            if (std::strcmp(ligature.name, full_name) == 0) {
                return ligature.value;
            }
        }
        return kLigatureMarker;
    }
    const std::string base = dot != nullptr ? std::string(full_name, dot) : std::string(full_name);
    const char* const name = base.c_str();
    std::uint16_t value = 0;
    // Dingbat names are looked up in their own list first, but a name missing there still goes
    // through the general steps below.
    if (m_base14_type == Font::e_zapf_dingbats && FindZapfDingbatsValue(name, value)) {
        return FoldCorporateUse(value);
    }
    value = GlyphListValue(name);
    // In a symbolic font an unknown name may be replaced by the name that the base encoding gives
    // the same code. Names starting with "uni" are left out, so that their own number is read
    // further down.
    if (value == 0 && IsSymbolic() && !(base.size() > 2 && base.compare(0, 3, "uni") == 0)) {
        const char* const* const table = StandardTableOf(m_encoding_kind);
        if (table != nullptr && table[code] != nullptr) {
            value = GlyphListValue(table[code]);
        }
    }
    if (value != 0) {
        return FoldCorporateUse(value);
    }
    bool matched = false;
    const std::uint32_t named = ParseUnicodeName(name, matched);
    if (matched) {
        // A code point above U+FFFF is no 16-bit value: it is written as its surrogate pair.
        return named > 0xFFFF ? kSupplementaryMarker
                              : FoldCorporateUse(static_cast<std::uint16_t>(named));
    }
    if (base.size() < 2) {
        return 0;
    }
    // With a ToUnicode entry in the dictionary no character is guessed from a number in the name:
    // the code stays unmapped here and MapToUnicode can ask the map.
    if (m_font_dict->FindObj(SDF::Name("ToUnicode")) != nullptr) {
        return 0;
    }
    const char first = name[0];
    // One leading letter is skipped, so "G41" and "41" both give the digits "41". "afii" names are
    // turned away because the 'f' after their first letter would pass as a hex digit.
    const char* digits = std::isalpha(static_cast<unsigned char>(first)) ? name + 1 : name;
    if (!std::isxdigit(static_cast<unsigned char>(*digits)) || base.compare(0, 4, "afii") == 0) {
        return 0;
    }
    // The radix depends on the whole font: a single kept name longer than three characters makes
    // the numbers decimal. "c65" is 0x65 = 101 when all kept names are short, and 65 otherwise.
    std::uint32_t radix = 16;
    for (const std::string& kept : m_glyph_names) {
        if (kept.size() > 3) {
            radix = 10;
            break;
        }
    }
    std::uint32_t add = 0;
    if (first == 'A' || first == 'a') {
        radix = 10;
    } else if (first == 'g') {
        radix = 10;
        add = 30;
    } else if (first != 'G') {
        // Names without one of the special first letters are reported to BuildUnicodeTable, which
        // may read them a second time once it has seen them all.
        remembered = true;
        small_decimal = IsSmallDecimal(name);
    }
    std::uint64_t number = 0;
    // For a TrueType font the number in the name just qualifies it for this step; the value is the
    // code itself.
    if (GetType() == Font::e_TrueType) {
        number = static_cast<std::uint64_t>(code);
    } else {
        number = static_cast<std::uint64_t>(ParseNumber(digits, radix)) + add;
    }
    // A number beyond 16 bits names no character: it stays unmapped rather than truncated.
    return number <= 0xFFFF ? FoldCorporateUse(static_cast<std::uint16_t>(number)) : 0;
}

// Runs with m_mutex held by EnsureUnicodeTable, so nothing called from here may take that mutex.
void SimpleFont::BuildUnicodeTable() {
    std::vector<std::int32_t> remembered_codes;
    std::size_t small_decimals = 0;
    for (std::int32_t c = 0; c < 256; ++c) {
        const char* const name = m_encoding[c];
        if (name == nullptr || *name == '\0') {
            m_unicode[c] = 0;
            continue;
        }
        bool remembered = false;
        bool small_decimal = false;
        m_unicode[c] = UnicodeOfName(c, name, remembered, small_decimal);
        if (remembered) {
            remembered_codes.push_back(c);
            small_decimals += small_decimal ? 1 : 0;
        }
    }
    // When all remembered names are plain decimals below 256, they are taken as decimal codes:
    // "65" was first read as 0x65 = 101 and now becomes 65. One remembered name of another shape,
    // such as "c65", keeps the first reading for all of them.
    if (small_decimals != 0 && small_decimals == remembered_codes.size()) {
        for (const std::int32_t c : remembered_codes) {
            m_unicode[c] = static_cast<std::uint16_t>(std::atoi(m_encoding[c]));
        }
    }
}

// Both callers hold m_mutex, which guards m_to_unicode and m_to_unicode_loaded.
void SimpleFont::LoadToUnicode() {
    SDF::Obj* const stream = m_font_dict->FindObj(SDF::Name("ToUnicode"));
    if (stream != nullptr && stream->IsStream()) {
        try {
            std::unique_ptr<CMap> cmap = CMap::Create(stream);
            if (cmap != nullptr) {
                m_to_unicode = std::move(cmap);
            }
        } catch (const Common::Exception&) {
            // A ToUnicode map that does not read is ignored.
        }
    }
    // Set even when there is no map or it did not read, so that the stream is not parsed again on
    // each mapping call.
    m_to_unicode_loaded = true;
}

void SimpleFont::SetToUnicode(SDF::Obj* stream) {
    m_font_dict->Put(SDF::Name("ToUnicode"), stream);
    const std::lock_guard<std::mutex> lock(m_mutex);
    LoadToUnicode();
}

// With `flags` set the ToUnicode map is asked first, then the name's value decides. A false result
// still leaves one replacement unit in `out` with `count` 1, except for a capacity below 1, where
// nothing is written.
bool SimpleFont::MapToUnicode(std::uint32_t char_code, std::uint32_t&, std::uint16_t* out,
                              std::int32_t capacity, std::int32_t& count, std::uint8_t flags) {
    if (capacity < 1) {
        return false;
    }
    // Has to stay outside the locked block below: it takes m_mutex itself, and a std::mutex cannot
    // be locked twice by one thread.
    EnsureUnicodeTable();
    count = 1;
    if (char_code > 255) {
        out[0] = 0xFFFD;
        return false;
    }
    const CMap* to_unicode = nullptr;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_to_unicode_loaded) {
            LoadToUnicode();
        }
        to_unicode = m_to_unicode.get();
    }
    const std::uint16_t value = m_unicode[char_code];
    if (flags != 0 && to_unicode != nullptr) {
        std::int32_t written = 0;
        if (to_unicode->MapToUnicode(char_code, out, capacity, written) && written > 0) {
            // The count is held to the capacity, so the caller can rely on it as the number of
            // units to read from `out`.
            count = std::min(written, capacity);
            const std::uint16_t folded = FoldCorporateUse(out[0]);
            // A first unit that folds to another character replaces the whole sequence, and the
            // units after it are dropped.
            if (folded != out[0]) {
                out[0] = folded;
                count = 1;
            }
            return true;
        }
        // The font has a ToUnicode map without an entry for this code, and the name gave nothing
        // either: the code stands for itself, so 0x41 gives U+0041 and counts as mapped.
        if (value == 0) {
            out[0] = static_cast<std::uint16_t>(char_code);
            count = 1;
            return true;
        }
    }
    if (value == kLigatureMarker) {
        if (MapLigatureToUnicode(char_code, out, capacity, count)) {
            return true;
        }
        // The failed attempt may have left a count of 0 or of the parts written so far.
        count = 1;
    } else if (value == kSupplementaryMarker) {
        if (MapSupplementaryToUnicode(char_code, out, capacity, count)) {
            return true;
        }
        count = 1;
    } else if (value != 0) {
        out[0] = FoldCorporateUse(value);
        return true;
    }
    // Unmapped codes get a private-use value that still tells them apart: code 65 gives U+E041.
    out[0] = static_cast<std::uint16_t>(0xE000 + char_code);
    return false;
}

// Splits the name at the underscores and writes each part's glyph-list value: "T_h" gives 'T' and
// 'h' with `count` 2. Parts beyond the capacity are not written but still have to be known names.
bool SimpleFont::MapLigatureToUnicode(std::uint32_t code, std::uint16_t* out, std::int32_t capacity,
                                      std::int32_t& count) {
    const char* const name = m_encoding[code];
    if (name == nullptr) {
        return false;
    }
    if (name[0] == '_') {
        Common::ReportWarning("false", 380, kFile, "MapLigatureToUnicode", "bad lig 1");
        return false;
    }
    if (std::strchr(name, '_') == nullptr) {
        Common::ReportWarning("false", 384, kFile, "MapLigatureToUnicode", "bad lig 2");
        return false;
    }
    count = 0;
    const char* part = name;
    for (;;) {
        const char* const end = std::strchr(part, '_');
        const std::string piece = end != nullptr ? std::string(part, end) : std::string(part);
        std::uint16_t value = 0;
        if (!FindGlyphListValue(piece.c_str(), value)) {
            Common::ReportWarning("false", 397, kFile, "MapLigatureToUnicode", "bad enc");
            // Values of earlier parts stay in `out` and `count`; MapToUnicode overwrites both.
            return false;
        }
        if (count < capacity) {
            out[count++] = value;
        }
        if (end == nullptr) {
            return true;
        }
        part = end + 1;
    }
}

bool SimpleFont::MapSupplementaryToUnicode(std::uint32_t code, std::uint16_t* out,
                                           std::int32_t capacity, std::int32_t& count) {
    const char* const name = m_encoding[code];
    bool matched = false;
    const std::uint32_t value = name != nullptr ? ParseUnicodeName(name, matched) : 0;
    // With room for one unit the mapping fails instead of writing half of a surrogate pair.
    if (!matched || value <= 0xFFFF || capacity < 2) {
        return false;
    }
    // For "u1F600" the offset is 0xF600: its upper bits, 0x3D, give 0xD83D and its lower ten bits,
    // 0x200, give 0xDE00.
    const std::uint32_t offset = value - 0x10000;
    out[0] = static_cast<std::uint16_t>(0xD800 + (offset >> 10));
    out[1] = static_cast<std::uint16_t>(0xDC00 + (offset & 0x3FF));
    count = 2;
    return true;
}

bool SimpleFont::MapToCharcode(std::uint16_t unicode, std::uint32_t& char_code) {
    EnsureUnicodeTable();
    // The marker stands in the table for many different characters, so finding it would not
    // identify a code.
    if (unicode == kSupplementaryMarker) {
        return false;
    }
    // When several codes share a value the lowest one is returned.
    for (std::uint32_t c = 0; c < 256; ++c) {
        if (m_unicode[c] == unicode) {
            char_code = c;
            return true;
        }
    }
    return false;
}

bool SimpleFont::CanMapToByteEncoding(const UString& text, std::uint8_t flags) {
    const std::uint32_t length = text.GetLength();
    if (length == 0) {
        return true;
    }
    const auto unit_at = [&](std::uint32_t i) -> std::uint16_t {
        // With `flags` set, carriage return and line feed are looked up as a space.
        const std::uint16_t unit = static_cast<std::uint16_t>(text.GetAt(i));
        return flags != 0 && (unit == 0x0D || unit == 0x0A) ? 0x20 : unit;
    };
    std::uint32_t code = 0;
    // This call also makes sure that m_unicode is built before the loop below reads it directly.
    // Text whose first character fails, or that has one character, is settled without sorting.
    if (!MapToCharcode(unit_at(0), code)) {
        return false;
    }
    if (length == 1) {
        return true;
    }
    std::vector<std::uint16_t> values;
    values.reserve(256);
    for (const std::uint16_t value : m_unicode) {
        if (value != 0 && value != 0xFFFF) {
            values.push_back(value);
        }
    }
    // Sorting at most 256 values once makes each further character a binary search instead of a
    // walk through the table.
    std::sort(values.begin(), values.end());
    for (std::uint32_t i = 1; i < length; ++i) {
        if (!std::binary_search(values.begin(), values.end(), unit_at(i))) {
            return false;
        }
    }
    return true;
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
