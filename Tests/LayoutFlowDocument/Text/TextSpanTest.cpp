// The tokenizer of text runs into spans, the span reader over a run's cache, the CJK break
// rules and the UTF-16 text of bidirectional paragraphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Filters/ChunkedFileContainer.h"
#include "Layout/FlowDocument/Text/BidiText.h"
#include "Layout/FlowDocument/Text/BuiltInLayoutResources.h"
#include "Layout/FlowDocument/Text/SpanReader.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {
namespace {

// The spans of a whole text as "class:bytes" items.
std::vector<std::string> SpansOf(const std::string& text, SpanFlags flags = SpanFlags()) {
    // Offsets and lengths count bytes of `text`, so substr cuts the exact UTF-8 piece. Laid end to
    // end, the items give the input back only if the spans leave no gap, which the damaged-text
    // test checks on its own.
    RunSpanCache cache(text, flags);
    std::vector<std::string> items;
    for (const TextSpan& span : cache.GetSpans()) {
        items.push_back(std::to_string(span.m_class) + ":" +
                        text.substr(static_cast<std::size_t>(span.m_offset),
                                    static_cast<std::size_t>(span.m_length)));
    }
    return items;
}

// The number in front of an item is the span's class. A word takes just one following space into
// its own span (class 1), and further spaces form a class 0 span: "word   next" gives "word ", two
// spaces, "next". A space that ends the text stays apart from its word, so "word " gives class 2
// and then class 0.
TEST(TextSpans, WordsSpacesAndHyphensGetTheirClasses) {
    SpanFlags no_hyphens;
    no_hyphens.m_no_hyphen_break = true;
    const struct {
        const char* m_text;
        SpanFlags m_flags;
        // The em dash (U+2014) gets a class 4 span of its own, while the em space (U+2003) joins
        // its word as a plain space does. The literals are split after the escapes because a hex
        // escape takes in as many hex digits as follow, and "cd" or "b" would become part of it.
        std::vector<std::string> m_spans;
    } cases[] = {
        {"word   next", SpanFlags(), {"1:word ", "0:  ", "2:next"}},
        {"word ", SpanFlags(), {"2:word", "0: "}},
        {"  lead", SpanFlags(), {"0:  ", "2:lead"}},
        {"ab-cd", SpanFlags(), {"2:ab-", "2:cd"}},
        {"ab-cd", no_hyphens, {"2:ab-cd"}},
        {"ab\xE2\x80\x94"
         "cd",
         SpanFlags(),
         {"2:ab", "4:\xE2\x80\x94", "2:cd"}},
        {"a\xE2\x80\x83"
         "b",
         SpanFlags(),
         {"1:a\xE2\x80\x83", "2:b"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SpansOf(c.m_text, c.m_flags), c.m_spans) << c.m_text;
    }
}

// With the flag, the opening bracket is cut off as class 5, while the closing one stays with the
// character before it in a class 7 span. Without the flag, all nine bytes form one class 2 span.
TEST(TextSpans, CjkPunctuationOpensAndClosesSpansOnlyWhenAskedFor) {
    const std::string text = "\xE3\x80\x8C\xE6\xBC\xA2\xE3\x80\x8D";  // U+300C U+6F22 U+300D
    SpanFlags cjk;
    cjk.m_cjk_punctuation = true;
    EXPECT_EQ(SpansOf(text, cjk),
              (std::vector<std::string>{"5:\xE3\x80\x8C", "7:\xE6\xBC\xA2\xE3\x80\x8D"}));
    EXPECT_EQ(SpansOf(text), (std::vector<std::string>{"2:" + text}));
}

TEST(TextSpans, AStrongDirectionChangeEndsASpan) {
    // A Latin letter, then Hebrew alef.
    RunSpanCache cache("a\xD7\x90", SpanFlags());
    const std::vector<TextSpan>& spans = cache.GetSpans();
    // An ASSERT rather than an EXPECT, because the lines below index both spans.
    ASSERT_EQ(spans.size(), 2u);
    EXPECT_EQ(spans[0].m_direction, kSpanLeftToRight);
    EXPECT_EQ(spans[1].m_direction, kSpanRightToLeft);
    // A neutral start takes the direction that follows.
    EXPECT_EQ(NextSpan("1a", SpanFlags()).m_direction, kSpanLeftToRight);
    EXPECT_EQ(NextSpan("(a", SpanFlags()).m_direction, kSpanLeftToRight);
    // The bracket does not become a span of its own: it is merged with the letter whose direction
    // it takes, so one span covers both bytes.
    EXPECT_EQ(NextSpan("(a", SpanFlags()).m_length, 2);
}

TEST(TextSpans, DamagedUtf8StaysInItsView) {
    // In order: a three-byte sequence cut after two bytes, two bytes that never occur in UTF-8, an
    // overlong form after a letter, an encoded surrogate before a letter, and a lone lead byte of
    // a four-byte sequence.
    const std::string cases[] = {"\xE6\xBC", "\xFF\xFE", "a\xC0\x80", "\xED\xA0\x80x", "\xF4"};
    for (const std::string& text : cases) {
        RunSpanCache cache(text, SpanFlags());
        std::uint32_t covered = 0;
        for (const TextSpan& span : cache.GetSpans()) {
            // The spans must tile the text. Each starts where the one before ended and is not
            // empty, so a loop that advances by span length always moves on, and the sum checked
            // at the end shows that no byte is lost or read past the end.
            EXPECT_EQ(static_cast<std::uint32_t>(span.m_offset), covered);
            EXPECT_GT(span.m_length, 0);
            covered += static_cast<std::uint32_t>(span.m_length);
        }
        EXPECT_EQ(covered, text.size());
    }
}

TEST(SpanReader, ReadsFromItsStartUpToItsLimit) {
    RunSpanCache cache("one two three", SpanFlags());
    SpanReader reader(cache);
    // The cache holds "one " at 0, "two " at 4 and "three" at 8. Starting at 4 leaves the last
    // two, with offsets counted from the start given here and not from the run's beginning. The
    // limit of 100 lies past the 13 bytes of text and is cut to them.
    reader.SetText(4, 100);
    ASSERT_EQ(reader.SpanCount(), 2u);
    EXPECT_EQ(reader.Span(0).m_offset, 0);
    EXPECT_EQ(reader.Span(0).m_class, kSpanWordAndSpace);
    EXPECT_EQ(reader.Span(1).m_length, 5);

    // A start inside a cached span tokenizes on its own until it lines up again.
    reader.SetText(5, 100);
    ASSERT_EQ(reader.SpanCount(), 2u);
    // Byte 5 lies inside "two ", so "wo " is tokenized afresh with 3 bytes. It ends at byte 8,
    // where the cached "three" begins, which is offset 3 from the new start.
    EXPECT_EQ(reader.Span(0).m_length, 3);
    EXPECT_EQ(reader.Span(1).m_offset, 3);

    // The limit falls inside "two " and leaves "tw". The shortened span also changes its class,
    // since the space that made it a word with a space is cut away.
    reader.SetText(0, 6);
    ASSERT_EQ(reader.SpanCount(), 2u);
    EXPECT_EQ(reader.Span(1).m_length, 2);
    EXPECT_EQ(reader.Span(1).m_class, kSpanText);

    reader.SetText(0, 100);
    reader.SetReversed(true);
    // In reversed order index 0 is the last span, "three", and its offset still counts from the
    // front of the text.
    EXPECT_EQ(reader.Span(0).m_offset, 8);
}

TEST(SpanReader, GivesTheRemainingTextAndSkipsSpaces) {
    RunSpanCache cache("  ab cd", SpanFlags());
    SpanReader reader(cache);
    reader.SetText(0, 100);
    // The spans are "  ", "ab " and "cd". Skipping moves the current position from 0 to 1 and
    // returns the class of the span it stops at.
    EXPECT_EQ(reader.SkipSpaceSpans(), kSpanWordAndSpace);
    EXPECT_EQ(reader.GetCurrent(), 1u);
    EXPECT_EQ(reader.RemainingText(cache.GetText(), false).ToString(), "ab cd");
    // With true the text runs from the start through the end of the current span, here bytes 0 to
    // 5; with false it runs from the current span's start to the end.
    EXPECT_EQ(reader.RemainingText(cache.GetText(), true).ToString(), "  ab ");
    try {
        // The reader does not keep to its own text here: the positions come from its spans and are
        // checked against the string passed in. Five bytes are needed, and "  a" has three.
        reader.RemainingText("  a", true);
        FAIL() << "no exception";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(count <= orig.size())");
        EXPECT_EQ(e.GetFunction(), "RemainingText");
    }
    EXPECT_THROW(reader.RemainingText("a", false), LayoutAssertException);
    // Position 3 is one past the last span and is allowed. Nothing remains there, and skipping
    // answers 3 without moving onto a span.
    reader.SetCurrent(3);
    EXPECT_TRUE(reader.RemainingText(cache.GetText(), false).IsEmpty());
    EXPECT_EQ(reader.SkipSpaceSpans(), 3);
}

TEST(SpanReader, SplittingCutsTheCurrentSpanInTwo) {
    RunSpanCache cache("abcd efg", SpanFlags());
    SpanReader reader(cache);
    reader.SetText(0, 100);
    // "abcd " becomes "ab" and "cd ". The first part gets the split class, the second keeps the
    // old one, and the current position moves on to the second part, so GetText starts at "cd".
    reader.SplitCurrentSpan(2);
    ASSERT_EQ(reader.SpanCount(), 3u);
    EXPECT_EQ(reader.Span(0).m_length, 2);
    EXPECT_EQ(reader.Span(0).m_class, kSpanSplit);
    EXPECT_EQ(reader.Span(1).m_offset, 2);
    EXPECT_EQ(reader.Span(1).m_length, 3);
    EXPECT_EQ(reader.Span(1).m_class, kSpanWordAndSpace);
    EXPECT_EQ(reader.GetCurrent(), 1u);
    EXPECT_EQ(reader.GetText().ToString(), "cd efg");
    try {
        // The current span is now "cd " with 3 bytes, so a cut after 4 fails. The check uses the
        // part left by the first split, not the original span of 5.
        reader.SplitCurrentSpan(4);
        FAIL() << "no exception";
    } catch (const LayoutAssertException& e) {
        EXPECT_EQ(e.GetCondition(), "(part_1.m_size >= num_chars)");
        EXPECT_EQ(e.GetFunction(), "SplitCurrentSpan");
    }
}

TEST(CjkRules, BreaksOnlyWhereACjkCharacterAllowsIt) {
    EXPECT_FALSE(CanBreakBetween('a', 'b'));
    EXPECT_TRUE(CanBreakBetween(0x6F22, 0x5B57));
    // Being CJK is not enough for a break: the ideographic full stop may not start a line, and in
    // the next check the opening corner bracket may not end one.
    EXPECT_FALSE(CanBreakBetween(0x6F22, 0x3002));
    EXPECT_FALSE(CanBreakBetween(0x300C, 0x6F22));
    EXPECT_TRUE(IsCjk(0x20000));
    // The first value past the range that begins at 0x20000. The pairs below likewise test both
    // sides of a table's edge, 0xFF64 against 0xFF65 and 0xFFE6 against 0xFFE7.
    EXPECT_FALSE(IsCjk(0x2A6E0));
    EXPECT_FALSE(MayStartLine(0xFF64));
    EXPECT_TRUE(MayStartLine(0xFF65));
    EXPECT_FALSE(MayEndLine(0xFFE6));
    EXPECT_TRUE(MayEndLine(0xFFE7));
}

TEST(CjkRules, OpeningBracketsMayStartALineAndClosingOnesEndIt) {
    struct Pair {
        std::uint32_t m_opening;
        std::uint32_t m_closing;
    };
    // Angle, double angle, corner, white corner and black lenticular brackets; fullwidth
    // parentheses and white parentheses.
    for (const Pair pair : std::vector<Pair>{{0x3008, 0x3009},
                                             {0x300A, 0x300B},
                                             {0x300C, 0x300D},
                                             {0x300E, 0x300F},
                                             {0x3010, 0x3011},
                                             {0xFF08, 0xFF09},
                                             {0xFF5F, 0xFF60}}) {
        // Names the opening bracket, as a decimal number, in the message of a check that fails
        // inside the loop.
        SCOPED_TRACE(pair.m_opening);
        EXPECT_TRUE(MayStartLine(pair.m_opening));
        EXPECT_FALSE(MayEndLine(pair.m_opening));
        EXPECT_FALSE(MayStartLine(pair.m_closing));
        EXPECT_TRUE(MayEndLine(pair.m_closing));
        // Between two quoted words, and never inside the brackets.
        EXPECT_TRUE(CanBreakBetween(pair.m_closing, pair.m_opening));
        EXPECT_FALSE(CanBreakBetween(pair.m_opening, 0x306F));
        EXPECT_FALSE(CanBreakBetween(0x306F, pair.m_closing));
    }
    // The fullwidth full stop ends a line, as the ideographic one does.
    for (const std::uint32_t stop : {0x3002u, 0xFF0Eu}) {
        EXPECT_FALSE(MayStartLine(stop));
        EXPECT_TRUE(MayEndLine(stop));
        EXPECT_TRUE(CanBreakBetween(stop, 0x6F22));
    }
}

TEST(BidiText, AppendsUtf16WithTheFollowingUtf8Offsets) {
    BidiText text;
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits give 0xD83D and its lower ten 0xDE00.
    // Both halves carry offset 5, the end of the four-byte sequence that started at 1, so neither
    // half points into the middle of a character.
    text.Append("a\xF0\x9F\x98\x80\xC3\xA9");  // a, U+1F600, U+00E9
    EXPECT_EQ(text.GetUnits(), (std::vector<std::uint16_t>{0x61, 0xD83D, 0xDE00, 0xE9}));
    EXPECT_EQ(text.GetOffsets(), (std::vector<std::int32_t>{1, 5, 5, 7}));
    // A byte that cannot be decoded becomes U+FFFD and counts as one byte. The offsets go on from
    // the earlier Append: 7 + 1 = 8.
    text.Append("\xFF");
    EXPECT_EQ(text.GetUnits().back(), 0xFFFD);
    EXPECT_EQ(text.GetOffsets().back(), 8);
}

TEST(BuiltInLayoutResources, HoldTheGermanPatterns) {
    ChunkedFileContainer* resources = GetBuiltInLayoutResources();
    ASSERT_NE(resources, nullptr);
    // Repeated calls return the same container, so callers share it, and this test does not delete
    // it.
    EXPECT_EQ(resources, GetBuiltInLayoutResources());
    EXPECT_TRUE(resources->ReadChunk("de").Contains("\\patterns{"));
    // An unknown chunk name gives an empty text instead of an exception.
    EXPECT_TRUE(resources->ReadChunk("xx").IsEmpty());
}

}  // namespace
}  // namespace Layout
}  // namespace qel
