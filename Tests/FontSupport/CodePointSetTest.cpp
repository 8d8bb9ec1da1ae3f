// Code-point sets: membership, merging, expansion, text forms and damaged ranges.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "FontSupport/CodePointSet.h"

namespace qel {
namespace FontSupport {
namespace {

// A range is a first code point and a count, so {0x41, 2} means 0x41 and 0x42. Ranges are appended
// as given, without merging, which lets the tests below build touching, overlapping and damaged
// sets.
CodePointSet SetOf(const std::vector<CodePointRange>& ranges) {
    CodePointSet set;
    set.AppendRanges(ranges.data(), static_cast<std::uint32_t>(ranges.size()));
    return set;
}

std::vector<CodePointRange> RangesOf(const CodePointSet& set) {
    return std::vector<CodePointRange>(set.GetRanges(), set.GetRanges() + set.GetRangeCount());
}

// U+0009, U+FEFF, U+200B and U+F8FF count as contained in a non-empty set although no range holds
// them. The empty set gets no such exception.
TEST(CodePointSet, ContainsAlwaysCoveredOnlyWhenNotEmpty) {
    const CodePointSet empty;
    const CodePointSet a = SetOf({{0x41, 1}});
    EXPECT_FALSE(empty.Contains(0x09));
    EXPECT_FALSE(empty.Contains(0x41));
    for (const std::uint32_t cp : {0x09u, 0x41u, 0xFEFFu, 0x200Bu, 0xF8FFu}) {
        EXPECT_TRUE(a.Contains(cp)) << cp;
    }
    EXPECT_FALSE(a.Contains(0x42));
    EXPECT_FALSE(a.Contains(0x40));
    // The end of a range is exclusive: 0x100 + 0x10 = 0x110 is the first code point outside the
    // second range.
    const CodePointSet two = SetOf({{0x41, 2}, {0x100, 0x10}});
    EXPECT_TRUE(two.Contains(0x10F));
    EXPECT_FALSE(two.Contains(0x110));
    EXPECT_FALSE(two.Contains(0x43));
}

TEST(CodePointSet, ContainsAllWalksRanges) {
    const CodePointSet whole = SetOf({{0x41, 3}});
    const CodePointSet split = SetOf({{0x41, 2}, {0x43, 1}});
    EXPECT_TRUE(whole.ContainsAll(split));
    // The range asked for covers 0x42 and 0x43, which the two touching ranges hold between them.
    // The answer is still false, because a range must fit inside a single stored range.
    EXPECT_FALSE(split.ContainsAll(SetOf({{0x42, 2}})));
    EXPECT_TRUE(CodePointSet().ContainsAll(CodePointSet()));
    EXPECT_FALSE(CodePointSet().ContainsAll(whole));
    // The code points that Contains accepts for a non-empty set get no exception here: 0x09 must
    // lie in a range.
    EXPECT_FALSE(whole.ContainsAll(SetOf({{0x09, 1}})));
}

TEST(CodePointSet, UnionMergesTouchingAndOverlappingRanges) {
    struct Case {
        std::vector<CodePointRange> a, b, expected;
    };
    // In the first case 0x41 + 2 = 0x43 is where the other range starts, so the two become one of
    // count 3. In the fourth, {0x50, 0x20} reaches up to 0x6F and swallows 0x61.
    const Case cases[] = {
        {{{0x41, 2}}, {{0x43, 1}}, {{0x41, 3}}},
        {{{0x41, 5}}, {{0x42, 1}}, {{0x41, 5}}},
        {{{0x41, 1}}, {{0x61, 1}}, {{0x41, 1}, {0x61, 1}}},
        {{{0x61, 1}}, {{0x41, 1}, {0x50, 0x20}}, {{0x41, 1}, {0x50, 0x20}}},
        {{}, {{0x41, 1}}, {{0x41, 1}}},
        {{{0x41, 1}}, {}, {{0x41, 1}}},
    };
    for (const Case& c : cases) {
        CodePointSet set = SetOf(c.a);
        set.Union(SetOf(c.b));
        EXPECT_EQ(RangesOf(set), c.expected);
    }
}

TEST(CodePointSet, ParseAndToStringRoundTrip) {
    struct Case {
        const char* text;
        std::vector<CodePointRange> ranges;
        const char* printed;
    };
    // The end in the text is exclusive, so U+41-5B gives 0x5B - 0x41 = 26 code points. Ranges are
    // sorted and empty items between commas are skipped. Unreadable or reversed text yields one
    // range of count 0, which prints as nothing, while empty text yields no range.
    const Case cases[] = {
        {"U+41-5B, U+61", {{0x41, 26}, {0x61, 1}}, "U+41-5B,U+61"},
        {"U+61,U+41", {{0x41, 1}, {0x61, 1}}, "U+41,U+61"},
        {"xyz", {{0, 0}}, ""},
        {"U+0,,U+4E00-A000,", {{0, 1}, {0x4E00, 0x5200}}, "U+0,U+4E00-A000"},
        {"U+5B-41", {{0, 0}}, ""},
        {"", {}, ""},
    };
    for (const Case& c : cases) {
        const CodePointSet set = CodePointSet::Parse(c.text);
        EXPECT_EQ(RangesOf(set), c.ranges) << c.text;
        EXPECT_EQ(set.ToString().AsStringRef().ToString(), c.printed) << c.text;
    }
}

TEST(CodePointSet, TextAddsAndCoversCodePoints) {
    CodePointSet set;
    // The literal is split because A is a hexadecimal digit and would otherwise be read as part of
    // the escape before it. The letters arrive unordered and A twice, yet they end up as the
    // single range {0x41, 3}.
    set.AddText(
        "CBA\t\xE2\x80\x8B"
        "A\xE4\xB8\x80");  // tab and U+200B are never added
    EXPECT_EQ(RangesOf(set), (std::vector<CodePointRange>{{0x41, 3}, {0x4E00, 1}}));
    EXPECT_TRUE(set.CoversText("ABBA\xE4\xB8\x80"));
    EXPECT_FALSE(set.CoversText("ABD"));
    EXPECT_FALSE(set.CoversText("A\xE4"));  // cut off
    EXPECT_FALSE(set.CoversText("A\xFF"));  // invalid

    // Long texts go through one temporary set, which skips control characters.
    const std::string long_controls(600, '\x01');
    const std::string short_controls(10, '\x01');
    EXPECT_TRUE(CodePointSet().CoversText(long_controls));
    // The same control character in a short text is looked up, and the empty set does not hold it,
    // so the answer differs from that for the long text.
    EXPECT_FALSE(CodePointSet().CoversText(short_controls));

    // 0x09 and 0xFEFF are dropped and the repeated 0x5A is stored once, leaving 0x59 and 0x5A as
    // one new range between the existing two.
    const std::uint32_t code_points[] = {0x5A, 0x09, 0x59, 0x5A, 0xFEFF};
    set.AddCodePoints(code_points, 5);
    EXPECT_EQ(RangesOf(set), (std::vector<CodePointRange>{{0x41, 3}, {0x59, 2}, {0x4E00, 1}}));
    // Characters that go back and forth between ranges, next to ones no range holds.
    EXPECT_TRUE(set.CoversText("AZBY\tC\xE4\xB8\x80Z"));
    EXPECT_FALSE(set.CoversText("AZX"));
    EXPECT_FALSE(set.CoversText("YZD"));
    // Adding malformed UTF-8 throws, whereas CoversText answers false for it.
    EXPECT_THROW(set.AddText("\xFF"), Uni::UnicodeException);
}

TEST(CodePointSet, DifferenceAndExpansion) {
    // The range from 0x08 to 0x0B is absent from the result although nothing subtracts it: the
    // difference leaves control characters out. Removing 0x42 and 0x43 splits the other range in
    // two.
    const CodePointSet set = SetOf({{0x08, 4}, {0x41, 4}});
    const CodePointSet difference = set.Difference(SetOf({{0x42, 2}}));
    EXPECT_EQ(RangesOf(difference), (std::vector<CodePointRange>{{0x41, 1}, {0x44, 1}}));
    EXPECT_TRUE(set.Difference(set).IsEmpty());
    const FlexVector<std::uint32_t> code_points = SetOf({{0x41, 2}, {0x61, 1}}).ToCodePoints();
    EXPECT_EQ(std::vector<std::uint32_t>(code_points.begin(), code_points.end()),
              (std::vector<std::uint32_t>{0x41, 0x42, 0x61}));
    EXPECT_EQ(SetOf({{0x41, 2}, {0xD800, 1}, {0x1F600, 1}}).ToUString().GetLength(), 4u);
}

TEST(CodePointSet, DamagedRangesStayInBoundsAndExpansionIsCapped) {
    // As a stored form may hold them: unsorted, overlapping, wrapping, huge.
    const CodePointSet damaged =
        SetOf({{0x61, 5}, {0x41, 0x30}, {0xFFFFFFF0u, 0x20}, {0, 0}, {0x50, 2}});
    // The answers on such ranges need not be right; the sanitizers check the accesses.
    for (const std::uint32_t cp : {0x30u, 0x50u, 0x65u, 0xFFFFFFF5u, 0xFFFFFFFFu}) {
        static_cast<void>(damaged.Contains(cp));
    }
    static_cast<void>(damaged.ContainsAll(SetOf({{0x41, 0x50}, {0xFFFFFFFEu, 4}})));
    static_cast<void>(damaged.CoversText("abc"));
    // The union works on a copy, since the unmodified ranges are needed for the expansion count
    // below.
    CodePointSet merged = damaged;
    merged.Union(SetOf({{0x40, 0xFFFFFFFFu}}));
    EXPECT_GE(merged.GetRangeCount(), 1u);
    // The stored counts simply add up: 5 + 0x30 + 0x20 + 0 + 2 = 0x57. Code points in overlapping
    // ranges are therefore produced more than once.
    EXPECT_EQ(damaged.ToCodePoints().GetCount(), 0x57u);
    // The counts total 0x120000, more than the 0x110000 code points of Unicode, though each range
    // alone stays below that number.
    const CodePointSet huge = SetOf({{0, 0x100000}, {0x200000, 0x20000}});
    // These three operations expand the set into single code points, so each must hit the cap. The
    // last one adds to a copy because the argument is const.
    for (const auto& expand : std::vector<void (*)(const CodePointSet&)>{
             [](const CodePointSet& s) { s.ToCodePoints(); },
             [](const CodePointSet& s) { s.Difference(CodePointSet()); },
             [](const CodePointSet& s) { CodePointSet(s).AddText("A"); },
         }) {
        // A try block is used instead of EXPECT_THROW so that the message can be checked as well.
        try {
            expand(huge);
            ADD_FAILURE() << "expanded past the Unicode range";
        } catch (const StorageCapacityException& e) {
            EXPECT_STREQ(e.GetMessage(), "required buffer exceeds maximum size");
        }
    }
}

TEST(CodePointSet, OrderAndEquality) {
    const CodePointSet a = SetOf({{0x41, 1}});
    const CodePointSet b = SetOf({{0x41, 2}});
    const CodePointSet ab = SetOf({{0x41, 1}, {0x50, 1}});
    // With equal starts the smaller count comes first, and a set that is the beginning of another
    // sorts before it.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_TRUE(a < ab);
    EXPECT_FALSE(a < a);
    EXPECT_TRUE(a == SetOf({{0x41, 1}}));
    EXPECT_TRUE(a != b);
    // 0xFFFFFFFF + 2 leaves 1 once the carry out of 32 bits is lost.
    EXPECT_EQ(SetOf({{0x41, 0xFFFFFFFFu}, {0x10, 2}}).Size(), 1u);  // wraps at 32 bits
}

}  // namespace
}  // namespace FontSupport
}  // namespace qel
