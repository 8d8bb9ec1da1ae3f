/*
 * Checks the formatter as a whole: which values skip compilation, how a section is chosen, and
 * what the cache and the stacks hold between calls. A run compiles the code or takes it from
 * m_code_cache, then executes steps that pass data through m_variable_stack and m_return_stack.
 * The front variable record holds the value and the result, and a record above it holds the
 * parameters of a step. The last tests call single steps on stacks prepared by hand, so they
 * depend on these fields being reachable and on the exact text of the checks.
 */
#include <gtest/gtest.h>

#include <string>

#include "Common/DataFormatter.h"
#include "Common/Private/DataFormatterSteps.h"
#include "Tests/Common/DataFormatterCases.h"
#include "Tests/Common/RaisedException.h"

namespace qel {
namespace {

using Common::DataFormatter;
using Testing::ExpectTexts;

TEST(DataFormatter, QuickPathsGiveTheValue) {
    DataFormatter formatter;
    // These codes return the value before any section is chosen, which is why the pattern stays
    // empty and, further down, the cache too.
    for (const char* code : {"general", "GENERAL", "@"}) {
        const DataFormatter::Result result = formatter.FormatValue("1234.5", 1, code, "");
        EXPECT_EQ("1234.5", result.m_text) << code;
        EXPECT_EQ("", result.m_pattern);
        EXPECT_FALSE(result.m_color);
    }
    EXPECT_EQ("x", formatter.FormatValue("x", 5, "General", "").m_text);
    EXPECT_TRUE(formatter.m_code_cache.empty());
    for (std::int32_t type : {0, 1, 2, 3}) {
        // With an empty code the value is not even read as a number: "v" passes for the numeric
        // types.
        EXPECT_EQ("v", formatter.FormatValue("v", type, "", "").m_text);
    }
    EXPECT_TRUE(formatter.m_code_cache.empty());
}

TEST(DataFormatter, GeneralIsCompiledForOtherTypes) {
    // The shortcut needs the bare word and a fitting type. Otherwise the word is compiled like any
    // code: on a date it gives the same text as [d], and behind a color it becomes a number with
    // grouping and two decimals.
    ExpectTexts({
        {"1234.5", 0, "General", "General"},
        {"1234.5", 5, ";;;General", "General"},
        {"45000.75", 2, "General", "[15]"},
        {"1234.5", 1, "[Blue]general", "1,234.50"},
    });
}

TEST(DataFormatter, SectionsChooseBySign) {
    DataFormatter formatter;
    const std::string code = "0.00;[Red]-0.00";
    EXPECT_EQ("5.00", formatter.FormatValue("5", 1, code, "").m_text);
    const DataFormatter::Result negative = formatter.FormatValue("-3", 1, code, "");
    // The minus comes from the pattern of the second section and is not written twice. The pattern
    // reported is that section without its color.
    EXPECT_EQ("-3.00", negative.m_text);
    EXPECT_EQ("-0.00", negative.m_pattern);
    EXPECT_EQ(0xFFFF0000u, negative.m_color);
    // A value that is no number fits neither section, so text, pattern and color all stay empty.
    const DataFormatter::Result none = formatter.FormatValue("abc", 1, code, "");
    EXPECT_EQ("", none.m_text);
    EXPECT_EQ("", none.m_pattern);
    EXPECT_FALSE(none.m_color);
    // The red of the earlier negative value must not carry over into this result.
    EXPECT_FALSE(formatter.FormatValue("5", 1, code, "").m_color);
    // Four runs of one code leave a single entry.
    EXPECT_EQ(1u, formatter.m_code_cache.size());
}

TEST(DataFormatter, ConditionsOfTheSections) {
    // With two sections the first takes zero and up, and an empty value counts as zero; a third
    // section takes zero and whatever has no readable sign, such as inf. Dates and texts do not
    // enter number sections, and a fourth section is for text, so the number 5 yields nothing
    // there.
    ExpectTexts({
        // The third section takes zero; its literal comes back.
        {"0", 1, "0;-0;\"zero\"", "zero"},
        {"", 1, "\"p\";\"n\"", "p"},
        {" -1", 1, "\"p\";\"n\"", "n"},
        // A trailing space keeps the value from reading, so neither sign holds.
        {"-1 ", 1, "\"p\";\"n\";\"t\"", "t"},
        {"inf", 1, "\"p\";\"n\";\"t\"", "t"},
        {"45000", 2, "0;-0;0", ""},
        {"5", 3, "0;-0", ""},
        {"5", 1, ";;;\"four\"", ""},
        {"x", 3, ";;;\"four\"", "four"},
        // An explicit condition is recognised, not evaluated.
        {"5", 1, "[>=100]0;0.00", "5"},
        {"-5", 1, "[>=100]0;0.00", "-5"},
        {"-5", 1, "[<-1]0", "-5"},
    });
}

TEST(DataFormatter, ColorsInAnyCase) {
    DataFormatter formatter;
    for (const char* code : {"[red]0", "[RED]0", "[Red]0"}) {
        EXPECT_EQ(0xFFFF0000u, formatter.FormatValue("1", 1, code, "").m_color) << code;
    }
    // The first of two colors wins, and both are removed from the text.
    EXPECT_EQ(0xFF00FFFFu, formatter.FormatValue("1", 1, "[Cyan][Red]0", "").m_color);
    EXPECT_EQ("1", formatter.FormatValue("1", 1, "[Cyan][Red]0", "").m_text);
}

TEST(DataFormatter, TextSectionsAndLiterals) {
    // The value goes in as it is: an @, $ or backslash inside it is not expanded again. A [$$]
    // written in the code itself must not be mistaken for the second placeholder, so it gives a
    // plain $, while the same characters inside quotes come back unchanged. Sections after the
    // fourth do not disturb the first.
    ExpectTexts({
        {"x", 3, "@@", "xx"},
        {"a@$\\1", 3, "<@>", "<a@$\\1>"},
        {"1", 1, "\"a;b\"0", "a;b1"},
        {"1", 1, "\\;0", ";1"},
        {"1", 1, "0[$$]", "1$"},
        {"1", 1, "\"x\"0[$$]", "x1$"},
        {"1", 1, "\"[$$]\"0", "[$$]1"},
        {"1", 1, "_(0_)", " 1 "},
        {"1", 1, "*-0", "1"},
        {"1", 1, "0;1;2;3;4", "1"},
    });
}

TEST(DataFormatter, CachedCodesAreNotCompiledAgain) {
    DataFormatter formatter;
    EXPECT_EQ("x1", formatter.FormatValue("1", 1, "\"x\"0", "").m_text);
    // This must stop the test on failure, since begin() of an empty cache must not be dereferenced
    // below.
    ASSERT_EQ(1u, formatter.m_code_cache.size());
    // The run takes the literals of the cache entry: a changed entry shows in the next result.
    formatter.m_code_cache.begin()->second.m_literals[0] = "y";
    EXPECT_EQ("y1", formatter.FormatValue("1", 1, "\"x\"0", "").m_text);
    EXPECT_EQ(1u, formatter.m_code_cache.size());
}

TEST(DataFormatter, StaysUsableAfterAFailure) {
    DataFormatter formatter;
    EXPECT_THROW(formatter.FormatValue("abc", 1, "0", ""), Common::Exception);
    // The code compiled and was cached before the value failed to convert, so the failure does not
    // cost the entry.
    EXPECT_EQ(1u, formatter.m_code_cache.size());
    EXPECT_EQ("7", formatter.FormatValue("7", 1, "0", "").m_text);
    // One record is left after the second run, so the records of the failed one do not pile up.
    EXPECT_EQ(1u, formatter.m_variable_stack.size());
}

// Every step checks its stacks and parameters before it changes anything.
TEST(DataFormatter, StepsRaiseTheirCheckOnMissingParameters) {
    struct Case {
        void (*step)(DataFormatter&);
        const char* function;
        const char* condition;
    };
    // Four of the steps share this check. The strings are compared with the text of the condition,
    // so rewording a check in the code, even without changing its meaning, has to be repeated
    // here.
    const char* const str1 =
        "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1";
    for (const Case& c : {
             Case{&Common::FinalSectionCode, "FinalSectionCode",
                  "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_codes"},
             Case{&Common::AssignResultColor, "AssignResultColor",
                  "object.m_variable_stack.size() > 1"},
             Case{&Common::AssignResultValueAndPattrern, "AssignResultValueAndPattrern", str1},
             Case{&Common::ReplaceText, "ReplaceText", str1},
             Case{&Common::FinalGeneralCode, "FinalGeneralCode",
                  "object.m_variable_stack.back().m_switch1 && "
                  "object.m_variable_stack.back().m_switch2"},
             Case{&Common::AssignResultValue, "AssignResultValue",
                  "!object.m_return_stack.empty() && object.m_return_stack.top().m_string && "
                  "object.m_variable_stack.size() >= 1"},
             Case{&Common::DivideNByFactor, "DivideNByFactor",
                  "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_double"},
             Case{&Common::RoundNAndAssignResultValue, "RoundNAndAssignResultValue", str1},
             Case{&Common::FormatAsNumberDecimal, "FormatAsNumberDecimal",
                  "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_int1 && "
                  "object.m_variable_stack.back().m_str1 && object.m_variable_stack.back().m_str2"},
             Case{&Common::FinalNumberCode, "FinalNumberCode",
                  "!object.m_return_stack.empty() && object.m_return_stack.top().m_bool && "
                  "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_codes"},
             Case{&Common::FormatAsNumberFractial, "FormatAsNumberFractial",
                  "object.m_variable_stack.size() > 1 && object.m_variable_stack.back().m_str1 && "
                  "object.m_variable_stack.back().m_str2 && object.m_variable_stack.back().m_str3"},
             Case{&Common::FormatAsNumberExponential, "FormatAsNumberExponential",
                  "object.m_variable_stack.size() > 1"},
             Case{&Common::FormatAsDateTimeNormal, "FormatAsDateTimeNormal", str1},
         }) {
        DataFormatter formatter;
        // A lone record with a value is the state in which no parameters were passed: checks for a
        // second record fail on the size, those on the return stack fail because it is empty, and
        // FinalGeneralCode fails on its unset switches.
        formatter.m_variable_stack.emplace_back();
        formatter.m_variable_stack.back().m_value = "1";
        const Common::Exception e = Testing::Raised([&] { c.step(formatter); });
        EXPECT_EQ(c.condition, e.GetCondition()) << c.function;
        EXPECT_STREQ(c.condition, e.GetMessage()) << c.function;
        EXPECT_EQ(c.function, e.GetFunction());
        // The check comes before any pop, so a failed step leaves the record in place.
        EXPECT_EQ(1u, formatter.m_variable_stack.size()) << c.function;
    }
    DataFormatter formatter;
    // MakeResult wants the opposite, a single record with no parameters left above it, so a second
    // one makes it raise.
    formatter.m_variable_stack.resize(2);
    const Common::Exception e = Testing::Raised([&] { Common::MakeResult(formatter); });
    EXPECT_EQ("object.m_variable_stack.size() == 1", e.GetCondition());
}

TEST(DataFormatter, ExponentStepChecksTheCopiedRecord) {
    DataFormatter formatter;
    formatter.m_variable_stack.resize(2);
    formatter.m_variable_stack.back().m_str1 = "0";
    // An empty string counts as set, so the check of the strings passes and the one for the two
    // missing integers raises.
    formatter.m_variable_stack.back().m_str2 = "";
    formatter.m_variable_stack.back().m_str3 = "0";
    EXPECT_EQ(
        "variables.m_int1 && variables.m_int2",
        Testing::Raised([&] { Common::FormatAsNumberExponential(formatter); }).GetCondition());
    // Both checks would fail now; the condition reported shows that the strings are looked at
    // first. The record is still there to change because the first failure did not remove it.
    formatter.m_variable_stack.back().m_str3.reset();
    EXPECT_EQ(
        "variables.m_str1 && variables.m_str2 && variables.m_str3",
        Testing::Raised([&] { Common::FormatAsNumberExponential(formatter); }).GetCondition());
}

TEST(DataFormatter, StepsDoNothingOnceTheResultIsDone) {
    DataFormatter formatter;
    formatter.m_variable_stack.emplace_back();
    formatter.m_variable_stack.front().m_done = true;
    formatter.m_variable_stack.front().m_result = "kept";
    // Some of these steps raise on a lone record in the test above. Here they must return quietly,
    // so m_done has to be looked at before the parameters.
    for (void (*step)(DataFormatter&) :
         {&Common::FinalSectionCode, &Common::Condition1, &Common::Condition6,
          &Common::CheckNumberValue, &Common::AssignResultValue, &Common::MakeResult,
          &Common::FormatAsNumberExponential}) {
        step(formatter);
    }
    // Nothing may be left on the return stack, since AssignResultValue and FinalNumberCode take
    // their input from its top.
    EXPECT_TRUE(formatter.m_return_stack.empty());
    EXPECT_EQ("kept", formatter.m_variable_stack.front().m_result);
}

}  // namespace
}  // namespace qel
