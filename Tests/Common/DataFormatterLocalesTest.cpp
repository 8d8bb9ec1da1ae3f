/*
 * Checks the two steps that lead from a locale name to month and day names: LanguageFromLocaleName
 * turns the name into a number, and LocaleNames loads the lists for that number. The numbers are
 * shared between both, so 27, found for de-CH, is also the key of its lists.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "Common/Exception.h"
#include "Common/Private/DataFormatterLocales.h"

namespace qel {
namespace {

TEST(DataFormatterLocales, LanguageOfTheLocaleName) {
    struct Case {
        const char* name;
        std::uint32_t language;
    };
    // Case does not matter, and a hyphen, underscore or point may part language and region. A
    // region counts when it ends the name: de-CH is 27, but de-CH-1996 falls back to 8, the number
    // of German. Some languages need their region, as ca gives 0 and ca-ES 23. Names that match
    // nothing give 0.
    for (const Case& c : {
             Case{"EN-GB", 33},    Case{"en_gb", 33},  Case{"en.GB", 33},     Case{"en-UK", 33},
             Case{"en", 32},       Case{"en-US", 32},  Case{"EN_us", 32},     Case{"en-AU", 5},
             Case{"en-CA", 34},    Case{"en-CH", 25},  Case{"de-CH-1996", 8}, Case{"zh-Hant-TW", 2},
             Case{"english", 32},  Case{"Deutsch", 8}, Case{"zh-TW", 35},     Case{"zh_tw", 35},
             Case{"zh", 2},        Case{"zh-CN", 2},   Case{"ca", 0},         Case{"ca-AD", 0},
             Case{"ca-ES", 23},    Case{"nn", 0},      Case{"no", 0},         Case{"no-NO", 0},
             Case{"nn-NO", 18},    Case{"nb", 17},     Case{"nb-NO", 17},     Case{"rm", 0},
             Case{"rm-CH", 29},    Case{"pt-CH", 20},  Case{"it-CH", 28},     Case{"de-CH", 27},
             Case{"fr-CH", 26},    Case{"de-AT", 8},   Case{"in", 12},        Case{"id", 12},
             Case{"x", 0},         Case{"", 0},        Case{"ar-EG", 1},      Case{"nl-BE", 4},
             Case{"\xC3\x89S", 0},
         }) {
        EXPECT_EQ(c.language, Common::LanguageFromLocaleName(c.name)) << c.name;
    }
}

TEST(DataFormatterLocales, MalformedNamesRaise) {
    // A stray continuation byte and a lead byte with nothing after it raise, unlike the
    // well-formed but unknown name in the table above.
    EXPECT_THROW(Common::LanguageFromLocaleName("de\x80"), Common::Exception);
    EXPECT_THROW(Common::LanguageFromLocaleName("d\xC3"), Common::Exception);
}

TEST(DataFormatterLocales, EveryLanguageHasFullLists) {
    for (std::uint32_t language = 0; language <= 40; ++language) {
        // Another language is loaded first to prove that a load replaces the lists; if it
        // appended, the counts would be 24 and 14.
        Common::LocaleNames names;
        names.LoadLanguage(3);
        names.LoadLanguage(language);
        EXPECT_EQ(12u, names.m_months.GetCount()) << language;
        EXPECT_EQ(12u, names.m_months_short.GetCount()) << language;
        EXPECT_EQ(7u, names.m_days.GetCount()) << language;
        EXPECT_EQ(7u, names.m_days_short.GetCount()) << language;
    }
}

TEST(DataFormatterLocales, ListsOfSomeLanguages) {
    struct Case {
        std::uint32_t language;
        const char* march;
        const char* march_short;
        const char* sunday;
        const char* monday_short;
    };
    // Months start with January at 0 and days with Sunday at 0, so index 2 is March and short day
    // 1 is Monday.
    for (const Case& c : {
             Case{0, "March", "Mar", "Sunday", "Mon"},
             Case{36, "March", "Mar", "Sunday", "Mon"},
             Case{8, "März", "Mrz", "Sonntag", "Mo"},
             Case{27, "März", "Mär", "Sonntag", "Mo"},
             Case{2, "3月", "3月", "星期日", "周一"},
             Case{35, "3月", "3月", "星期日", "週一"},
             Case{26, "mars", "mars", "dimanche", "lun."},
             Case{16, "kovas", "Kov.", "sekmadienis", "Pt."},
             Case{31, "Tháng Ba", "Tháng 3", "Chủ Nhật", "T2"},
         }) {
        Common::LocaleNames names;
        names.LoadLanguage(c.language);
        EXPECT_EQ(c.march, names.m_months[2]) << c.language;
        EXPECT_EQ(c.march_short, names.m_months_short[2]) << c.language;
        EXPECT_EQ(c.sunday, names.m_days[0]) << c.language;
        EXPECT_EQ(c.monday_short, names.m_days_short[1]) << c.language;
    }
    Common::LocaleNames lithuanian;
    lithuanian.LoadLanguage(16);
    // Monday and Friday share one short form here, so a short name does not identify its day.
    EXPECT_EQ(lithuanian.m_days_short[1], lithuanian.m_days_short[5]);
}

}  // namespace
}  // namespace qel
