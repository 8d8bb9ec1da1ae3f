// The name rules of font substitution: requests from fonts, standard-font choices, face family
// checks and font-name normalisation.
#include "PDF/Font/SubstituteNames.h"

#include <algorithm>
#include <initializer_list>

#include "Common/CaseMapping.h"
#include "Common/Exception.h"
#include "Common/StdStringStream.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

namespace {

using FontSupport::FontRequest;

// Turns what a PDF font says about itself into a substitution request, and judges standard fonts
// and found faces against such a request. The request takes its family from the descriptor or the
// font's name, and its style bits from the font's flags, weight and words in the family name. The
// standard-font choices then read the family and the bold and italic styles back from it. One
// choice accepts a few whole family names, the other also looks for words. Name normalisation
// works apart from requests, on plain strings. Nothing is kept between calls.
bool IsBoldForBase14(const FontRequest& request) {
    return request.HasStyle(6);
}

bool IsItalicForBase14(const FontRequest& request) {
    return request.HasStyle(FontRequest::kItalic);
}

// Relies on each standard family having its four types numbered in the order regular, bold,
// italic, bold italic: italic alone gives regular + 2, both give regular + 3. Reordering those
// constants would pick wrong faces.
std::int32_t ByStyle(const FontRequest& request, std::int32_t regular) {
    const bool bold = IsBoldForBase14(request);
    const bool italic = IsItalicForBase14(request);
    if (bold && italic) {
        return regular + 3;
    }
    return bold ? regular + 1 : (italic ? regular + 2 : regular);
}

bool EqualsFolded(StringRef text, StringRef other) {
    return CaseFolded(text) == CaseFolded(other);
}

bool EqualsAnyFolded(StringRef text, std::initializer_list<const char*> others) {
    // Folded once here, while each candidate is folded in the loop, so the candidates may be
    // written in any case.
    const std::string folded = CaseFolded(text);
    for (const char* other : others) {
        if (folded == CaseFolded(other)) {
            return true;
        }
    }
    return false;
}

// Compares case as it stands, so the callers pass folded text and lower-case needles.
bool ContainsAny(StringRef text, std::initializer_list<const char*> needles) {
    for (const char* needle : needles) {
        if (text.Contains(StringRef(needle))) {
            return true;
        }
    }
    return false;
}

// The text of a name's bytes: UTF-8 where they are (a name is bytes, and writers put the
// names of their fonts in legacy code pages, as Shift-JIS), else the other bytes escaped.
UString NameText(const char* name) {
    return UString(name, -1, e_utf8_or_escaped_bytes);
}

// The text of a string value, the bytes of a name value; none for anything else.
bool ReadNameText(SDF::Obj* obj, UString& text) {
    if (obj == nullptr) {
        return false;
    }
    if (obj->IsString()) {
        obj->GetAsPDFText(text);
        return true;
    }
    if (obj->IsName()) {
        text = NameText(obj->GetName());
        return true;
    }
    return false;
}

// The name with blanks, '_', '-' and '.' skipped.
std::string Squeezed(StringRef name) {
    // "Open-Sans" and "Open Sans" both become "OpenSans". Case is kept, so "opensans" stays
    // different.
    std::string squeezed;
    for (std::uint32_t i = 0; i < name.Length(); ++i) {
        const char c = name.Data()[i];
        if (c != ' ' && c != '_' && c != '-' && c != '.') {
            squeezed.push_back(c);
        }
    }
    return squeezed;
}

bool IsAsciiAlnum(std::uint32_t c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsLetterOrDigit(std::uint32_t c) {
    if (c < 0x80) {
        return IsAsciiAlnum(c);
    }
    // A code point with a case counterpart is a letter; so are the letters of the scripts
    // without case (CJK ideographs, kana, Hangul).
    return ToLowerCodePoint(c) != c || ToUpperCodePoint(c) != c || (c >= 0x3040 && c <= 0x9FFF) ||
           (c >= 0xAC00 && c <= 0xD7A3);
}

// Each branch covers the code points that fit its byte count. U+00E9 takes two: 0xC0 | 3 gives C3
// and 0x80 | 0x29 gives A9.
void AppendUtf8(std::string& out, std::uint32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The name cleaned to at most 31 bytes; false when it is not valid UTF-8.
bool CleanName(const std::string& name, std::string& cleaned) {
    // Characters other than letters, digits and '_' are dropped, and an ASCII small letter that
    // follows a dropped one is raised: "open sans" becomes "openSans".
    StringRef rest(name);
    bool upper_next = false;
    cleaned.clear();
    try {
        while (!rest.IsEmpty()) {
            // Kept to notice a pop that consumes nothing; without that test the loop would never
            // end on a truncated sequence.
            const std::uint32_t before = rest.Length();
            const std::uint32_t c = rest.PopCodePoint();
            if (rest.Length() == before) {
                return false;  // a sequence cut off by the end
            }
            if (c == '_' || IsLetterOrDigit(c)) {
                std::string encoded;
                AppendUtf8(encoded, upper_next && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
                // The whole encoded character is weighed before it is added, so the limit never
                // splits one: after 30 bytes a two-byte letter would make 32, and the name ends at
                // 30. A name cut this way still counts as a success.
                if (cleaned.size() + encoded.size() > 31) {
                    break;
                }
                cleaned += encoded;
                upper_next = false;
            } else {
                upper_next = true;
            }
        }
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

bool ContainsNoCase(const std::string& text, const char* needle) {
    return CaseFolded(StringRef(text)).find(CaseFolded(StringRef(needle))) != std::string::npos;
}

}  // namespace

std::string CaseFolded(StringRef text) {
    try {
        StdStringStream stream;
        return text.MapCodePoints(stream, &ToLowerCodePoint).ToString();
    } catch (const std::exception&) {
        // When the mapping throws, the text is folded again from its start, changing only the
        // bytes A to Z, so the caller still gets a usable key instead of an exception.
        std::string folded = text.ToString();
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z') {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        return folded;
    }
}

UString GetSubstituteBaseName(FontImpl& font) {
    SDF::Obj* descriptor = font.GetDescriptor();
    if (descriptor == nullptr || !descriptor->IsDict()) {
        // Without a descriptor the font's own name is the only source; a null name gives empty
        // text.
        const char* name = font.GetName();
        return NameText(name != nullptr ? name : "");
    }
    UString family;
    UString font_name;
    const bool has_family = ReadNameText(descriptor->FindObj(SDF::Name("FontFamily")), family);
    const bool has_name = ReadNameText(descriptor->FindObj(SDF::Name("FontName")), font_name);
    if (!has_name) {
        return family;
    }
    if (!has_family) {
        return font_name;
    }
    // The longer text wins, and a tie goes to the family. With the family "Arial" and the name
    // "Arial-BoldMT" the latter is returned, keeping its style words.
    return font_name.GetLength() > family.GetLength() ? font_name : family;
}

FontRequest SubstituteFamilyFromName(FontImpl& font) {
    SDF::Obj* dict = font.GetSDFObj();
    if (dict != nullptr && dict->IsDict()) {
        // A request stored in the font dictionary as a hexadecimal name replaces all the rules
        // below. A mark that does not decode is ignored.
        SDF::Obj* mark = dict->FindObj(SDF::Name("__qelSubst"));
        FontRequest marked;
        if (mark != nullptr && mark->IsName() && marked.FromHexString(StringRef(mark->GetName()))) {
            return marked;
        }
    }
    std::string name;
    // The default lies below the bold threshold of 600, so a missing weight never makes a font
    // bold.
    std::int32_t weight = 500;
    SDF::Obj* descriptor = font.GetDescriptor();
    if (descriptor != nullptr && descriptor->IsDict()) {
        name = GetSubstituteBaseName(font).ConvertToUtf8();
        SDF::Obj* weight_obj = descriptor->FindObj(SDF::Name("FontWeight"));
        // A weight that is not a number counts as absent.
        if (weight_obj != nullptr && weight_obj->IsNumber()) {
            const double value = weight_obj->GetNumber();
            // Truncated to an integer, then at least 100 and at most 900: every value below 100
            // truncates to 99 or less. The bounds are compared first, so no value beyond the
            // integers is truncated.
            weight = value >= 100 ? (value > 900 ? 900 : static_cast<std::int32_t>(value)) : 100;
        }
    }
    // Reached with no name when there is no descriptor, or when the descriptor gives only empty
    // names.
    if (name.empty()) {
        const char* font_name = font.GetName();
        name = font_name != nullptr ? font_name : "";
    }
    // Strips a subset tag: in "ABCDEF+Arial" the plus is at index 6 and "Arial" remains. Shorter
    // tags go too, but a plus further on is taken as part of the name.
    const std::size_t plus = name.find('+');
    if (plus != std::string::npos && plus <= 6) {
        name = name.substr(plus + 1);
    }
    FontRequest request((StringRef(name)));
    const std::string f = CaseFolded(request.GetFamilyName());
    const StringRef folded(f);
    // Any one of the three signs is enough. A weight of exactly 600 is not bold; 700 is.
    if (font.IsForceBold() || weight > 600 || folded.EndsWith("bold")) {
        request.MergeStyle(6);
    }
    if (font.IsItalic()) {
        request.MergeStyle(FontRequest::kItalic);
    }
    // "source" and "code" must both occur, since either word alone says nothing about the pitch.
    if (font.IsFixedWidth() || ContainsAny(folded, {"consolas", "mono", "courier", "typewriter"}) ||
        (folded.Contains(StringRef("source")) && folded.Contains(StringRef("code")))) {
        request.MergeStyle(FontRequest::kMonospace);
    }
    // "serif" counts only without "sans", so "MS Sans Serif" is not marked as serif by its name.
    if (font.IsSerif() ||
        ContainsAny(folded, {"times", "roman", "palatino", "georgia", "cambria"}) ||
        (folded.Contains(StringRef("serif")) && !folded.Contains(StringRef("sans")))) {
        request.MergeStyle(FontRequest::kSerif);
    }
    // Only composite fonts have a CID ordering. Its start decides, so "Japan1" and "Japan2" give
    // the same language, and an ordering such as "Identity" sets none.
    if (!font.IsSimple()) {
        const std::string ordering = font.GetCIDOrdering();
        const StringRef start(ordering);
        if (start.StartsWith("Japan")) {
            request.SetLanguage(24);
        } else if (start.StartsWith("Korea")) {
            request.SetLanguage(26);
        } else if (start.StartsWith("CNS1")) {
            request.SetLanguage(14);
        } else if (start.StartsWith("GB1")) {
            request.SetLanguage(13);
        }
    }
    return request;
}

FontRequest SubstituteFamilyFromHandle(const Font& font) {
    return SubstituteFamilyFromName(*font.GetImpl());
}

std::int32_t HelveticaByStyle(const FontRequest& request) {
    return ByStyle(request, Font::e_helvetica);
}

std::int32_t CourierByStyle(const FontRequest& request) {
    return ByStyle(request, Font::e_courier);
}

// Matches whole family names only: "Times New Roman" and "Arial" give e_null here, while
// ChooseBase14TypeByWords finds a type for both.
std::int32_t ChooseBase14Type(const FontRequest& request) {
    const StringRef family = request.GetFamilyName();
    if (EqualsAnyFolded(family, {"Times", "Times Roman"})) {
        return ByStyle(request, Font::e_times_roman);
    }
    if (EqualsFolded(family, "helvetica")) {
        return HelveticaByStyle(request);
    }
    if (EqualsAnyFolded(family, {"courier", "courier new"})) {
        return CourierByStyle(request);
    }
    return Font::e_null;
}

// The serif test runs first and so wins for a name that passes both tests. Courier must still
// match as a whole name, so "courier 10 pitch" gives e_null.
std::int32_t ChooseBase14TypeByWords(const FontRequest& request) {
    const std::string f = CaseFolded(request.GetFamilyName());
    if (LooksSerif(StringRef(f))) {
        return ByStyle(request, Font::e_times_roman);
    }
    if (LooksSans(StringRef(f))) {
        return HelveticaByStyle(request);
    }
    if (EqualsAnyFolded(StringRef(f), {"courier", "courier new"})) {
        return CourierByStyle(request);
    }
    return Font::e_null;
}

// The text must already be folded, as the word searches are in lower case. Georgia, Garamond and
// Cambria count only as the whole name, unlike "times", which may stand anywhere.
bool LooksSerif(StringRef f) {
    return f.Contains(StringRef("times")) ||
           EqualsAnyFolded(f, {"georgia", "garamond", "cambria"}) ||
           f.Contains(StringRef("alatino")) ||
           (f.Contains(StringRef("serif")) && !f.Contains(StringRef("sans serif")));
}

// Expects folded text as well. The blank in " sans" matters: "open sans" passes, but "sans" alone
// does not.
bool LooksSans(StringRef f) {
    return ContainsAny(f, {"helvetica", "arial"}) || EqualsFolded(f, "calibri") ||
           (f.Contains(StringRef("akzidenz")) && f.Contains(StringRef("grotes"))) ||
           f.Contains(StringRef("sans serif")) || f.EndsWith(" sans");
}

// Equal names apart from separators match at once, with case respected. The pairs after that work
// in one direction: a request for Times New Roman accepts Liberation Serif, not the reverse. The
// style is consulted only for Arial Narrow, which may be a style of the Arial family.
bool FaceMatchesFamily(StringRef face_family, StringRef face_style, StringRef requested) {
    if (Squeezed(face_family) == Squeezed(requested)) {
        return true;
    }
    if (EqualsFolded(requested, "Times New Roman")) {
        return face_family == StringRef("Liberation Serif");
    }
    if (EqualsFolded(requested, "Arial")) {
        return face_family == StringRef("Open Sans") || face_family == StringRef("Arimo");
    }
    if (EqualsFolded(requested, "Arial Narrow")) {
        return face_family == StringRef("Arial") && face_style == StringRef("Narrow");
    }
    if (EqualsFolded(requested, "Arial Unicode")) {
        return face_family == StringRef("Arial Unicode MS");
    }
    return false;
}

void NormalizeFontName(std::string& name, std::string& style, bool& bold, bool& italic) {
    bold = false;
    italic = false;
    style.clear();
    // Needs more than seven bytes, so a name that is nothing but a tag is not emptied.
    if (name.size() > 7 && name[6] == '+') {
        name.erase(0, 7);
    }
    // A comma takes precedence over a hyphen as the start of the style. A separator at index 0
    // does not count, because no name would be left before it.
    std::size_t p = name.find(',');
    if (p == std::string::npos || p == 0) {
        p = name.find('-');
    }
    if (p != std::string::npos && p >= 1) {
        style = name.substr(p + 1);
    }
    if (!style.empty()) {
        bold = ContainsNoCase(style, "Bold") || ContainsNoCase(style, "Black") ||
               ContainsNoCase(style, "Demi");
        italic = ContainsNoCase(style, "Italic") || ContainsNoCase(style, "Oblique");
        // The style is cut from the name only when it holds a known word. "Arial-BoldMT" becomes
        // "Arial" with bold set; "Foo-Light" keeps its ending, is cleaned to "FooLight", and still
        // reports the style "Light".
        if (bold || italic) {
            name.erase(p);
        }
    }
    std::string cleaned;
    if (CleanName(name, cleaned)) {
        // A name that cannot be cleaned keeps its bytes and is only cut to the same limit of 31.
        name = cleaned;
    } else if (name.size() > 31) {
        name.resize(31);
    }
    // The suffixes are matched in exact case, "MS" before "PSMT", so a name ending in "PSMTMS"
    // loses both. "TimesNewRomanPSMT" becomes "TimesNewRoman".
    if (StringRef(name).EndsWith("MS")) {
        name.resize(name.size() - 2);
    }
    if (StringRef(name).EndsWith("PSMT")) {
        name.resize(name.size() - 4);
    }
    // Must follow the suffix removal, which has just turned "TrebuchetMS" into "Trebuchet". Every
    // name containing the word ends up with the one spelling.
    if (ContainsNoCase(name, "Trebuchet")) {
        name = "TrebuchetMS";
    }
}

}  // namespace PDF
}  // namespace qel
