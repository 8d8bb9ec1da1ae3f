#include "Morvat/global/charClass.h"

#include <unicode/utf8.h>

#include <cstring>
#include <unordered_set>

#include "icu/LibICU.h"

namespace qel {
namespace {

struct Expansion {
    ichar unit;
    const char* text;
};

// Searched in order; the first row of a unit wins.
constexpr Expansion kExpansions[] = {
    {0xFB00, "ff"},
    {0xFB01, "fi"},
    {0xFB02, "fl"},
    {0xFB03, "ffi"},
    {0xFB04, "ffl"},
    {0xFB05, "ft"},
    {0xFB06, "st"},
    {0x0132, "IJ"},
    {0x0133, "ij"},
    {0x01C4, "DZ"},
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
    {0x2024, "."},
    {0x2025, ".."},
    {0x2026, "..."},
    {0x203C, "!!"},
    {0x203D, "?!"},
    {0x203E, "-"},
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
static_assert(sizeof(kExpansions) / sizeof(kExpansions[0]) == 100, "one row per character");

struct Range {
    std::int32_t first;
    std::int32_t last;
};

// The East-Asian punctuation that always counts as of another script than the western ones.
constexpr Range kEastAsianPunctuation[] = {
    {0xFF01, 0xFF0F}, {0xFF10, 0xFF1F}, {0xFF21, 0xFF3B}, {0xFF3D, 0xFF3D}, {0xFF41, 0xFF5B},
    {0xFF5D, 0xFF5E}, {0x3001, 0x3003}, {0x300A, 0x3011}, {0x3014, 0x301C}, {0x3030, 0x3030},
    {0xFF61, 0xFF65}, {0x203B, 0x203B}, {0x00B7, 0x00B7}, {0x2022, 0x2022}, {0x2027, 0x2027},
};

// Built on first use (static initialisation is guarded), released at process exit.
const std::unordered_set<std::int32_t>& EastAsianPunctuation() {
    static const std::unordered_set<std::int32_t> set = [] {
        std::unordered_set<std::int32_t> made;
        for (const Range& range : kEastAsianPunctuation) {
            for (std::int32_t c = range.first; c <= range.last; ++c) {
                made.insert(c);
            }
        }
        return made;
    }();
    return set;
}

}  // namespace

std::int32_t istrIsSpace(ichar c) {
    if (c == 0x20 || c == 0xA0 || c == '\t' || c == '\n' || c == '\r' || (c >= 0x80 && c <= 0x9F) ||
        (c >= 0x2000 && c <= 0x200D) || c == 0xE500 || c == 0xE501) {
        return 1;
    }
    return ICU::LibICU().u_isspace(c) ? 1 : 0;
}

std::int32_t istrIsAlpha(ichar c) {
    return ICU::LibICU().u_isalpha(c) ? 1 : 0;
}

std::int32_t istrIsDigit(ichar c) {
    return ICU::LibICU().u_isdigit(c) ? 1 : 0;
}

std::int32_t istrIsAlnum(ichar c) {
    return (ICU::LibICU().u_isalpha(c) || ICU::LibICU().u_isdigit(c)) ? 1 : 0;
}

ichar istrToLower(ichar c) {
    return static_cast<ichar>(ICU::LibICU().u_tolower(c));
}

std::int32_t isRightToLeftChar(ichar c) {
    return ((c >= 0x0590 && c <= 0x07FF) || (c >= 0x0840 && c <= 0x0900) ||
            (c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFF) ||
            (c >= 0xFFF0 && c <= 0xFFFE))
               ? 1
               : 0;
}

const char* istrCharExpansion(ichar c) {
    for (const Expansion& row : kExpansions) {
        if (row.unit == c) {
            return row.text;
        }
    }
    return nullptr;
}

std::int32_t classifyScript(std::int32_t codePoint) {
    if ((codePoint >= 0xD800 && codePoint <= 0xDFFF) || codePoint < 0 || codePoint > 0x10FFFF) {
        return 2;
    }
    if (EastAsianPunctuation().count(codePoint) != 0) {
        return 1;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = ICU::LibICU().uscript_getScript(codePoint, &status);
    if (U_SUCCESS(status) && script != USCRIPT_COMMON && script != USCRIPT_INHERITED) {
        return (script == USCRIPT_LATIN || script == USCRIPT_GREEK || script == USCRIPT_CYRILLIC)
                   ? 0
                   : 1;
    }
    return 2;
}

std::int32_t isWesternScriptText(const char* text) {
    if (!text || !*text) {
        return 1;
    }
    // Each ill-formed sequence reads as U+FFFD, which is of no particular script.
    const std::int32_t length = static_cast<std::int32_t>(std::strlen(text));
    std::int32_t at = 0;
    while (at < length) {
        UChar32 code_point;
        U8_NEXT_OR_FFFD(text, at, length, code_point);
        if (classifyScript(code_point) == 1) {
            return 0;
        }
    }
    return 1;
}

}  // namespace qel
