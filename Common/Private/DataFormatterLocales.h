// The languages that locale names select, and the month and weekday names of each.
#pragma once

#include <cstdint>

#include "Common/DataFormatter.h"
#include "Common/StringRef.h"

namespace qel {
namespace Common {

// The highest language number; 0 is a name that selects no language.
constexpr std::uint32_t kLastLanguage = 35;

// The language number of a locale name such as "de-CH": its first two bytes, lower-cased, name
// the language, and in a name of five bytes the two from position 3 name the region. Malformed
// UTF-8 raises as the lower-casing does.
std::uint32_t LanguageFromLocaleName(StringRef name);

// The names of one language: months from January, weekdays from Sunday.
struct LocaleNames {
    // Fills the four lists with the names of the language number (above 35: as 0, English).
    void LoadLanguage(std::uint32_t language);

    DataFormatter::TextList m_months;
    DataFormatter::TextList m_months_short;
    DataFormatter::TextList m_days;
    DataFormatter::TextList m_days_short;
};

}  // namespace Common
}  // namespace qel
