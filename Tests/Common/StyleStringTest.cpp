/*
 * Checks how style text becomes name and value declarations, and how colors and point sizes are
 * read from values. The tests are mostly tables of input and expected result, with the input
 * printed on failure. Parsing is shown to be lenient: unusable parts are dropped while the rest is
 * kept. The color tests also run the whole path, from style text through the parsed declarations
 * to GetStyleColor().
 */
#include "Common/StyleString.h"

#include <gtest/gtest.h>

#include <string>

namespace qel {
namespace {

using Entries = StyleDeclarations;

// The words of a font value are sorted by kind: weight, style, size, and the rest as family words
// that are joined by spaces. "normal" and a size of 0 add no declaration, "bolditalic" sets only
// the style, and the family list ends at its first comma.
TEST(StyleString, FontShorthandExpands) {
    const struct {
        const char* text;
        Entries expected;
    } cases[] = {
        {"font: Helvetica 12.00pt; color: #FF0000",
         {{"font-family", "Helvetica"}, {"font-size", "12.00pt"}, {"color", "#FF0000"}}},
        {"font: 'Times New Roman' 14pt",
         {{"font-family", "Times New Roman"}, {"font-size", "14pt"}}},
        {"font: Times New Roman 14pt", {{"font-family", "Times New Roman"}, {"font-size", "14pt"}}},
        // The part before the apostrophe keeps its space, so it is no size but a family word,
        // which the upper-case word after the quoted family replaces.
        {"font: 12pt 'Times New Roman'", {{"font-family", "Roman"}}},
        {"font: bold italic 10pt Arial",
         {{"font-weight", "bold"},
          {"font-style", "italic"},
          {"font-size", "10pt"},
          {"font-family", "Arial"}}},
        {"font: bolditalic Arial", {{"font-style", "italic"}, {"font-family", "Arial"}}},
        {"font: 0pt Arial", {{"font-family", "Arial"}}},
        {"font: normal 9pt Arial,sans-serif", {{"font-size", "9pt"}, {"font-family", "Arial"}}},
        // Only the first size counts; a later one is a family word.
        {"font: 8pt 9pt", {{"font-size", "8pt"}, {"font-family", "9pt"}}},
        {"font:", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, ParseStyleString(c.text).declarations) << c.text;
    }
}

TEST(StyleString, DeclarationsAndFontFamily) {
    const struct {
        const char* text;
        Entries expected;
    } cases[] = {
        {"a:b;;c", {{"a", "b"}, {"c", "c"}}},
        {"font-family: 'Courier New'", {{"font-family", "Courier New"}}},
        {"font-family: Courier New", {{"font-family", "Courier New"}}},
        {"font-family: \"Courier\"", {{"font-family", "\"Courier\""}}},
        {"font-family: '", {{"font-family", "'"}}},
        // Only the starts of names and values lose their white space.
        {" \tcolor :  red ; x: y", {{"color ", "red "}, {"x", "y"}}},
        {"width: 1; width: 2", {{"width", "2"}}},
        {": value; \n", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, ParseStyleString(c.text).declarations) << c.text;
    }
    const StyleMap map = ParseStyleString(" \tcolor : red");
    // The source text is kept unchanged. The parsed name is "color " with its trailing space, so
    // the lookup for the color does not find it.
    EXPECT_EQ(" \tcolor : red", map.source);
    EXPECT_FALSE(GetStyleColor(map.declarations).valid);
}

TEST(StyleString, AddStyleDeclarationIgnoresEmptyNames) {
    Entries entries;
    AddStyleDeclaration(entries, "", "x");
    // The font shorthand is expanded here too, so adding one declaration can create several
    // entries.
    AddStyleDeclaration(entries, "font", "'Arial' bold");
    EXPECT_EQ((Entries{{"font-family", "Arial"}, {"font-weight", "bold"}}), entries);
}

TEST(StyleString, ParseCSSColor) {
    const struct {
        const char* text;
        bool valid;
        std::uint32_t packed;
    } cases[] = {
        {"#FF0000", true, 0xFFFF0000u},
        {"#ff8000", true, 0xFFFF8000u},
        {"#FF8000", true, 0xFFFF8000u},
        {"# ff80 ", true, 0xFF0FF800u},
        {"#ff80 0", false, 0},
        {"#ff800", false, 0},
        {"#gg0000", false, 0},
        {"rgb(255, 128 ,0)", true, 0xFFFF8000u},
        {"rgb( \n1,\t2 , 3 )", true, 0xFF010203u},
        {"rgb(1,,2,3)", true, 0xFF010203u},
        {"rgb(1,2,3,)", true, 0xFF010203u},
        {"rgb(,1,2,3)", true, 0xFF010203u},
        {"rgb(1,2)", false, 0},
        {"rgb(1,2,3,4)", false, 0},
        {"rgb(1,x,3)", false, 0},
        {"rgb(1,2,3", false, 0},
        {"rgb(300,0,0)", true, 0xFFFF0000u},  // above 255 counts as 255
        {"rgba(255,0,0,1)", false, 0},
        {"red", false, 0},
        {"", false, 0},
    };
    for (const auto& c : cases) {
        const StyleColor color = ParseCSSColor(c.text);
        EXPECT_EQ(c.valid, color.valid) << c.text;
        EXPECT_EQ(c.packed, color.packed) << c.text;
    }
}

TEST(StyleString, ColorComponents) {
    const StyleColor orange = ParseCSSColor("rgb(255, 128 ,0)");
    // Components are scaled from 0..255 to 0..1, so 128 becomes 128 / 255. The fourth one stays 0,
    // although the packed form has 0xFF in its top byte.
    EXPECT_TRUE(orange.components.IsEqual(ColorComponents(1, 128 / 255.0, 0, 0)));
    EXPECT_TRUE(ParseCSSColor("rgb(300,0,0)").components.IsEqual(ColorComponents(1, 0, 0, 0)));
    // Pairs read before the failing one stay.
    const StyleColor partial = ParseCSSColor("#ff00zz");
    EXPECT_FALSE(partial.valid);
    EXPECT_TRUE(partial.components.IsEqual(ColorComponents(1, 0, 0, 0)));
    EXPECT_TRUE(ParseCSSColor("red").components.IsEqual(ColorComponents(0, 0, 0, 0)));

    const StyleMap map = ParseStyleString("font: Helvetica 12.00pt; color: #FF0000");
    const StyleColor red = GetStyleColor(map.declarations);
    EXPECT_TRUE(red.valid);
    EXPECT_TRUE(red.components.IsEqual(ColorComponents(1, 0, 0, 0)));
    EXPECT_EQ(0xFFFF0000u, red.packed);
    const StyleColor missing = GetStyleColor(Entries{});
    EXPECT_FALSE(missing.valid);
    EXPECT_EQ(0u, missing.packed);
}

TEST(StyleString, ParsePointSize) {
    const struct {
        const char* text;
        double size;
    } cases[] = {{"12pt", 12},    {"12px", -1}, {"pt", 0},    {"t", -1},
                 {" 7.5pt", 7.5}, {"", -1},     {"abcpt", 0}, {"-3pt", -3}};
    for (const auto& c : cases) {
        // Exact comparison of doubles works here because the expected sizes, such as 7.5, have
        // exact binary forms.
        EXPECT_EQ(c.size, ParsePointSize(c.text)) << c.text;
    }
}

}  // namespace
}  // namespace qel
