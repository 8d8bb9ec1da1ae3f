#include "Common/FuzzyMatch.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Common/ExceptionKinds.h"

namespace qel {
namespace {

struct MatchCase {
    const char* pattern;
    const char* text;
    bool matched;
    std::int32_t score;
    std::int32_t longest_run;
};

TEST(FuzzyMatch, ScoresWithTheDefaultSettings) {
    const MatchCase cases[] = {
        // 5 in common, 10 for the first letter, 5 for each following one.
        {"Arial", "Arial", true, 35, 5},
        // Nothing in common byte for byte (-5), the same bonuses.
        {"arial", "ARIAL", true, 25, 5},
        // -3 in common, -1 per letter passed over, -1 per pattern byte left.
        {"xyz", "abc", false, -9, 0},
        {"", "", true, 0, 0},
        {"", "abc", true, -6, 0},
        {"a", "", false, -2, 0},
        // A camel-case boundary: "T" earns 10 after the lower-case "s" (0 in common, -1 for
        // "s", -3 for one leading letter).
        {"T", "sT", true, 0 - 1 - 3 + 10, 1},
        // A match after a separator earns the separator bonus; the space's penalty, held back,
        // counts once the letter after it is reached (-1 in common, -1 per letter passed over,
        // -6 for two leading letters).
        {"b", "a b", true, -1 - 1 - 1 - 6 + 10, 1},
        // The leading penalty is capped at -9.
        {"z", "abcdz", true, -3 - 4 - 9, 1},
    };
    for (const MatchCase& c : cases) {
        FuzzyMatchSettings settings;
        std::int32_t score = 12345;
        EXPECT_EQ(c.matched, FuzzyMatch(settings, c.pattern, c.text, score))
            << c.pattern << " / " << c.text;
        EXPECT_EQ(c.score, score) << c.pattern << " / " << c.text;
        EXPECT_EQ(c.longest_run, settings.longest_run) << c.pattern << " / " << c.text;
    }
}

TEST(FuzzyMatch, DefaultSettings) {
    const FuzzyMatchSettings settings;
    EXPECT_EQ(5, settings.adjacency_bonus);
    EXPECT_EQ(10, settings.separator_bonus);
    EXPECT_EQ(10, settings.camel_case_bonus);
    EXPECT_EQ(-3, settings.leading_letter_penalty);
    EXPECT_EQ(-9, settings.max_leading_letter_penalty);
    EXPECT_EQ(-1, settings.unmatched_letter_penalty);
    EXPECT_EQ(0, settings.longest_run);
}

TEST(FuzzyMatch, TrailingSeparatorsEarnNothing) {
    FuzzyMatchSettings settings;
    std::int32_t plain = 0;
    std::int32_t spaced = 0;
    std::int32_t underscored = 0;
    EXPECT_TRUE(FuzzyMatch(settings, "ab", "ab", plain));
    EXPECT_TRUE(FuzzyMatch(settings, "ab", "ab  ", spaced));
    EXPECT_TRUE(FuzzyMatch(settings, "ab", "ab__", underscored));
    // Only the smaller common measure (2 - 2 instead of 2 - 0) differs: the penalties of the
    // two trailing separators are held back and never added.
    EXPECT_EQ(plain - 2, spaced);
    EXPECT_EQ(plain - 2, underscored);
}

TEST(FuzzyMatch, CustomSettingsChangeTheScore) {
    FuzzyMatchSettings settings;
    settings.adjacency_bonus = 0;
    settings.separator_bonus = 0;
    std::int32_t score = 0;
    EXPECT_TRUE(FuzzyMatch(settings, "Arial", "Arial", score));
    EXPECT_EQ(5, score);
    EXPECT_EQ(5, settings.longest_run);
}

TEST(FuzzyMatch, CaseInsensitiveBeyondAscii) {
    FuzzyMatchSettings settings;
    std::int32_t score = 0;
    EXPECT_TRUE(FuzzyMatch(settings, "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89", score));
    EXPECT_EQ(3, settings.longest_run);
}

TEST(FuzzyMatch, MalformedUtf8Raises) {
    FuzzyMatchSettings settings;
    std::int32_t score = 77;
    EXPECT_THROW(FuzzyMatch(settings, "a", "b\x80", score), Uni::UnicodeException);
    EXPECT_THROW(FuzzyMatch(settings, "\xC3(", "abc", score), Uni::UnicodeException);
    EXPECT_EQ(77, score);
}

TEST(FuzzyMatch, CutOffSequenceEndsTheView) {
    FuzzyMatchSettings settings;
    std::int32_t score = 0;
    // The text ends after "ab"; the pattern's cut-off letter is never matched.
    EXPECT_TRUE(FuzzyMatch(settings, "ab", "ab\xC3", score));
    EXPECT_FALSE(FuzzyMatch(settings, "ab\xC3", "ab", score));
}

TEST(FuzzyMatchEitherWay, TriesBothOrders) {
    FuzzyMatchSettings settings;
    std::int32_t short_first = 0;
    std::int32_t long_first = 0;
    EXPECT_TRUE(FuzzyMatchEitherWay(settings, "Arial", "Arial Narrow", short_first));
    const std::int32_t run = settings.longest_run;
    EXPECT_TRUE(FuzzyMatchEitherWay(settings, "Arial Narrow", "Arial", long_first));
    EXPECT_EQ(short_first, long_first);
    EXPECT_EQ(run, settings.longest_run);

    std::int32_t one_way = 0;
    FuzzyMatch(settings, "Arial", "Arial Narrow", one_way);
    EXPECT_EQ(one_way, short_first);
    EXPECT_EQ(5, run);

    std::int32_t score = 0;
    EXPECT_FALSE(FuzzyMatchEitherWay(settings, "xyz", "abc", score));
    EXPECT_EQ(-9, score);
}

}  // namespace
}  // namespace qel
