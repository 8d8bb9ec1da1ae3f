// The labels of list items and page numbers.
#include <gtest/gtest.h>

#include <string>

#include "Layout/FlowDocument/Model/NumberLabels.h"

namespace qel {
namespace Layout {
namespace {

// Drives the list formatter from one table: a row gives a value, a form number, a locale and the
// exact label expected, and a single loop runs through the rows. Rows are filled by position, so
// the order of the fields here must match the order in the table. A separate test covers page
// numbers, which choose between two forms before they are written.
struct LabelCase {
    // The lowest 32-bit value is included for decimal and for words, because its magnitude,
    // 2147483648, does not fit the type and a plain negation would overflow. It is spelled
    // -2147483647 - 1 since 2147483648 is not an int literal.
    std::int32_t m_value;
    // Forms 0 and 17 yield no number text, so -5 in form 0 leaves just the sign.
    std::uint8_t m_format;
    // Matters for the word forms 7 and 10. The language part is matched by case: "de" gives
    // German, while "DE" gives English, as an empty locale does.
    const char* m_locale;
    // Compared character by character, including capitals. Inside a number, form 8 writes zero as
    // ○ and form 9 as 〇, which look alike but are different characters.
    const char* m_label;
};

// The switch to decimal starts at the 1,001st repeat. In form 3, 1001000 would need 1,001 M's. In
// form 4 the letter repeats once more after every 26 values, so 26001 needs 26000 / 26 + 1 = 1,001
// letters; form 15 has 28 letters, so 28001 gives 28000 / 28 + 1 = 1,001. Some German and Spanish
// values fall back to English words: 1000001 in German, and the ordinal 1001 in Spanish.
const LabelCase kLabels[] = {
    // Digits, numerals, letters and suffixes.
    {7, 1, "", "7"},
    {0, 1, "", "0"},
    {14, 2, "", "xiv"},
    {1994, 3, "", "MCMXCIV"},
    {4000, 3, "", "MMMM"},
    // Values that would repeat a letter more than 1,000 times are written in decimal.
    {1001000, 3, "", "1001000"},
    {26001, 4, "", "26001"},
    {28001, 15, "", "28001"},
    {-2147483647, 5, "", "-2147483647"},
    {0, 3, "", ""},
    {-5, 2, "", "-v"},
    {-5, 0, "", "-"},
    {5, 17, "", ""},
    {26, 4, "", "z"},
    {27, 4, "", "aa"},
    {52, 4, "", "zz"},
    {53, 4, "", "aaa"},
    {0, 4, "", ""},
    {28, 5, "", "BB"},
    {0, 6, "", "0th"},
    {11, 6, "", "11th"},
    {21, 6, "", "21st"},
    {23, 6, "", "23rd"},
    {112, 6, "", "112th"},
    {113, 6, "", "113th"},
    {7, 11, "", "07"},
    {0, 11, "", "00"},
    {7, 12, "", "007"},
    {7, 14, "", "00007"},
    {-2147483647 - 1, 1, "", "-2147483648"},
    // Arabic letters.
    {1, 15, "", "\u0623"},
    {2, 15, "", "\u0628"},
    {3, 16, "", "\u062C"},
    {29, 15, "", "\u0623\u200C\u0623"},
    {0, 16, "", ""},
    // Chinese digits and counting numerals.
    {0, 8, "", "0"},
    {10, 8, "", "十"},
    {15, 8, "", "十五"},
    {20, 8, "", "二十"},
    {21, 8, "", "二十一"},
    {105, 8, "", "一○五"},
    {2021, 8, "", "二○二一"},
    {10000, 8, "", "10000"},
    {0, 9, "", "0"},
    {10, 9, "", "十"},
    {105, 9, "", "一百〇五"},
    {115, 9, "", "一百一十五"},
    {120, 9, "", "一百二十"},
    {1005, 9, "", "一千〇五"},
    {1015, 9, "", "一千〇一十五"},
    {1200, 9, "", "一千二百"},
    {1203, 9, "", "一千二百〇三"},
    // English words, past the ones table too.
    {42, 10, "", "Forty-two"},
    {0, 10, "", ""},
    {1234, 10, "en-US", "One thousand two hundred thirty-four"},
    {21000, 10, "", "Twenty-one thousand"},
    {-2147483647 - 1, 10, "",
     "-Two billion one hundred forty-seven million four hundred eighty-three thousand six hundred "
     "forty-eight"},
    {3, 7, "", "Third"},
    {121, 7, "", "One hundred twenty-first"},
    {300, 7, "", "Three hundredth"},
    {2000, 7, "", "Two thousandth"},
    {1000000, 7, "", "One millionth"},
    {42, 10, "DE", "Forty-two"},
    {1000001, 10, "de-DE", "One million one"},
    // German.
    {21, 10, "de-DE", "einundzwanzig"},
    {30, 10, "de", "dreißig"},
    {100, 10, "de-DE", "einhundert"},
    {101, 10, "de-DE", "einhunderteins"},
    {1000, 10, "de-DE", "eintausend"},
    {1200, 10, "de-DE", "eintausendzweihundert"},
    {101000, 10, "de-DE", "einhunderteintausend"},
    {1000000, 10, "de-DE", "eine Million"},
    {1, 7, "de", "erste"},
    {2, 7, "de", "zweite"},
    {20, 7, "de", "zwanzigste"},
    {21, 7, "de", "einundzwanzigste"},
    {100, 7, "de", "hundertste"},
    {103, 7, "de", "einhundertdritte"},
    {200, 7, "de", "zweihundertste"},
    {1000000, 7, "de", "millionste"},
    // French.
    {71, 10, "fr-FR", "Soixante et onze"},
    {72, 10, "fr-FR", "Soixante-douze"},
    {80, 10, "fr-FR", "Quatre-vingts"},
    {81, 10, "fr-FR", "Quatre-vingt-un"},
    {91, 10, "fr-FR", "Quatre-vingt-onze"},
    {97, 10, "fr-FR", "Quatre-vingt-dix-sept"},
    {21, 10, "fr", "Vingt et un"},
    {200, 10, "fr-FR", "Deux cents"},
    {1000000, 10, "fr-FR", "Un million"},
    {1, 7, "fr-FR", "Premier"},
    {5, 7, "fr-FR", "Cinquième"},
    {9, 7, "fr-FR", "Neuvième"},
    {21, 7, "fr-FR", "Vingt et unième"},
    {25, 7, "fr-FR", "Vingt-cinquième"},
    {80, 7, "fr-FR", "Quatre-vingtième"},
    {200, 7, "fr-FR", "Deux centième"},
    {1000, 7, "fr-FR", "Millième"},
    // Spanish.
    {21000, 10, "es", "Veintiún mil"},
    {31000, 10, "es", "Treinta y un mil"},
    {2001, 10, "es", "Dos mil uno"},
    {101, 10, "es", "Ciento uno"},
    {400, 10, "es", "Cuatrocientos"},
    {600, 10, "es", "Seiscientos"},
    {700, 10, "es-ES", "Setecientos"},
    {900, 10, "es", "Novecientos"},
    {1000000, 10, "es", "un millón"},
    {21, 7, "es", "Vigésimo primero"},
    {1000, 7, "es", "milésimo"},
    {1001, 7, "es", "One thousand first"},
};

TEST(FormatListNumber, GivesTheLabelOfEveryForm) {
    for (const LabelCase& c : kLabels) {
        // The form is cast to int for the message because a std::uint8_t would be printed as a
        // character.
        EXPECT_EQ(FormatListNumber(c.m_value, c.m_format, c.m_locale), c.m_label)
            << c.m_value << " in form " << int(c.m_format) << " for \"" << c.m_locale << "\"";
    }
}

TEST(FormatPageNumber, TakesTheOwnFormUnlessItIsZero) {
    // The arguments are the page's own form, the number and the form to fall back on. An own form
    // of 0 means none is set, so form 3 writes 4 as "IV"; an own form of 2 wins and gives "iv".
    EXPECT_EQ(FormatPageNumber(0, 4, 3), "IV");
    EXPECT_EQ(FormatPageNumber(2, 4, 3), "iv");
}

}  // namespace
}  // namespace Layout
}  // namespace qel
