#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Common/DataFormatter.h"
#include "Common/Private/DataFormatterNumbers.h"
#include "Tests/Common/DataFormatterCases.h"
#include "Tests/Common/RaisedException.h"

namespace qel {
namespace {

using Testing::ExpectTexts;

TEST(DataFormatterFractions, WholePartAndLimitedDenominator) {
    ExpectTexts({
        {"3.25", 1, "# ?/?", "3 1/4"},
        {"-2.75", 1, "# ?/?", "-2 3/4"},
        {"0.75", 1, "# ?/?", " 3/4"},
        {"-0.75", 1, "# ?/?", " -3/4"},
        {"3", 1, "# ?/?", "3 "},
        {"0", 1, "# ?/?", " "},
        {"2.999", 1, "# ?/?", "3 "},
        {"-2.999", 1, "# ?/?", "-3 "},
        {"-0.999", 1, "# ?/?", "-1 "},
        {"3.14159265", 1, "# ??/??", "3  1/ 7"},
        {"3.14159265", 1, "# ???/???", "3  16/113"},
    });
}

TEST(DataFormatterFractions, WithoutWholePart) {
    ExpectTexts({
        {"0.3", 1, "?/?", "2/7"},
        {"0.35", 1, "?/?", "1/3"},
        {"0.999", 1, "?/?", "1/1"},
        {"1.5", 1, "?/?", "3/2"},
        {"-1.5", 1, "?/?", "-3/2"},
        {"0", 1, "?/?", "0/1"},
        {"0.04", 1, "?/?", "0/1"},
        {"0.06", 1, "?/?", "0/1"},
    });
}

TEST(DataFormatterFractions, FixedDenominators) {
    ExpectTexts({
        {"0.5", 1, "# ?/16", " 8/16"},
        {"0.99", 1, "# ?/16", "1"},
        {"0.01", 1, "# ?/16", ""},
        {"0.3", 1, "?/16", "5/16"},
        {"2.5", 1, "??/4", "10/4"},
        {"0", 1, "??/4", "0/4"},
        {"0.5", 1, "?/3000000000", "1500000000/3000000000"},
    });
}

TEST(DataFormatterFractions, MagnitudesBeyondSixtyFourBitsRaise) {
    for (const char* code : {"# ?/?", "?/?"}) {
        Common::DataFormatter formatter;
        EXPECT_STREQ(
            "Cannot convert from string to double",
            Testing::Raised([&] { formatter.FormatValue("1e19", 1, code, ""); }).GetMessage())
            << code;
    }
    // The numerator of 5e18 halves does not fit either.
    Common::DataFormatter formatter;
    EXPECT_THROW(formatter.FormatValue("5e18", 1, "?/4", ""), Common::Exception);
}

// The mediant walk one step at a time, as the search is defined.
Common::Fraction WalkMediants(double x, std::uint64_t limit) {
    Common::Fraction lower{0, 1};
    Common::Fraction upper{1, 1};
    bool fits = upper.m_denominator <= limit;
    while (lower.m_denominator <= limit && fits) {
        const Common::Fraction m{lower.m_numerator + upper.m_numerator,
                                 lower.m_denominator + upper.m_denominator};
        const double t = Common::StoredDouble(static_cast<double>(m.m_numerator) /
                                              static_cast<double>(m.m_denominator));
        if (x == t) {
            if (m.m_denominator <= limit) {
                return m;
            }
            return upper.m_denominator > lower.m_denominator ? upper : lower;
        }
        if (x > t) {
            lower = m;
        } else {
            upper = m;
            fits = upper.m_denominator <= limit;
        }
    }
    return lower.m_denominator <= limit ? lower : upper;
}

TEST(DataFormatterFractions, SearchAgreesWithTheMediantWalk) {
    for (std::uint64_t limit : {1u, 9u, 99u, 999u, 9999u}) {
        for (int i = 0; i < 1000; ++i) {
            const double x = i / 1000.0 + (i % 7) * 1e-5;
            if (x >= 1) {
                continue;
            }
            const Common::Fraction walked = WalkMediants(x, limit);
            const Common::Fraction found = Common::ApproximateFraction(x, limit);
            EXPECT_EQ(walked.m_numerator, found.m_numerator) << x << " " << limit;
            EXPECT_EQ(walked.m_denominator, found.m_denominator) << x << " " << limit;
        }
    }
    EXPECT_EQ(1u, Common::ApproximateFraction(0.14159265, 99).m_numerator);
    EXPECT_EQ(7u, Common::ApproximateFraction(0.14159265, 99).m_denominator);
}

TEST(DataFormatterFractions, TinyFractionsWithLargeDenominatorsEnd) {
    ExpectTexts({
        {"0.000000001", 1, "?/??????????", "1/1000000000"},
        {"0.000000000001", 1, "?/???????????????????????", "1/          1000000000000"},
    });
}

TEST(DataFormatterScientific, Exponents) {
    ExpectTexts({
        {"1234.5", 1, "0.00E+00", "1.23E+03"},
        {"0.0123", 1, "0.00E+00", "1.23E-02"},
        {"0", 1, "0.00E+00", "0.00E+00"},
        {"-1234.5", 1, "0.00E+00", "-1.23E+03"},
        {"99.96", 1, "0.00E+00", "1.00E+02"},
        {"1e-300", 1, "0.00E+000", "1.00E-300"},
        {"1234.5", 1, "0.00E-00", "1.23E+03"},
        {"1234.5", 1, "0.00e+00", "1.23E+03"},
        {"12345", 1, "##0.0E+0", "12.3E+3"},
        {"0.05", 1, "##0.0E+0", "50.0E-3"},
        {"5", 1, "##0.0E+0", "5.0E+0"},
        {"12345", 1, "00.00E+00", "01.23E+04"},
        {"1", 1, "0E+0", "1E+0"},
        {"9.9999", 1, "0E+0", "1E+1"},
        {"1234.5", 1, "0.00E+", "1.23E+"},
    });
}

TEST(DataFormatterScientific, UnnormalisableInputsEnd) {
    // A mantissa of literal text alone has no step: the value is not normalised.
    ExpectTexts({{"1234.5", 1, "\"m\"E+0", "mE+0"}});
    Common::DataFormatter formatter;
    for (const char* value : {"inf", "nan", "-inf"}) {
        EXPECT_THROW(formatter.FormatValue(value, 1, "0.00E+00", ""), Common::Exception) << value;
    }
    // A step beyond what a double holds.
    const std::string huge_step(400, '0');
    EXPECT_EQ(std::string(396, '0') + "1234E+0",
              formatter.FormatValue("1234", 1, huge_step + "E+0", "").m_text);
    // A product that overflows fails instead of running on.
    const std::string big_step(200, '0');
    EXPECT_THROW(formatter.FormatValue("5e150", 1, big_step + "E+0", ""), Common::Exception);
}

}  // namespace
}  // namespace qel
