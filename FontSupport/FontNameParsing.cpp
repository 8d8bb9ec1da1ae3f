// Font names to requests: family, style words, vendor capitals, generic family, logical fonts.
#include <algorithm>
#include <cstring>

#include "Common/FlexVector.h"
#include "FontSupport/FontRequest.h"

namespace qel {
namespace FontSupport {

namespace {

// Shared by the blank and the dash tokenizers, so both name forms treat repeated and leading
// separators alike.
constexpr std::uint8_t kTokenFlags =
    StringRefTokenizer::kMergeSeparators | StringRefTokenizer::kSkipLeadingSeparators;
const StringRef kBlank(" ");
// The subset prefix: six bytes and "+".
constexpr std::uint32_t kSubsetPrefixBytes = 7;

bool IsCapital(unsigned char c) {
    return c >= 'A' && c <= 'Z';
}

bool IsSmall(unsigned char c) {
    return c >= 'a' && c <= 'z';
}

StringRef TrimBlanks(StringRef text) {
    return text.TrimAny(kBlank);
}

// What a style word of a name does (see ParseStyleWords).
enum class StyleWord {
    e_none,
    e_semi,
    e_extra,
    e_extrabold,
    e_heavy,
    e_medium,
    e_roman,
    e_regular,
    e_bold,
    e_black,
    e_extralight,
    e_light,
    e_thin,
    e_italic,
    e_oblique,
    e_bolditalic,
    e_boldoblique,
    e_semibold,
};

// With `exact` set, letter case counts: "Lt" means light, while "LT" does not and can still be
// taken as vendor capitals.
struct StyleWordEntry {
    const char* word;
    bool exact;
    StyleWord kind;
};

// In the order in which a sub-word is tested.
const StyleWordEntry kStyleWords[] = {
    {"Semi", false, StyleWord::e_semi},
    {"Demi", false, StyleWord::e_semi},
    {"Extra", false, StyleWord::e_extra},
    {"Ultra", false, StyleWord::e_extra},
    {"Ult", true, StyleWord::e_extra},
    {"Extrabold", false, StyleWord::e_extrabold},
    {"Heavy", false, StyleWord::e_heavy},
    {"Medium", false, StyleWord::e_medium},
    {"Roman", false, StyleWord::e_roman},
    {"Regular", false, StyleWord::e_regular},
    {"Reg", false, StyleWord::e_regular},
    {"Bold", false, StyleWord::e_bold},
    {"Black", false, StyleWord::e_black},
    {"Extralight", false, StyleWord::e_extralight},
    {"Light", false, StyleWord::e_light},
    {"Lt", true, StyleWord::e_light},
    {"Thin", false, StyleWord::e_thin},
    {"Italic", false, StyleWord::e_italic},
    {"Oblique", false, StyleWord::e_oblique},
    {"BoldItalic", false, StyleWord::e_bolditalic},
    {"BoldOblique", false, StyleWord::e_boldoblique},
    {"Semibold", false, StyleWord::e_semibold},
    {"Demibold", false, StyleWord::e_semibold},
};

// The whole sub-word must match, so "Bolder" is no style word. "Extrabold" has an entry of its own
// because it has no inner capital to split at; "ExtraBold" arrives as "Extra" and "Bold", which
// ParseStyleWords combines.
StyleWord ClassifyStyleWord(StringRef word) {
    for (const StyleWordEntry& entry : kStyleWords) {
        const StringRef candidate(entry.word);
        if (entry.exact ? word == candidate : word.EqualsIgnoreCase(candidate)) {
            return entry.kind;
        }
    }
    return StyleWord::e_none;
}

}  // namespace

// Shortens the caller's view, so parsing goes on behind the subset prefix: "ABCDEF+Arial" becomes
// "Arial". Only the "+" at byte 6 is checked, and a name of just seven bytes stays whole. Style
// bits are not cleared, so those of an earlier parse remain.
void FontRequest::ResetName(StringRef& name) {
    m_family.Clear();
    std::memset(m_vendor, 0, sizeof m_vendor);
    if (name.Length() > kSubsetPrefixBytes && name.Data()[6] == '+') {
        name.RemovePrefix(kSubsetPrefixBytes);
    }
    // "MS-" stays in the name: "MS-Gothic" later gives the family "MS" and then " Gothic". Setting
    // the vendor here also keeps StripVendorSuffix from taking another one.
    if (name.StartsWith(StringRef("MS-"))) {
        m_vendor[0] = 'M';
        m_vendor[1] = 'S';
    }
}

// A dash or comma selects the PostScript-like form; otherwise blanks separate the words. In the
// blank form the first word goes to the family unexamined, even if it is a style word, and keeps
// its trailing capitals.
void FontRequest::ParseName(StringRef name) {
    ResetName(name);
    if (name.Contains('-') || name.Contains(',')) {
        ParseDashedName(name);
    } else {
        StringRefTokenizer tokens(name, kBlank, StringRef(), kTokenFlags);
        if (!tokens.GetToken().IsEmpty()) {
            m_family.Assign(tokens.GetToken());
            tokens.Next();
            ParseStyleWords(tokens);
        }
        // Splitting comes after the style words, so it also covers words that ParseStyleWords put
        // back into the family.
        const SmallString<16> split = SplitCamelCaseName(GetFamilyName());
        SetFamilyName(split.AsStringRef());
    }
    DeriveSerifFromName();
}

// Takes the dashed path even without a dash, which matters for "ArialMT": here it gives the family
// "Arial" and the vendor "MT", while ParseName keeps the capitals in the family.
void FontRequest::ParsePostScriptName(StringRef name) {
    ResetName(name);
    ParseDashedName(name);
    DeriveSerifFromName();
}

// Works on top of the present family and style. A word that is not a style is appended to the
// family, so "Condensed" turns "Arial" into "Arial Condensed".
void FontRequest::ApplyStyleName(StringRef style) {
    StringRefTokenizer tokens(style, kBlank, StringRef(), kTokenFlags);
    ParseStyleWords(tokens);
}

// Commas are turned into dashes in a private copy, which makes "Arial,Bold" and "Arial-Bold"
// equal. The tokens point into that copy, so it has to live until the style words are done.
void FontRequest::ParseDashedName(StringRef name) {
    FlexVector<char, 64> work(name);
    std::replace(work.begin(), work.end(), ',', '-');
    StringRefTokenizer tokens(StringRef(work.GetData(), work.GetCount()), StringRef("-"),
                              StringRef(), kTokenFlags);
    StringRef family = tokens.GetToken();
    if (!family.IsEmpty()) {
        // Names of one or two bytes are kept whole. The family gets the first chance at the vendor
        // code; if it has one, the last style word keeps its capitals.
        if (family.Length() > 2) {
            family = StripVendorSuffix(family);
        }
        const SmallString<16> split = SplitCamelCaseName(family);
        m_family.Assign(split.AsStringRef());
    }
    tokens.Next();
    ParseStyleWords(tokens);
}

// Cuts each token into sub-words at case changes and turns those it knows into weight and slant. A
// token without any style goes back to the family, so "Courier-New" yields "Courier New". The
// family must be set before the call, since some cases depend on it.
void FontRequest::ParseStyleWords(StringRefTokenizer& tokens) {
    // Lives across tokens: once a style has been seen, later unknown words are dropped instead of
    // joining the family. Only the Rockwell, Arial and Cooper cases can set it back to false.
    bool style_seen = false;
    while (!tokens.GetToken().IsEmpty() || !tokens.GetRest().IsEmpty()) {
        const StringRef token = tokens.GetToken();
        StringRef word = token;
        // Vendor capitals are looked for at the end of the name only: in "Arial-BoldMT" the last
        // token gives the vendor "MT" and leaves "Bold". `token` stays uncut for the append below.
        if (tokens.GetRest().IsEmpty()) {
            word = StripVendorSuffixOfWord(word);
        }
        // These modifiers hold within one token and are no style by themselves; they only change
        // the "Bold" or "Light" that follows them.
        bool semi = false;
        bool extra = false;
        bool consumed = false;
        while (!word.IsEmpty()) {
            const std::pair<StringRef, StringRef> parts = word.SplitAtCaseChange();
            word = parts.second;
            const StringRef sub_word = TrimBlanks(parts.first);
            switch (ClassifyStyleWord(sub_word)) {
                case StyleWord::e_none:
                    break;
                case StyleWord::e_semi:
                    semi = true;
                    break;
                case StyleWord::e_extra:
                    extra = true;
                    break;
                case StyleWord::e_extrabold:
                case StyleWord::e_heavy:
                    SetWeightIndex(7);
                    style_seen = true;
                    break;
                case StyleWord::e_medium:
                    SetWeightIndex(4);
                    style_seen = true;
                    break;
                // "Times-Roman" drops the word and keeps the family "Times". For "Times New Roman"
                // the family is "Times New" at this point, so the word is appended.
                case StyleWord::e_roman:
                    // "Roman" belongs to the family in Times New Roman.
                    if (GetFamilyName() != StringRef("Times New")) {
                        style_seen = true;
                    }
                    break;
                // Marks the word as style without touching the weight, so a weight set earlier
                // stays.
                case StyleWord::e_regular:
                    style_seen = true;
                    break;
                case StyleWord::e_bold:
                    // "SemiBold" gives index 5 (weight 600), plain "Bold" 6 (700) and "ExtraBold"
                    // 7 (800). `semi` wins when both modifiers were seen.
                    if (semi) {
                        SetWeightIndex(5);
                        style_seen = true;
                    } else if (!extra) {
                        SetWeightIndex(6);
                        style_seen = true;
                    } else {
                        // Rockwell ExtraBold is a family of its own.
                        SetWeightIndex(7);
                        // "Rockwell-ExtraBold" gets index 7 and still keeps the word, ending as
                        // the family "Rockwell ExtraBold".
                        style_seen = !GetFamilyName().EqualsIgnoreCase(StringRef("Rockwell"));
                    }
                    break;
                case StyleWord::e_black:
                    // Arial Black and Cooper Black are families of their own.
                    SetWeightIndex(8);
                    // "Arial-Black" gets index 8 and the family "Arial Black"; GetWeightWord then
                    // leaves out its own " Black".
                    style_seen = !GetFamilyName().EqualsIgnoreCase(StringRef("Arial")) &&
                                 !GetFamilyName().EqualsIgnoreCase(StringRef("Cooper"));
                    break;
                case StyleWord::e_extralight:
                    SetWeightIndex(2);
                    style_seen = true;
                    break;
                case StyleWord::e_light:
                    // "ExtraLight" gives index 2 (weight 200), "Light" alone 3 (300).
                    SetWeightIndex(extra ? 2 : 3);
                    style_seen = true;
                    break;
                case StyleWord::e_thin:
                    SetWeightIndex(1);
                    style_seen = true;
                    break;
                case StyleWord::e_italic:
                    m_style |= kItalic;
                    style_seen = true;
                    break;
                case StyleWord::e_oblique:
                    // Oblique counts as italic too, since GetSlantWord looks at kOblique only for
                    // italic requests.
                    m_style |= kItalic;
                    m_extra_style |= kOblique;
                    style_seen = true;
                    break;
                case StyleWord::e_bolditalic:
                    SetWeightIndex(6);
                    m_style |= kItalic;
                    style_seen = true;
                    break;
                case StyleWord::e_boldoblique:
                    SetWeightIndex(6);
                    m_style |= kItalic;
                    m_extra_style |= kOblique;
                    style_seen = true;
                    break;
                case StyleWord::e_semibold:
                    SetWeightIndex(5);
                    style_seen = true;
                    break;
            }
            // Keeps the result of an earlier sub-word, because a later one may set style_seen back
            // to false.
            consumed = consumed || style_seen;
        }
        if (!consumed) {
            m_family.Append(kBlank);
            m_family.Append(token);
        }
        tokens.Next();
    }
}

// Moves trailing capitals from the word to m_vendor: "ArialMT" returns "Arial" and stores "MT".
// Does nothing once a vendor is known. The word must not be empty, as its last byte is read; both
// callers check for more than two bytes.
StringRef FontRequest::StripVendorSuffix(StringRef word) {
    if (m_vendor[0] != 0 || !IsCapital(word.Back())) {
        return word;
    }
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(word.Data());
    std::uint32_t run = 0;
    while (run < word.Length() && IsCapital(bytes[word.Length() - 1 - run])) {
        ++run;
    }
    // A word of capitals only is a name in itself. Returning here also ensures that a byte exists
    // before the run.
    if (run == word.Length()) {
        return word;
    }
    const unsigned char before = bytes[word.Length() - 1 - run];
    // The capitals must follow a small letter or a blank, so "R2D" stays whole. A blank left at
    // the end, as in "Gill Sans MT", is trimmed by SplitCamelCaseName.
    if (!IsSmall(before) && before != ' ') {
        return word;
    }
    const StringRef capitals = word.Substr(static_cast<std::int32_t>(word.Length() - run));
    // "UI" is part of the family name, as in "SegoeUI", not a vendor.
    if (capitals == StringRef("UI")) {
        return word;
    }
    std::memset(m_vendor, 0, sizeof m_vendor);
    // At most three bytes are stored, so the fourth stays zero and ends the text. A longer run is
    // still removed from the word completely.
    std::memcpy(m_vendor, capitals.Data(), capitals.Length() < 3 ? capitals.Length() : 3);
    return word.Substr(0, word.Length() - run);
}

StringRef FontRequest::StripVendorSuffixOfWord(StringRef word) {
    return word.Length() > 2 ? StripVendorSuffix(word) : word;
}

// Changes the serif bit only when a listed word occurs; otherwise the bit stays as it was. The
// search is sensitive to letter case.
void FontRequest::DeriveSerifFromName() {
    const StringRef family = GetFamilyName();
    // The sans words go first and end the search, so "MS Sans Serif" loses the serif bit although
    // it contains "Serif".
    for (const char* word : {"Gothic", "Grotesk", "sans", "Sans"}) {
        if (family.Contains(StringRef(word))) {
            m_style &= static_cast<std::uint16_t>(~kSerif);
            return;
        }
    }
    for (const char* word : {"Serif", "Times", "Garamond", "Caslon"}) {
        if (family.Contains(StringRef(word))) {
            m_style |= kSerif;
            return;
        }
    }
}

// "Arial-BoldMT" qualifies; "Times New Roman" fails for its blanks and "Noto-Sans-Bold" for its
// second dash. An empty name counts as one.
bool FontRequest::LooksLikePostScriptName(StringRef name) {
    return name.IsEmpty() || (!name.Contains(' ') && name.Count('-') <= 1);
}

SmallString<16> FontRequest::SplitCamelCaseName(StringRef name) {
    std::pair<StringRef, StringRef> parts = name.SplitAtCaseChange();
    // Each piece is trimmed before it is joined with one blank, so blanks already in the name are
    // not doubled.
    SmallString<16> split(TrimBlanks(parts.first));
    while (!parts.second.IsEmpty()) {
        parts = parts.second.SplitAtCaseChange();
        split.Append(kBlank);
        split.Append(TrimBlanks(parts.first));
    }
    return split;
}

// Rounds to the nearest multiple of 50 and looks up its index. Up to 0 gives 0 and above 1000
// gives 9, which keeps the step within 0 to 20.
std::uint16_t FontRequest::WeightIndexFromLogFontWeight(std::int32_t weight) {
    if (weight <= 0) {
        return 0;
    }
    if (weight > 1000) {
        return 9;
    }
    std::int32_t steps = weight / 50;
    const std::int32_t remainder = weight % 50;
    // A tie goes to the even step: 725 stays at step 14 (index 6), while 775 moves from 15 to 16
    // (index 7).
    if (remainder > 25 || (remainder == 25 && steps % 2 == 1)) {
        ++steps;
    }
    // The index of each multiple of 50 from 0 to 1000.
    static constexpr std::uint8_t kIndexOfStep[21] = {0, 1, 1, 2, 2, 3, 3, 3, 3, 0, 0,
                                                      4, 5, 6, 6, 7, 7, 8, 8, 9, 9};
    return kIndexOfStep[steps];
}

// Takes the face name as the family without parsing it, so style words in it stay there.
FontRequest FontRequest::FromLogFont(const LogFont& logfont) {
    FontRequest request;
    std::int32_t units = 0;
    // A face name that fills all 32 units has no terminator, hence the bound.
    while (units < 32 && logfont.face_name[units] != 0) {
        ++units;
    }
    const std::string face = UString(logfont.face_name, units).ConvertToUtf8();
    request.m_family.Assign(StringRef(face));
    // Weight 400 leaves index 0, the unspecified weight; the table would turn it into index 3,
    // which is light.
    if (logfont.weight != 400) {
        request.MergeStyle(WeightIndexFromLogFontWeight(logfont.weight));
    }
    if (logfont.italic != 0) {
        request.m_style |= kItalic;
    }
    // The language numbers are those of the tables in FontRequest.cpp, where 24 has the code "ja".
    // Other charsets leave the language unchanged.
    switch (logfont.charset) {
        case e_symbol_charset:
            if (units == 0) {
                request.m_family.Assign(StringRef("Symbol"));
            }
            break;
        case e_shiftjis_charset:
            request.m_language = 24;
            break;
        case e_hangul_charset:
            request.m_language = 26;
            break;
        case e_gb2312_charset:
            request.m_language = 13;
            break;
        case e_chinesebig5_charset:
            request.m_language = 14;
            break;
        default:
            break;
    }
    return request;
}

}  // namespace FontSupport
}  // namespace qel
