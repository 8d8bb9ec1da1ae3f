/*
 * Exercises StringRef, a view onto bytes it does not copy, and StringRefTokenizer, which walks
 * such a view token by token. Most checks compare literal inputs with literal answers; the needle
 * and byte-set searches are also compared with plain std::string scans over generated text.
 * Results that are views go through small helpers that copy them into std::string, so that a
 * comparison depends on content and not on whether a pointer is null. Tests that slice in place
 * reuse one view, so there each expectation depends on the calls before it.
 */
#include "Common/StringRef.h"

#include <gtest/gtest.h>
#include <xxhash.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qel {
namespace {

using Pieces = std::vector<std::string>;

std::string Str(StringRef view) {
    return view.ToString();
}

// Copies each piece into an owned string, so a list of views can be compared with a literal list
// by content.
Pieces ToStrings(const std::vector<StringRef>& views) {
    Pieces out;
    for (StringRef v : views) {
        out.push_back(v.ToString());
    }
    return out;
}

std::pair<std::string, std::string> Strs(std::pair<StringRef, StringRef> p) {
    return {p.first.ToString(), p.second.ToString()};
}

// Serves as the reference answer for needle searches. std::string::npos is translated explicitly,
// so that "not found" compares equal to StringRef::npos rather than depending on how a wider value
// narrows to 32 bits.
std::uint32_t StdFind(const std::string& text, const std::string& needle, std::size_t from = 0) {
    const std::size_t at = text.find(needle, from);
    return at == std::string::npos ? StringRef::npos : static_cast<std::uint32_t>(at);
}

// A text over a small alphabet (with bytes above 127) so that partial matches are frequent.
std::string PseudoRandomText(std::uint32_t length, std::uint32_t seed) {
    const char alphabet[] = {'a', 'b', 'c', '\xE9', '\x80'};
    std::string text;
    for (std::uint32_t i = 0; i < length; ++i) {
        // A linear congruential step in unsigned arithmetic, where wrapping is well defined. The
        // same seed therefore gives the same text in each run, and a failure can be repeated from
        // the printed seed.
        seed = seed * 1103515245u + 12345u;
        // The low bits of such a generator repeat with short periods, so the letter is chosen from
        // the upper half of the state.
        text += alphabet[(seed >> 16) % 5];
    }
    return text;
}

TEST(StringRef, ConstructionAndNormalForm) {
    const char bytes[] = "abc";
    // The pointer-and-length constructor reduces both odd inputs to the same form: a zero length
    // drops a valid pointer, and a null pointer drops the length 5.
    const StringRef zero_length(bytes, 0u);
    EXPECT_EQ(nullptr, zero_length.Data());
    const StringRef null_pointer(nullptr, 5u);
    EXPECT_EQ(0u, null_pointer.Length());
    EXPECT_EQ(nullptr, null_pointer.Data());

    // Building from an empty std::string keeps its non-null pointer, so an empty view may have
    // either kind of Data(). Normalized() is what turns it into null; code must test emptiness by
    // length, not by pointer.
    const std::string empty;
    const StringRef from_string(empty);
    EXPECT_NE(nullptr, from_string.Data());
    EXPECT_EQ(0u, from_string.Length());
    EXPECT_EQ(nullptr, from_string.Normalized().Data());

    // The two-pointer constructor also keeps its pointer when the range is empty. Equality still
    // treats it like the default view, because only the content counts.
    const StringRef range(bytes + 1, bytes + 1);
    EXPECT_EQ(bytes + 1, range.Data());
    EXPECT_TRUE(range.IsEmpty());
    EXPECT_EQ(StringRef(), range);

    const StringRef text("abc");
    EXPECT_EQ(3u, text.Length());
    EXPECT_EQ(text.Data() + 3, text.End());
    EXPECT_EQ(nullptr, StringRef(static_cast<const char*>(nullptr)).Data());
    EXPECT_EQ('a', text.Front());
    EXPECT_EQ('c', text.Back());
    // Front() and Back() may be called on an empty view and give 0, so a 0 result can mean either
    // no byte or a real zero byte.
    EXPECT_EQ(0u, StringRef().Front());
    EXPECT_EQ(0u, StringRef().Back());
    // Bytes come back unsigned: 0xE9 stays 233 and is not sign-extended to a negative value where
    // char is signed.
    EXPECT_EQ(0xE9u, StringRef("x\xE9").Back());
    EXPECT_EQ(text.Data(), text.DataOrEmpty());
    EXPECT_NE(nullptr, StringRef().DataOrEmpty());
    EXPECT_EQ('\0', *StringRef().DataOrEmpty());
    EXPECT_EQ("", StringRef().ToString());
    // The explicit length 3 keeps the embedded zero byte; a std::string built from the bare
    // literal would end after "a".
    EXPECT_EQ(std::string("a\0b", 3), StringRef("a\0b", 3u).ToString());
}

// Compare() looks at the length first, so "b" (1 byte) comes before "aa" (2 bytes), while
// operator< puts "aa" before "b". The two orders must not be mixed, for instance by sorting with
// one and searching with the other.
TEST(StringRef, CompareIsShorterFirstWhileLessThanIsLexicographic) {
    EXPECT_EQ(-1, StringRef("b").Compare("aa"));
    EXPECT_EQ(1, StringRef("aa").Compare("b"));
    EXPECT_EQ(-1, StringRef("ab").Compare("ac"));
    // With equal lengths the bytes decide, as unsigned values: 0xFF (255) is above 'b' (98). A
    // signed comparison would reverse this result.
    EXPECT_EQ(1, StringRef("a\xFF").Compare("ab"));
    EXPECT_EQ(0, StringRef("ab").Compare("ab"));
    EXPECT_EQ(0, StringRef().Compare(StringRef("")));
    EXPECT_FALSE(StringRef("b") < StringRef("aa"));
    EXPECT_TRUE(StringRef("aa") < StringRef("b"));
    EXPECT_TRUE(StringRef("b") > StringRef("aa"));
    EXPECT_TRUE(StringRef("ab") < StringRef("a\xFF"));
    EXPECT_TRUE(StringRef("ab") < StringRef("abc"));
    EXPECT_FALSE(StringRef("abc") < StringRef("ab"));
    EXPECT_FALSE(StringRef("ab") < StringRef("ab"));
    EXPECT_TRUE(StringRef() < StringRef("a"));
}

// The relational operators stop at a zero byte that both sides share, but equality looks at the
// whole length. Here neither view is less than the other, yet they are unequal, so "not less
// either way" must not be used as a test for equality.
TEST(StringRef, BytesAfterAZeroByteDoNotOrderButDoDistinguish) {
    const StringRef a("x\0b", 3u);
    const StringRef b("x\0c", 3u);
    EXPECT_FALSE(a < b);
    EXPECT_FALSE(b < a);
    EXPECT_FALSE(a > b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a, StringRef(std::string("x\0b", 3)));
    EXPECT_NE(StringRef("ab"), StringRef("abc"));
}

TEST(StringRef, CommonPrefixLengthAndCount) {
    // Counting stops at the first mismatch: "abcd" and "abxd" agree again at 'd', but the result
    // stays 2. The shorter view also limits it, as the next case shows.
    EXPECT_EQ(2u, StringRef("abcd").CommonPrefixLength("abxd"));
    EXPECT_EQ(2u, StringRef("ab").CommonPrefixLength("abc"));
    EXPECT_EQ(0u, StringRef().CommonPrefixLength("abc"));
    EXPECT_EQ(3u, StringRef("a,b,,c").Count(','));
    EXPECT_EQ(0u, StringRef().Count(','));
}

// Pins the seed as well as the algorithm, so changing either changes the hash values and fails
// here. An empty view hashes to 0 whether its pointer is null or not, which keeps equal views at
// equal hashes.
TEST(StringRef, HashIsXxh32WithTheLibrarySeedAndZeroWhenEmpty) {
    EXPECT_EQ(0u, StringRef().Hash());
    EXPECT_EQ(0u, StringRef(std::string()).Hash());
    const std::string text = "Helvetica-Bold";
    EXPECT_EQ(XXH32(text.data(), text.size(), 0x0B3F21C0u), StringRef(text).Hash());
    EXPECT_EQ(StringRef(text).Hash(), StringRef(std::string(text)).Hash());
}

TEST(StringRef, EditDistance) {
    struct Case {
        const char* a;
        const char* b;
        std::uint32_t with_replacements;
        std::uint32_t without;
    };
    // Without replacements a changed byte costs a deletion plus an insertion. For "kitten" and
    // "sitting", k/s and e/i cost 2 each and the added g costs 1, giving 5; with replacements the
    // same edits cost 1 + 1 + 1 = 3.
    const Case cases[] = {
        {"abc", "abd", 1, 2},        {"", "abc", 3, 3},
        {"abc", "", 3, 3},           {"", "", 0, 0},
        {"kitten", "sitting", 3, 5}, {"same", "same", 0, 0},
        {"\xE9t\xE9", "ete", 2, 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.with_replacements, StringRef(c.a).EditDistance(c.b, true)) << c.a << "/" << c.b;
        EXPECT_EQ(c.without, StringRef(c.a).EditDistance(c.b, false)) << c.a << "/" << c.b;
    }
    // Rows longer than the stack room (other views of 32 bytes and more) give the same answers.
    const std::string long_a = std::string(40, 'x') + "abc" + std::string(40, 'y');
    // Both strings are 40 + 3 + 40 = 83 bytes long and differ in one byte, c against d. That gives
    // 1 with replacements, 2 without, and 83 when the first view is empty.
    const std::string long_b = std::string(40, 'x') + "abd" + std::string(40, 'y');
    EXPECT_EQ(1u, StringRef(long_a).EditDistance(long_b, true));
    EXPECT_EQ(2u, StringRef(long_a).EditDistance(long_b, false));
    EXPECT_EQ(83u, StringRef().EditDistance(long_b, true));
    // Thirty-one bytes is the longest other view still below the 32-byte limit, so these two calls
    // check the last size on the stack side.
    const std::string thirty_one(31, 'q');
    EXPECT_EQ(31u, StringRef("").EditDistance(thirty_one, true));
    EXPECT_EQ(1u, StringRef(std::string(30, 'q')).EditDistance(thirty_one, false));
}

TEST(StringRef, ByteSearch) {
    const StringRef hello("hello");
    EXPECT_EQ(2u, hello.Find('l'));
    EXPECT_EQ(3u, hello.Find('l', 3));
    EXPECT_EQ(StringRef::npos, hello.Find('l', 4));
    // A start at the length (5), beyond it (6) or negative finds nothing. The -1 case also shows
    // that a negative start is not clamped to 0, where 'h' stands.
    EXPECT_EQ(StringRef::npos, hello.Find('h', 5));
    EXPECT_EQ(StringRef::npos, hello.Find('h', 6));
    EXPECT_EQ(StringRef::npos, hello.Find('h', -1));
    EXPECT_EQ(StringRef::npos, hello.Find('z'));
    EXPECT_EQ(StringRef::npos, StringRef().Find('a'));
    EXPECT_EQ(3u, hello.FindLast('l'));
    EXPECT_EQ(StringRef::npos, hello.FindLast('z'));
    EXPECT_TRUE(hello.Contains('o'));
    EXPECT_FALSE(hello.Contains('x'));
}

TEST(StringRef, NeedleSearchOnHello) {
    const StringRef hello("hello");
    EXPECT_EQ(StringRef::npos, hello.Find("lo", 4));
    EXPECT_EQ(3u, hello.Find("lo", 3));
    // An empty needle matches at the start position itself, 0 or 4 here, as long as that position
    // is not beyond the view; 6 is past the length 5 and gives npos.
    EXPECT_EQ(0u, hello.Find(""));
    EXPECT_EQ(4u, hello.Find("", 4));
    EXPECT_EQ(StringRef::npos, hello.Find("", 6));
    EXPECT_EQ(StringRef::npos, hello.Find("hello!"));
    EXPECT_EQ(0u, hello.Find("hello"));
    EXPECT_TRUE(hello.Contains(""));
    EXPECT_TRUE(StringRef().Contains(""));
    EXPECT_TRUE(hello.Contains("ell"));
    EXPECT_FALSE(hello.Contains("elo"));
}

TEST(StringRef, NeedleSearchFindsTheFirstOccurrenceForEveryNeedleLength) {
    for (std::uint32_t seed = 1; seed <= 6; ++seed) {
        const std::string text = PseudoRandomText(300, seed);
        // The view points into text, which must stay alive and unchanged while the loops below
        // search it.
        const StringRef view(text);
        for (std::uint32_t n = 1; n <= 9; ++n) {
            // The bound keeps substr from returning fewer than n bytes: start 296 is used for n up
            // to 4, since 296 + 5 would pass the 300 bytes.
            for (std::uint32_t start = 0; start + n <= text.size(); start += 37) {
                const std::string needle = text.substr(start, n);
                ASSERT_EQ(StdFind(text, needle), view.Find(needle)) << seed << " " << needle;
                // 'z' is not in the generator's alphabet, so this needle cannot occur, although
                // its first n bytes do.
                const std::string absent = needle + "z";
                ASSERT_EQ(StringRef::npos, view.Find(absent));
                // Starting at 50 may skip the occurrence the needle was cut from, so the right
                // answer can be a later repeat or npos; the reference search decides.
                ASSERT_EQ(StdFind(text, needle, 50), view.Find(needle, 50u));
            }
            // Needles that differ from a match only in their last byte.
            std::string near_miss = text.substr(100, n);
            near_miss.back() = 'z';
            ASSERT_EQ(StringRef::npos, view.Find(near_miss)) << n;
        }
    }
}

// The third argument is a byte count, not an end position, and a match must lie wholly inside the
// window. From 1, a count of 4 covers "bcab" and fails, while 5 covers "bcabc" and succeeds. The
// result, 3, is relative to the whole view, not to the window.
TEST(StringRef, WindowedNeedleSearch) {
    const StringRef text("abcabcabc");
    EXPECT_EQ(3u, text.Find("abc", 1, 8));
    EXPECT_EQ(StringRef::npos, text.Find("abc", 1, 4));
    EXPECT_EQ(3u, text.Find("abc", 1, 5));
    EXPECT_EQ(6u, text.Find("abc", 4, StringRef::npos));
    EXPECT_EQ(StringRef::npos, text.Find("abc", 10, 3));
    // A start beyond the count still searches its window.
    EXPECT_EQ(6u, text.Find("abc", 5, 4));
}

TEST(StringRef, FindFirstOfWithSmallAndLargeSets) {
    const StringRef text("path/to:file");
    EXPECT_EQ(4u, text.FindFirstOf("/:"));
    EXPECT_EQ(7u, text.FindFirstOf("/:", 5));
    EXPECT_EQ(StringRef::npos, text.FindFirstOf("/:", 12));
    EXPECT_EQ(StringRef::npos, text.FindFirstOf(""));
    EXPECT_TRUE(text.ContainsAnyOf(":"));
    EXPECT_FALSE(text.ContainsAnyOf("?*"));
    EXPECT_TRUE(text.StartsWithAnyOf("xp"));
    EXPECT_FALSE(text.StartsWithAnyOf(""));
    EXPECT_FALSE(StringRef().StartsWithAnyOf("a"));

    std::string all_bytes;
    for (int b = 0; b < 256; ++b) {
        all_bytes += static_cast<char>(b);
    }
    // The sets range from 9 to 256 bytes and include zero and values above 127. The one that
    // begins with a zero byte needs its explicit length 9, or it would be empty.
    const std::string sets[] = {
        "abcdefghi",
        "\x80\x81\xFE\xFF\x01 ;:,.",
        "0123456789abcdef",
        std::string("\0\x7F\x80\xC0\xE0zyxw", 9),
        all_bytes.substr(100, 150),
        all_bytes,
    };
    const std::string text_bytes = all_bytes + PseudoRandomText(200, 3) + all_bytes;
    const StringRef haystack(text_bytes);
    // The expected position comes from a plain scan, byte by byte. It stays npos when no set byte
    // follows: from 702 only the values 246 to 255 remain, so the set "abcdefghi" finds nothing.
    for (const std::string& set : sets) {
        for (std::uint32_t from = 0; from < haystack.Length(); from += 13) {
            std::uint32_t expected = StringRef::npos;
            for (std::uint32_t i = from; i < haystack.Length(); ++i) {
                if (set.find(text_bytes[i]) != std::string::npos) {
                    expected = i;
                    break;
                }
            }
            ASSERT_EQ(expected, haystack.FindFirstOf(set, from)) << set.size() << " " << from;
        }
    }
}

TEST(StringRef, PrefixesAndSuffixes) {
    const StringRef text("prefix.body.suffix");
    EXPECT_TRUE(text.StartsWith("prefix"));
    EXPECT_TRUE(text.StartsWith(""));
    EXPECT_FALSE(text.StartsWith("body"));
    EXPECT_TRUE(text.EndsWith(".suffix"));
    EXPECT_TRUE(text.EndsWith(""));
    EXPECT_FALSE(StringRef("ab").EndsWith("cab"));
    EXPECT_TRUE(text.StartsWith('p'));
    EXPECT_TRUE(text.EndsWith('x'));
    // An empty view does not start or end with a zero byte, even though Front() and Back() return
    // 0 for it, so the length has to be checked before the byte.
    EXPECT_FALSE(StringRef().StartsWith('\0'));
    EXPECT_FALSE(StringRef().EndsWith('\0'));

    // A failed consume must leave the view as it was. After "prefix" and one '.' are removed, the
    // two failing calls change nothing, and removing ".suffix" leaves exactly "body".
    StringRef view = text;
    EXPECT_TRUE(view.ConsumePrefix("prefix"));
    EXPECT_TRUE(view.ConsumePrefix('.'));
    EXPECT_FALSE(view.ConsumePrefix('.'));
    EXPECT_FALSE(view.ConsumeSuffix("prefix"));
    EXPECT_TRUE(view.ConsumeSuffix(".suffix"));
    EXPECT_EQ("body", Str(view));
}

// A negative start counts from the end, so -2 on five bytes means 3 and gives "lo"; -9 reaches
// before the beginning and is clamped to 0. A count that is too large is cut at the end, and the
// empty results checked for it have a null pointer.
TEST(StringRef, SubstrOnHello) {
    const StringRef hello("hello");
    EXPECT_EQ("lo", Str(hello.Substr(-2, StringRef::npos)));
    EXPECT_TRUE(hello.Substr(5, 1).IsEmpty());
    EXPECT_EQ(nullptr, hello.Substr(5, 1).Data());
    EXPECT_TRUE(hello.Substr(7, 1).IsEmpty());
    EXPECT_EQ("ello", Str(hello.Substr(1, 100)));
    EXPECT_EQ("el", Str(hello.Substr(1, 2)));
    EXPECT_EQ(nullptr, hello.Substr(1, 0).Data());
    EXPECT_EQ("hello", Str(hello.Substr(-5)));
    EXPECT_EQ("hello", Str(hello.Substr(-9)));
}

TEST(StringRef, InPlaceSlicing) {
    StringRef view("abcdef");
    view.RemovePrefix(1);
    view.RemoveSuffix(1);
    EXPECT_EQ("bcde", Str(view));
    EXPECT_EQ(2u, view.ChopBack(2));
    EXPECT_EQ("bc", Str(view));
    // ChopBack() returns how many bytes it really removed: 9 are asked for, but only the 2 of "bc"
    // are left.
    EXPECT_EQ(2u, view.ChopBack(9));
    EXPECT_TRUE(view.IsEmpty());

    view = StringRef("abcdef");
    EXPECT_EQ("ab", Str(view.TakeFront(2)));
    EXPECT_EQ("cdef", Str(view));
    EXPECT_EQ('c', view.PopFront());
    EXPECT_EQ("def", Str(view));
    // Counts beyond the length stop at the end.
    EXPECT_EQ("def", Str(view.TakeFront(10)));
    EXPECT_TRUE(view.IsEmpty());
    EXPECT_EQ(0u, view.PopFront());

    view = StringRef("key=value;next");
    // TakeUntil() leaves the separator at the front of the view, so the caller has to remove it
    // before reading on. When no separator is found, as for "next" below, it takes the rest and
    // empties the view.
    EXPECT_EQ("key", Str(view.TakeUntil('=')));
    EXPECT_EQ("=value;next", Str(view));
    view.RemovePrefix(1);
    EXPECT_EQ("value", Str(view.TakeUntilAnyOf(";,")));
    EXPECT_EQ(";next", Str(view));
    view.RemovePrefix(1);
    EXPECT_EQ("next", Str(view.TakeUntil('=')));
    EXPECT_TRUE(view.IsEmpty());
}

TEST(StringRef, Trimming) {
    EXPECT_EQ("a  b", Str(StringRef("  a  b  ").Trim(' ')));
    EXPECT_EQ("", Str(StringRef("    ").Trim(' ')));
    EXPECT_EQ("x-_", Str(StringRef("_- x-_").TrimLeftAny(" _-")));
    EXPECT_EQ("_- x", Str(StringRef("_- x-_").TrimRightAny(" _-")));
    EXPECT_EQ("x", Str(StringRef("_- x-_").TrimAny(" _-")));
    EXPECT_EQ(" x ", Str(StringRef(" x ").TrimAny("")));
    // A zero byte in the set stops at the end of the view.
    const StringRef zeros("\0\0a\0", 4u);
    // The set needs the explicit length 1 to hold its zero byte. When the whole view consists of
    // set bytes, as in the next check, trimming ends with an empty view.
    EXPECT_EQ("a", Str(zeros.TrimAny(StringRef("\0", 1u))));
    EXPECT_TRUE(StringRef("\0\0", 2u).TrimAny(StringRef("\0", 1u)).IsEmpty());
}

// Bytes of the ignored set are skipped on both sides, including leading and trailing ones, and
// what is left must match in order. Hence "" equals "- -", while the left-over "Bold" makes a
// difference whichever side it is on. With an empty set the space counts.
TEST(StringRef, EqualsIgnoring) {
    EXPECT_TRUE(StringRef("Times New Roman").EqualsIgnoring("TimesNewRoman", " _-."));
    EXPECT_TRUE(StringRef("TimesNewRoman").EqualsIgnoring("Times_New-Roman.", " _-."));
    EXPECT_FALSE(StringRef("Arial").EqualsIgnoring("Arial Bold", " "));
    EXPECT_FALSE(StringRef("Arial Bold").EqualsIgnoring("Arial", " "));
    EXPECT_TRUE(StringRef(" Arial ").EqualsIgnoring("Arial", " "));
    EXPECT_FALSE(StringRef("Arial").EqualsIgnoring("Arail", " "));
    EXPECT_TRUE(StringRef("").EqualsIgnoring("- -", " -"));
    EXPECT_FALSE(StringRef("a b").EqualsIgnoring("ab", ""));
}

// A separator ends a piece, so a trailing one adds no empty piece: "a," gives one piece and ",,"
// gives two. An empty text still gives one empty piece, unlike the tokenizer, which gives none.
TEST(StringRef, Split) {
    const std::pair<const char*, Pieces> cases[] = {
        {"a,,b", {"a", "", "b"}},
        {",a", {"", "a"}},
        {"a,", {"a"}},
        {",", {""}},
        {"", {""}},
        {"abc", {"abc"}},
        {"a,b,c", {"a", "b", "c"}},
        {",,", {"", ""}},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(expected, ToStrings(StringRef(text).Split(','))) << text;
    }
}

TEST(StringRef, SplitFirst) {
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(P("abc", ""), Strs(StringRef("abc").SplitFirst(',')));
    EXPECT_EQ(P("", "x"), Strs(StringRef(",x").SplitFirst(',')));
    EXPECT_EQ(P("a", "b,c"), Strs(StringRef("a,b,c").SplitFirst(',')));
    EXPECT_EQ(P("", ""), Strs(StringRef().SplitFirst(',')));
    EXPECT_EQ(P("a", "b::c"), Strs(StringRef("a::b::c").SplitFirst("::")));
    EXPECT_EQ(P("a:b", ""), Strs(StringRef("a:b").SplitFirst("::")));
    EXPECT_EQ(P("ab", ""), Strs(StringRef("ab").SplitFirst("abc")));
    // An empty separator is found at position 0, so the first half is empty and nothing is removed
    // from the second.
    EXPECT_EQ(P("", "ab"), Strs(StringRef("ab").SplitFirst(StringRef())));
    // Set bytes before the first word are skipped, and the whole run ", ," after it is dropped.
    // Later separators stay in the second half.
    EXPECT_EQ(P("name", "rest, more"),
              Strs(StringRef(" ,name, ,rest, more").SplitFirstAnyOf(" ,")));
    EXPECT_EQ(P("last", ""), Strs(StringRef("  last").SplitFirstAnyOf(" ")));
    EXPECT_EQ(P("", ""), Strs(StringRef("   ").SplitFirstAnyOf(" ")));
}

// The split falls between a lower-case and an upper-case letter, or before the last capital of a
// run that a lower-case letter follows: "HTMLParser" breaks before 'P'. A single leading capital
// does not split "Word", and the digit in "x1Y" keeps the two letters from forming a change.
TEST(StringRef, SplitAtCaseChange) {
    using P = std::pair<std::string, std::string>;
    EXPECT_EQ(P("foo", "Bar"), Strs(StringRef("fooBar").SplitAtCaseChange()));
    EXPECT_EQ(P("HTML", "Parser"), Strs(StringRef("HTMLParser").SplitAtCaseChange()));
    EXPECT_EQ(P("A", "Bc"), Strs(StringRef("ABc").SplitAtCaseChange()));
    EXPECT_EQ(P("ABC", ""), Strs(StringRef("ABC").SplitAtCaseChange()));
    EXPECT_EQ(P("Word", ""), Strs(StringRef("Word").SplitAtCaseChange()));
    EXPECT_EQ(P("a", ""), Strs(StringRef("a").SplitAtCaseChange()));
    EXPECT_EQ(P("x1Y", ""), Strs(StringRef("x1Y").SplitAtCaseChange()));
}

TEST(StringRef, ExtractBetween) {
    EXPECT_EQ("a", Str(StringRef("x< a >y").ExtractBetween("<", ">", " ")));
    // An empty closing mark means "up to the end", and this result is not trimmed: the space
    // before 'a' stays.
    EXPECT_EQ(" a >y", Str(StringRef("x< a >y").ExtractBetween("<", "", " ")));
    EXPECT_TRUE(StringRef("x a >y").ExtractBetween("<", ">", " ").IsEmpty());
    EXPECT_TRUE(StringRef("x< a y").ExtractBetween("<", ">", " ").IsEmpty());
    EXPECT_TRUE(StringRef("x<").ExtractBetween("<", "", " ").IsEmpty());
    EXPECT_TRUE(StringRef("<").ExtractBetween("<<", ">", "").IsEmpty());
    // The closing mark is looked for after the opening one. The first "]" of the text belongs to
    // the opening mark "] [" and is not taken as the end.
    EXPECT_EQ("b", Str(StringRef("[a] [b]").ExtractBetween("] [", "]", "")));
}

// Shows the intended loop: the constructor already stands on the first token, so HasToken() is
// asked before Next() is called.
Pieces Tokens(StringRef text, StringRef separator, StringRef trim, std::uint8_t flags) {
    Pieces tokens;
    for (StringRefTokenizer t(text, separator, trim, flags); t.HasToken(); t.Next()) {
        tokens.push_back(t.GetToken().ToString());
    }
    return tokens;
}

TEST(StringRefTokenizer, SeparatorsTrimSetAndFlags) {
    struct Case {
        const char* text;
        const char* separator;
        const char* trim;
        std::uint8_t flags;
        Pieces expected;
    };
    // For ",,a", flags 0 give two empty tokens before "a", 2 drops one leading separator, and 3
    // leaves only "a". In "  ,a" the trim set is applied first, so the comma still counts as
    // leading. An empty separator gives the text as a single token.
    const Case cases[] = {
        {"a,,b", ",", "", 0, {"a", "", "b"}},
        {"a,,b", ",", "", 1, {"a", "b"}},
        {"a,", ",", "", 0, {"a"}},
        {"", ",", "", 0, {}},
        {",", ",", "", 0, {""}},
        {",,a", ",", "", 0, {"", "", "a"}},
        {",,a", ",", "", 2, {"", "a"}},
        {",,a", ",", "", 3, {"a"}},
        {" x , y ,z ", ",", " ", 0, {"x", "y", "z"}},
        {"  ,a", ",", " ", 2, {"a"}},
        {"a::b::::c", "::", "", 1, {"a", "b", "c"}},
        {"a::b::::c", "::", "", 0, {"a", "b", "", "c"}},
        {"no separator", ",", "", 0, {"no separator"}},
        {"ab", "", "", 1, {"ab"}},
    };
    for (const Case& c : cases) {
        // The flags are cast to int because a std::uint8_t would be printed as a character.
        EXPECT_EQ(c.expected, Tokens(c.text, c.separator, c.trim, c.flags))
            << c.text << " flags " << int(c.flags);
    }
}

TEST(StringRefTokenizer, NextReportsTheEnd) {
    StringRefTokenizer t("a,,b", ",", "", 0);
    EXPECT_EQ("a", Str(t.GetToken()));
    EXPECT_TRUE(t.Next());
    // An empty token in the middle is not the end. Only HasToken() or the result of Next() tells
    // the two apart, and calling Next() again after the end keeps returning false.
    EXPECT_EQ("", Str(t.GetToken()));
    EXPECT_TRUE(t.Next());
    EXPECT_EQ("b", Str(t.GetToken()));
    EXPECT_FALSE(t.Next());
    EXPECT_TRUE(t.GetToken().IsEmpty());
    EXPECT_TRUE(t.GetRest().IsEmpty());
    EXPECT_FALSE(t.Next());

    StringRefTokenizer merged("a,,b", ",", "", StringRefTokenizer::kMergeSeparators);
    EXPECT_EQ("a", Str(merged.GetToken()));
    // With merging, the rest starts after the whole run of separators, so it is "b" and not ",b".
    EXPECT_EQ("b", Str(merged.GetRest()));
    EXPECT_TRUE(merged.Next());
    EXPECT_EQ("b", Str(merged.GetToken()));
    EXPECT_FALSE(merged.Next());
}

}  // namespace
}  // namespace qel
