/*
 * Checks how a format code is taken apart before a value meets it. The helpers are first called
 * directly: ExtractLiterals moves literal text into a list and leaves numbered placeholders, and
 * two others count digit places and strip scaling commas. The last test runs a whole formatter,
 * where the kind of section chosen shows in the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/DataFormatter.h"
#include "Common/Exception.h"
#include "Common/Private/DataFormatterCompiler.h"
#include "Tests/Common/DataFormatterCases.h"

namespace qel {
namespace {

using Testing::ExpectTexts;

TEST(DataFormatterCompiler, LiteralsBecomeNumberedPlaceholders) {
    struct Case {
        std::string code;
        std::string placed;
        std::vector<std::string> literals;
    };
    // The n-th literal leaves a bracket with n dollar signs, so _( and _) become [$] and [$$] with
    // a space stored for each. Not everything is stored: *- vanishes, an empty pair of quotes
    // stays, and so does a backslash before a broken UTF-8 byte.
    for (const Case& c : {
             Case{"\"a;b\"0", "[$]0", {"a;b"}},
             Case{"_(#,##0_)", "[$]#,##0[$$]", {" ", " "}},
             Case{"*-0", "0", {}},
             Case{"*_0", "[$]0", {" "}},
             Case{"_\\0", "[$]0", {""}},
             Case{"\\\xC3\xA9\\\\0", "[$][$$]0", {"\xC3\xA9", "\\"}},
             Case{"\\\x80", "\\\x80", {}},
             Case{"\"\"0", "\"\"0", {}},
             Case{"\"[Red]\"'0", "[$]'0", {"[Red]"}},
         }) {
        Common::DataFormatter::TextList literals;
        EXPECT_EQ(c.placed, Common::ExtractLiterals(c.code, literals)) << c.code;
        EXPECT_EQ(c.literals, std::vector<std::string>(literals.begin(), literals.end())) << c.code;
    }
}

TEST(DataFormatterCompiler, LiteralsAreCappedSinceTheirPlaceholdersGrowByOneSignEach) {
    std::string code;
    for (std::size_t i = 0; i < Common::kMaxLiterals; ++i) {
        code += "\\a";
    }
    Common::DataFormatter::TextList literals;
    const std::string placed = Common::ExtractLiterals(code + "0", literals);
    EXPECT_EQ(Common::kMaxLiterals, literals.GetCount());
    const std::string last = "[" + std::string(Common::kMaxLiterals, '$') + "]0";
    EXPECT_EQ(last, placed.substr(placed.size() - last.size()));
    // Placeholder k takes k + 2 bytes; the "0" follows.
    EXPECT_EQ(Common::kMaxLiterals * (Common::kMaxLiterals + 5) / 2 + 1, placed.size());

    // One more literal, here a quoted one, raises; the formatter stays usable.
    Common::DataFormatter formatter;
    try {
        formatter.FormatValue("1", 1, code + "\"b\"0", "");
        ADD_FAILURE() << "no error";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("The format code holds more than 255 literals", e.GetMessage());
        EXPECT_EQ("ExtractLiterals", e.GetFunction());
        // The reported line is compared as well, so this number has to follow the one the
        // exception carries.
        EXPECT_EQ(87, e.GetLine());
    }
    EXPECT_EQ("a1", formatter.FormatValue("1", 1, "\\a0", "").m_text);
}

TEST(DataFormatterCompiler, PlaceholdersAndScalingCommas) {
    EXPECT_EQ(5u, Common::CountPlaceholders("#,##0.?[$]"));
    struct Case {
        const char* pattern;
        const char* rest;
        double divisor;
    };
    // Each comma after the last digit place divides by 1000, even with a placeholder behind it;
    // the comma inside #,##0 groups digits and stays.
    for (const Case& c : {Case{"#,##0,", "#,##0", 1000}, Case{"0,,", "0", 1e6},
                          Case{"0,[$]", "0[$]", 1000}, Case{"#,##0", "#,##0", 1}}) {
        double divisor = 1;
        EXPECT_EQ(c.rest, Common::RemoveScalingCommas(c.pattern, divisor)) << c.pattern;
        EXPECT_EQ(c.divisor, divisor) << c.pattern;
    }
}

// What the compiler decides shows in what the codes make of a value.
TEST(DataFormatterCompiler, KindsOfSections) {
    // In [H]:mm the capital H does not give elapsed hours and mm reads as the month: serial 1.25
    // falls on 31 December 1899, hence 12.
    ExpectTexts({
        // Unquoted letters of dates make a date section, which numbers do not reach.
        {"1", 1, "0.00 USD", ""},
        {"1", 1, "0.00 \"USD\"", "1.00 USD"},
        {"45000.75", 2, "[$-409]h:mm AM/PM", "6:00 PM"},
        {"1.25", 2, "[H]:mm", ":12"},
        {"1", 3, "plain", "plain"},
        {"7", 1, "x0", "x7"},
        {"0.5", 1, "0.00E+00", "5.00E-01"},
        {"0.5", 1, "0.00e-00", "5.00E-01"},
        {"1234.5", 1, "E+00", "1E+03"},
        {"0.5", 1, "?/8", "4/8"},
    });
}

}  // namespace
}  // namespace qel
