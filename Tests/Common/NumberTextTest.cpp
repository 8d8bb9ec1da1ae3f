/*
 * Covers conversions between numbers and text in both directions. FormatDouble and
 * RoundDecimalText deal with decimal digits, the UIntToText pair writes digits in a radix into the
 * caller's buffer, and the prefix parsers report how many bytes belonged to a number. Most cases
 * sit in tables of input and exact expected text.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Common/NumberText.h"

namespace qel {
namespace {

// With -1 the text keeps up to 15 significant digits and never uses an exponent, so
// 123456789012345678 ends in three zeros. Other values limit the decimals and drop trailing zeros:
// 5 with 2 stays "5". The tie -2.5 goes to the even -2.
TEST(NumberTextFormatDouble, GivenAndChosenDecimals) {
    struct Case {
        double value;
        std::int32_t decimals;
        const char* text;
    };
    for (const Case& c :
         {Case{0, -1, "0"}, Case{5, 2, "5"}, Case{123.456, 2, "123.46"}, Case{-2.5, 0, "-2"},
          Case{1.0 / 3, -1, "0.333333333333333"}, Case{2.0 / 3, -1, "0.666666666666667"},
          Case{0.1, -1, "0.1"}, Case{-0.1, -1, "-0.1"}, Case{612, -1, "612"},
          Case{1e15, -1, "1000000000000000"}, Case{1e-5, -1, "0.00001"},
          Case{123456789012345678.0, -1, "123456789012346000"}}) {
        EXPECT_EQ(c.text, FormatDouble(c.value, c.decimals)) << c.value << " " << c.decimals;
    }
}

TEST(NumberTextFormatDouble, NonFiniteValuesGetNoDecimals) {
    EXPECT_EQ("inf", FormatDouble(std::numeric_limits<double>::infinity(), -1));
    EXPECT_EQ("-inf", FormatDouble(-std::numeric_limits<double>::infinity(), -1));
    EXPECT_EQ("nan", FormatDouble(std::numeric_limits<double>::quiet_NaN(), -1));
}

// The count is of significant digits, and integer digits are never cut off: 1200 at 2 stays as it
// is. A carry can lengthen the text, as 99 at 1 becomes 100. A tie goes up, so 1,25 becomes 1,3,
// with the comma kept. Counting leading zeros uses up the three digits of 0.000123456 before the 1
// is reached, leaving "0".
TEST(NumberTextRoundDecimalText, RoundsAndTrims) {
    struct Case {
        const char* in;
        std::uint32_t digits;
        bool count_leading_zeros;
        const char* out;
    };
    for (const Case& c :
         {Case{"9.99", 2, false, "10"}, Case{"-9.99", 2, false, "-10"},
          Case{"0.000123456", 3, false, "0.000123"}, Case{"0.000123456", 3, true, "0"},
          Case{"1200", 2, false, "1200"}, Case{"1.50", 5, false, "1.5"},
          Case{"2.000", 5, false, "2"}, Case{"1.2349", 3, false, "1.23"},
          Case{"1,25", 2, false, "1,3"}, Case{"99", 1, false, "100"},
          Case{"1.249999", 2, false, "1.2"}, Case{"", 3, false, ""}}) {
        // The function edits the string in place, so it gets its own copy of the literal.
        std::string text = c.in;
        RoundDecimalText(text, c.digits, c.count_leading_zeros);
        EXPECT_EQ(c.out, text) << c.in << " " << c.digits;
    }
}

TEST(NumberTextUIntToText, DigitsInARadix) {
    // Room for the longest result: 64 binary digits and the terminator.
    char buffer[65];
    EXPECT_STREQ("ff", UIntToText(255, buffer, 16));
    EXPECT_STREQ("0", UIntToText(0, buffer, 10));
    EXPECT_STREQ("4294967295", UIntToText(0xFFFFFFFF, buffer, 10));
    EXPECT_STREQ("11111111111111111111111111111111", UIntToText(0xFFFFFFFF, buffer, 2));
    EXPECT_STREQ("z", UIntToText(35, buffer, 36));
    EXPECT_STREQ("18446744073709551615",
                 UInt64ToText(std::numeric_limits<std::uint64_t>::max(), buffer, 10));
    EXPECT_EQ(std::string(64, '1'),
              UInt64ToText(std::numeric_limits<std::uint64_t>::max(), buffer, 2));
    // Radix 1 has no digits to write with, and the result is decimal.
    EXPECT_STREQ("42", UIntToText(42, buffer, 1));
}

TEST(NumberTextParsePrefix, CountsTheBytesOfTheNumber) {
    // Starts nonzero so that the zero written when no number is found can be seen.
    std::int32_t value = 7;
    EXPECT_EQ(4u, ParseLongPrefix("0x1Fz", value));
    EXPECT_EQ(31, value);
    EXPECT_EQ(0u, ParseLongPrefix("abc", value));
    EXPECT_EQ(0, value);
    // A leading 0 selects octal: 1 * 8 + 7 = 15.
    EXPECT_EQ(3u, ParseLongPrefix("017", value));
    EXPECT_EQ(15, value);
    // Leading spaces and the sign count as part of the prefix: 2 + 1 + 2 bytes.
    EXPECT_EQ(5u, ParseLongPrefix("  -42;", value));
    EXPECT_EQ(-42, value);
    ParseLongPrefix("99999999999", value);  // 0x174876E7FF: the low 32 bits are kept
    EXPECT_EQ(0x4876E7FF, value);

    double real = 1;
    EXPECT_EQ(6u, ParseDoublePrefix("-1.5e2x", real));
    EXPECT_EQ(-150.0, real);
    EXPECT_EQ(0u, ParseDoublePrefix("x", real));
    EXPECT_EQ(0.0, real);
}

}  // namespace
}  // namespace qel
