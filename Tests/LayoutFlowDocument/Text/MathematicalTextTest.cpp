// The mathematical forms of letters, digits, Greek letters and the hyphen-minus by text class,
// bold and italic; the expected code points are those Unicode names in its mathematical
// alphanumeric and letterlike blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Text/MathematicalText.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {
namespace {

std::vector<std::uint32_t> CodePoints(const std::string& text) {
    std::vector<std::uint32_t> result;
    for (std::uint32_t offset = 0; offset < text.size();) {
        const DecodedCodePoint decoded = DecodeCodePointAt(StringRef(text), offset);
        result.push_back(decoded.m_code_point);
        offset += decoded.m_length;
    }
    return result;
}

TEST(MathematicalText, AlphabetsByClassBoldAndItalic) {
    struct Case {
        std::int32_t text_class;
        bool bold;
        bool italic;
        const char* text;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        // PLANCK CONSTANT, plus, MATHEMATICAL ITALIC SMALL X.
        {3, false, true, "h+x", {0x210E, '+', 0x1D465}},
        // Plain serif letters and digits stay; the hyphen-minus becomes MINUS SIGN.
        {3, false, false, "a1-", {'a', '1', 0x2212}},
        {3, true, false, "A0", {0x1D400, 0x1D7CE}},
        {3, true, true, "A", {0x1D468}},
        // DOUBLE-STRUCK CAPITAL R, CAPITAL Z, DIGIT TWO.
        {6, false, false, "RZ2", {0x211D, 0x2124, 0x1D7DA}},
        // SANS-SERIF BOLD SMALL ALPHA; the serif alphabets' BOLD SMALL ALPHA for monospace.
        {4, true, false, "\xCE\xB1", {0x1D770}},
        {5, true, false, "\xCE\xB1", {0x1D6C2}},
        {4, false, false, "A0", {0x1D5A0, 0x1D7E2}},
        {4, false, true, "A", {0x1D608}},
        {4, true, true, "A\xCE\x91", {0x1D63C, 0x1D790}},
        {5, false, false, "A0", {0x1D670, 0x1D7F6}},
        // Fraktur ignores italic: BLACK-LETTER CAPITAL C.
        {7, false, true, "CA", {0x212D, 0x1D504}},
        {7, true, false, "A", {0x1D56C}},
        // Script: SCRIPT CAPITAL B, SCRIPT SMALL E, SMALL G, SMALL O; bold has no holes.
        {8, false, false, "Aego", {0x1D49C, 0x212F, 0x210A, 0x2134}},
        {8, true, false, "B", {0x1D4D0 + 1}},
        // Greek: ITALIC CAPITAL ALPHA, BOLD NABLA, BOLD CAPITAL THETA SYMBOL, BOLD PARTIAL
        // DIFFERENTIAL; letters with dialytika and the unassigned U+03A2 stay.
        {3, false, true, "\xCE\x91", {0x1D6E2}},
        {3, true, false, "\xE2\x88\x87\xCF\xB4\xE2\x88\x82", {0x1D6C1, 0x1D6B9, 0x1D6DB}},
        {3, true, true, "\xCE\x91", {0x1D71C}},
        {3, true, false, "\xCE\xAA\xCF\x8A\xCE\xA2", {0x03AA, 0x03CA, 0x03A2}},
        // MATHEMATICAL BOLD SMALL DIGAMMA only when bold.
        {3, true, false, "\xCF\x9D", {0x1D7CB}},
        {3, false, true, "\xCF\x9D", {0x03DD}},
    };
    for (const Case& c : cases) {
        SimpleTextStyle style;
        style.SetTextClass(c.text_class);
        style.SetBold(c.bold);
        style.SetItalic(c.italic);
        EXPECT_EQ(c.expected, CodePoints(ConvertToMathematicalText(c.text, style)))
            << c.text_class << " " << c.text;
    }
}

TEST(MathematicalText, StopsAtNulAndReadsDamagedBytesAsReplacements) {
    SimpleTextStyle style;
    style.SetTextClass(5);
    const std::string text("a\xFF\xE4\xB8", 4);
    EXPECT_EQ((std::vector<std::uint32_t>{0x1D68A, 0xFFFD, 0xFFFD, 0xFFFD}),
              CodePoints(ConvertToMathematicalText(text, style)));
    EXPECT_EQ((std::vector<std::uint32_t>{0x1D68A}),
              CodePoints(ConvertToMathematicalText(StringRef("a\0b", 3), style)));
}

}  // namespace
}  // namespace Layout
}  // namespace qel
