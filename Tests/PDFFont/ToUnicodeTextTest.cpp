/*
 * Checks the text written for character codes and UTF-16 strings in a CMap, and two small glyph
 * helpers. The writer functions send their output through a FilterWriter into memory, and the
 * tests compare the collected bytes exactly, including brackets, zero padding and line ends. Codes
 * that cannot be written must throw.
 */
#include "PDF/Font/ToUnicodeText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/UString.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "PDF/Font/GlyphGeometry.h"

namespace qel {
namespace PDF {
namespace {

// The writer is flushed before the buffer is read, or text still held in it would be missing. The
// length comes from Count, not from a terminating zero.
std::string Written(const std::function<void(Filters::FilterWriter&)>& write) {
    Filters::MemoryFilter memory(64, false);
    Filters::FilterWriter writer(&memory);
    write(writer);
    writer.Flush();
    return std::string(reinterpret_cast<const char*>(memory.GetBuffer()), memory.Count());
}

std::string Code(std::uint32_t code, std::uint32_t length) {
    return Written([&](Filters::FilterWriter& w) { WriteCMapCode(w, code, length); });
}

TEST(WriteCMapCode, EachCodeLength) {
    EXPECT_EQ("<20>", Code(0x20, 1));
    EXPECT_EQ("<00FF>", Code(0xFF, 2));
    EXPECT_EQ("<012345>", Code(0x12345, 3));
    EXPECT_EQ("<D800DC00>", Code(0x10000, 4));
    EXPECT_EQ("<DBFFDFFF>", Code(0x10FFFF, 4));
    // Four-byte codes above U+FFFF become a surrogate pair: 0x1F600 - 0x10000 = 0xF600, whose
    // upper ten bits 0x3D give D83D and lower ten bits 0x200 give DE00. Smaller codes are just
    // padded with zeros.
    EXPECT_EQ("<D83DDE00>", Code(0x1F600, 4));
    EXPECT_EQ("<00000041>", Code(0x41, 4));
    for (const std::uint32_t bad : {0xD800u, 0x110000u}) {
        EXPECT_THROW(Code(bad, 4), Common::Exception);
    }
}

TEST(WriteCMapCodeRange, OneLineOfTwoCodes) {
    const auto range = [](std::uint32_t first, std::uint32_t last, std::uint32_t length) {
        return Written(
            [&](Filters::FilterWriter& w) { WriteCMapCodeRange(w, first, last, length); });
    };
    EXPECT_EQ("<20> <7E>\n", range(0x20, 0x7E, 1));
    EXPECT_EQ("<0041> <00FF>\n", range(0x41, 0xFF, 2));
    EXPECT_EQ("<D800DC00> <DBFFDFFF>\n", range(0x10000, 0x10FFFF, 4));
    // The first code is valid and the last is a lone surrogate, so both ends of the range are
    // checked.
    EXPECT_THROW(range(0x10000, 0xDFFF, 4), Common::Exception);
}

TEST(WriteUTF16HexString, UnitsInHexadecimal) {
    const std::vector<Unicode> text = {'A', 0xE9, 0xD83D, 0xDE00};
    EXPECT_EQ("<004100E9D83DDE00>", Written([&](Filters::FilterWriter& w) {
                  WriteUTF16HexString(w, UString(text.data(), 4));
              }));
    EXPECT_EQ("<>", Written([](Filters::FilterWriter& w) { WriteUTF16HexString(w, UString()); }));
}

TEST(GlyphGeometry, CenteredRadiansAndSpaces) {
    const double pi = 3.141592653589793;
    EXPECT_DOUBLE_EQ(pi / 2, DegreesToCenteredRadians(90));
    // Angles from 180 up are brought down by a full turn, so 180 becomes -pi and 270 becomes
    // -pi/2. Negative input is not raised: -270 stays -3pi/2.
    EXPECT_DOUBLE_EQ(-pi, DegreesToCenteredRadians(180));
    EXPECT_DOUBLE_EQ(-pi / 2, DegreesToCenteredRadians(-90));
    EXPECT_DOUBLE_EQ(-pi / 2, DegreesToCenteredRadians(270));
    EXPECT_DOUBLE_EQ(-3 * pi / 2, DegreesToCenteredRadians(-270));
    EXPECT_NEAR(0, DegreesToCenteredRadians(360), 1e-15);

    for (const std::uint32_t c : {0x20u, 1u, 160u, 0x200Bu, 8232u, 8303u}) {
        EXPECT_TRUE(IsSpaceForGlyphBox(c)) << c;
    }
    // Zero and the ideographic space U+3000 do not count as spaces here; 8231 and 8304 sit just
    // outside the accepted 8232 and 8303.
    for (const std::uint32_t c : {0u, 33u, 0x3000u, 8208u, 8231u, 8304u}) {
        EXPECT_FALSE(IsSpaceForGlyphBox(c)) << c;
    }
}

}  // namespace
}  // namespace PDF
}  // namespace qel
