/*
 * Checks how numbers are read, rounded and laid out by digit patterns. The first tables run whole
 * codes through a formatter; the later tests call the helpers underneath, from the conversion of
 * the text to the filling of the pattern. Rounding works on the stored double, so a result can
 * differ from what the decimal text suggests.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/DataFormatter.h"
#include "Common/Private/DataFormatterNumbers.h"
#include "Tests/Common/DataFormatterCases.h"
#include "Tests/Common/RaisedException.h"

namespace qel {
namespace {

using Testing::ExpectTexts;

TEST(DataFormatterNumbers, DecimalCodes) {
    // The double for 1.005 lies just below it and gives 1.00, while 0.125 is exact and goes up to
    // 0.13. The long value is first shortened to 123456789.1234568, as the conversion test below
    // shows, and the double nearest to that ends in 806 at nine decimals. After the point, ? and #
    // write zeros too.
    ExpectTexts({
        {"1234567.891", 1, "#,##0.00", "1,234,567.89"},
        {"-1234.5", 1, "#,##0.0", "-1,234.5"},
        {"1.005", 1, "0.00", "1.00"},
        {"9.996", 1, "0.00", "10.00"},
        {"0.125", 1, "0.00", "0.13"},
        {"5.5", 1, "???.???", "  5.500"},
        {"0.5", 1, "#.00", ".50"},
        {"0.5", 1, "0.00", "0.50"},
        {"-0.5", 1, "#.00", "-0.50"},
        {"-0.001", 1, "#,##0.00", "-0.00"},
        {"1.5", 1, "0.0#", "1.50"},
        {"123456789.123456789", 1, "#,##0.000000000", "123,456,789.123456806"},
        {"1e20", 1, "#,##0.", "100,000,000,000,000,000,000."},
        {"1e-20", 1, "0.00", "0.00"},
        {"5", 1, "No.0.00", "No.5.00"},
    });
}

TEST(DataFormatterNumbers, WholeNumberCodes) {
    // A # shows no digit for zero, so #,### leaves nothing. Whole numbers beyond fifteen digits
    // end in zeros, and an empty value counts as 0.
    ExpectTexts({
        {"0", 1, "#,###", ""},
        {"0", 1, "0", "0"},
        {"2.5", 1, "0", "3"},
        {"-2.5", 1, "0", "-3"},
        {"-0.3", 1, "0", "-0"},
        {"5", 1, "000", "005"},
        {"12345678901234567", 1, "0", "12345678901234600"},
        {"1234567", 1, "0,0,0", "1,234,56,7"},
        {"1e-20", 1, "0", "0"},
        {" 42 ", 1, "0", "42"},
        {"1e3", 1, "0", "1000"},
        {"\t7", 1, "0", "7"},
        {"", 1, "0", "0"},
    });
}

TEST(DataFormatterNumbers, LeadingMinusGoesBeforeTheFirstDigitShown) {
    // Padding spaces and literals come before the minus, padding zeros after it.
    ExpectTexts({
        {"-5", 1, "000", "-005"},
        {"-5", 1, "???", " -5"},
        {"-5", 1, "##0", "-5"},
        {"-5", 1, "?0?", "-05"},
        {"-1234567", 1, "#,##0", "-1,234,567"},
        {"-123", 1, "#,##0", "-123"},
        {"-1234", 1, "0", "-1234"},
        {"-42", 1, "\"x\"0", "x-42"},
    });
}

TEST(DataFormatterNumbers, ScalingAndPercent) {
    // Commas right before the decimal point scale: 1234567 becomes 1234.567 and then 1,234.57.
    // Without a point the trailing comma does not scale and is written out. Two percent signs
    // still multiply by 100 once.
    ExpectTexts({
        {"1234567", 1, "#,##0,.00", "1,234.57"},
        {"123456789", 1, "0,,.0", "123.5"},
        {"1234567", 1, "#,##0,", "1,234,567,"},
        {"0.5", 1, "0.0%", "50.0%"},
        {"0.5", 1, "0.0%%", "50.0%%"},
        {"0.256", 1, "0%", "26%"},
    });
}

TEST(DataFormatterNumbers, ValueTextsThatAreNoNumbersRaise) {
    // A tab after the digits raises, although a space there and a tab in front are accepted. 1e999
    // is too large for a double.
    for (const char* value : {"abc", "1,5", "7\t", "inf", "nan", "-infinity", "1e999"}) {
        Common::DataFormatter formatter;
        const Common::Exception e =
            Testing::Raised([&] { formatter.FormatValue(value, 1, "0", ""); });
        EXPECT_STREQ("Cannot convert from string to double", e.GetMessage()) << value;
        EXPECT_EQ("StringToDouble", e.GetFunction());
        EXPECT_EQ("DataFormatter", e.GetFileName());
    }
}

TEST(DataFormatterNumbers, ConversionRoundsLongTextsToFifteenDigits) {
    struct Case {
        const char* text;
        std::int64_t decimals;
        bool converts;
        double value;
    };
    // With -1 the value 12.5 stays as it is, so here -1 asks for no rounding, unlike the negative
    // places of RoundAtDecimals. A text with an exponent is not shortened.
    for (const Case& c : {
             Case{"  12.5 ", -1, true, 12.5},
             Case{"", -1, true, 0},
             Case{"0.125", 2, true, 0.13},
             Case{"12345678901234567", -1, true, 12345678901234600.0},
             Case{"1.2345678901234567E5", -1, true, 1.2345678901234567E5},
             Case{"0.1234567890123456789", -1, true, 0.1234567890123457},
             Case{"1000000000000000000000", -1, true, 1e21},
             Case{"123456789.123456789", 9, true, 123456789.1234568},
             Case{"12x", -1, false, 0},
             Case{"nan", -1, false, 0},
         }) {
        StringRef view(c.text);
        double value = 0;
        EXPECT_EQ(c.converts, Common::TryStringToDouble(view, value, c.decimals)) << c.text;
        if (c.converts) {
            EXPECT_DOUBLE_EQ(c.value, value) << c.text;
        }
    }
}

TEST(DataFormatterNumbers, RoundingIsHalfAwayFromZeroOnTheDouble) {
    // Negative decimals round left of the point: -2 takes 1234 to whole hundreds.
    EXPECT_EQ(3, Common::RoundAtDecimals(2.5, 0));
    EXPECT_EQ(-3, Common::RoundAtDecimals(-2.5, 0));
    EXPECT_EQ(1.0, Common::RoundAtDecimals(1.005, 2));
    EXPECT_EQ(1200, Common::RoundAtDecimals(1234, -2));
    // More decimals than a double carries leave the value as it is.
    EXPECT_EQ(1.5, Common::RoundAtDecimals(1.5, 400));
}

TEST(DataFormatterNumbers, DigitPatterns) {
    const Common::DataFormatter formatter;
    struct Case {
        double value;
        const char* pattern;
        const char* mode;
        const char* text;
    };
    // Without a mode digits fill the pattern from its right end and surplus ones go in at the
    // first place, so 123 fits a single 0. With "right" they fill from the left: 5 in 0?# gives
    // the digit, a space and nothing, and 123 in 0 loses its last two digits. Zeros inside
    // brackets are plain text.
    for (const Case& c : {
             Case{42, "[$]", "", "[$]"},
             Case{123, "[$]0", "", "[$]123"},
             Case{7, "]0", "", "]7"},
             Case{12, "0]0", "", "1]2"},
             Case{5, "0[0]", "", "5[0]"},
             Case{2.99999999999, "0", "", "3"},
             Case{5, "0?#", "right", "5 "},
             Case{5, "[0]0", "right", "[0]5"},
             Case{123, "0", "right", "1"},
         }) {
        EXPECT_EQ(c.text,
                  Common::FormatDigitsByPattern(formatter, c.value, c.pattern, c.mode, 0, -1))
            << c.value << " " << c.pattern;
    }
    // The digits are passed as text here because a number would lose the leading zero of 050.
    EXPECT_EQ("050", Common::FormatFractionDigitsByPattern(formatter, "050", "000", "right", 15));
    EXPECT_EQ("00", Common::FormatFractionDigitsByPattern(formatter, "000", "00", "right", 15));
}

TEST(DataFormatterNumbers, DecimalPartsAlwaysWriteTheSeparator) {
    const Common::DataFormatter formatter;
    // Zero decimals still end in a point, so this helper does not suit codes without one.
    EXPECT_EQ("1,235.", Common::FormatAsDecimalParts(formatter, "1234.5", 0, "#,##0", ""));
    EXPECT_EQ("1234.50", Common::FormatFixed(1234.5, 2).m_text);
    EXPECT_EQ(1234.5, Common::FormatFixed(1234.5, 2).m_value);
}

}  // namespace
}  // namespace qel
