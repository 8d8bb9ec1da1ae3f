#include "Filters/PDFNumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "Tests/Support/WarningRecorder.h"

namespace qel {
namespace {

std::string Formatted(double x) {
    char buffer[64];
    const char* text = FormatReal(x, buffer, sizeof(buffer));
    return text != nullptr ? text : "(null)";
}

TEST(FormatRealTest, WritesAtMostSixSignificantDigitsWithoutExponent) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        // Integral values are written whole.
        {0.0, "0"},
        {-0.0, "0"},
        {-3.0, "-3"},
        {1000000.0, "1000000"},
        {2251799813685246.0, "2251799813685246"},
        {-2251799813685248.0, "-2251799813685248"},
        // From 2^51 - 1 on they take the scaled form.
        {2251799813685247.0, "2251800000000000.0"},
        // The scaled form.
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333"},
        {-1.0 / 3.0, "-0.333333"},
        {2.0 / 3.0, "0.666667"},
        {2.5, "2.5"},
        {-2.5, "-2.5"},
        {100.25, "100.25"},
        {12.0000001, "12.0"},
        {9.9999999, "10.0"},
        {0.05, "0.05"},
        {0.000123456789, "0.000123457"},
        {123456.7, "123457.0"},
        {1234567.8, "1234570.0"},
        {99999.99, "100000.0"},
        // Integer digit counts outside -37 to 41, NaN and the infinities.
        {1e-39, "0.0"},
        {1e-40, "0.0"},
        {1.5e41, "0.0"},
        {std::nan(""), "0.0"},
        {std::numeric_limits<double>::infinity(), "0.0"},
        {-std::numeric_limits<double>::infinity(), "0.0"},
        {std::numeric_limits<double>::denorm_min(), "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Formatted(c.value), c.text);
    }
}

TEST(FormatRealTest, IntegerDigitCountsFromMinus37To41AreWritten) {
    EXPECT_EQ(Formatted(1e20), "1" + std::string(20, '0') + ".0");
    EXPECT_EQ(Formatted(1.5e40), "15" + std::string(39, '0') + ".0");
    EXPECT_EQ(Formatted(-1.5e40), "-15" + std::string(39, '0') + ".0");
    EXPECT_EQ(Formatted(1e-37), "0." + std::string(36, '0') + "1");
    EXPECT_EQ(Formatted(1e-38), "0." + std::string(37, '0') + "1");
}

TEST(FormatRealTest, NullWhenTheTextDoesNotFit) {
    char buffer[16];
    EXPECT_EQ(FormatReal(-0.333333, buffer, 10), buffer);
    EXPECT_STREQ(buffer, "-0.333333");
    EXPECT_EQ(FormatReal(-0.333333, buffer, 9), nullptr);
    EXPECT_EQ(FormatReal(12345, buffer, 6), buffer);
    EXPECT_EQ(FormatReal(12345, buffer, 5), nullptr);
}

class LexNumberTest : public ::testing::Test {
protected:
    // The warnings reported so far, each as "condition|file|function|message".
    std::vector<std::string> Warnings() const {
        std::vector<std::string> warnings;
        for (const TestSupport::RecordedWarning& w : m_recorder.Get()) {
            warnings.push_back(w.condition + "|" + w.file + "|" + w.function + "|" + w.message);
        }
        return warnings;
    }

private:
    TestSupport::WarningRecorder m_recorder;
};

TEST_F(LexNumberTest, AcceptsWholeNumberTexts) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12", 12},
        {"0", 0},
        {"-0.5", -0.5},
        {".5", 0.5},
        {"-.25", -0.25},
        {"3.", 3},
        {"+-7", 7},
        {"-+-7", -7},
        {"+12", 12},
        {"007", 7},
        {"2147483647", 2147483647.0},
        {"-2147483648", -2147483648.0},
        {"2147483648.0", 2147483648.0},
        {"123456789012345.5", 123456789012345.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        double value = -999;
        EXPECT_TRUE(LexNumber(c.text, value));
        EXPECT_DOUBLE_EQ(value, c.value);
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(LexNumberTest, RefusesTextsThatAreNotOneNumber) {
    for (const char* text : {"1.2.3", "12a", "1 ", "1e5", "--x"}) {
        SCOPED_TRACE(text);
        double value = -999;
        EXPECT_FALSE(LexNumber(text, value));
        EXPECT_EQ(value, 0);
    }
    EXPECT_TRUE(Warnings().empty());
}

TEST_F(LexNumberTest, IntegersOutsideTheSigned32BitRangeAreReported) {
    double value = 0;
    EXPECT_FALSE(LexNumber("2147483648", value));
    EXPECT_EQ(value, 2147483648.0);
    EXPECT_FALSE(LexNumber("-2147483649", value));
    EXPECT_EQ(value, -2147483649.0);
    EXPECT_EQ(Warnings(), (std::vector<std::string>{
                              "false|Filters/PDFNumberText|LexNumber|Bad integer",
                              "false|Filters/PDFNumberText|LexNumber|Bad integer",
                          }));
}

TEST_F(LexNumberTest, ThirtyNineIntegerDigitsAreTooMany) {
    const std::string thirty_eight(38, '9');
    double value = 0;
    EXPECT_TRUE(LexNumber((thirty_eight + ".0").c_str(), value));
    EXPECT_TRUE(Warnings().empty());

    const std::string thirty_nine(39, '1');
    value = -1;
    EXPECT_FALSE(LexNumber(thirty_nine.c_str(), value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(Warnings(),
              (std::vector<std::string>{"false|Filters/PDFNumberText|LexNumber|Bad number"}));
}

}  // namespace
}  // namespace qel
