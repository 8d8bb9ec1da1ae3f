#include "Filters/PDFNumberText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iomanip>
#include <limits>
#include <random>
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

// The formatter as it was when it found the decimal exponent with log10, kept to show that the
// exponent taken from the table gives the same text. Where log10 of a value just below a power of
// ten rounds up to that power's exponent, the scaled value lies within a few units of the last
// place below 1, and the half unit of the sixth digit added before the digits are taken lifts
// it to 1.00000, the correct text; so no value was written wrong by it.
std::string FormattedWithLog10(double x) {
    static const double powers[] = {
        1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14,
        1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29,
        1e30, 1e31, 1e32, 1e33, 1e34, 1e35, 1e36, 1e37, 1e38, 1e39, 1e40, 1e41, 1e42};
    if (x == std::floor(x) && x >= -2251799813685248.0 && x < 2251799813685247.0) {
        return std::to_string(static_cast<long long>(x));
    }
    if (!std::isfinite(x)) {
        return "0.0";
    }
    const double a = std::fabs(x);
    int e = static_cast<int>(std::floor(std::log10(a)));
    if (e + 1 < -38 || e + 1 > 41) {
        return "0.0";
    }
    double c = (e >= 0 ? a / powers[e] : a * powers[-e]) + 0.000005;
    if (c >= 10) {
        ++e;
        c /= 10;
    }
    if (e + 1 < -37 || e + 1 > 41) {
        return "0.0";
    }
    std::string digits;
    for (int i = 0; i < 6; ++i) {
        const int d = std::min(static_cast<int>(c), 9);
        digits += static_cast<char>('0' + d);
        c = (c - d) * 10;
    }
    const std::string significant = digits.substr(0, digits.find_last_not_of('0') + 1);
    std::string text = x < 0 ? "-" : "";
    if (e + 1 > 5) {
        text += digits + std::string(e - 5, '0') + ".0";
    } else if (e + 1 <= 0) {
        text += "0." + std::string(-e - 1, '0') + significant;
    } else if (significant.size() > static_cast<std::size_t>(e + 1)) {
        text += significant;
        text.insert(text.size() - (significant.size() - (e + 1)), ".");
    } else {
        text += digits.substr(0, e + 1) + ".0";
    }
    return text;
}

// Random values of every magnitude the formatter writes, the doubles around each power of ten
// and the values halfway between two texts at the sixth digit, with their neighbours.
std::vector<double> SweepValues() {
    std::vector<double> values;
    std::mt19937_64 random(20261229);
    std::uniform_real_distribution<double> mantissa(1.0, 2.0);
    std::uniform_int_distribution<int> exponent(-140, 142);
    for (int i = 0; i < 400000; ++i) {
        const double x = std::ldexp(mantissa(random), exponent(random));
        values.push_back(i % 2 == 0 ? x : -x);
    }
    const auto add_neighbours = [&values](double x) {
        double below = x;
        double above = x;
        for (int step = 0; step < 8; ++step) {
            below = std::nextafter(below, 0.0);
            above = std::nextafter(above, HUGE_VAL);
            values.insert(values.end(), {below, above});
        }
        values.push_back(x);
    };
    std::uniform_int_distribution<int> six_digits(100000, 999999);
    for (int k = -41; k <= 43; ++k) {
        add_neighbours(std::strtod(("1e" + std::to_string(k)).c_str(), nullptr));
        for (int i = 0; i < 50; ++i) {
            const std::string half =
                std::to_string(six_digits(random)) + "5e" + std::to_string(k - 6);
            add_neighbours(std::strtod(half.c_str(), nullptr));
        }
    }
    return values;
}

TEST(FormatRealTest, TheTextIsTheLog10FormattersForEveryValue) {
    for (const double x : SweepValues()) {
        ASSERT_EQ(Formatted(x), FormattedWithLog10(x)) << std::setprecision(17) << x;
    }
}

TEST(FormatRealTest, ValuesWrittenAgainGiveTheSameText) {
    // Forwards and then backwards: the second pass meets values whose text the formatter still
    // remembers, neighbours that differ in the last bit only, and values whose remembered text
    // others have replaced.
    const std::vector<double> values = SweepValues();
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            const double x = pass == 0 ? values[i] : values[values.size() - 1 - i];
            ASSERT_EQ(Formatted(x), FormattedWithLog10(x))
                << "pass " << pass << ", " << std::setprecision(17) << x;
        }
    }
}

TEST(FormatRealKeptTest, WritesTheFewestDigitsThatReadBackAsTheValue) {
    struct Case {
        const char* read;  // a number token as content holds it
        const char* text;  // what is written for the value the lexer gives
    };
    const Case cases[] = {
        {"595.1999969", "595.1999969"},
        {"0.5", "0.5"},
        {"12.25", "12.25"},
        {"612", "612"},
        {"-0.0000004", "-0.0000004"},
        {"841.8000031", "841.8000031"},
        {"3.3333333333", "3.3333333333"},
    };
    for (const Case& c : cases) {
        double value = 0;
        ASSERT_TRUE(LexNumber(c.read, value)) << c.read;
        char buffer[64];
        const char* text = FormatRealKept(value, buffer, sizeof(buffer));
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(c.text, text) << c.read;
    }
    // Values that are not read from a text read back as themselves too.
    for (const double x : {1.0 / 3.0, 0.1 + 0.2, -123456.789012, 1e-20 / 3, 1e30 / 7}) {
        char buffer[64];
        const char* text = FormatRealKept(x, buffer, sizeof(buffer));
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(nullptr, std::strpbrk(text, "eE")) << text;
        double read = 0;
        ASSERT_TRUE(LexNumber(text, read)) << text;
        EXPECT_NEAR(x, read, std::fabs(x) * 1e-15) << text;
    }
    // A float's value keeps the digits that give the float back, not all of its own.
    char single[64];
    EXPECT_STREQ("100.2", FormatRealKept(double(100.2f), single, sizeof(single)));
    EXPECT_STREQ("10.909091", FormatRealKept(double(float(12 / 1.1)), single, sizeof(single)));
    // Too small a buffer gives none.
    char small[4];
    EXPECT_EQ(nullptr, FormatRealKept(595.1999969, small, sizeof(small)));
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
