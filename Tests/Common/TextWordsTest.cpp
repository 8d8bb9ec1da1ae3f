// Word tokens and writing direction of text.
#include "Common/TextWords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

std::vector<std::string> Tokens(const char* utf8) {
    std::vector<std::string> out;
    for (const UString& token : SplitWords(UString(StringRef(utf8)))) {
        out.push_back(token.ConvertToUtf8());
    }
    return out;
}

TEST(TextWords, SplitWordsKeepsSeparatorsWithTheirWord) {
    const struct {
        const char* text;
        std::vector<std::string> tokens;
    } cases[] = {
        {"one two", {"one ", "two"}},
        {"a\r\nb", {"a", "\n", "b"}},
        {"a\rb\nc", {"a", "\n", "b", "\n", "c"}},
        {"a\n\rb", {"a", "\n", "b"}},
        {"x, y. z.w", {"x, ", "y. ", "z.w"}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.tokens, Tokens(c.text)) << c.text;
    }
}

TEST(TextWords, DirectionIsThatOfTheFirstStrongLetter) {
    const UString hebrew_first(StringRef("12 \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D abc"));
    const UString latin_first(StringRef("abc \xD7\xA9"));
    const UString neither(StringRef("12 ?"));
    EXPECT_TRUE(IsRightToLeftText(hebrew_first));
    EXPECT_FALSE(IsLeftToRightText(hebrew_first));
    EXPECT_FALSE(IsRightToLeftText(latin_first));
    EXPECT_TRUE(IsLeftToRightText(latin_first));
    EXPECT_FALSE(IsRightToLeftText(neither));
    EXPECT_FALSE(IsLeftToRightText(neither));
}

}  // namespace
}  // namespace qel
