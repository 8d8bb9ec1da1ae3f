/*
 * Compares, names, and stores font requests. The constructor passes a name to the name parser,
 * which fills the family, style bits and vendor; the naming methods turn these back into words.
 * Equals and operator< look at the same seven fields and leave out the cache flags and the
 * reserved word, though the stored form carries them. Serialize and Deserialize share one byte
 * layout and must change together; the hex methods only wrap them.
 */
#include "FontSupport/FontRequest.h"

#include <cstring>

#include "Common/ConcatArg.h"
#include "Common/FlexStringStream.h"
#include "FontSupport/CharsetDetection.h"
#include "FontSupport/SymbolCodePoints.h"

namespace qel {
namespace FontSupport {

namespace {

// Weight by index, in step with kWeightWords. The values do not rise throughout: index 0, which
// has no word, stands at 500, between 3 and 4.
constexpr std::int32_t kWeights[10] = {500, 100, 200, 300, 550, 600, 700, 800, 900, 1000};
const char* const kWeightWords[10] = {"",          " Thin", " ExtraLight", " Light", " Medium",
                                      " SemiBold", " Bold", " Heavy",      " Black", " UltraBlack"};
constexpr std::uint16_t kBlackIndex = 8;
// The highest code point a stored range may reach.
constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;

struct LanguageCode {
    std::int32_t language;
    const char* code;
};
constexpr LanguageCode kLanguageCodes[] = {{1, "en"},  {3, "ar"},  {13, "zh-cn"}, {14, "zh-tw"},
                                           {24, "ja"}, {26, "ko"}, {31, "th"}};

struct CharsetLanguage {
    std::uint8_t charset;
    std::int32_t language;
};
// GuessLanguage can return numbers from here, such as 16 or 19, for which GetLanguageCode has no
// code.
constexpr CharsetLanguage kCharsetLanguages[] = {
    {e_arabic_charset, 3},     {e_gb2312_charset, 13},  {e_chinesebig5_charset, 14},
    {e_baltic_charset, 16},    {e_russian_charset, 16}, {e_easteurope_charset, 16},
    {e_greek_charset, 19},     {e_hebrew_charset, 22},  {e_shiftjis_charset, 24},
    {e_hangul_charset, 26},    {e_thai_charset, 31},    {e_turkish_charset, 32},
    {e_vietnamese_charset, 33}};

// The vendor code's bytes up to its terminator (all 4 when a stored form filled them).
StringRef VendorText(const char (&vendor)[4]) {
    return StringRef(vendor, static_cast<std::uint32_t>(strnlen(vendor, sizeof vendor)));
}

// Writes the low byte first on any machine, so stored forms do not depend on the host's byte
// order.
void Store16(unsigned char* at, std::uint16_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

void Store32(unsigned char* at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

std::uint32_t Load32(const unsigned char* at) {
    return static_cast<std::uint32_t>(at[0]) | static_cast<std::uint32_t>(at[1]) << 8 |
           static_cast<std::uint32_t>(at[2]) << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

// The value of a hexadecimal digit; other bytes give some value too.
unsigned HexNibble(unsigned char c) {
    // Letters have bit 0x40 set: "A" is 65, and (65 + 9) % 16 is 10, the same as for "a" (97).
    // Digits lack it: "7" is 55, and 55 % 16 is 7.
    return (c & 0x40) != 0 ? (c + 9u) % 16u : c % 16u;
}

}  // namespace

bool ExtraProviderSlotEnabled() {
    return false;
}

FontRequest::FontRequest(StringRef name) {
    ParseName(name);
}

// Vendor codes are compared up to their terminator, so bytes behind it make no difference.
bool FontRequest::Equals(const FontRequest& other) const {
    return m_style == other.m_style && GetFamilyName() == other.GetFamilyName() &&
           m_language == other.m_language && m_extra_style == other.m_extra_style &&
           VendorText(m_vendor) == VendorText(other.m_vendor) && m_coverage == other.m_coverage &&
           m_options == other.m_options;
}

// The order of the fields decides how requests sort. A field added to Equals belongs here too, or
// two unequal requests would count as equivalent in an ordered container.
bool FontRequest::operator<(const FontRequest& other) const {
    if (GetFamilyName() != other.GetFamilyName()) {
        return GetFamilyName() < other.GetFamilyName();
    }
    if (m_language != other.m_language) {
        return m_language < other.m_language;
    }
    if (m_style != other.m_style) {
        return m_style < other.m_style;
    }
    if (m_extra_style != other.m_extra_style) {
        // Compared as signed numbers, so a value with the top bit set sorts before 0.
        return static_cast<std::int32_t>(m_extra_style) <
               static_cast<std::int32_t>(other.m_extra_style);
    }
    const StringRef vendor = VendorText(m_vendor);
    const StringRef other_vendor = VendorText(other.m_vendor);
    if (vendor != other_vendor) {
        return vendor < other_vendor;
    }
    if (m_options != other.m_options) {
        return m_options < other.m_options;
    }
    return m_coverage < other.m_coverage;
}

void FontRequest::SetFamilyName(StringRef name) {
    if (name != GetFamilyName()) {
        m_family.Assign(name);
    }
}

std::int32_t FontRequest::WeightOfIndex(std::uint16_t index) {
    return index < 10 ? kWeights[index] : 500;
}

bool FontRequest::IsBold() const {
    // Indexes 6 to 9 (700 to 1000) are bold; SemiBold with 600 is not.
    return GetWeightIndex() <= 9 && GetWeight() > 699;
}

// A word with a weight replaces the old one, because joining the bits would mix them: 6 and 3
// would give 7. The word 0 clears the weight, and a word of flags alone keeps it. Flags are only
// added.
void FontRequest::MergeStyle(std::uint16_t word) {
    if ((word & kWeightIndexMask) != 0 || word == 0) {
        m_style &= static_cast<std::uint16_t>(~kWeightIndexMask);
    }
    m_style |= word;
}

StringRef FontRequest::GetLanguageCode() const {
    for (const LanguageCode& entry : kLanguageCodes) {
        if (entry.language == m_language) {
            return StringRef(entry.code);
        }
    }
    return StringRef();
}

// Guesses from the covered characters, not from m_language, and leaves that field alone. A charset
// without an entry gives 0.
std::int32_t FontRequest::GuessLanguage() const {
    const std::uint8_t charset = DetectCharset(m_coverage.ToUString()).charset;
    for (const CharsetLanguage& entry : kCharsetLanguages) {
        if (entry.charset == charset) {
            return entry.language;
        }
    }
    return 0;
}

// Both bounds are inclusive: a single range from 0x41 with count 26 gives 0x41 and 0x5A. Empty
// coverage gives {0, 0}, the same as coverage of code point 0 alone.
std::pair<std::uint32_t, std::uint32_t> FontRequest::GetCoverageBounds() const {
    if (m_coverage.IsEmpty()) {
        return {0, 0};
    }
    const CodePointRange& first = m_coverage.GetRanges()[0];
    const CodePointRange& last = m_coverage.GetRanges()[m_coverage.GetRangeCount() - 1];
    return {first.first, last.first + last.count - 1};
}

void FontRequest::AddCoverage(const CodePointSet& set) {
    if (m_coverage.Size() != 0) {
        m_coverage.Union(set);
    } else {
        m_coverage = set;
    }
}

void FontRequest::AddCoverageFromText(const UString& text) {
    const std::string utf8 = text.ConvertToUtf8();
    m_coverage.AddText(StringRef(utf8));
}

// Builds the set anew, since mapped code points need not keep their order or stay distinct.
void FontRequest::RemapCoverage() {
    FlexVector<std::uint32_t> code_points = m_coverage.ToCodePoints();
    for (std::uint32_t& code_point : code_points) {
        code_point = UnmapSymbolCodePoint(code_point);
    }
    m_coverage.Clear();
    m_coverage.AddCodePoints(code_points.GetData(), code_points.GetCount());
}

// kOblique without the italic bit gives no word.
StringRef FontRequest::GetSlantWord() const {
    if (!IsItalic()) {
        return StringRef();
    }
    return StringRef((m_extra_style & kOblique) != 0 ? " Oblique" : " Italic");
}

// Looks at the slant alone, so an upright bold request gives " Regular" as well.
StringRef FontRequest::GetRegularWord() const {
    return GetSlantWord().IsEmpty() ? StringRef(" Regular") : StringRef();
}

StringRef FontRequest::GetWeightWord() const {
    const std::uint16_t index = GetWeightIndex();
    // Keeps the family "Arial Black" from being named "Arial Black Black".
    if (index > 9 || (index == kBlackIndex && GetFamilyName().EndsWith(StringRef(" Black")))) {
        return StringRef();
    }
    return StringRef(kWeightWords[index]);
}

// The words bring their own leading blank: "Arial" with index 6 and italic gives "Arial Bold
// Italic".
SmallString<128> FontRequest::GetFullName() const {
    SmallString<128> name(GetFamilyName());
    name.Append(GetWeightWord());
    name.Append(GetSlantWord());
    return name;
}

SmallString<128> FontRequest::ToString() const {
    SmallString<128> text = GetFullName();
    text.Append(GetLanguageCode());
    text.Append(m_coverage.ToString());
    if (IsFuzzyName()) {
        text.Append(StringRef("~fn~"));
    }
    // Only a request without name, style words, language code, coverage text and fuzzy mark gets
    // here.
    if (text.IsEmpty()) {
        text.Assign(StringRef("empty request"));
    }
    return text;
}

// Knows four styles only: weight 800 also becomes "-Bold", and weight 300 gets no suffix. "Times
// New Roman" in bold italic gives "TimesNewRoman-BoldItalic".
UString FontRequest::GetPostScriptName() const {
    std::string name;
    for (const char c : GetFamilyName().ToString()) {
        if (c != ' ') {
            name.push_back(c);
        }
    }
    if (IsBold() && IsItalic()) {
        name += "-BoldItalic";
    } else if (IsBold()) {
        name += "-Bold";
    } else if (IsItalic()) {
        name += "-Italic";
    }
    return UString(StringRef(name));
}

// Writes the fixed header, the name's length and bytes, then 8 bytes per range. No range count is
// stored: the reader takes all bytes after the name as ranges, so nothing may be appended.
void FontRequest::Serialize(iBufferStream& stream) const {
    unsigned char* header = stream.ExtendBytes(kHeaderBytes).data;
    Store32(header, m_extra_style);
    Store16(header + 4, m_style);
    header[6] = m_store_in_cache;
    header[7] = m_use_cache;
    Store32(header + 8, static_cast<std::uint32_t>(m_language));
    std::memcpy(header + 12, m_vendor, 4);
    Store32(header + 16, m_reserved);
    Store32(header + 20, static_cast<std::uint32_t>(m_options));

    const StringRef name = GetFamilyName();
    unsigned char* name_bytes = stream.ExtendBytes(4 + name.Length()).data;
    Store32(name_bytes, name.Length());
    if (!name.IsEmpty()) {
        std::memcpy(name_bytes + 4, name.Data(), name.Length());
    }

    const std::uint32_t count = m_coverage.GetRangeCount();
    if (count != 0) {
        unsigned char* ranges = stream.ExtendBytes(8 * count).data;
        for (std::uint32_t i = 0; i < count; ++i) {
            Store32(ranges + 8 * i, m_coverage.GetRanges()[i].first);
            Store32(ranges + 8 * i + 4, m_coverage.GetRanges()[i].count);
        }
    }
}

// A form that is too short changes nothing. A failure in a later check leaves the header fields
// already replaced, but the family and coverage still the old ones.
bool FontRequest::Deserialize(StringRef bytes) {
    if (bytes.Length() < kFixedBytes) {
        return false;
    }
    const unsigned char* data = reinterpret_cast<const unsigned char*>(bytes.Data());
    m_extra_style = Load32(data);
    m_style = static_cast<std::uint16_t>(data[4] | data[5] << 8);
    m_store_in_cache = data[6];
    m_use_cache = data[7];
    m_language = static_cast<std::int32_t>(Load32(data + 8));
    std::memcpy(m_vendor, data + 12, 4);
    m_reserved = Load32(data + 16);
    m_options = static_cast<std::int32_t>(Load32(data + 20));
    const std::uint32_t name_length = Load32(data + kHeaderBytes);
    // The length check above keeps this subtraction from wrapping, and no sum with a huge
    // name_length is formed.
    if (name_length > bytes.Length() - kFixedBytes) {
        return false;
    }
    const char* name = bytes.Data() + kFixedBytes;
    const StringRef ranges(name + name_length, bytes.End());
    // A stored form read from a document may claim billions of code points, which the coverage
    // operations would walk one by one: a range must lie within Unicode.
    const unsigned char* range = reinterpret_cast<const unsigned char*>(ranges.Data());
    for (std::uint32_t i = 0; i + 8 <= ranges.Length(); i += 8) {
        const std::uint32_t first = Load32(range + i);
        const std::uint32_t count = Load32(range + i + 4);
        // The test of `first` comes first so that the subtraction cannot wrap. At 0x10FFFF a count
        // of 1 is the most allowed.
        if (first > kMaxCodePoint || count > kMaxCodePoint + 1 - first) {
            return false;
        }
    }
    // Reached only after the name length and each range have passed.
    m_family.Assign(StringRef(name, name_length));
    m_coverage.AssignRangeBytes(ranges);
    return true;
}

SmallString<128> FontRequest::ToHexString() const {
    FlexStringStream<128> stored;
    Serialize(stored);
    FlexStringStream<128> hex;
    ConcatArg(ConcatArg::HexBytes(stored.GetContents())).WriteTo(hex);
    return SmallString<128>(hex.GetContents());
}

// Two digits make one byte, high half first, so "4a" gives 0x4A; an odd last digit is ignored.
// Empty text fails in Deserialize as too short.
bool FontRequest::FromHexString(StringRef text) {
    const std::uint32_t count = text.Length() / 2;
    FlexVector<char> bytes(count);
    const unsigned char* digits = reinterpret_cast<const unsigned char*>(text.Data());
    for (std::uint32_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<char>(HexNibble(digits[2 * i]) << 4 | HexNibble(digits[2 * i + 1]));
    }
    return Deserialize(StringRef(bytes.GetData(), count));
}

}  // namespace FontSupport
}  // namespace qel
