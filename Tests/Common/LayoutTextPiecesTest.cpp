// Cutting texts into the pieces of a line layout.
#include "Common/LayoutTextPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qel {
namespace {

std::vector<std::string> Pieces(const std::string& utf8, bool per_character = false) {
    std::vector<UString> pieces;
    SplitTextForLayout(UString(StringRef(utf8)), pieces, per_character);
    std::vector<std::string> texts;
    for (const UString& piece : pieces) {
        texts.push_back(piece.ConvertToUtf8());
    }
    return texts;
}

using Texts = std::vector<std::string>;

TEST(SplitTextForLayout, WordsSpacesAndLineBreaks) {
    const struct {
        const char* text;
        Texts pieces;
    } kCases[] = {
        {"", {}},
        {"word", {"word"}},
        {"ab, cd. ef", {"ab, ", "cd. ", "ef"}},
        {"ab.cd ef", {"ab.", "cd ", "ef"}},
        {"a   b", {"a  ", " ", "b"}},
        {"  ab", {"  ", "ab"}},
        {"a\r\nb", {"a", "\n", "b"}},
        {"\r\na", {"\n", "a"}},
        {"a\n\rb", {"a", "\n", "b"}},
        {"a\r\rb", {"a", "\n", "\n", "b"}},
        {"a\r\n\r\nb", {"a", "\n", "\n", "b"}},
        {"a,\nb", {"a,", "\n", "b"}},  // the line break is not taken with the word
        {"ab, ", {"ab, "}},            // the space after the comma is the last character
        {"ab,", {"ab,"}},
        {" ", {" "}},
        {"a b\xEF\xBC\x8C"
         "c",
         {"a ", "b\xEF\xBC\x8C", "c"}},        // the full-width comma
        {"a\xD8\x8C b", {"a\xD8\x8C ", "b"}},  // the Arabic comma
        // ... but is no white space after one: the second stands alone.
        {"a\xD8\x8C\xD8\x8C"
         "b",
         {"a\xD8\x8C", "\xD8\x8C", "b"}},
    };
    for (const auto& c : kCases) {
        EXPECT_EQ(c.pieces, Pieces(c.text)) << c.text;
    }
}

TEST(SplitTextForLayout, OnePiecePerCharacter) {
    EXPECT_EQ((Texts{"a", ",", " ", "b", "\n", "c"}), Pieces("a, b\r\nc", true));
    // A character beyond the basic plane stays whole.
    EXPECT_EQ((Texts{"x", "\xF0\x9F\x98\x80", "y"}), Pieces("x\xF0\x9F\x98\x80y", true));
}

}  // namespace
}  // namespace qel
