/*
 * Answers questions about a document font: its type, its names, its mapping between codes and
 * Unicode, which glyphs it has and how wide they are. Answers are remembered in tables on the
 * font, so the order of the checks decides whether a cached value, the CMap or the font itself
 * replies. Code and width queries build on one another, and a reserved code, kIPSyntheticSpace,
 * stands for a space that the font cannot supply. The remaining functions search and free a
 * document's font table and choose fallback fonts.
 */
#include "Morvat/mvd/ipfont.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "Morvat/global/charClass.h"
#include "Morvat/global/file.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"
#include "Morvat/global/utils.h"
#include "Morvat/mvd/MvtFont.h"
#include "Morvat/mvd/ip2uni.h"
#include "Morvat/mvd/ipcmap.h"
#include "Morvat/mvd/ipdoc.h"
#include "Morvat/mvd/ipfontchoice.h"
#include "Morvat/mvd/ipstring.h"
#include "Morvat/mvd/mvd.h"
#include "PDF/Font/Encodings.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace {

// The size that every name buffer handed to CopyText must have, terminator included. strncpy pads
// with zeros up to it, so a smaller buffer is overrun even by a short name.
constexpr std::size_t kNameSize = 512;

// Several rows may share a text, and ipComposeLookup takes the first one, so the order of the rows
// matters: "'" gives 0x2018 and not the later 0x02BB.
struct ComposeRow {
    std::uint16_t unicode;
    const char* text;  // the engine's 8-bit text
};

// Texts of several characters that one character stands for, searched in order.
constexpr ComposeRow kComposeRows[] = {
    {0xE502, ""},
    {0xFB00, "ff"},
    {0xFB01, "fi"},
    {0xFB02, "fl"},
    {0xFB05, "ft"},
    {0x0131, "i"},
    {0x0132, "IJ"},
    {0x0133, "ij"},
    {0x013D, "L\x92"},
    {0x013E, "l\x92"},
    {0x013F, "L\xB7"},
    {0x0140, "l\xB7"},
    {0x0141, "L"},
    {0x0142, "l"},
    {0x0149, "\x92n"},
    {0x0152, "\x8C"},
    {0x0153, "\x9C"},
    {0x0160, "\x8A"},
    {0x0161, "\x9A"},
    {0x0178, "\xFF"},
    {0x017D, "Z"},
    {0x017E, "\x9E"},
    {0x0192, "\x83"},
    {0x01A0, "O'"},
    {0x01A1, "o'"},
    {0x01AF, "U'"},
    {0x01B0, "u'"},
    {0x01C4, "DZ"},
    {0x01C5, "D\x9E"},
    {0x01C6, "d\x9E"},
    {0x01C7, "LJ"},
    {0x01C8, "Lj"},
    {0x01C9, "lj"},
    {0x01CA, "NJ"},
    {0x01CA, "NJ"},
    {0x01CB, "Nj"},
    {0x01CC, "nj"},
    {0x01F1, "DZ"},
    {0x01F2, "Dz"},
    {0x01F3, "dz"},
    {0x2013, "\x96"},
    {0x2014, "\x97"},
    {0x2019, "\x92"},
    {0x201A, ","},
    {0x201C, "\x93"},
    {0x201D, "\x94"},
    {0x201E, "\x84"},
    {0x2018, "'"},
    {0x2020, "\x86"},
    {0x2021, "/"},
    {0x2022, "\x95"},
    {0x2024, "."},
    {0x2025, ".."},
    {0x2026, "\x85"},
    {0x2027, "\xB7"},
    {0x2030, "\x89"},
    {0x2032, "\x92"},
    {0x2033, "\x94"},
    {0x2034, "\x92\x92\x92"},
    {0x2035, "\x91"},
    {0x2036, "\x93"},
    {0x2037, "\x91\x91\x91"},
    {0x2038, "^"},
    {0x2039, "\x8B"},
    {0x203A, "\x9B"},
    {0x203C, "!!"},
    {0x203D, "?!"},
    {0x203E, "-"},
    {0x2044, "/"},
    {0x2070, "0"},
    {0x2071, "1"},
    {0x2072, "2"},
    {0x2073, "3"},
    {0x2074, "4"},
    {0x2075, "5"},
    {0x2076, "6"},
    {0x2077, "7"},
    {0x2078, "8"},
    {0x2079, "9"},
    {0x2080, "0"},
    {0x2081, "1"},
    {0x2082, "2"},
    {0x2083, "3"},
    {0x2084, "4"},
    {0x2085, "5"},
    {0x2086, "6"},
    {0x2087, "7"},
    {0x2088, "8"},
    {0x2089, "9"},
    {0x20AC, "\x80"},
    {0x2100, "a/c"},
    {0x2101, "a/s"},
    {0x2102, "C"},
    {0x2103,
     "\xB0"
     "C"},
    {0x2105, "c/o"},
    {0x2106, "c/u"},
    {0x2109,
     "\xB0"
     "F"},
    {0x2114, "lb"},
    {0x2115, "'N'"},
    {0x2116, "No"},
    {0x2117, "(p)"},
    {0x2120, "SM"},
    {0x2121, "TEL"},
    {0x2122, "\x92"},
    {0x2153, "1/3"},
    {0x2154, "2/3"},
    {0x2155, "1/5"},
    {0x2156, "2/5"},
    {0x2157, "3/5"},
    {0x2158, "4/5"},
    {0x2159, "1/6"},
    {0x215A, "5/6"},
    {0x215B, "1/8"},
    {0x215C, "3/8"},
    {0x215D, "5/8"},
    {0x215E, "7/8"},
    {0x215F, "1/"},
    {0x2160, "I"},
    {0x2161, "II"},
    {0x2162, "III"},
    {0x2163, "IV"},
    {0x2164, "V"},
    {0x2165, "VI"},
    {0x2166, "VII"},
    {0x2167, "VIII"},
    {0x2168, "IX"},
    {0x2169, "X"},
    {0x216A, "XI"},
    {0x216B, "XII"},
    {0x2171, "ii"},
    {0x2172, "iii"},
    {0x2173, "iv"},
    {0x2174, "v"},
    {0x2175, "vi"},
    {0x2176, "vii"},
    {0x2177, "viii"},
    {0x2178, "ix"},
    {0x2179, "x"},
    {0x217A, "xi"},
    {0x217B, "xii"},
    {0x2212, "-"},
    {0x02BB, "'"},
    {0x02BC, "'"},
    {0x02BD, "`"},
    {0x02C4, "^"},
};

SDF::Obj* Direct(SDF::Obj* obj) {
    return obj ? obj->GetDirectObj(true) : nullptr;
}

// Gives none for a missing object or one that is no dictionary or stream, so lookups can be
// chained without a check between them.
SDF::Obj* Find(SDF::Obj* dict, const char* key) {
    return dict && (dict->IsDict() || dict->IsStream()) ? Direct(dict->FindObj(SDF::Name(key)))
                                                        : nullptr;
}

bool IsNamed(SDF::Obj* obj, const char* name) {
    return obj && obj->IsName() && std::strcmp(obj->GetName(), name) == 0;
}

void CopyText(char* buffer, const char* text) {
    std::strncpy(buffer, text ? text : "", kNameSize - 1);
    buffer[kNameSize - 1] = '\0';
}

// Removes the first occurrence of the word, found without regard to case.
void RemoveFirst(char* text, const char* word) {
    const std::size_t n = std::strlen(word);
    for (char* p = text; *p; ++p) {
        if (mvtStrnicmp(p, word, static_cast<std::int32_t>(n)) == 0 && std::strlen(p) >= n) {
            // The ranges overlap, hence memmove; the extra byte carries the terminator along.
            std::memmove(p, p + n, std::strlen(p + n) + 1);
            return;
        }
    }
}

// Removes every occurrence of the word (exact case).
void RemoveAll(char* text, const char* word) {
    const std::size_t n = std::strlen(word);
    // The search goes on at the cut itself, so words standing back to back all go: "PSPSx" becomes
    // "PSx" and then "x".
    for (char* p = std::strstr(text, word); p; p = std::strstr(p, word)) {
        std::memmove(p, p + n, std::strlen(p + n) + 1);
    }
}

bool EndsWith(const char* text, const char* end) {
    const std::size_t a = std::strlen(text);
    const std::size_t b = std::strlen(end);
    // The length test comes first, as the unsigned difference would wrap for a text shorter than
    // the ending.
    return a >= b && std::strcmp(text + a - b, end) == 0;
}

// Cuts a trailing "*2", then a "+" five bytes from the end.
void CutMarks(char* text) {
    std::size_t n = std::strlen(text);
    // With "Arial+Bold*2" the "*2" goes first; that puts the "+" five bytes from the end, and
    // "Arial" remains. In the other order the "+" would not be found. The length limits keep at
    // least one byte here and two below.
    if (n > 2 && EndsWith(text, "*2")) {
        text[n - 2] = '\0';
        n -= 2;
    }
    if (n > 6 && text[n - 5] == '+') {
        text[n - 5] = '\0';
    }
}

// Cuts "PSMT" (at least 5 bytes long) or else "MT" from the end.
void CutMT(char* text) {
    const std::size_t n = std::strlen(text);
    // "TimesPSMT" gives "Times" and "ArialMT" gives "Arial". A text that is just "PSMT" is too
    // short for this branch and loses only its "MT".
    if (EndsWith(text, "PSMT") && n >= 5) {
        text[n - 4] = '\0';
    } else if (EndsWith(text, "MT")) {
        text[n - 2] = '\0';
    }
}

// The two values that ipFontGetType gives for fonts with CID descendants.
bool IsComposite(std::int32_t kind) {
    return kind == 8 || kind == 16;
}

// Guards the glyph test against re-entry.
class AskingFace {
public:
    // The destructor sets the flag to 0 instead of restoring it, so guards must not be nested;
    // ipFontGlyphStatus tests the flag before it makes one. The flag is also cleared when an
    // exception leaves the scope.
    explicit AskingFace(PDF::MvtFont* font) : m_font(font) { m_font->askingFace = 1; }
    ~AskingFace() { m_font->askingFace = 0; }
    AskingFace(const AskingFace&) = delete;
    AskingFace& operator=(const AskingFace&) = delete;

private:
    PDF::MvtFont* m_font;
};

// Holds only codes above 255 that were found missing; ipFontGlyphStatus stops adding at 256
// entries, which bounds this scan.
bool InMissingList(const PDF::MvtFont* font, std::uint32_t code) {
    for (std::int32_t i = 0; i < font->extraCount; ++i) {
        if (font->extraCodes[i] == code) {
            return true;
        }
    }
    return false;
}

// A width that is infinite or not a number becomes 0, so it cannot enter the width table or a
// caller's sums.
float FiniteWidth(double width) {
    return std::isfinite(width) ? float(width) : 0.0f;
}

// The advance of the font's code for U+0020, 0 when it has none.
float SpaceWidth(PDF::MvtFont* font) {
    // The space flag is 0, so a font without a space answers with a negative code and not with the
    // synthetic one.
    const std::int32_t space = ipFontUnicodeToCode(font, 0x20, 0);
    if (space < 0) {
        return 0.0f;
    }
    std::int32_t flag = 0;
    return FiniteWidth(ipMvtFontAdvance(font, static_cast<std::uint32_t>(space), &flag));
}

}  // namespace

// Gives 2 for Type 1, 3 for Type1C, 4 for a font drawn by CharProcs, 5 for TrueType, 8 and 16 for
// CID fonts of type 0 and 2, and 0 for what it cannot classify. Without a font the result is 2 for
// writing back and 0 otherwise.
std::int32_t ipFontGetType(const PDF::MvtFont* font, std::int32_t forWriteBack) {
    if (!font) {
        return forWriteBack ? 2 : 0;
    }
    SDF::Obj* dict = ipMvtFontDict(font);
    if (!dict) {
        return font->synthetic ? 2 : 0;
    }
    SDF::Obj* font_subtype = Find(dict, "Subtype");
    SDF::Obj* subtype = font_subtype;
    bool has_program = false;
    SDF::Obj* descriptor = Find(dict, "FontDescriptor");
    if (descriptor && descriptor->IsDict()) {
        SDF::Obj* file3 = Find(descriptor, "FontFile3");
        if (file3 && file3->IsStream()) {
            SDF::Obj* stream_subtype = Find(file3, "Subtype");
            // The embedded program's own Subtype is the more exact one: a Type1 font with a Type1C
            // program gives 3. A font that calls itself TrueType keeps its own.
            subtype = IsNamed(font_subtype, "TrueType") || !stream_subtype ? font_subtype
                                                                           : stream_subtype;
        } else {
            SDF::Obj* file2 = Find(descriptor, "FontFile2");
            SDF::Obj* file1 = Find(descriptor, "FontFile");
            has_program = (file2 && file2->IsStream()) || (file1 && file1->IsStream());
        }
    }
    SDF::Obj* char_procs = Find(dict, "CharProcs");
    const bool has_procs = char_procs && char_procs->IsDict();
    const bool has_base = Find(dict, "BaseFont") != nullptr;
    if (!subtype) {
        return 0;
    }
    // A font with CharProcs and no BaseFont is recognised by its structure; the subtype's name is
    // not compared.
    if (!subtype->IsName() || !has_base) {
        return !has_base && has_procs ? 4 : 0;
    }
    const char* name = subtype->GetName();
    if (std::strcmp(name, "Type0") == 0) {
        // A Type0 font is only a wrapper, so the kind comes from its first descendant.
        SDF::Obj* descendants = Find(dict, "DescendantFonts");
        SDF::Obj* first = descendants && descendants->IsArray() && descendants->Size() > 0
                              ? Direct(descendants->GetAt(0))
                              : nullptr;
        if (!first || !first->IsDict()) {
            return 0;
        }
        SDF::Obj* cid = Find(first, "Subtype");
        return IsNamed(cid, "CIDFontType0") ? 8 : IsNamed(cid, "CIDFontType2") ? 16 : 0;
    }
    if (std::strcmp(name, "CIDFontType2") == 0) {
        return 16;
    }
    if (std::strcmp(name, "Type1") == 0 || std::strcmp(name, "MMType1") == 0) {
        return 2;
    }
    // Tested after the Type 1 names, so that a Type1 font with a FontFile stays 2 and only other
    // subtypes with an embedded program end here.
    if (std::strcmp(name, "TrueType") == 0 || has_program) {
        return 5;
    }
    return std::strcmp(name, "Type1C") == 0 ? 3 : 0;
}

// BaseFont is preferred, then Name. The size counts the terminator, and a longer name is cut. On a
// result of 0 the buffer is not written.
std::int32_t ipFontGetName(const PDF::MvtFont* font, char* buffer, std::int32_t size) {
    if (!font || !buffer || size <= 0) {
        return 0;
    }
    SDF::Obj* dict = ipMvtFontDict(font);
    SDF::Obj* name = Find(dict, "BaseFont");
    if (!name || !name->IsName()) {
        name = Find(dict, "Name");
    }
    if (!name || !name->IsName()) {
        return 0;
    }
    std::strncpy(buffer, name->GetName(), std::size_t(size) - 1);
    buffer[size - 1] = '\0';
    return 1;
}

const char* ipFontFamilyName(PDF::MvtFont* font, char* buffer, const char* name) {
    // Once the font has a family name the `name` argument is ignored, so the first name that gave
    // a family decides for later calls.
    if (font && font->familyName[0]) {
        CopyText(buffer, font->familyName);
        return buffer;
    }
    CopyText(buffer, name);
    // Longer words stand before the shorter ones they contain; with "It" ahead of "Italic", "alic"
    // would be left over. "Arial-BoldItalic" loses "Italic", then "Bold", and leaves "Arial-" for
    // the steps below.
    for (const char* word :
         {"SemiBold", "Regular", "Oblique", "Italic", "BoldIt", "Bold", "Book", "-It", "It"}) {
        RemoveFirst(buffer, word);
    }
    CutMarks(buffer);
    utf8KeepAlnum(buffer);
    CutMT(buffer);
    if (font) {
        CopyText(font->familyName, buffer);
    }
    return buffer;
}

// Gives the full name and the family, or with `strip` only the style part of the full name. Both
// buffers need kNameSize bytes.
void ipFontNameForms(PDF::MvtFont* font, char* fullName, const char* name, char* family,
                     std::int32_t strip) {
    (void)font;
    const char* bare = fontNameWithoutSubset(name ? name : "");
    CopyText(fullName, bare);
    CutMarks(fullName);
    utf8KeepAlnum(fullName);
    utf8RemoveSpaces(fullName);
    RemoveFirst(fullName, "identityh");
    // If the clean-up removed everything, the name without its subset tag is used as it is.
    if (!fullName[0]) {
        CopyText(fullName, bare);
    }
    // The family of the name without its subset tag, so that the full name can hold it.
    ipFontFamilyName(nullptr, family, bare);
    if (!family[0]) {
        CopyText(family, bare);
    }
    if (!strip) {
        return;
    }
    // For "ArialBoldMT" the family is "Arial", the rest "BoldMT", and the result "Bold". A name
    // that is only the family gives an empty text. Anything standing before the family is dropped
    // too.
    if (const char* found = family[0] ? std::strstr(fullName, family) : nullptr) {
        // A separate buffer is needed, because the source lies inside fullName and strncpy must
        // not copy between overlapping ranges.
        char rest[kNameSize];
        CopyText(rest, found + std::strlen(family));
        RemoveAll(rest, "PS");
        RemoveAll(rest, "MT");
        CopyText(fullName, rest);
    } else {
        CutMT(fullName);
    }
}

// Asks the per-font table, then the CMap, then the font's own string mapping. Gives 0 when nothing
// is known, and a space for control characters found by the last two.
std::int32_t ipFontCodeToUnicode(PDF::MvtFont* font, std::uint32_t code) {
    code &= 0xFFFF;
    if (code == kIPSyntheticSpace) {
        return 32;
    }
    // Without real font data a code is taken to be its own Unicode value.
    if (!font || font->synthetic) {
        return static_cast<std::int32_t>(code);
    }
    // A 0 in the table means that no answer has been kept for the code yet.
    if (code < 256 && font->unicodeOfCode[code] != 0) {
        return font->unicodeOfCode[code];
    }
    if (font->cmap && ipCMapIsDefined(font->cmap, code)) {
        std::uint16_t units[2] = {0, 0};
        // Only a mapping to exactly one unit is accepted here; other results go on to the font.
        if (ipCMapMap(font->cmap, units, 1, code) == 1) {
            return units[0] < 32 ? 32 : units[0];
        }
    }
    IPGlyph glyph{};
    glyph.code = static_cast<std::uint16_t>(code);
    // Freed also when the font's errors pass.
    const std::unique_ptr<IPString, void (*)(IPString*)> one(ipStringCreate(nullptr, &glyph, 1),
                                                             &ipStringFree);
    if (!one) {
        return 0;
    }
    IPString* mapped = ipGlyphStringFromCodes(font, one.get());
    if (!mapped) {
        return 0;
    }
    // Both values are taken before the string is released, since the glyph cells belong to it.
    const std::uint32_t count = mapped->count;
    const std::uint16_t first = count > 0 ? ipstringGlyphs(mapped)[0].code : 0;
    ipStringFree(mapped);
    if (count == 0) {
        return 0;
    }
    if (first < 32) {
        return 32;
    }
    // Only answers of a single character are kept. For a code that maps to several, the first is
    // returned and the font is asked again next time.
    if (code > 32 && count == 1 && code < 256) {
        font->unicodeOfCode[code] = first;
    }
    return first;
}

// Gives the code, -1 when the font has none, or kIPSyntheticSpace when the flag is set and U+0020
// has no usable glyph.
std::int32_t ipFontUnicodeToCode(PDF::MvtFont* font, std::uint32_t unicode,
                                 std::int32_t spaceFlag) {
    if (!font) {
        return -1;
    }
    // A CMap answers first.
    std::int32_t code = font->cmap && unicode <= 0xFFFF ? ipCMapReverse(font->cmap, unicode) : -1;
    if (code >= 0) {
        // Kept in the CMap's reverse table.
    } else if (unicode < font->unicodeToCodeCount && font->unicodeToCode[unicode] != 0) {
        code = font->unicodeToCode[unicode];
    } else {
        std::int32_t found = -1;
        if (ipMvtFontHasChar(font, unicode, &found)) {
            code = found;
        } else if (!IsComposite(ipFontGetType(font, 0))) {
            if (unicode <= 255) {
                // The value as a code only where the font shows that value there (or says
                // nothing of the code): a subset's code 70 may well be its "7".
                const std::int32_t shown = ipFontCodeToUnicode(font, unicode);
                if ((shown == static_cast<std::int32_t>(unicode) || shown == 0) &&
                    ipMvtFontGlyphWidth(font, unicode) > 0.0) {
                    code = static_cast<std::int32_t>(unicode);
                }
            } else if (unicode <= 0xFFFF) {
                // A character of PDFDocEncoding at a code the font maps back to it.
                const std::int32_t byte = ipUnicodeToPdfDoc(static_cast<ichar>(unicode));
                if (byte >= 0 && ipFontCodeToUnicode(font, static_cast<std::uint32_t>(byte)) ==
                                     static_cast<std::int32_t>(unicode)) {
                    code = byte;
                }
            }
        }
        // The result is handed to the table even when it is -1, so a failed search can be
        // remembered. It is held back when the error record carries the code that forbids caching.
        if (mvtGetError() != kIPNoCacheError) {
            ipMappedUnicodeLutSet(font, unicode, code);
        }
    }
    // Comes after the table is set, so the table gets the font's real answer and not the
    // replacement. The negated comparison also catches a width that is not a number.
    if (spaceFlag && unicode == 0x20) {
        std::int32_t flag = 0;
        if (code < 0 || !(ipMvtFontAdvance(font, static_cast<std::uint32_t>(code), &flag) > 0.0)) {
            return kIPSyntheticSpace;
        }
    }
    return code;
}

// Returns an error status and not a truth value: 0 means that the character is there.
std::int32_t ipFontHasChar(PDF::MvtFont* font, std::uint32_t unicode) {
    if (ipFontUnicodeToCode(font, unicode, 0) >= 0) {
        return 0;
    }
    mvtSetError("ipfont", 1320, MVT_ERR_FONT_DATA, "No such character in font");
    return MVT_ERR_FONT_DATA;
}

// Gives 1 for a glyph that is there, 0 for a missing one and 2 when that cannot be told now.
// Callers must not read 2 as missing.
std::int32_t ipFontGlyphStatus(PDF::MvtFont* font, std::uint32_t code) {
    if (!font || code == kIPSyntheticSpace || font->synthetic) {
        return 0;
    }
    // Table values above 1 mean that the code has not been settled yet.
    if (code < 256 && font->classOfCode[code] <= 1) {
        return static_cast<std::int32_t>(font->classOfCode[code]);
    }
    if (code > 255 && InMissingList(font, code)) {
        return 0;
    }
    // A call that arrives while the outline test below is running gets 2 instead of starting the
    // test again.
    if (font->askingFace) {
        return 2;
    }
    // Simple fonts have one-byte codes, so nothing can be said about larger ones.
    if (code > 255 && ipMvtFontIsSimple(font)) {
        return 2;
    }
    bool present = false;
    {
        // The inner block ends the guard before the Unicode lookup, which may use the font again.
        AskingFace guard(font);
        present = ipMvtFontHasOutline(font, code);
    }
    const std::int32_t unicode = code < 256 ? ipFontCodeToUnicode(font, code) : 0;
    // Answers for right-to-left characters are returned but not stored. Above 255 the Unicode
    // value is not looked up, and only missing codes are listed; those found are tested again on
    // each call.
    if (!isRightToLeftChar(static_cast<ichar>(unicode))) {
        if (code < 256) {
            font->classOfCode[code] = present ? 1 : 0;
        } else if (!present && font->extraCount < 256) {
            font->extraCodes[font->extraCount++] = static_cast<std::uint16_t>(code);
        }
    }
    return present ? 1 : 0;
}

// Turns the glyph status into an error-style result: present gives 0, missing 73 and unknown 2.
// With `fromUnicode` the code is a character and is mapped first.
std::int32_t ipFontGlyphCheck(PDF::MvtFont* font, std::uint32_t code, std::int32_t fromUnicode) {
    if (fromUnicode) {
        const std::int32_t found = ipFontUnicodeToCode(font, code, 0);
        if (found < 0) {
            mvtSetError("ipfont", 1362, MVT_ERR_FONT_DATA, "Font has no raw Font");
            return MVT_ERR_FONT_DATA;
        }
        code = static_cast<std::uint32_t>(found);
    }
    switch (ipFontGlyphStatus(font, code)) {
        case 1:
            return 0;
        case 0:
            return 73;
        default:
            return 2;
    }
}

// Returns a newly allocated, terminated text that the caller must release, or null when memory
// runs out. Control characters become spaces unless `keep` is set.
ichar* ipFontCodeText(PDF::MvtFont* font, std::uint32_t code, std::int32_t keep) {
    std::uint16_t units[10];
    std::int32_t count = 0;
    if (code == kIPSyntheticSpace || !font) {
        // Without a font the code itself, cut to 16 bits, serves as the character.
        units[0] = code == kIPSyntheticSpace ? 32 : static_cast<std::uint16_t>(code);
        count = 1;
    } else {
        count = ipMvtFontUnicodeOf(font, code, units);
    }
    auto* text =
        static_cast<ichar*>(mvtMalloc(sizeof(ichar) * std::size_t(count + 1), "ipFontCodeText"));
    if (!text) {
        return nullptr;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        text[i] = units[i] < 32 && !keep ? ichar(32) : ichar(units[i]);
    }
    text[count] = 0;
    return text;
}

// Changes the string in place: codes known to be missing become the synthetic space. Codes with an
// unknown status stay as they are.
void ipFontMarkMissing(PDF::MvtFont* font, IPString* glyphs) {
    if (!font || !glyphs) {
        return;
    }
    IPGlyph* cells = ipstringGlyphs(glyphs);
    for (std::uint32_t i = 0; i < glyphs->count; ++i) {
        const std::uint16_t code = cells[i].code;
        if (code == 32 || ipFontGlyphStatus(font, code) != 0) {
            continue;
        }
        const std::int32_t unicode = ipFontCodeToUnicode(font, code);
        // Missing glyphs that stand for a space or a right-to-left character keep their codes.
        if (unicode == 32 || unicode == kIPSyntheticSpace ||
            isRightToLeftChar(static_cast<ichar>(unicode))) {
            continue;
        }
        cells[i].code = kIPSyntheticSpace;
    }
}

float ipFontWidth(PDF::MvtFont* font, std::uint32_t code, std::uint32_t unicode,
                  std::int32_t* outOfRange, std::int32_t* placeholder) {
    std::int32_t flag = 0;
    if (placeholder) {
        *placeholder = font && font->synthetic ? 1 : 0;
    }
    if (!font) {
        if (outOfRange) {
            *outOfRange = 0;
        }
        return 0.0f;
    }
    // Only positive widths count as cached, so a glyph of width 0 is measured again each time.
    if (code < 256 && font->widthOfCode[code] > 0.0f) {
        if (outOfRange) {
            *outOfRange = 0;
        }
        return font->widthOfCode[code];
    }
    float width = FiniteWidth(ipMvtFontAdvance(font, code, &flag));
    // A no-break space without a width of its own takes the width of the font's normal space,
    // unless the caller says the character is U+0020.
    if ((flag || width == 0.0f) && unicode != 32 && ipFontCodeToUnicode(font, code) == 0xA0) {
        width = SpaceWidth(font);
    }
    // A width is kept only for codes the font reports as in range. The flag still tells the font's
    // answer when the width came from the space.
    if (!flag && code < 256) {
        font->widthOfCode[code] = width;
    }
    if (outOfRange) {
        *outOfRange = flag;
    }
    return width;
}

float ipFontWidthByChar(PDF::MvtFont* font, std::uint32_t code, std::int32_t* outOfRange) {
    const std::uint32_t unicode =
        font ? static_cast<std::uint32_t>(ipFontCodeToUnicode(font, code)) : 0;
    std::int32_t flag = 0;
    float width = ipFontWidth(font, code, unicode == 0xA0 ? 0 : unicode, &flag, nullptr);
    if (outOfRange) {
        *outOfRange = flag;
    }
    // A zero the font gives is the glyph's own width (a mark drawn over its neighbour), as every
    // reader takes it: only a code beyond the font's range, and the placeholder font's space (it
    // has no widths), take the missing width.
    const bool noWidth = font && (font->synthetic ? code == kIPSyntheticSpace : flag != 0);
    // The missing width is filled in after ipFontWidth has returned, so it is not written to the
    // width table and other callers still see the 0.
    if (width == 0.0f && noWidth) {
        width = FiniteWidth(ipMvtFontMissingWidth(font));
    }
    return width;
}

// The whole text must match, case included: "IJ" gives 0x0132 and "ij" 0x0133. Gives -1 when no
// row fits.
std::int32_t ipComposeLookup(const char* text) {
    if (!text) {
        return -1;
    }
    for (const ComposeRow& row : kComposeRows) {
        if (std::strcmp(row.text, text) == 0) {
            return row.unicode;
        }
    }
    return -1;
}

// The entry's Unicode value is delivered too, but dropped here.
const char* ipGlyphName(std::int32_t index) {
    std::uint16_t value = 0;
    return PDF::Fnt::GetGlyphListEntry(index, value);
}

PDF::MvtFont* ipDocFontTableFind(IPDoc* document, const char* name, std::int32_t marked) {
    if (!document || !name) {
        return nullptr;
    }
    // The subset tag is dropped on both sides, so "ABCDEF+Arial" finds an entry named "Arial". The
    // first match wins.
    const char* wanted = fontNameWithoutSubset(name);
    for (std::int32_t i = 0; i < document->fontTableCount; ++i) {
        const IPFontFileEntry& entry = document->fontTable[i];
        if (!entry.name || std::strcmp(fontNameWithoutSubset(entry.name), wanted) != 0) {
            continue;
        }
        if (!marked) {
            return entry.font;
        }
        // Only the presence of a boolean under this key counts, not its value. An entry without it
        // is passed over, and the search goes on to later entries of the same name.
        SDF::Obj* value = Find(ipMvtFontDict(entry.markedFont), "MorvatFont");
        if (value && value->IsBool()) {
            return entry.markedFont;
        }
    }
    return nullptr;
}

PDF::MvtFont* ipDocFontTableLookup(IPDoc* document, const char* name) {
    for (std::int32_t i = 0; document && name && i < document->fontTableCount; ++i) {
        const IPFontFileEntry& entry = document->fontTable[i];
        // Unlike ipDocFontTableFind, the stored name must match exactly, subset tag included.
        if (entry.name && std::strcmp(entry.name, name) == 0) {
            return entry.font;
        }
    }
    return nullptr;
}

// Releases the buffers, temporary files and names of the entries, then the table. The fonts that
// the entries point to are not released here.
void ipDocFontTableFree(IPFontFileEntry* table, std::int32_t count) {
    for (std::int32_t i = 0; table && i < count; ++i) {
        for (MvtBuffer* buffer : table[i].buffers) {
            mvtBufferFree(buffer);
        }
        // The file is removed while its path is still allocated; the path is freed just after.
        if (table[i].tempPath && mvtFileExists(table[i].tempPath)) {
            mvtFileRemove(table[i].tempPath);
        }
        std::free(table[i].tempPath);
        std::free(table[i].name);
    }
    std::free(table);
}

PDF::MvtFont* ipDocFontForChar(IPDoc* document, PDF::MvtFont* font, std::uint32_t unicode) {
    // The zero ends the text, so the chooser sees exactly one character.
    const ichar text[2] = {static_cast<ichar>(unicode), 0};
    return ipChooseFontForText(document, font, text);
}

PDF::MvtFont* ipDocDefaultFont(IPDoc* document) {
    if (!ipGlobal()) {
        return nullptr;
    }
    // The font is chosen once and kept globally, so the document of the first successful call
    // decides and later ones are ignored. If the choice gives none, the next call tries again.
    if (!ipGlobalDefaultDocFont()) {
        ipGlobalSetDefaultDocFont(
            ipChooseFont(document, "NotoSansRegular", false, false, "", nullptr));
    }
    return ipGlobalDefaultDocFont();
}

}  // namespace qel
