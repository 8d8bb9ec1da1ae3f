// Simple fonts without a program: the encoding from the base encoding and Differences, the
// Unicode values of glyph names (ligatures, "uni" and "u" names, numeric names, ToUnicode), the
// codes back from Unicode, and the widths from /Widths, the standard metrics or the substitute.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "PDF/Font/Base14Metrics.h"
#include "PDF/Font/Encodings.h"
#include "PDF/Font/Font.h"
#include "PDF/Font/FontImpl.h"
#include "Tests/PDFFont/FontTestDoc.h"
#include "Tests/Support/CaughtMessage.h"
#include "Tests/Support/TestingFaceProvider.h"
#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace PDF {
namespace {

using testing::FontTestDoc;
using TestSupport::CaughtMessage;

// A Type 1 font (object 2) without program of the entries given, and the objects the entries
// refer to.
class SimpleFontTest : public ::testing::Test {
protected:
    Font Make(const std::string& entries) {
        m_doc.Object(2, "<< /Type /Font /Subtype /Type1 " + entries + " >>").Open();
        return Font(m_doc.Get(2));
    }
    // The code's UTF-16 text and whether it was a real mapping.
    static std::pair<std::vector<std::uint16_t>, bool> Unicode(const Font& font, std::uint32_t code,
                                                               std::int32_t capacity = 8) {
        std::uint16_t out[8] = {};
        std::int32_t count = 0;
        const bool mapped = font.MapToUnicode(code, out, capacity, count, 1);
        return {std::vector<std::uint16_t>(out, out + count), mapped};
    }

    FontTestDoc m_doc;
};

using Units = std::vector<std::uint16_t>;

// The fold of private-use code points: the Adobe block U+F7xx gives the Latin-1 character of its
// low byte (old-style figures, small capitals, the slots between them), the other private-use
// names of the glyph list the character they are a form of; code points without one stay.
TEST(CorporateUseFold, GivesThePlainCharacters) {
    for (std::uint16_t i = 0; i <= 9; ++i) {
        EXPECT_EQ(0x30 + i, Fnt::FoldCorporateUse(0xF730 + i));
    }
    for (std::uint16_t c = 0x61; c <= 0x7A; ++c) {
        EXPECT_EQ(c, Fnt::FoldCorporateUse(0xF700 + c));
    }
    for (std::uint16_t c = 0xE0; c <= 0xFE; ++c) {
        EXPECT_EQ(c, Fnt::FoldCorporateUse(0xF700 + c)) << std::hex << c;
    }
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> named = {
        {0xF6C9, 0x00B4}, {0xF8E8, 0x00AE}, {0xF8E9, 0x00A9}, {0xF8EA, 0x2122},
        {0xF6BE, 0x0237}, {0xF6DD, 0x20A8}, {0xF6E9, 0x0061}, {0xF6DC, 0x0031}};
    for (const auto& [value, plain] : named) {
        EXPECT_EQ(plain, Fnt::FoldCorporateUse(value)) << std::hex << value;
    }
    for (const std::uint16_t kept : {0xF634, 0xF6C4, 0xF700, 0xF7A0, 0xF8FF, 0x0041, 0xE000}) {
        EXPECT_EQ(kept, Fnt::FoldCorporateUse(kept)) << std::hex << kept;
    }
}

TEST_F(SimpleFontTest, DifferencesSetCodesFromTheirNumbers) {
    struct Case {
        std::string differences;
        std::vector<std::pair<std::uint32_t, const char*>> names;
    };
    const Case cases[] = {
        // Codes past 255 are dropped; the rest is StandardEncoding.
        {"[32 /a 300 /b /c]", {{32, "a"}, {33, "exclam"}, {65, "A"}, {255, nullptr}}},
        {"[-65 /x]", {{65, "x"}, {66, "B"}}},
        {"[/a]", {{0, "a"}, {1, nullptr}}},
        // Saturated, not undefined: the code lies far past 255.
        {"[-1" + std::string(20, '0') + " /x 1" + std::string(20, '0') + " /y 66 /z]",
         {{65, "A"}, {66, "z"}}},
    };
    for (const Case& c : cases) {
        FontTestDoc doc;
        doc.Object(2, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Custom "
                                  "/Encoding << /Differences ") +
                          c.differences + " >> >>")
            .Open();
        const Font font(doc.Get(2));
        const char* const* encoding = font.GetImpl()->GetEncoding();
        for (const auto& [code, name] : c.names) {
            if (name == nullptr) {
                EXPECT_EQ(nullptr, encoding[code]) << c.differences << " " << code;
            } else {
                ASSERT_NE(nullptr, encoding[code]) << c.differences << " " << code;
                EXPECT_STREQ(name, encoding[code]) << c.differences << " " << code;
            }
        }
    }
    EXPECT_EQ("Font has invalid encoding differences.",
              CaughtMessage([&] { Make("/Encoding << /Differences [32 /a (b)] >>"); }));
}

TEST_F(SimpleFontTest, BaseEncodingsAndTheirNames) {
    EXPECT_STREQ("bullet", Fnt::GetWinAnsiEncoding()[0x81]);
    EXPECT_STREQ("space", Fnt::GetWinAnsiEncoding()[0xA0]);
    EXPECT_STREQ("hyphen", Fnt::GetWinAnsiEncoding()[0xAD]);
    EXPECT_STREQ("quotesingle", Fnt::GetWinAnsiEncoding()[0x27]);
    EXPECT_STREQ("quoteright", Fnt::GetStandardEncoding()[0x27]);
    EXPECT_STREQ("notequal", Fnt::GetMacRomanEncoding()[0xAD]);
    EXPECT_STREQ("apple", Fnt::GetMacRomanEncoding()[0xF0]);
    EXPECT_STREQ("space", Fnt::GetMacRomanEncoding()[0xCA]);
    EXPECT_STREQ("Asmall", Fnt::GetMacExpertEncoding()[0x61]);
    EXPECT_EQ(0x41, Fnt::GetMacRomanCode("A"));
    EXPECT_EQ(0x20, Fnt::GetMacRomanCode("space"));
    EXPECT_EQ(-1, Fnt::GetMacRomanCode("bullet2"));

    const Font mac = Make("/BaseFont /Custom /Encoding << /BaseEncoding /MacRomanEncoding >>");
    EXPECT_STREQ("Adieresis", mac.GetImpl()->GetEncoding()[0x80]);
    // An unknown base encoding leaves StandardEncoding for a font without program.
    FontTestDoc other;
    other.Object(2, "<< /Type /Font /Subtype /Type1 /BaseFont /Custom /Encoding /Foo >>").Open();
    EXPECT_STREQ("quoteright", Font(other.Get(2)).GetImpl()->GetEncoding()[0x27]);
}

TEST_F(SimpleFontTest, UnicodeOfGlyphNames) {
    const Font font = Make(
        "/BaseFont /Custom /Encoding << /Differences [65 /A.sc /Asmall /f_f_i /T_h /f_f_i.alt "
        "/uni20AC /uni20ac /u1F600 /g3 /g4 /zerooldstyle /u20AC.alt /f_f] >>");
    struct Case {
        std::uint32_t code;
        Units units;
        bool mapped;
    };
    const Case cases[] = {
        {65, {0x0041}, true},         {66, {0x0061}, true},  // U+F761, folded
        {67, {0xFB03}, true},         {68, {0x0054, 0x0068}, true},
        {69, {0xE000 + 69}, false},                                // i.alt is no glyph name
        {70, {0x20AC}, true},         {71, {0xE000 + 71}, false},  // lower-case digits
        {72, {0xD83D, 0xDE00}, true}, {73, {0x0021}, true},        // 3 + 30
        {74, {0x0022}, true},         {75, {0x0030}, true},        // U+F730, folded
        {76, {0x20AC}, true},         {77, {0xFB00}, true},
        {1, {0xE000 + 1}, false},  // no name
        {256, {0xFFFD}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(std::make_pair(c.units, c.mapped), Unicode(font, c.code)) << c.code;
    }
    // Without room for both units a name above U+FFFF stays unmapped, never truncated.
    EXPECT_EQ(std::make_pair(Units{0xE000 + 72}, false), Unicode(font, 72, 1));
    std::uint16_t unit = 0;
    std::int32_t count = 5;
    EXPECT_FALSE(font.MapToUnicode(65, &unit, 0, count));
    EXPECT_EQ(5, count);
}

TEST_F(SimpleFontTest, BrokenLigaturesWarn) {
    const Font font = Make("/BaseFont /Custom /Encoding << /Differences [1 /_f_i /f_q1] >>");
    const TestSupport::WarningRecorder warnings;
    EXPECT_FALSE(Unicode(font, 1).second);
    EXPECT_FALSE(Unicode(font, 2).second);
    EXPECT_EQ((std::vector<std::string>{"bad lig 1", "bad enc"}), warnings.Messages());
}

TEST_F(SimpleFontTest, NumericGlyphNames) {
    struct Case {
        const char* differences;
        std::uint32_t code;
        std::uint16_t value;
    };
    const Case cases[] = {
        // All names are small decimal numbers: their decimal values.
        {"[1 /65 /66]", 1, 0x41},
        // Short names read in hexadecimal, "a" forces decimal.
        {"[1 /c41 /a66]", 1, 0x41},
        {"[1 /c41 /a66]", 2, 66},
        // "G" keeps the radix, decimal when a name is longer than three characters.
        {"[1 /G41 /longname]", 1, 41},
        // "afii" names are no numbers.
        {"[1 /afii1]", 1, 0},
        // A number beyond 16 bits is not truncated.
        {"[1 /a99999999]", 1, 0},
    };
    for (const Case& c : cases) {
        FontTestDoc doc;
        doc.Object(2, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Custom "
                                  "/Encoding << /Differences ") +
                          c.differences + " >> >>")
            .Open();
        const Font font(doc.Get(2));
        const auto [units, mapped] = Unicode(font, c.code);
        if (c.value == 0) {
            EXPECT_FALSE(mapped) << c.differences;
        } else {
            EXPECT_EQ(Units{c.value}, units) << c.differences << " " << c.code;
        }
    }
    // With a ToUnicode entry numeric names give nothing: a code the map lacks is its own text.
    m_doc.Stream(3, "", "1 beginbfchar <02> <0058> endbfchar\n");
    const Font font =
        Make("/BaseFont /Custom /ToUnicode 3 0 R /Encoding << /Differences [1 /g3 /g4] >>");
    EXPECT_EQ(std::make_pair(Units{0x0001}, true), Unicode(font, 1));
    EXPECT_EQ(std::make_pair(Units{0x0058}, true), Unicode(font, 2));
    std::uint16_t unit = 0;
    std::int32_t count = 0;
    EXPECT_FALSE(font.MapToUnicode(1, &unit, 1, count, 0));
    EXPECT_EQ(0xE001, unit);
}

TEST_F(SimpleFontTest, ToUnicodeComesFirstWhenAsked) {
    m_doc.Stream(3, "", "2 beginbfchar <41> <F761> <42> <00660069> endbfchar\n");
    const Font font = Make("/BaseFont /Helvetica /Encoding /WinAnsiEncoding /ToUnicode 3 0 R");
    EXPECT_EQ(std::make_pair(Units{0x0061}, true), Unicode(font, 0x41));
    EXPECT_EQ(std::make_pair(Units{0x0066, 0x0069}, true), Unicode(font, 0x42));
    // Codes the map lacks: the glyph name, or the code itself for a code without a value.
    EXPECT_EQ(std::make_pair(Units{0x0043}, true), Unicode(font, 0x43));
    EXPECT_EQ(std::make_pair(Units{0x0005}, true), Unicode(font, 0x05));
    std::uint16_t unit = 0;
    std::int32_t count = 0;
    EXPECT_TRUE(font.MapToUnicode(0x42, &unit, 1, count, 0));
    EXPECT_EQ(0x42, unit);
}

TEST_F(SimpleFontTest, CodesFromUnicode) {
    const Font font = Make("/BaseFont /Helvetica /Encoding /WinAnsiEncoding");
    std::uint32_t code = 0;
    ASSERT_TRUE(font.MapToCharcode(0x20, code));
    EXPECT_EQ(32u, code);  // space is at 32 and 160
    EXPECT_FALSE(font.MapToCharcode(0x3042, code));
    EXPECT_TRUE(font.CanMapToByteEncoding(UString(), 0));
    EXPECT_TRUE(font.CanMapToByteEncoding(UString(StringRef("Caf\xc3\xa9 \xe2\x82\xac")), 0));
    EXPECT_FALSE(font.CanMapToByteEncoding(UString(StringRef("a\nb")), 0));
    EXPECT_TRUE(font.CanMapToByteEncoding(UString(StringRef("a\r\nb")), 1));
    EXPECT_FALSE(font.CanMapToByteEncoding(UString(StringRef("\xe3\x81\x82")), 0));
}

TEST_F(SimpleFontTest, WidthsFromTheWidthsArray) {
    struct Case {
        const char* entries;
        std::vector<std::pair<std::uint32_t, double>> widths;
        bool warns;
    };
    const Case cases[] = {
        {"/FirstChar 32 /LastChar 34 /Widths [100 200 300] /FontDescriptor 3 0 R",
         {{31, 7}, {32, 100}, {34, 300}, {35, 7}},
         false},
        {"/FirstChar 250 /LastChar 255 /Widths [1 2 3 4 5 6 7 8 9 10] /FontDescriptor 3 0 R",
         {{249, 7}, {250, 1}, {255, 6}},
         true},
        {"/FirstChar 32 /LastChar 40 /Widths [1 2 3] /FontDescriptor 3 0 R",
         {{32, 1}, {34, 3}, {35, 7}},
         true},
        {"/FirstChar 32 /Widths [1 /x 3] /FontDescriptor 3 0 R", {{33, 7}, {34, 3}}, true},
    };
    for (const Case& c : cases) {
        FontTestDoc doc;
        doc.Object(2, std::string("<< /Type /Font /Subtype /Type1 /BaseFont /Custom ") + c.entries +
                          " >>")
            .Object(3, "<< /Type /FontDescriptor /MissingWidth 7 >>")
            .Open();
        const TestSupport::WarningRecorder warnings;
        const Font font(doc.Get(2));
        for (const auto& [code, width] : c.widths) {
            EXPECT_EQ(width, font.GetWidth(code)) << c.entries << " " << code;
        }
        EXPECT_EQ(0, font.GetWidth(256));
        EXPECT_EQ(c.warns, !warnings.Messages().empty()) << c.entries;
    }
    const std::string huge(20, '9');
    for (const std::string& entries :
         {std::string("/LastChar 300"), std::string("/LastChar 300 /Widths [1]"),
          "/FirstChar -" + huge + " /Widths [1]", "/LastChar " + huge,
          std::string("/FirstChar 256")}) {
        FontTestDoc doc;
        doc.Object(2, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica " + entries + " >>")
            .Open();
        EXPECT_EQ("Font has invalid advance widths.", CaughtMessage([&] { Font font(doc.Get(2)); }))
            << entries;
    }
}

TEST_F(SimpleFontTest, WidthsOfAStandardFontWithoutWidthsArray) {
    const Font font = Make("/BaseFont /Helvetica /Encoding /WinAnsiEncoding");
    EXPECT_EQ(667, font.GetWidth(65));
    EXPECT_EQ(278, font.GetWidth(9));     // white space: the width of "space"
    EXPECT_EQ(350, font.GetWidth(0x81));  // bullet
    EXPECT_EQ(278, font.GetWidth(0xA0));
    EXPECT_EQ(0, font.GetWidth(1));
    EXPECT_EQ(1015, font.GetMaxWidth());
    EXPECT_EQ(718, font.GetAscent());

    Fnt::ReleaseBase14Metrics();
    FontTestDoc doc;
    doc.Object(2, "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>").Open();
    const std::string message = CaughtMessage([&] { Font courier(doc.Get(2)); });
    Fnt::BuildBase14Metrics();
    EXPECT_EQ("Korvane is not initialized", message);
}

TEST_F(SimpleFontTest, AFontOfNoStandardNameWithoutProgramTakesTheSubstituteWidths) {
    TestSupport::TestingFaceProvider faces;
    const TestSupport::ScopedTestingFontProvider installed(faces);
    m_doc.Object(3, "<< /Type /FontDescriptor /Flags 34 /FontName /Garamond-Bold >>");
    const TestSupport::WarningRecorder warnings;
    const Font font = Make("/BaseFont /Garamond-Bold /FontDescriptor 3 0 R");
    // Serif and bold: the widths of Liberation Serif Bold, which has those of Times-Bold.
    EXPECT_EQ(722, font.GetWidth(65));
    EXPECT_EQ(250, font.GetWidth(32));
    // Control codes have no substitute glyph: 1000.
    EXPECT_EQ(1000, font.GetWidth(1));
    EXPECT_EQ((std::vector<std::string>{"Non-standard font is missing 'Widths' array"}),
              warnings.Messages());
}

}  // namespace
}  // namespace PDF
}  // namespace qel
