/*
 * Checks what can be told from the code points of a text: the direction in which it begins, the
 * character set code that suits it, and the mirror image of a single code point. Having no answer
 * is a normal result, reported as false for both directions or as 0 for the other two. A stray low
 * surrogate or a UTF-32 value out of range has to raise an error with the given message instead.
 */
#include "Common/CharClassification.h"

#include <gtest/gtest.h>

#include <vector>

#include "Common/ExceptionKinds.h"
#include "Tests/Common/UnitTextSupport.h"

namespace qel {
namespace {

// The derived name gives these tests a suite of their own while keeping the set-up of the base
// fixture.
class CharClassificationTest : public UnicodeConvertersTest {};

TEST_F(CharClassificationTest, WritingDirectionOfTheFirstStrongLetter) {
    struct Case {
        UString text;
        bool right_to_left;
        bool left_to_right;
    };
    // Digits and spaces are passed over, so "12 " before the Arabic letter 0x0627 begins right to
    // left, while "1 2" has neither direction. The first letter decides: 0x05D0 before 'A' gives
    // right to left, the reverse order left to right.
    const Case cases[] = {
        {Units({0x05D0, 'A'}), true, false},
        {Units({'A', 0x05D0}), false, true},
        {Units({'1', ' ', '2'}), false, false},
        {Units({'1', '2', ' ', 0x0627}), true, false},
        {Units({0x0750}), true, false},
        {Units({0xFB50}), true, false},
        {Units({0xFEFF}), true, false},
        {Units({0xFB06}), false, true},
        {Units({0x00E9, 'z'}), false, true},
        // A supplementary code point has no direction here and is passed over.
        {Units({0xD83D, 0xDE00, 0x05D0}), true, false},
        // A high surrogate as the last unit ends the walk.
        {Units({' ', 0xD83D}), false, false},
        {UString(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.right_to_left, c.text.BeginsRightToLeft()) << c.text;
        EXPECT_EQ(c.left_to_right, c.text.BeginsLeftToRight()) << c.text;
    }
    ExpectUnicodeError(
        [] {
            Units({' ', 0xDE00, 'A'}).BeginsRightToLeft();
        },
        "Bad UTF16 - leading low surrogate");
}

TEST_F(CharClassificationTest, GuessCharacterSet) {
    struct Case {
        std::vector<Unicode> units;
        std::int32_t code;
    };
    // In rows that mix scripts the earlier one wins: 0x05D0 before 0x0436 gives 177, not the 204
    // of 0x0436 alone. Plain letters do not settle the result, since 'a' followed by 0x0301 gives
    // 163 and 'a' followed by 0xFFFD gives 0.
    const Case cases[] = {
        {{}, 0},
        {{'a', 'b', ' ', '1'}, 1},
        {{'a', 0x00E9}, 1},
        {{'a', 0x0107}, 1},
        {{0x0151}, 238},
        {{0x011F}, 162},
        {{0x015F}, 238},
        {{0x0101}, 186},
        {{'a', 0x0301}, 163},
        {{0x01A0}, 163},
        {{0x0180}, 0},
        {{0x03B1}, 161},
        {{0x0436}, 204},
        {{0x05D0, 0x0436}, 177},
        {{0x0627}, 178},
        {{0x0E01}, 222},
        {{0xAC00, 'a', 0x3042}, 129},
        {{0x3131}, 129},
        {{0x3105, 0x3042}, 136},
        {{0x3042}, 128},
        {{0x4E00, 0x03B1}, 128},
        {{0xFE30}, 128},
        {{0xE000, 0xAC00, 'a'}, 0},
        {{'a', 0xFFFD}, 0},
        {{0x2022}, 1},
        {{0x20AC}, 1},
        {{0x2122}, 1},
        {{0x02C6}, 1},
        {{0x0250}, 0},
        {{0xD83D, 0xDE00}, 0},
    };
    for (const Case& c : cases) {
        // The first row passes the data() of an empty vector, which may be null, with a length of
        // 0.
        EXPECT_EQ(c.code,
                  GuessCharacterSet(c.units.data(), static_cast<std::int32_t>(c.units.size())))
            << (c.units.empty() ? 0 : c.units[0]);
    }
    const Unicode a[] = {'a'};
    // A negative length counts as empty, even though the array holds a letter.
    EXPECT_EQ(0, GuessCharacterSet(a, -1));
}

TEST_F(CharClassificationTest, GuessCharacterSetOfUtf32) {
    const wchar_t greek[] = {L'a', 0x03B1};
    EXPECT_EQ(161, GuessCharacterSetUtf32(greek, 2));
    // This value and 0x110000 below need a wchar_t of 32 bits. Cut to 16 bits, 0x110000 would
    // become 0 and no longer be out of range.
    const wchar_t supplementary[] = {static_cast<wchar_t>(0x1F600)};
    EXPECT_EQ(0, GuessCharacterSetUtf32(supplementary, 1));
    EXPECT_EQ(0, GuessCharacterSetUtf32(nullptr, 0));
    const wchar_t too_large[] = {static_cast<wchar_t>(0x110000)};
    ExpectUnicodeError([&] { GuessCharacterSetUtf32(too_large, 1); },
                       "UTF32 codepoint is out of range");
}

TEST_F(CharClassificationTest, MirroredCodePoints) {
    EXPECT_EQ(0x29u, GetMirroredCodePoint(0x28));
    EXPECT_EQ(0x28u, GetMirroredCodePoint(0x29));
    EXPECT_EQ(0x2BFEu, GetMirroredCodePoint(0x221F));
    EXPECT_EQ(0x221Fu, GetMirroredCodePoint(0x2BFE));
    EXPECT_EQ(0x29F5u, GetMirroredCodePoint(0x2215));
    EXPECT_EQ(0xFF62u, GetMirroredCodePoint(0xFF63));
    EXPECT_EQ(0u, GetMirroredCodePoint(0x41));
    EXPECT_EQ(0u, GetMirroredCodePoint(0x1F600));
    EXPECT_EQ(0u, GetMirroredCodePoint(0x2E55));  // mirrored only from Unicode 14.0 on
    // Shares its low 16 bits with 0x28, so a lookup that dropped the upper bits would wrongly
    // answer 0x29.
    EXPECT_EQ(0u, GetMirroredCodePoint(0x10028));
}

// 210 pairs from U+0028 to U+FF63, each mapping both ways.
TEST_F(CharClassificationTest, MirroredPairsAreCompleteAndSymmetric) {
    std::uint32_t mirrored = 0;
    std::uint32_t lowest = 0;
    std::uint32_t highest = 0;
    for (std::uint32_t code_point = 0; code_point <= 0x10FFFF; ++code_point) {
        const std::uint32_t other = GetMirroredCodePoint(code_point);
        if (other == 0) {
            continue;
        }
        ++mirrored;
        // Zero stands for "none found yet"; the first mirrored code point replaces it and later
        // ones leave it alone.
        lowest = lowest == 0 ? code_point : lowest;
        highest = code_point;
        // A code point mapped to itself would pass the symmetry check that follows, so it is ruled
        // out separately.
        EXPECT_NE(code_point, other);
        EXPECT_EQ(code_point, GetMirroredCodePoint(other)) << code_point;
    }
    EXPECT_EQ(420u, mirrored);
    EXPECT_EQ(0x28u, lowest);
    EXPECT_EQ(0xFF63u, highest);
}

}  // namespace
}  // namespace qel
