/*
 * Turns a number into the text of a list or page label. FormatListNumber splits off the sign,
 * picks a writer by the format code and hands it the magnitude; the writers keep no state and
 * build their text from constant tables. For words the locale chooses the language, and a value
 * above the range of that language's writer is spelt in English. Zero has no form in Roman
 * numerals, letters or words and gives an empty text there.
 */
#include "Layout/FlowDocument/Model/NumberLabels.h"

#include <cstdio>

namespace qel {
namespace Layout {
namespace {

// Absolute values of 32-bit numbers reach 2^31, so the words work on 64 bits.
using Number = std::uint64_t;

// Changes an ASCII letter alone; an empty text, or one that starts with a multi-byte UTF-8 letter,
// stays as it is.
void Capitalize(std::string& text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') {
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    }
}

// The length check has to come first: for a text shorter than the suffix the subtraction would
// wrap around.
bool EndsWith(const std::string& text, const char* suffix) {
    const std::string tail(suffix);
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The width is a minimum, filled up with zeros: 7 at width 2 is "07", while 123 stays "123". A
// 64-bit number has at most 20 digits, so the buffer holds it at the widths used here, 1 to 5.
std::string Decimal(Number n, int width) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%0*llu", width, static_cast<unsigned long long>(n));
    return buffer;
}

// The forms that repeat a letter for large values (Roman thousands, letters, Arabic letters)
// write a value that needs more repeats than this in decimal: list starts come from outside
// input, and 2^31 in letters would be a text of 82 MB.
constexpr Number kMaxRepeats = 1000;

std::string Roman(Number n, bool lower) {
    // The M is what repeats: 1000999 still gets its 1000 M's, 1001000 is written in decimal.
    if (n / 1000 > kMaxRepeats) {
        return Decimal(n, 1);
    }
    static const struct {
        Number m_value;
        const char* m_upper;
        const char* m_lower;
    } kPairs[] = {{1000, "M", "m"}, {900, "CM", "cm"}, {500, "D", "d"}, {400, "CD", "cd"},
                  {100, "C", "c"},  {90, "XC", "xc"},  {50, "L", "l"},  {40, "XL", "xl"},
                  {10, "X", "x"},   {9, "IX", "ix"},   {5, "V", "v"},   {4, "IV", "iv"},
                  {1, "I", "i"}};
    std::string text;
    // Takes the largest value that still fits, again and again: 1994 becomes M, CM, XC, IV. This
    // needs the table in falling order with the subtractive pairs in their places; with IV after
    // I, 4 would come out as IIII.
    for (const auto& pair : kPairs) {
        for (; n >= pair.m_value; n -= pair.m_value) {
            text += lower ? pair.m_lower : pair.m_upper;
        }
    }
    return text;
}

// One letter, repeated once more for each full round of 26: 26 is z, 27 is aa, 28 is bb and 53 is
// aaa. Zero is handled first because n - 1 would wrap to a huge unsigned value.
std::string Letters(Number n, char first) {
    if (n == 0) {
        return std::string();
    }
    // The last value written in letters is 26000, a thousand times z; 26001 is decimal.
    if ((n - 1) / 26 + 1 > kMaxRepeats) {
        return Decimal(n, 1);
    }
    return std::string(static_cast<std::size_t>((n - 1) / 26 + 1),
                       static_cast<char>(first + (n - 1) % 26));
}

std::string OrdinalSuffix(Number n) {
    const Number tens = n % 100;
    const Number units = n % 10;
    const char* suffix = "th";
    // 11, 12 and 13 take "th", also after hundreds: 111th and 112th, but 121st.
    if (tens < 11 || tens > 13) {
        suffix = units == 1 ? "st" : units == 2 ? "nd" : units == 3 ? "rd" : "th";
    }
    return Decimal(n, 1) + suffix;
}

// The scheme of Letters with 28 letters, in alphabetical or abjad order: 3 is U+062A in the first
// and U+062C in the second. Repeats are separated by U+200C, the zero width non-joiner, so that
// neighbouring letters do not connect: 29 is U+0623 twice with one U+200C between.
std::string ArabicLetters(Number n, bool abjad) {
    static const char* const kAlphabetical[28] = {
        "\u0623", "\u0628", "\u062A", "\u062B", "\u062C", "\u062D", "\u062E",
        "\u062F", "\u0630", "\u0631", "\u0632", "\u0633", "\u0634", "\u0635",
        "\u0636", "\u0637", "\u0638", "\u0639", "\u063A", "\u0641", "\u0642",
        "\u0643", "\u0644", "\u0645", "\u0646", "\u0647", "\u0648", "\u064A"};
    static const char* const kAbjad[28] = {
        "\u0623", "\u0628", "\u062C", "\u062F", "\u0647", "\u0648", "\u0632",
        "\u062D", "\u0637", "\u064A", "\u0643", "\u0644", "\u0645", "\u0646",
        "\u0633", "\u0639", "\u0641", "\u0635", "\u0642", "\u0631", "\u0634",
        "\u062A", "\u062B", "\u062E", "\u0630", "\u0636", "\u0638", "\u063A"};
    if (n == 0) {
        return std::string();
    }
    if ((n - 1) / 28 + 1 > kMaxRepeats) {
        return Decimal(n, 1);
    }
    const char* const* table = abjad ? kAbjad : kAlphabetical;
    const char* letter = table[(n - 1) % 28];
    std::string text = letter;
    for (Number copies = (n - 1) / 28; copies > 0; --copies) {
        text += "\u200C";
        text += letter;
    }
    return text;
}

// Indexed by digit. The zero here serves the digit-by-digit form; the counting form uses
// kChineseZero, a different character, for skipped places.
const char* const kChineseDigits[10] = {"\u25CB", "\u4E00", "\u4E8C", "\u4E09", "\u56DB",
                                        "\u4E94", "\u516D", "\u4E03", "\u516B", "\u4E5D"};
const char kChineseTen[] = "\u5341";
const char kChineseHundred[] = "\u767E";
const char kChineseThousand[] = "\u5343";
const char kChineseZero[] = "\u3007";

// Below 100 the number is built around the sign for ten, from 100 on it is written digit by digit:
// 10 is 十, 25 is 二十五, 105 is 一○五. Zero and values from 10000 on are decimal.
std::string ChineseDigits(Number n) {
    if (n == 0 || n >= 10000) {
        return Decimal(n, 1);
    }
    if (n < 10) {
        return kChineseDigits[n];
    }
    if (n < 20) {
        return kChineseTen + std::string(n == 10 ? "" : kChineseDigits[n % 10]);
    }
    if (n < 100) {
        return kChineseDigits[n / 10] + std::string(kChineseTen) +
               (n % 10 != 0 ? kChineseDigits[n % 10] : "");
    }
    std::string text;
    for (const char digit : Decimal(n, 1)) {
        text += kChineseDigits[digit - '0'];
    }
    return text;
}

// The digit of a counting numeral: none for 0.
std::string CountingDigit(Number n) {
    return n == 0 ? std::string() : std::string(kChineseDigits[n]);
}

// 10 to 99 in counting numerals after a larger place, where ten is "one ten": 一百一十五.
std::string CountingTens(Number n) {
    return CountingDigit(n / 10) + kChineseTen + CountingDigit(n % 10);
}

// Writes the places with their units. Empty places in the middle give a single zero and those at
// the end give none: 105 is 一百〇五, 1005 is 一千〇五 and 1100 is 一千一百. Standing alone, 15 is 十五 without
// a leading one, but 115 is 一百一十五.
std::string ChineseCounting(Number n) {
    if (n == 0 || n >= 10000) {
        return Decimal(n, 1);
    }
    if (n < 10) {
        return CountingDigit(n);
    }
    if (n < 20) {
        return kChineseTen + CountingDigit(n % 10);
    }
    if (n < 100) {
        return CountingTens(n);
    }
    const Number r = n % 100;
    if (n < 1000) {
        std::string text = CountingDigit(n / 100) + kChineseHundred;
        if (r == 0) {
            return text;
        }
        return text + (r < 10 ? kChineseZero + CountingDigit(r) : CountingTens(r));
    }
    const Number u = n % 1000;
    std::string text = CountingDigit(n / 1000) + kChineseThousand;
    if (u == 0) {
        return text;
    }
    // Below 100 the hundreds place is empty, so one zero stands in for it, and for the tens as
    // well when those are empty: 1015 is 一千〇一十五.
    if (u < 10) {
        return text + kChineseZero + CountingDigit(u);
    }
    if (u < 100) {
        return text + kChineseZero + CountingTens(u);
    }
    text += CountingDigit(u / 100) + kChineseHundred;
    if (r == 0) {
        return text;
    }
    return text + (r < 10 ? kChineseZero + CountingDigit(r) : CountingTens(r));
}

// English.

const char* const kEnglishOnes[20] = {"",        "one",     "two",       "three",    "four",
                                      "five",    "six",     "seven",     "eight",    "nine",
                                      "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                      "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
// Indexed by the tens digit. Entries 0 and 1 are empty because numbers below 20 come from the ones
// table.
const char* const kEnglishTens[10] = {"",      "",      "twenty",  "thirty", "forty",
                                      "fifty", "sixty", "seventy", "eighty", "ninety"};
const char* const kEnglishOrdinalOnes[20] = {
    "",           "first",     "second",    "third",       "fourth",     "fifth",     "sixth",
    "seventh",    "eighth",    "ninth",     "tenth",       "eleventh",   "twelfth",   "thirteenth",
    "fourteenth", "fifteenth", "sixteenth", "seventeenth", "eighteenth", "nineteenth"};
const char* const kEnglishOrdinalTens[10] = {"",          "",         "twentieth", "thirtieth",
                                             "fortieth",  "fiftieth", "sixtieth",  "seventieth",
                                             "eightieth", "ninetieth"};

// 1 to 999; the hundreds and then the rest below 100.
std::string EnglishBelowThousand(Number n) {
    std::string text;
    const Number r = n % 100;
    if (n >= 100) {
        text = kEnglishOnes[n / 100] + std::string(" hundred");
        if (r == 0) {
            return text;
        }
        text += " ";
    }
    // Numbers up to 19 are words of their own; above that, tens and ones are joined by a hyphen:
    // 342 is "three hundred forty-two".
    if (r < 20) {
        return text + kEnglishOnes[r];
    }
    text += kEnglishTens[r / 10];
    if (r % 10 != 0) {
        text += std::string("-") + kEnglishOnes[r % 10];
    }
    return text;
}

// Every count of thousands is spelt as a number of its own, so the words go on past the
// nineteen of the ones table ("twenty-one thousand", "two billion ...").
std::string EnglishCardinal(Number n) {
    static const struct {
        Number m_value;
        const char* m_name;
    } kGroups[] = {{1000000000, " billion"}, {1000000, " million"}, {1000, " thousand"}};
    std::string text;
    // Splits off billions, millions and thousands in turn. 21000 returns inside the loop, so no
    // space is left at its end; 1000005 passes over the thousands and gives "one million five".
    // The largest magnitude that comes in, 2147483648, has a count of 2 billions, which
    // EnglishBelowThousand can spell.
    for (const auto& group : kGroups) {
        if (n >= group.m_value) {
            text += EnglishBelowThousand(n / group.m_value) + group.m_name;
            n %= group.m_value;
            if (n == 0) {
                return text;
            }
            text += " ";
        }
    }
    return n == 0 ? text : text + EnglishBelowThousand(n);
}

// What stands before the last three digits is cardinal, and the final word alone becomes ordinal:
// 1021 is "one thousand" and "twenty-first", 1100 is "one thousand one hundredth". Round thousands
// take "th" on the whole: 2000 is "two thousandth". Zero returns early, as it would otherwise give
// a bare "th".
std::string EnglishOrdinal(Number n) {
    if (n == 0) {
        return std::string();
    }
    const Number rest = n % 1000;
    if (rest == 0) {
        return EnglishCardinal(n) + "th";
    }
    std::string text = n >= 1000 ? EnglishCardinal(n - rest) + " " : std::string();
    const Number r = rest % 100;
    if (rest >= 100) {
        text += kEnglishOnes[rest / 100];
        if (r == 0) {
            return text + " hundredth";
        }
        text += " hundred ";
    }
    if (r < 20) {
        return text + kEnglishOrdinalOnes[r];
    }
    if (r % 10 == 0) {
        return text + kEnglishOrdinalTens[r / 10];
    }
    return text + kEnglishTens[r / 10] + "-" + kEnglishOrdinalOnes[r % 10];
}

// German.

const char* const kGermanOnes[20] = {"",         "eins",     "zwei",     "drei",     "vier",
                                     "fünf",     "sechs",    "sieben",   "acht",     "neun",
                                     "zehn",     "elf",      "zwölf",    "dreizehn", "vierzehn",
                                     "fünfzehn", "sechzehn", "siebzehn", "achtzehn", "neunzehn"};
const char* const kGermanTens[10] = {"",        "",        "zwanzig", "dreißig", "vierzig",
                                     "fünfzig", "sechzig", "siebzig", "achtzig", "neunzig"};

// Units stand before tens: 42 is "zweiundvierzig". Zero gives an empty text, so callers can append
// the rest of a round hundred or thousand without a check.
std::string GermanBelowHundred(Number n) {
    if (n < 20) {
        return kGermanOnes[n];
    }
    const Number u = n % 10;
    if (u == 0) {
        return kGermanTens[n / 10];
    }
    // One before "und" is "ein": einundzwanzig.
    return (u == 1 ? std::string("ein") : std::string(kGermanOnes[u])) + "und" +
           kGermanTens[n / 10];
}

// A leading one loses its s and a final one keeps it: 101 is "einhunderteins".
std::string GermanBelowThousand(Number n) {
    if (n < 100) {
        return GermanBelowHundred(n);
    }
    const Number h = n / 100;
    return (h == 1 ? std::string("ein") : std::string(kGermanOnes[h])) + "hundert" +
           GermanBelowHundred(n % 100);
}

std::string GermanCardinal(Number n) {
    // The split below spells counts of 1 to 999 thousands. A million would be a count of 1000,
    // which GermanBelowThousand does not cover, so it has its own text. Callers pass nothing
    // larger.
    if (n == 1000000) {
        return "eine Million";
    }
    if (n < 1000) {
        return GermanBelowThousand(n);
    }
    std::string count = GermanBelowThousand(n / 1000);
    // A count ending in one is "ein" before "tausend": eintausend, einhunderteintausend.
    if (EndsWith(count, "eins")) {
        count.pop_back();
    }
    return count + "tausend" + GermanBelowThousand(n % 1000);
}

// Builds the cardinal and then rewrites its end. The whole words are tried first, since
// "einhundert" would also match the ending "hundert" and come out as "einhundertste" instead of
// "hundertste".
std::string GermanOrdinal(Number n) {
    std::string text = GermanCardinal(n);
    static const struct {
        const char* m_word;
        const char* m_ordinal;
    } kWhole[] = {
        {"einhundert", "hundertste"}, {"eintausend", "tausendste"}, {"eine Million", "millionste"}};
    for (const auto& whole : kWhole) {
        if (text == whole.m_word) {
            return whole.m_ordinal;
        }
    }
    if (text.empty()) {
        return text;
    }
    // The last part of a compound decides its ending: einhundertdritte, zweihundertste.
    static const struct {
        const char* m_ending;
        std::size_t m_drop;
        const char* m_ordinal;
    } kEndings[] = {{"eins", 4, "erste"}, {"drei", 4, "dritte"}, {"sieben", 6, "siebte"},
                    {"acht", 4, "achte"}, {"hundert", 0, "ste"}, {"tausend", 0, "ste"},
                    {"g", 0, "ste"}};
    // The first match wins, and m_drop bytes are cut before the ordinal part is added: 101,
    // "einhunderteins", loses 4 and becomes "einhunderterste". "acht" is replaced as a whole to
    // avoid a double t, and 20 ends in g and becomes "zwanzigste". Without a match "te" is added:
    // 4 is "vierte", and 13 is "dreizehnte", because "dreizehn" does not end in "drei".
    for (const auto& ending : kEndings) {
        if (EndsWith(text, ending.m_ending)) {
            return text.substr(0, text.size() - ending.m_drop) + ending.m_ordinal;
        }
    }
    return text + "te";
}

// French.

const char* const kFrenchOnes[20] = {"",       "un",    "deux",     "trois",    "quatre",
                                     "cinq",   "six",   "sept",     "huit",     "neuf",
                                     "dix",    "onze",  "douze",    "treize",   "quatorze",
                                     "quinze", "seize", "dix-sept", "dix-huit", "dix-neuf"};
const char* const kFrenchTens[10] = {
    "",          "",         "vingt",        "trente",        "quarante",
    "cinquante", "soixante", "soixante-dix", "quatre-vingts", "quatre-vingt-dix"};

// With ordinal set, the result is the stem to which FrenchOrdinal adds its ending, without the
// plural s of 80 and of round hundreds: 200 is "deux cents" as a cardinal, "deux cent" as a stem.
std::string FrenchWords(Number n, bool ordinal) {
    if (n < 20) {
        return kFrenchOnes[n];
    }
    if (n < 100) {
        const Number t = n / 10;
        const Number u = n % 10;
        const std::string tens = kFrenchTens[t];
        if (u == 0) {
            return ordinal && n == 80 ? std::string("quatre-vingt") : tens;
        }
        // The seventies and nineties count on from 60 and 80 with 11 to 19, so "-dix" is cut off
        // the tens word: 75 is "soixante" and "quinze", 95 is "quatre-vingt" and "quinze". 71 is
        // joined by "et", 91 by a hyphen.
        if (t == 7 || t == 9) {
            const std::string stem = tens.substr(0, tens.rfind('-'));
            if (u == 1) {
                return stem + (t == 7 ? " et " : "-") + kFrenchOnes[11];
            }
            return stem + "-" + kFrenchOnes[10 + u];
        }
        // 81 to 89 lose the s of "quatre-vingts" and take no "et": 81 is "quatre-vingt-un".
        if (t == 8) {
            return std::string("quatre-vingt-") + kFrenchOnes[u];
        }
        return tens + (u == 1 ? " et un" : "-" + std::string(kFrenchOnes[u]));
    }
    if (n < 1000) {
        const Number h = n / 100;
        const Number r = n % 100;
        // A single hundred carries no count: 100 is "cent" and 101 is "cent un". The thousands
        // below work the same way with "mille".
        std::string text = h == 1 ? std::string("cent") : FrenchWords(h, false) + " cent";
        if (r > 0) {
            return text + " " + FrenchWords(r, ordinal);
        }
        return h > 1 && !ordinal ? text + "s" : text;
    }
    if (n < 1000000) {
        const Number k = n / 1000;
        const Number r = n % 1000;
        std::string text = k == 1 ? std::string("mille") : FrenchWords(k, false) + " mille";
        return r > 0 ? text + " " + FrenchWords(r, ordinal) : text;
    }
    // Reached for 1000000 alone, since larger values go to the English writer.
    return "Un million";
}

std::string FrenchCardinal(Number n) {
    std::string text = FrenchWords(n, false);
    Capitalize(text);
    return text;
}

std::string FrenchOrdinal(Number n) {
    if (n == 0) {
        return std::string();
    }
    // 1 has a word of its own, but a one at the end of a larger number is regular: 21 is "Vingt et
    // unième".
    if (n == 1) {
        return "Premier";
    }
    std::string text = FrenchWords(n, true);
    // The last word before the suffix: cinquième, neuvième, vingt-cinquième, dix-neuvième.
    if (EndsWith(text, "cinq")) {
        text += "u";
    } else if (EndsWith(text, "neuf")) {
        text.back() = 'v';
    }
    Capitalize(text);
    // A final e gives way to the ending: "quatre" becomes "quatrième" and "mille" becomes
    // "millième", apart from the capital.
    if (EndsWith(text, "e")) {
        text.pop_back();
    }
    return text + "ième";
}

// Spanish.

const char* const kSpanishWords[30] = {"",
                                       "uno",
                                       "dos",
                                       "tres",
                                       "cuatro",
                                       "cinco",
                                       "seis",
                                       "siete",
                                       "ocho",
                                       "nueve",
                                       "diez",
                                       "once",
                                       "doce",
                                       "trece",
                                       "catorce",
                                       "quince",
                                       "dieciséis",
                                       "diecisiete",
                                       "dieciocho",
                                       "diecinueve",
                                       "veinte",
                                       "veintiuno",
                                       "veintidós",
                                       "veintitrés",
                                       "veinticuatro",
                                       "veinticinco",
                                       "veintiséis",
                                       "veintisiete",
                                       "veintiocho",
                                       "veintinueve"};
const char* const kSpanishTens[10] = {"",          "",        "",        "treinta", "cuarenta",
                                      "cincuenta", "sesenta", "setenta", "ochenta", "noventa"};
const char* const kSpanishHundreds[10] = {
    "",           "cien",        "doscientos",  "trescientos", "cuatrocientos",
    "quinientos", "seiscientos", "setecientos", "ochocientos", "novecientos"};

// 1 to 999; the short form is that of a count of thousands, whose final one is "un".
std::string SpanishBelowThousand(Number n, bool short_form) {
    const Number h = n / 100;
    const Number r = n % 100;
    std::string text;
    if (h > 0) {
        text = kSpanishHundreds[h];
        // 100 alone is "cien"; with something after it, it is "ciento": 101 is "ciento uno".
        if (h == 1 && r > 0) {
            text += "to";
        }
        if (r > 0) {
            text += " ";
        }
    }
    if (r == 0) {
        return text;
    }
    std::string rest;
    if (r < 30) {
        rest = kSpanishWords[r];
    } else {
        rest = kSpanishTens[r / 10];
        if (r % 10 != 0) {
            rest += std::string(" y ") + kSpanishWords[r % 10];
        }
    }
    // 11 is left out because "once" does not end in "uno". The three bytes cut off are that word:
    // 31, "treinta y uno", becomes "treinta y un".
    if (short_form && r % 10 == 1 && r != 11) {
        // uno becomes un, veintiuno veintiún.
        rest.erase(rest.size() - 3);
        rest += r == 21 ? "ún" : "un";
    }
    return text + rest;
}

// A million comes first because its count of 1000 would index past the hundreds table. One
// thousand is plain "mil"; larger counts use the short form, so 21021 is "Veintiún mil veintiuno".
std::string SpanishCardinal(Number n) {
    if (n == 1000000) {
        return "un millón";
    }
    const Number k = n / 1000;
    const Number rest = n % 1000;
    std::string text;
    if (k == 1) {
        text = "mil";
    } else if (k > 1) {
        text = SpanishBelowThousand(k, true) + " mil";
    }
    if (rest > 0) {
        text += (k > 0 ? " " : "") + SpanishBelowThousand(rest, false);
    }
    Capitalize(text);
    return text;
}

const char* const kSpanishOrdinals[20] = {"",
                                          "primero",
                                          "segundo",
                                          "tercero",
                                          "cuarto",
                                          "quinto",
                                          "sexto",
                                          "séptimo",
                                          "octavo",
                                          "noveno",
                                          "décimo",
                                          "undécimo",
                                          "duodécimo",
                                          "decimotercero",
                                          "decimocuarto",
                                          "decimoquinto",
                                          "decimosexto",
                                          "decimoséptimo",
                                          "decimoctavo",
                                          "decimonoveno"};
const char* const kSpanishOrdinalTens[10] = {
    "",           "décimo",       "vigésimo",   "trigésimo", "cuadragésimo", "quincuagésimo",
    "sexagésimo", "septuagésimo", "octogésimo", "nonagésimo"};
const char* const kSpanishOrdinalHundreds[10] = {"",
                                                 "centésimo",
                                                 "ducentésimo",
                                                 "tricentésimo",
                                                 "cuadringentésimo",
                                                 "quingentésimo",
                                                 "sexcentésimo",
                                                 "septingentésimo",
                                                 "octingentésimo",
                                                 "noningentésimo"};

// Hundreds, tens and ones have ordinal words of their own, joined by spaces: 121 is "Centésimo
// vigésimo primero". A rest of 1 to 19 is a single word: 13 is "Decimotercero". 1000 is taken
// first, as its 10 hundreds would be past the table; OrdinalWords passes nothing larger.
std::string SpanishOrdinal(Number n) {
    if (n == 1000) {
        return "milésimo";
    }
    const Number h = n / 100;
    const Number r = n % 100;
    std::string text;
    if (h > 0) {
        text = kSpanishOrdinalHundreds[h];
        if (r > 0) {
            text += " ";
        }
    }
    if (r > 0 && r < 20) {
        text += kSpanishOrdinals[r];
    } else if (r >= 20) {
        text += kSpanishOrdinalTens[r / 10];
        if (r % 10 != 0) {
            text += std::string(" ") + kSpanishOrdinals[r % 10];
        }
    }
    Capitalize(text);
    return text;
}

enum class Language { kEnglish, kSpanish, kFrench, kGerman };

// Compares the part before the first "-" in exact lower case: "es-MX" is Spanish. A locale that
// matches none of the three, an empty one included, gives English.
Language LanguageOf(StringRef locale) {
    const std::uint32_t dash = locale.Find('-');
    const std::string language =
        (dash == StringRef::npos ? locale : StringRef(locale.Data(), dash)).ToString();
    if (language == "es") {
        return Language::kSpanish;
    }
    if (language == "fr") {
        return Language::kFrench;
    }
    if (language == "de") {
        return Language::kGerman;
    }
    return Language::kEnglish;
}

// A language branch returns within its range and otherwise breaks out to the English writer:
// 1000001 with "de" gives "One million one". German text is returned as built, while the English
// gets a capital here.
std::string CardinalWords(Number n, Language language) {
    switch (language) {
        case Language::kSpanish:
            if (n <= 1000000) {
                return SpanishCardinal(n);
            }
            break;
        case Language::kFrench:
            if (n <= 1000000) {
                return FrenchCardinal(n);
            }
            break;
        case Language::kGerman:
            if (n <= 1000000) {
                return GermanCardinal(n);
            }
            break;
        case Language::kEnglish:
            break;
    }
    std::string text = EnglishCardinal(n);
    Capitalize(text);
    return text;
}

// Works like CardinalWords, but the Spanish range ends at 1000: 1001 with "es" gives "One thousand
// first".
std::string OrdinalWords(Number n, Language language) {
    switch (language) {
        case Language::kSpanish:
            if (n <= 1000) {
                return SpanishOrdinal(n);
            }
            break;
        case Language::kFrench:
            if (n <= 1000000) {
                return FrenchOrdinal(n);
            }
            break;
        case Language::kGerman:
            if (n <= 1000000) {
                return GermanOrdinal(n);
            }
            break;
        case Language::kEnglish:
            break;
    }
    std::string text = EnglishOrdinal(n);
    Capitalize(text);
    return text;
}

}  // namespace

std::string FormatListNumber(std::int32_t value, std::uint8_t format, StringRef locale) {
    std::string text = value < 0 ? "-" : "";
    // Widened to 64 bits before the sign is turned: negating INT32_MIN in 32 bits would overflow,
    // while this gives 2147483648.
    const Number n = value < 0 ? Number(0) - static_cast<Number>(static_cast<std::int64_t>(value))
                               : static_cast<Number>(value);
    switch (format) {
        case 1:
            return text + Decimal(n, 1);
        case 2:
        case 3:
            return text + Roman(n, format == 2);
        case 4:
        case 5:
            return text + Letters(n, format == 4 ? 'a' : 'A');
        case 6:
            return text + OrdinalSuffix(n);
        case 7:
            return text + OrdinalWords(n, LanguageOf(locale));
        case 8:
            return text + ChineseDigits(n);
        case 9:
            return text + ChineseCounting(n);
        case 10:
            return text + CardinalWords(n, LanguageOf(locale));
        case 11:
        case 12:
        case 13:
        case 14:
            // Formats 11 to 14 pad with zeros to widths 2 to 5; the sign is not counted, so -7 in
            // format 11 is "-07".
            return text + Decimal(n, format - 9);
        case 15:
        case 16:
            return text + ArabicLetters(n, format == 16);
        // Format 0 and codes above 16 give no number, just the sign of a negative value.
        default:
            return text;
    }
}

std::string FormatPageNumber(std::uint8_t own_format, std::int32_t value,
                             std::uint8_t default_format) {
    // An own format of 0 means that the default applies. No locale is passed on, so the word
    // formats come out in English.
    return FormatListNumber(value, own_format != 0 ? own_format : default_format, StringRef());
}

}  // namespace Layout
}  // namespace qel
