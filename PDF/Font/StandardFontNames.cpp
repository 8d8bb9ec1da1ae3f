// The spellings of the standard fonts' names and their loose comparison.
#include "PDF/Font/StandardFontNames.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>

#include "PDF/Font/Font.h"

namespace qel {
namespace PDF {
namespace Fnt {
namespace {

// Finds which of the 14 standard fonts a name means by bringing the name into one form and
// searching a sorted list of spellings. GetBase14TypeFromNameLoose strips the prefix and
// separators and passes the rest to GetBase14TypeFromName, which takes the style words out, puts
// the style back at the end and does a binary search. The list is sorted and searched with the
// same CompareFontNamesLoosely, so a change to that comparison affects both.
struct Alias {
    const char* name;
    std::int32_t type;
};

// The spellings must have the form that GetBase14TypeFromName builds, with the style last and
// "Bold" before "Italic": "Arial-BoldMT" is looked up as "ArialMTBold". Hyphens and commas are
// left out, since the comparison skips them. All styles of Symbol give 12.
const Alias kAliases[] = {
    {"TimesNewRoman", 0},
    {"TimesNewRomanPS", 0},
    {"TimesNewRomanPSMT", 0},
    {"TimesRoman", 0},
    {"TimesBold", 1},
    {"TimesNewRomanBold", 1},
    {"TimesNewRomanPSBold", 1},
    {"TimesNewRomanPSMTBold", 1},
    {"TimesItalic", 2},
    {"TimesNewRomanItalic", 2},
    {"TimesNewRomanPSItalic", 2},
    {"TimesNewRomanPSMTItalic", 2},
    {"TimesBoldItalic", 3},
    {"TimesNewRomanBoldItalic", 3},
    {"TimesNewRomanPSBoldItalic", 3},
    {"TimesNewRomanPSMTBoldItalic", 3},
    {"Arial", 4},
    {"ArialMT", 4},
    {"Helvetica", 4},
    {"ArialBold", 5},
    {"ArialMTBold", 5},
    {"HelveticaBold", 5},
    {"ArialItalic", 6},
    {"ArialMTItalic", 6},
    {"HelveticaItalic", 6},
    {"HelveticaOblique", 6},
    {"ArialBoldItalic", 7},
    {"ArialMTBoldItalic", 7},
    {"HelveticaBoldItalic", 7},
    {"HelveticaBoldOblique", 7},
    {"Courier", 8},
    {"CourierNew", 8},
    {"CourierNewPSMT", 8},
    {"CourierBold", 9},
    {"CourierNewBold", 9},
    {"CourierNewPSMTBold", 9},
    {"CourierItalic", 10},
    {"CourierNewItalic", 10},
    {"CourierNewPSMTItalic", 10},
    {"CourierOblique", 10},
    {"CourierBoldItalic", 11},
    {"CourierBoldOblique", 11},
    {"CourierNewBoldItalic", 11},
    {"CourierNewPSMTBoldItalic", 11},
    {"Symbol", 12},
    {"SymbolBold", 12},
    {"SymbolBoldItalic", 12},
    {"SymbolItalic", 12},
    {"SymbolMT", 12},
    {"ZapfDingbats", 13},
};

static_assert(std::size(kAliases) == 50, "the spellings of the standard fonts");

bool IsLetterOrDigit(char c) {
    // The cast is needed because std::isalnum is undefined for a negative char.
    return std::isalnum(static_cast<unsigned char>(c)) != 0;
}

// The aliases in the order of the loose comparison, sorted once.
const std::vector<Alias>& SortedAliases() {
    // A local static is initialised once even when several threads arrive together, and the list
    // is not changed afterwards.
    static const std::vector<Alias> sorted = [] {
        std::vector<Alias> aliases(std::begin(kAliases), std::end(kAliases));
        std::sort(aliases.begin(), aliases.end(), [](const Alias& a, const Alias& b) {
            return CompareFontNamesLoosely(a.name, b.name) < 0;
        });
        return aliases;
    }();
    return sorted;
}

// Removes the first occurrence of the word; whether there was one.
bool RemoveFirst(std::string& text, const std::string& word) {
    const std::size_t at = text.find(word);
    if (at == std::string::npos) {
        return false;
    }
    text.erase(at, word.size());
    return true;
}

}  // namespace

std::int32_t CompareFontNamesLoosely(const char* a, const char* b) {
    for (;;) {
        const int ca = std::tolower(static_cast<unsigned char>(*a));
        const int cb = std::tolower(static_cast<unsigned char>(*b));
        // Both names have ended when the equal character is 0. The test stands before the
        // skipping, so punctuation at the start of a name counts, while "Times-Roman" equals
        // "TimesRoman" and "Arial," equals "Arial".
        if (ca != cb || ca == 0) {
            return ca - cb;
        }
        ++a;
        ++b;
        while (*a != '\0' && !IsLetterOrDigit(*a)) {
            ++a;
        }
        while (*b != '\0' && !IsLetterOrDigit(*b)) {
            ++b;
        }
    }
}

std::int32_t GetBase14TypeFromName(const char* name, const std::vector<const char*>& words) {
    if (name == nullptr) {
        return Font::e_null;
    }
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // "TimesNewRomanPS-BoldMT" becomes "timesnewromanps-mt" here and "timesnewromanps-mtBold"
    // below, which equals the spelling "TimesNewRomanPSMTBold" and gives 1.
    const bool bold = RemoveFirst(lower, "bold");
    bool italic = RemoveFirst(lower, "italic");
    // RemoveFirst stands on the left so that "oblique" is taken out even when "italic" was already
    // found.
    italic = RemoveFirst(lower, "oblique") || italic;
    // The words go in the given order, after the styles: "condensed" has to come before "cond", or
    // "ensed" would be left in the name.
    for (const char* word : words) {
        RemoveFirst(lower, word);
    }
    if (bold && italic) {
        lower += "BoldItalic";
    } else if (bold) {
        lower += "Bold";
    } else if (italic) {
        lower += "Italic";
    }
    const std::vector<Alias>& aliases = SortedAliases();
    const auto found = std::lower_bound(aliases.begin(), aliases.end(), lower.c_str(),
                                        [](const Alias& alias, const char* key) {
                                            return CompareFontNamesLoosely(alias.name, key) < 0;
                                        });
    // lower_bound gives the first spelling that is not below the name, which need not be equal to
    // it.
    if (found != aliases.end() && CompareFontNamesLoosely(found->name, lower.c_str()) == 0) {
        return found->type;
    }
    return Font::e_null;
}

std::int32_t GetBase14TypeFromNameLoose(const char* name) {
    if (name == nullptr) {
        return Font::e_null;
    }
    std::string text(name);
    // The prefix is cut before the separators are removed, because the '+' that ends it is one of
    // them.
    const std::size_t plus = text.find('+');
    if (plus != std::string::npos) {
        text.erase(0, plus + 1);
    }
    text.erase(std::remove_if(text.begin(), text.end(),
                              [](char c) { return c == ' ' || c == '-' || c == '+' || c == ','; }),
               text.end());
    // "ABCDEF+Helvetica Neue Condensed" arrives as "HelveticaNeueCondensed", loses "neue" and
    // "condensed" and is found as Helvetica, type 4.
    return GetBase14TypeFromName(text.c_str(),
                                 {"neue", "obl", "condensed", "cond", "medium", "regular"});
}

}  // namespace Fnt
}  // namespace PDF
}  // namespace qel
