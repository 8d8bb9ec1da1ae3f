// A typed letter takes the font of the character it is modelled on whenever that font shows
// it: a neighbouring line's letter lends its code only from the same font, and when the
// template's subset lacks the letter another subset of the same face on the page serves, else
// the style of its family on the page nearest to it, before a face of the providers; the
// letters typed after such a stand-in go on in the font it stands for. A character typed back
// where it was deleted takes its glyph again when its font maps it to no code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "Tests/Morvatmvd/EditedPageFixture.h"

namespace qel {
namespace {

using testing::EditedPage;

// A symbolic TrueType subset of the base name with the descriptor entries, whose codes 1 and on
// are the letters only by its /ToUnicode map.
testing::ExtraFont Subset(const std::string& name, const std::string& descriptor,
                          const std::string& letters) {
    std::string pairs;
    std::string widths;
    for (std::size_t k = 0; k < letters.size(); ++k) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "<%02X> <%04X> ", unsigned(k + 1), unsigned(letters[k]));
        pairs += entry;
        widths += " 500";
    }
    return {
        "<< /Type /Font /Subtype /TrueType /BaseFont /" + name + " /FirstChar 1 /LastChar " +
            std::to_string(letters.size()) + " /Widths [" + widths +
            " ] /FontDescriptor << /Type /FontDescriptor /FontName /" + name + " " + descriptor +
            " /FontBBox [0 0 1000 1000] /Ascent 800 /Descent -200 /CapHeight 700 >> "
            "/ToUnicode %TU% >>",
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 "
        "begincodespacerange <00> <FF> endcodespacerange " +
            std::to_string(letters.size()) + " beginbfchar " + pairs + "endbfchar endcmap end end"};
}

TEST_F(EditedPage, ATypedLetterTakesItsTemplatesFontOrAnotherSubsetOfItsFace) {
    const std::string regular = "/Flags 4 /ItalicAngle 0 /StemV 80";
    struct Case {
        const char* name;
        std::vector<testing::ExtraFont> fonts;
        const char* content;
        std::size_t line;      // where the letter is typed, at the line's end
        std::size_t expected;  // the line whose font the letter must take
        const char* word;      // the typed word as read back
    };
    const Case cases[] = {
        {"a Helvetica word under a Courier line",
         {{"<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>", ""}},
         "BT /F5 12 Tf 72 720 Td (box) Tj /G1 12 Tf 0 -20 Td (Hi) Tj ET",
         1,
         1,
         "Hix"},
        {"a bold heading over a body line of a subset with differences",
         {{"<< /Type /Font /Subtype /Type1 /BaseFont /ABCDEF+CMBX12 /Encoding << /Type "
           "/Encoding /Differences [66 /B 103 /g 105 /i 120 /x] >> >>",
           ""},
          {"<< /Type /Font /Subtype /Type1 /BaseFont /GHIJKL+CMR10 /Encoding << /Type "
           "/Encoding /Differences [101 /e 116 /t 120 /x] >> >>",
           ""}},
         "BT /G1 11 Tf 72 720 Td (Big) Tj /G2 10 Tf 0 -20 Td (text) Tj ET",
         0,
         0,
         "Bigx"},
        {"subsets of one name that are a bold, an italic and the regular face",
         {Subset("AAAAAA+Foo", regular, "ab"),
          Subset("BBBBBB+Foo", "/Flags 262148 /ItalicAngle 0 /StemV 140", "xz"),
          Subset("CCCCCC+Foo", "/Flags 68 /ItalicAngle -12 /StemV 80", "xz"),
          Subset("DDDDDD+Foo", regular, "xz")},
         "BT /G1 12 Tf 72 720 Td <0102> Tj ET BT /G2 12 Tf 72 700 Td <01> Tj ET "
         "BT /G3 12 Tf 72 680 Td <02> Tj ET BT /G4 12 Tf 72 660 Td <0102> Tj ET",
         0,
         3,
         "abx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IPTextLine*> lines = Lines(c.content, true, c.fonts);
        ASSERT_GT(lines.size(), std::max(c.line, c.expected));
        IPTextLine* line = lines[c.line];
        std::int32_t at = line->count;  // after the word, before the markers that end the line
        while (at > 0 && ipCharIsMarker(line->chars[at - 1])) {
            --at;
        }
        Type(line, at, "x");
        EXPECT_EQ(lines[c.expected]->chars[0]->font, line->chars[at]->font);
        WriteBack();
        // The written page shows the letter after the template's word, on its line.
        const std::vector<testing::Word> after = Words(After());
        const testing::Word* typed = Find(after, c.word);
        ASSERT_TRUE(typed) << Text(after);
        EXPECT_NEAR(Words(Before())[c.line].yMin, typed->yMin, 0.5);
        Reset();
    }
}

// The name of a font as a reader gives it, without a subset tag.
std::string Untagged(const std::string& name) {
    return name.size() > 7 && name[6] == '+' ? name.substr(7) : name;
}

TEST_F(EditedPage, LettersTypedAfterAStandInGoOnInTheFontItStandsFor) {
    // An italic subset without a comma, and the family's regular style, which has one.
    const testing::ExtraFont italic =
        Subset("AAAAAA+Foo-Italic", "/Flags 68 /ItalicAngle -12 /StemV 80", "ab");
    const testing::ExtraFont regular =
        Subset("BBBBBB+Foo", "/Flags 4 /ItalicAngle 0 /StemV 80", ",x");
    struct Case {
        const char* name;
        std::vector<testing::ExtraFont> fonts;
        bool retyped;       // typed in the place of the deleted "b" (the template stays "b")
        const char* comma;  // the font the comma is read in; none for a face of the providers
    };
    const Case cases[] = {
        {"typed after the word", {italic}, false, nullptr},
        {"retyped in the place of a letter", {italic}, true, nullptr},
        {"typed after the word, the family's regular style on the page",
         {italic, regular},
         false,
         "Foo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string content = "BT /G1 12 Tf 72 720 Td <0102> Tj ET";
        if (c.fonts.size() > 1) {
            content += " BT /G2 12 Tf 72 700 Td <0102> Tj ET";
        }
        const std::vector<IPTextLine*> lines = Lines(content, true, c.fonts);
        IPTextLine* line = lines[0];
        PDF::MvtFont* const own = line->chars[0]->font;
        if (c.retyped) {
            Replace(line, 1, 1, "b,a");
        } else {
            Type(line, 2, ",a");
        }
        EXPECT_NE(own, line->chars[2]->font);
        EXPECT_EQ(own, line->chars[3]->font);
        WriteBack();
        const std::vector<testing::Word> words = Words(After());
        ASSERT_TRUE(Find(words, "ab,a")) << Text(words);
        std::vector<std::string> fonts;
        for (const Testing::FontedChar& f : Testing::PageCharFonts(After())) {
            fonts.push_back(Untagged(f.font));
        }
        ASSERT_GE(fonts.size(), 4u);
        const std::string standIn = c.comma ? c.comma : fonts[2];
        EXPECT_EQ((std::vector<std::string>{"Foo-Italic", "Foo-Italic", standIn, "Foo-Italic"}),
                  std::vector<std::string>(fonts.begin(), fonts.begin() + 4));
        // The comma comes from the providers only when the page has no font of the family for
        // it: then its face is embedded in the file.
        std::string listed;
        EXPECT_EQ(0, Testing::RunCommand("pdffonts " + After(), listed)) << listed;
        EXPECT_EQ(c.comma == nullptr, listed.find("Liberation") != std::string::npos) << listed;
        if (!c.comma) {
            EXPECT_NE(std::string::npos, standIn.find("Liberation")) << standIn;
        }
        Reset();
    }
}

TEST_F(EditedPage, ACharacterBeyondTheBasicPlaneTypedBackTakesItsGlyphAgain) {
    // Code 0x41 of the embedded DejaVu Sans reads as U+F03B2 (a private character, as an emoji
    // font's glyph may), which the engine holds as its first UTF-16 unit and the font maps to no
    // code: typed back where it was deleted, it takes the deleted glyph, not the code of that
    // unit's low byte.
    const testing::ExtraFont font{
        "<< /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans /FirstChar 32 /LastChar 126 "
        "/FontDescriptor 9 0 R /Encoding /WinAnsiEncoding /ToUnicode %TU% >>",
        "/CIDInit /ProcSet findresource begin 12 dict begin begincmap 1 begincodespacerange <00> "
        "<FF> endcodespacerange 1 beginbfchar <41> <DB80DFB2> endbfchar endcmap end end"};
    const std::vector<IPTextLine*> lines =
        Lines("BT /G1 12 Tf 72 700 Td (A) Tj ET BT /F5 12 Tf 72 680 Td (next) Tj ET", true, {font});
    ASSERT_EQ(2u, lines.size());
    const std::int32_t unit = ipTLGetUnicode(lines[0], 0);
    ASSERT_EQ(0xDB80, unit);
    ASSERT_EQ(0, ipTLDeleteRange(lines[0], 0, 1));
    ASSERT_EQ(0, ipTLInsertChar(lines[0], 0, unit, nullptr, 0, nullptr, nullptr));
    WriteBack();
    const std::vector<testing::Word> before = Words(Before());
    const std::vector<testing::Word> after = Words(After());
    ASSERT_EQ(before.size(), after.size()) << Text(after);
    EXPECT_EQ(Text(before), Text(after));
    EXPECT_NEAR(before[0].xMin, after[0].xMin, 0.05);
    EXPECT_NEAR(before[0].xMax, after[0].xMax, 0.05);
}

}  // namespace
}  // namespace qel
