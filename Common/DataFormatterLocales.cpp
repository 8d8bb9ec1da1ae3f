// Locale names to language numbers.
#include "Common/Private/DataFormatterLocales.h"
#include "Common/FlexStringStream.h"

namespace qel {
namespace Common {

namespace {

// One row of a lookup table. The code has to be two lower-case letters, since it is compared with
// text that has been lowered and cut to two characters.
struct LanguageCode {
    const char* m_code;
    std::uint32_t m_language;
};

// The languages with a Swiss variant of their own.
const LanguageCode kSwissLanguages[] = {{"de", 27}, {"fr", 26}, {"en", 25}, {"it", 28}, {"rm", 29}};

// The languages that every region selects.
const LanguageCode kLanguages[] = {
    {"fr", 7},  {"he", 9},  {"hi", 10}, {"hu", 11}, {"it", 13}, {"ja", 14}, {"ko", 15},
    {"pl", 19}, {"pt", 20}, {"ru", 21}, {"es", 22}, {"sv", 24}, {"de", 8},  {"da", 3},
    {"th", 30}, {"in", 12}, {"id", 12}, {"vi", 31}, {"lt", 16}, {"nb", 17}, {"fi", 6}};

// The number of `code` in the table, 0 when absent.
template <std::size_t N>
std::uint32_t Find(const LanguageCode (&table)[N], StringRef code) {
    // The first match wins, so a code should stand once per table. Two codes may share a number,
    // as "in" and "id" both give 12.
    for (const LanguageCode& entry : table) {
        if (code == StringRef(entry.m_code)) {
            return entry.m_language;
        }
    }
    // No row carries the number 0, so a caller can tell "not found" from a real match by testing
    // the result.
    return 0;
}

}  // namespace

// Tests run from the special cases to the general table, and the first hit decides. "de-CH" gives
// 27 by the Swiss table, while "de-DE" passes the special cases and gives 8.
std::uint32_t LanguageFromLocaleName(StringRef name) {
    FlexStringStream<128u> stream;
    const StringRef lower = name.ToLowerUtf8(stream);
    // Leaves early for empty and one-letter names, so the cut to two characters below has enough
    // text.
    if (lower.Length() < 2) {
        return 0;
    }
    // Only the first two characters count as the language, so "deutsch" is read like "de".
    const StringRef language = lower.Substr(0, 2);
    // A region is read only from names of exactly five bytes, and the character between the parts
    // is not looked at: "de-CH" and "de_CH" are equal. A longer name such as "zh-Hant-TW" has an
    // empty region and gives 2, not 35.
    const StringRef region = name.Length() == 5 ? lower.Substr(3, 2) : StringRef();
    // Has to come before the general table, which also knows "de", "fr" and "it" and would answer
    // with the number without the Swiss variant. A language without a Swiss row goes on: "es-CH"
    // ends up at 22.
    if (region == StringRef("ch")) {
        if (const std::uint32_t swiss = Find(kSwissLanguages, language)) {
            return swiss;
        }
    }
    // Catalan depends on its region. It is not in the general table, so plain "ca" gives 0.
    if (region == StringRef("es") && language == StringRef("ca")) {
        return 23;
    }
    if (region == StringRef("no") && language == StringRef("nn")) {
        return 18;
    }
    if (language == StringRef("ar")) {
        return 1;
    }
    if (language == StringRef("zh")) {
        return region == StringRef("tw") ? 35 : 2;
    }
    if (language == StringRef("nl")) {
        return 4;
    }
    // English splits by region: "en" and "en-US" give 32, "en-GB" 33, "en-CA" 34, and another
    // region such as "en-AU" gives 5. "en-CH" has already left with 25.
    if (language == StringRef("en")) {
        if (region.IsEmpty() || region == StringRef("us")) {
            return 32;
        }
        if (region == StringRef("uk") || region == StringRef("gb")) {
            return 33;
        }
        return region == StringRef("ca") ? 34 : 5;
    }
    // Reached when no region rule applied. An unknown language gives 0, for which LoadLanguage
    // loads the English names.
    return Find(kLanguages, language);
}

}  // namespace Common
}  // namespace qel
