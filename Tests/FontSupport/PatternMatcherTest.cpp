// Name pattern matchers: wildcards loose and strict, exact texts, every and no name, and the
// matchers made from JSON descriptions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/WorkerVarJson.h"
#include "FontSupport/FontMatcher.h"
#include "Tests/Support/CaughtMessage.h"

namespace qel {
namespace FontSupport {
namespace {

// Tests the name matchers both as objects built directly and as objects made from JSON text, which
// FromJson parses into a worker value and hands to the matcher factory. Tables of cases drive the
// wildcard and factory tests, and each row prints its input on failure, so a broken row can be
// found without a debugger. Wildcards are also checked one level down, as the regular expression
// text they are turned into. The tests share no state and can run in any order.
std::unique_ptr<iPatternMatcher> FromJson(const std::string& json) {
    return FontMatcher::CreateFromJson(ParseJsonToWorkerVar(json));
}

// `matches` is the expected loose answer and `exactly` the strict one; in the table a strict match
// is also a loose one.
struct MatchCase {
    const char* wildcard;
    const char* name;
    bool matches;
    bool exactly;
};

// Loosely, "*" takes any run of bytes and "?" any single byte. Strictly, both stand for spaces
// only: "Arial*" becomes "Arial" followed by zero or more spaces, so "Arial  " passes and "Arial
// Narrow" does not.
TEST(WildcardPatternMatcher, MatchesLooselyAndStrictly) {
    const std::vector<MatchCase> cases = {
        {"Arial*", "Arial", true, true},
        {"Arial*", "Arial  ", true, true},
        {"Arial*", "Arial Narrow", true, false},
        {"Arial*", "ArialMT", true, false},
        {"arial*", "Arial", false, false},
        {"Times?New?Roman", "Times-New-Roman", true, false},
        {"Times?New?Roman", "Times New Roman", true, true},
        {"Serif+ Pro (1.0)", "Serif+ Pro (1.0)", true, true},
        {"Serif+ Pro (1.0)", "Seriff Pro 1x0", false, false},
        {"Serif+ Pro (1.0)", "Serif+ Pro (1x0)", false, false},
        {"A|B", "A", false, false},
        {"a[b]c", "a[b]c", true, true},
        {"^x$", "^x$", true, true},
        {"", "", true, true},
        {"", "A", false, false},
        // A "?" stands for one byte: the two bytes of "é" need two.
        {"Caf?", "Caf\xC3\xA9", false, false},
        {"Caf??", "Caf\xC3\xA9", true, false},
    };
    // The whole name has to match, not a part of it, which is why an empty wildcard refuses "A".
    for (const MatchCase& c : cases) {
        const WildcardPatternMatcher matcher(c.wildcard);
        EXPECT_EQ(matcher.Matches(c.name), c.matches) << c.wildcard << " / " << c.name;
        EXPECT_EQ(matcher.MatchesExactly(c.name), c.exactly) << c.wildcard << " / " << c.name;
    }
}

TEST(WildcardPatternMatcher, RunawayMatchIsNoMatch) {
    std::string wildcard;
    // Thirty stars over 5000 equal letters leave a backtracking matcher a huge number of ways to
    // split the name.
    for (int i = 0; i < 30; ++i) {
        wildcard += "*a";
    }
    // The final "b" occurs nowhere in the name, so no split can succeed; the answer must be a
    // plain false, not an exception.
    const WildcardPatternMatcher matcher(wildcard + "b");
    EXPECT_FALSE(matcher.Matches(std::string(5000, 'a')));
}

TEST(WildcardPatternMatcher, ExpressionsAndWildcardRoundTrip) {
    // The second argument selects the strict form, the third case-sensitive matching.
    EXPECT_EQ(CompileWildcard("Times?New*", false, true).str(), "Times.New.*");
    EXPECT_EQ(CompileWildcard("Times?New*", true, true).str(), "Times New *");
    // The literal dot is escaped while "?" and "*" become "." and ".*".
    EXPECT_EQ(CompileWildcard("A.B?*", false, true).str(), "A\\.B..*");
    EXPECT_TRUE(boost::regex_match("ARIAL", CompileWildcard("arial", false, false)));
    // The match value gives back the wildcard as written, not its escaped expression.
    for (const char* wildcard : {"A.B?*", "Serif+ Pro (1.0)", "x\\y$^{[|", "Arial*", ""}) {
        EXPECT_EQ(WildcardPatternMatcher(wildcard).GetMatchValue().GetStdString(), wildcard);
    }
}

TEST(PatternMatcher, OtherKinds) {
    const StringPatternMatcher text("Arial");
    EXPECT_TRUE(text.Matches("Arial"));
    EXPECT_FALSE(text.Matches("Arial "));
    EXPECT_TRUE(text.MatchesExactly("Arial"));
    EXPECT_EQ(text.GetMatchValue().GetStdString(), "Arial");
    EXPECT_TRUE(StringPatternMatcher("").Matches(""));
    EXPECT_FALSE(StringPatternMatcher("").Matches("A"));
    // The shorter text first, then bytes.
    EXPECT_LT(StringPatternMatcher("Zz").Compare(StringPatternMatcher("Aaa")), 0);
    // Equal lengths fall through to the byte comparison.
    EXPECT_GT(StringPatternMatcher("B").Compare(StringPatternMatcher("A")), 0);
    EXPECT_EQ(text.Compare(StringPatternMatcher("Arial")), 0);

    const AllPatternMatcher all;
    EXPECT_TRUE(all.Matches("anything"));
    // Matching everything never counts as an exact match.
    EXPECT_FALSE(all.MatchesExactly("anything"));
    EXPECT_EQ(all.GetMatchValue().GetKind(), WorkerVar::e_empty);
    const NonePatternMatcher none;
    EXPECT_FALSE(none.Matches(""));
    EXPECT_FALSE(none.MatchesExactly(""));

    // Only equality and difference are checked here, not which wildcard sorts first.
    EXPECT_EQ(WildcardPatternMatcher("A*").Compare(WildcardPatternMatcher("A*")), 0);
    EXPECT_NE(WildcardPatternMatcher("A*").Compare(WildcardPatternMatcher("B*")), 0);
}

TEST(FontMatcher, CreatesMatchersFromJson) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"type": "Wildcard", "match": "*"})", "All"},
        {R"({"type": "Wildcard", "match": "Arial*"})", "Wildcard"},
        {R"({"type": "wildcard", "match": "Arial*"})", "Wildcard"},
        {R"({"type": "WILDCARD"})", "Wildcard"},
        {R"({"type": "string", "match": "Arial"})", "String"},
        {R"({"type": "All", "match": "ignored"})", "All"},
        {R"({"type": "NONE"})", "None"},
    };
    // A lone "*" turns into the All matcher, type names ignore case, and a missing "match" is
    // accepted.
    for (const auto& c : cases) {
        EXPECT_EQ(FromJson(c.first)->GetTypeName(), StringRef(c.second)) << c.first;
    }
    const auto text = FromJson(R"({"type": "String", "match": "Arial", "target": "x"})");
    EXPECT_TRUE(text->Matches("Arial"));
    // A "match" that is not a string acts as the empty text.
    const auto no_match = FromJson(R"({"type": "String", "match": 5})");
    EXPECT_TRUE(no_match->Matches(""));
}

TEST(FontMatcher, RaisesForAnUnrecognizedType) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {R"({"type": "Regex", "match": "A.*"})", "Unrecognized matcher type: Regex"},
        {R"({"match": "A"})", "Unrecognized matcher type: "},
        {R"({"type": 3})", "Unrecognized matcher type: "},
        {R"(["Wildcard"])", "Unrecognized matcher type: "},
    };
    for (const auto& c : cases) {
        // A missing or non-string type, or a description that is no object, leaves the name after
        // the colon empty.
        EXPECT_EQ(TestSupport::CaughtMessage([&] { FromJson(c.first); }), c.second) << c.first;
    }
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
