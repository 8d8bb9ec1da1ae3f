// The engine's character classes.
#include <gtest/gtest.h>

#include "Morvat/global/charClass.h"

namespace qel {
namespace {

TEST(EngineCharClass, SpacesIncludeTheEngineMarkers) {
    for (ichar c : {u' ', u'\u00A0', u'\t', u'\n', u'\r', u'\u0085', u'\u200B', u'\u200D',
                    u'\uE500', u'\uE501', u'\u3000'}) {
        EXPECT_EQ(1, istrIsSpace(c)) << std::hex << int(c);
    }
    for (ichar c : {u'\u00AD', u'a', u'\u200E', u'\uE502'}) {
        EXPECT_EQ(0, istrIsSpace(c)) << std::hex << int(c);
    }
}

TEST(EngineCharClass, LettersDigitsAndLowerCase) {
    EXPECT_EQ(1, istrIsAlpha(u'\u00E9'));
    EXPECT_EQ(0, istrIsAlpha(u'1'));
    EXPECT_EQ(1, istrIsDigit(u'\u0663'));
    EXPECT_EQ(1, istrIsAlnum(u'7'));
    EXPECT_EQ(0, istrIsAlnum(u'-'));
    EXPECT_EQ(u'\u00E9', istrToLower(u'\u00C9'));
    EXPECT_EQ(u'-', istrToLower(u'-'));
}

TEST(EngineCharClass, RightToLeftRanges) {
    for (ichar c : {u'\u0590', u'\u07FF', u'\u0840', u'\u0900', u'\uFB50', u'\uFEFF', u'\uFFFE'}) {
        EXPECT_EQ(1, isRightToLeftChar(c)) << std::hex << int(c);
    }
    for (ichar c : {u'\u058F', u'\u0800', u'\u0901', u'\uFE6F', u'\uFFFF'}) {
        EXPECT_EQ(0, isRightToLeftChar(c)) << std::hex << int(c);
    }
}

TEST(EngineCharClass, ExpansionsSpellCharactersInAscii) {
    EXPECT_STREQ("fi", istrCharExpansion(u'\uFB01'));
    EXPECT_STREQ("ffl", istrCharExpansion(u'\uFB04'));
    EXPECT_STREQ(
        "\xB0"
        "C",
        istrCharExpansion(u'\u2103'));
    EXPECT_STREQ("XII", istrCharExpansion(u'\u216B'));
    EXPECT_STREQ("ii", istrCharExpansion(u'\u2171'));
    EXPECT_STREQ("^", istrCharExpansion(u'\u02C4'));
    EXPECT_EQ(nullptr, istrCharExpansion(u'\u2170'));
    EXPECT_EQ(nullptr, istrCharExpansion(u'a'));
}

TEST(EngineCharClass, ScriptClasses) {
    EXPECT_EQ(0, classifyScript('a'));
    EXPECT_EQ(0, classifyScript(0x03B1));  // Greek
    EXPECT_EQ(0, classifyScript(0x0430));  // Cyrillic
    EXPECT_EQ(1, classifyScript(0x4E2D));
    EXPECT_EQ(1, classifyScript(0xFF0C));  // fullwidth comma
    EXPECT_EQ(1, classifyScript(0x00B7));  // middle dot
    EXPECT_EQ(2, classifyScript('1'));
    EXPECT_EQ(2, classifyScript(0x0301));  // inherited
    EXPECT_EQ(2, classifyScript(0xD800));
    EXPECT_EQ(2, classifyScript(0x110000));

    EXPECT_EQ(1, isWesternScriptText("Latin 123 text"));
    EXPECT_EQ(0, isWesternScriptText("Latin \xE4\xB8\xAD"));
    EXPECT_EQ(0, isWesternScriptText("a\xEF\xBC\x8C"
                                     "b"));
    EXPECT_EQ(1, isWesternScriptText("\xCE\xB1\xCE\xB2\xCE\xB3"));
    EXPECT_EQ(1, isWesternScriptText(""));
    EXPECT_EQ(1, isWesternScriptText(nullptr));
}

// An ill-formed sequence reads as U+FFFD, of no script, and the reading goes on after it: an
// overlong or cut CJK character does not count, a whole one after damage does.
TEST(EngineCharClass, IllFormedUtf8ReadsAsReplacementCharacters) {
    const struct {
        const char* text;
        std::int32_t western;
    } cases[] = {
        {"\xF0\x84\xB8\xAD", 1},              // U+4E2D in four bytes
        {"a\xE4\xB8", 1},                     // U+4E2D cut after two bytes
        {"\x80\xE4\xB8\xAD", 0},              // a stray continuation byte first
        {"\xE4\xB8\xE4\xB8\xAD", 0},          // a cut character, then a whole one
        {"\xF4\x90\x80\x80\xE4\xB8\xAD", 0},  // past U+10FFFF, then U+4E2D
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.western, isWesternScriptText(c.text)) << c.text;
    }
}

}  // namespace
}  // namespace qel
