/*
 * Covers the operations that turn a text view into something else: numbers, booleans, code points,
 * mapped case, and Base64 or percent-decoded bytes. Parse and To functions judge a view without
 * changing it, while Consume and Pop functions also cut what they read from it. Decoders and case
 * mappings append to a stream supplied by the caller and return a view of text in it. Failures
 * come in two forms, a false or zero result and an exception, and the tests pin which applies and
 * what is left unchanged.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "Common/AppendToStream.h"
#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "Common/StdStringStream.h"
#include "Common/StringRef.h"

namespace qel {
namespace {

// A fixed out value that shows whether a failing parser wrote it.
constexpr std::uint32_t kUntouched = 0xDEADBEEF;

// One row for the three unsigned parsers, decimal and hexadecimal. The value counts when ok is
// true; otherwise the test expects the out variable to keep its starting value.
struct UInt32Case {
    const char* text;
    bool ok;
    std::uint32_t value;
};

TEST(StringRefParseUInt32, AcceptsOnlyWholeDecimalNumbers) {
    // Leading zeros do not count towards the size, so the 13 digits of "0004294967295" pass while
    // "4294967296", which is 2 to the 32nd, does not. Text may follow after a blank but not
    // directly, as "12a" shows. Zero has narrower rules: "0" and "0 5" pass, but "00", "0 " and "
    // 0" fail.
    const UInt32Case cases[] = {
        {"0", true, 0},
        {"007", true, 7},
        {"  42", true, 42},
        {"42 and more", true, 42},
        {"0 5", true, 5},
        {"4294967295", true, 4294967295u},
        {"0004294967295", true, 4294967295u},
        {"4294967296", false, 0},
        {"9999999999", false, 0},
        {"12345678901", false, 0},
        {"00", false, 0},
        {"0 ", false, 0},
        {" 0", false, 0},
        {"", false, 0},
        {"12a", false, 0},
        {"-1", false, 0},
    };
    for (const UInt32Case& c : cases) {
        std::uint32_t out = kUntouched;
        EXPECT_EQ(c.ok, StringRef(c.text).ParseUInt32(out)) << '"' << c.text << '"';
        EXPECT_EQ(c.ok ? c.value : kUntouched, out) << '"' << c.text << '"';
    }
}

TEST(StringRefConsumeUInt32, TakesTheDigitRunAtTheFront) {
    StringRef text("12ab");
    std::uint32_t out = kUntouched;
    // Unlike ParseUInt32, this accepts a letter right after the digits, since the rest of the view
    // is left for the next reader.
    EXPECT_TRUE(text.ConsumeUInt32(out));
    EXPECT_EQ(12u, out);
    EXPECT_EQ("ab", text);

    out = kUntouched;
    EXPECT_FALSE(text.ConsumeUInt32(out));
    EXPECT_EQ("ab", text);
    EXPECT_EQ(kUntouched, out);

    text = "007x";
    EXPECT_TRUE(text.ConsumeUInt32(out));
    EXPECT_EQ(7u, out);
    EXPECT_EQ("x", text);

    text = "0";
    EXPECT_TRUE(text.ConsumeUInt32(out));
    EXPECT_EQ(0u, out);
    EXPECT_TRUE(text.IsEmpty());

    // Leading zeros alone, an overflowing run and a blank at the front fail unchanged.
    for (const char* failing : {"00x", "4294967296", " 1", ""}) {
        text = failing;
        out = kUntouched;
        EXPECT_FALSE(text.ConsumeUInt32(out)) << '"' << failing << '"';
        EXPECT_EQ(failing, text);
        EXPECT_EQ(kUntouched, out);
    }
}

TEST(StringRefParseHex32, ReadsTheFirstToken) {
    // Eight significant digits are the limit, so "123456789" fails while 14 zeros before a 1 do no
    // harm. Blanks alone give 0, but an empty view fails. A prefix is not understood: the x in
    // "0x10" is no hexadecimal digit.
    const UInt32Case cases[] = {
        {"ff", true, 255},
        {"  0010 more", true, 16},
        {"000000000000001", true, 1},
        {"FFFFFFFF", true, 0xFFFFFFFFu},
        {"dEaDbEeF", true, 0xDEADBEEFu},
        {"   ", true, 0},
        {"000", true, 0},
        {"123456789", false, 0},
        {"g1", false, 0},
        {"1g", false, 0},
        {"0x10", false, 0},
        {"", false, 0},
    };
    for (const UInt32Case& c : cases) {
        std::uint32_t out = 7;
        EXPECT_EQ(c.ok, StringRef(c.text).ParseHex32(out)) << '"' << c.text << '"';
        EXPECT_EQ(c.ok ? c.value : 7u, out) << '"' << c.text << '"';
    }
}

TEST(StringRefToLong, ConvertsTheWholeViewInAutomaticBase) {
    struct Case {
        StringRef text;
        bool ok;
        std::int32_t value;
    };
    // The views in the table point into this string, so it must outlive them. The whole string is
    // one byte too long; without its first blank it has the 32 bytes still accepted.
    const std::string longest = std::string(31, ' ') + "12";  // 33 bytes
    // The prefix picks the base: "0x1A" is 26, "010" is octal 8, and "09" fails because 9 is no
    // octal digit. Leading blanks are skipped but trailing ones are an error. The last row has a
    // zero byte inside, so its length is given explicitly, and the literal is split to keep the 2
    // out of the octal escape.
    const Case cases[] = {
        {"0x1A", true, 26},
        {"0X1a", true, 26},
        {"010", true, 8},
        {" -5", true, -5},
        {"+17", true, 17},
        {"0", true, 0},
        {StringRef(longest).Substr(1), true, 12},  // 32 bytes
        {"5 ", false, 0},
        {"5x", false, 0},
        {"09", false, 0},
        {StringRef(longest), false, 0},
        {"", false, 0},
        {"  ", false, 0},
        {StringRef("1\0"
                   "2",
                   3),
         false, 0},
    };
    for (const Case& c : cases) {
        std::int32_t out = -77;
        EXPECT_EQ(c.ok, c.text.ToLong(out)) << '"' << c.text.ToString() << '"';
        EXPECT_EQ(c.ok ? c.value : -77, out) << '"' << c.text.ToString() << '"';
    }
}

TEST(StringRefToLong, KeepsTheLow32BitsOfLargeValues) {
    std::int32_t out = 0;
    // The conversion is wider than the result: 0xFFFFFFFF keeps its bits and reads as -1, and
    // 4294967297, which is 2 to the 32nd plus 1, leaves 1.
    EXPECT_TRUE(StringRef("0xFFFFFFFF").ToLong(out));
    EXPECT_EQ(-1, out);
    EXPECT_TRUE(StringRef("4294967297").ToLong(out));
    EXPECT_EQ(1, out);
}

TEST(StringRefParseHexValue, ReadsDigitsWithoutPrefix) {
    const UInt32Case cases[] = {
        {"FFFFFFFF", true, 0xFFFFFFFFu},
        {"2f", true, 0x2F},
        {"0", true, 0},
        {"0x10", false, 0},
        {"", false, 0},
        {" 1", false, 0},
        {"1 ", false, 0},
        {"-1", false, 0},
        {"g", false, 0},
    };
    for (const UInt32Case& c : cases) {
        std::uint32_t out = kUntouched;
        EXPECT_EQ(c.ok, StringRef(c.text).ParseHexValue(out)) << '"' << c.text << '"';
        EXPECT_EQ(c.ok ? c.value : kUntouched, out) << '"' << c.text << '"';
    }
    std::uint32_t out = kUntouched;
    // 29 zeros and a digit make 30 bytes, the longest text accepted. One more zero fails, although
    // the value would still be 1.
    EXPECT_TRUE(StringRef(std::string(29, '0') + "1").ParseHexValue(out));
    EXPECT_EQ(1u, out);
    EXPECT_FALSE(StringRef(std::string(30, '0') + "1").ParseHexValue(out));
}

TEST(StringRefToDouble, ConvertsTheWholeView) {
    double out = 0;
    EXPECT_TRUE(StringRef(" -2.5e1").ToDouble(out));
    EXPECT_EQ(-25.0, out);
    EXPECT_TRUE(StringRef(".5").ToDouble(out));
    EXPECT_EQ(0.5, out);
    const std::string padded = std::string(508, ' ') + "1.5";  // 511 bytes
    EXPECT_TRUE(StringRef(padded).ToDouble(out));
    EXPECT_EQ(1.5, out);

    // One starting value serves the whole series of failures, so the check after the loop shows
    // that none of them wrote to it.
    out = 9;
    for (const char* failing : {"1.5 ", "1,5", "", "x", " "}) {
        EXPECT_FALSE(StringRef(failing).ToDouble(out)) << '"' << failing << '"';
    }
    // The added blank makes 512 bytes, one more than the accepted 511.
    EXPECT_FALSE(StringRef(" " + padded).ToDouble(out));
    EXPECT_EQ(9.0, out);
}

TEST(StringRefConsumeDouble, TakesTheNumberAtTheFront) {
    StringRef text("1.5e3xyz");
    double out = 0;
    EXPECT_TRUE(text.ConsumeDouble(out));
    EXPECT_EQ(1500.0, out);
    EXPECT_EQ("xyz", text);

    // No number at the front: the value becomes 0 and the view stays.
    out = 9;
    EXPECT_FALSE(text.ConsumeDouble(out));
    EXPECT_EQ(0.0, out);
    EXPECT_EQ("xyz", text);

    // Leading white space: nothing is written.
    text = " 1.5";
    out = 9;
    EXPECT_FALSE(text.ConsumeDouble(out));
    EXPECT_EQ(9.0, out);
    EXPECT_EQ(" 1.5", text);

    // Only the first 63 bytes are looked at.
    const std::string long_number = "1" + std::string(62, '0') + "5";
    // The 1 and 62 zeros fill the 63 bytes that are read, which gives 1e62. The final 5 is the
    // 64th byte and stays in the view.
    text = long_number;
    EXPECT_TRUE(text.ConsumeDouble(out));
    EXPECT_EQ(1e62, out);
    EXPECT_EQ("5", text);
}

TEST(StringRefParseBool, ReadsTheFirstWordInAnyCase) {
    struct Case {
        const char* text;
        bool ok;
        bool value;
    };
    // Blanks before the word are skipped but a tab is not. The word must end at a blank or at the
    // end of the text, so "truex" fails.
    const Case cases[] = {
        {"  TRUE  ", true, true},
        {"t", true, true},
        {"f", true, false},
        {"False", true, false},
        {"false and more", true, false},
        {"yes", false, false},
        {"", false, false},
        {"truex", false, false},
        {"\ttrue", false, false},
    };
    for (const Case& c : cases) {
        // Starting from the opposite value shows both a missing write on success and an unwanted
        // one on failure.
        bool out = !c.value;
        EXPECT_EQ(c.ok, StringRef(c.text).ParseBool(out)) << '"' << c.text << '"';
        EXPECT_EQ(c.ok ? c.value : !c.value, out) << '"' << c.text << '"';
    }
}

TEST(StringRefPopCodePoint, StepsThroughUtf8) {
    StringRef text("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(0x61u, text.PopCodePoint());
    std::uint32_t code_point = 0;
    // This overload returns the number of bytes dropped and hands the code point out through its
    // argument; the other returns the code point itself. U+00E9 takes 2 bytes.
    EXPECT_EQ(2u, text.PopCodePoint(code_point));
    EXPECT_EQ(0xE9u, code_point);
    EXPECT_EQ(0x20ACu, text.PopCodePoint());
    EXPECT_EQ(0x1F600u, text.PopCodePoint());
    EXPECT_TRUE(text.IsEmpty());
    // At the end of the text both forms give 0, so a loop over the overload with the argument can
    // stop on a length of 0.
    EXPECT_EQ(0u, text.PopCodePoint());
    EXPECT_EQ(0u, text.PopCodePoint(code_point));
    EXPECT_EQ(0u, code_point);
}

TEST(StringRefPopCodePoint, CutOffSequenceDropsNothing) {
    // The lead byte 0xE2 announces three bytes and two are present. That counts as incomplete, not
    // invalid, so nothing is raised and the view stays whole.
    StringRef text("\xE2\x82");
    std::uint32_t code_point = 5;
    EXPECT_EQ(0u, text.PopCodePoint(code_point));
    EXPECT_EQ(0u, code_point);
    EXPECT_EQ(0u, text.PopCodePoint());
    EXPECT_EQ(2u, text.Length());
}

TEST(StringRefPopCodePoint, InvalidBytesRaise) {
    // 0x80 is a continuation byte and cannot start a sequence. In the second text 0xC3 needs a
    // continuation byte and finds a parenthesis.
    StringRef text("\x80z");
    EXPECT_THROW(text.PopCodePoint(), Uni::UnicodeException);
    text = "\xC3(";
    EXPECT_THROW(text.PopCodePoint(), Uni::UnicodeException);
    // The exception left the view as it was, so a caller can still look at the offending bytes.
    EXPECT_EQ(2u, text.Length());
}

TEST(StringRefPopBackCodePoint, StepsBackwards) {
    StringRef text("a\xC3\xA9\xF0\x9F\x98\x80");
    EXPECT_EQ(0x1F600u, text.PopBackCodePoint());
    EXPECT_EQ(0xE9u, text.PopBackCodePoint());
    EXPECT_EQ(0x61u, text.PopBackCodePoint());
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(0u, text.PopBackCodePoint());

    // A lead byte at the end is a cut-off sequence.
    text = "a\xC3";
    EXPECT_EQ(0u, text.PopBackCodePoint());
    EXPECT_EQ(2u, text.Length());

    // Five continuation bytes are more than a UTF-8 sequence can hold, and there is no lead byte
    // among them.
    EXPECT_THROW(StringRef("\x80\x80\x80\x80\x80").PopBackCodePoint(), Uni::UnicodeException);
}

TEST(StringRefPopBackCodePoint, StrayContinuationBytesGoWithTheCodePoint) {
    // Stepping back over 0xA9 reaches the letter a, which is complete in one byte. Both bytes are
    // dropped, so the stray one is not met again on the next call.
    StringRef text("xa\xA9");
    EXPECT_EQ(0x61u, text.PopBackCodePoint());
    EXPECT_EQ("x", text);
    text = "x\xC3\xA9\xA9";
    EXPECT_EQ(0xE9u, text.PopBackCodePoint());
    EXPECT_EQ("x", text);
}

TEST(StringRefPeekCodePoint, LooksAheadWithoutDropping) {
    const StringRef text("\xC3\xA9x\xE2\x82\xAC");
    // The pair holds the code point and the offset just behind it, counted from the front of the
    // view: x is the second code point and ends at byte 3. An index past the end gives the last
    // code point, and an empty view gives two zeros.
    EXPECT_EQ(std::make_pair(233u, 2u), text.PeekCodePoint(0));
    EXPECT_EQ(std::make_pair(0x78u, 3u), text.PeekCodePoint(1));
    EXPECT_EQ(std::make_pair(0x20ACu, 6u), text.PeekCodePoint(2));
    EXPECT_EQ(std::make_pair(0x20ACu, 6u), text.PeekCodePoint(StringRef::npos));
    EXPECT_EQ(6u, text.Length());
    EXPECT_EQ(std::make_pair(0u, 0u), StringRef().PeekCodePoint(0));
    // A cut-off sequence ends the look-ahead.
    EXPECT_EQ(std::make_pair(0x61u, 1u), StringRef("a\xE2\x82").PeekCodePoint(3));
    EXPECT_EQ(std::make_pair(0u, 0u), StringRef("\xE2\x82").PeekCodePoint(0));
}

TEST(StringRefEqualsIgnoreCase, ComparesLowerCaseCodePoints) {
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    // Texts are compared by code point after mapping to lower case. The Kelvin sign maps to k, so
    // against "kab" the letters a and b are left over, although both texts have three bytes. After
    // a broken sequence the rest must match byte for byte, which is why z and Z differ in "A\x80z"
    // and "a\x80Z".
    const Case cases[] = {
        {"ABC", "abc", true},
        {"", "", true},
        {"\xC3\xA9", "\xC3\x89", true},  // U+00E9, U+00C9
        {"abc", "abcd", false},
        {"abc", "abd", false},
        {"\xE2\x84\xAA", "kab", false},  // Kelvin sign
        {"kab", "\xE2\x84\xAA", false},
        {"\xE2\x84\xAA"
         "a",
         "\xE2\x84\xAA"
         "A",
         true},
        // A cut-off or invalid sequence makes the rest compare exactly.
        {"A\xC3", "a\xC3", true},
        {"A\xC3", "a\xC4", false},
        {"A\x80z", "a\x80z", true},
        {"A\x80z", "a\x80Z", false},
        {"\xC3\xA9", "\xC3(", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.equal, StringRef(c.a).EqualsIgnoreCase(c.b)) << c.a << " / " << c.b;
        // The comparison has to give the same answer with the sides exchanged.
        EXPECT_EQ(c.equal, StringRef(c.b).EqualsIgnoreCase(c.a)) << c.b << " / " << c.a;
    }
    const StringRef same("\xC3");
    EXPECT_TRUE(same.EqualsIgnoreCase(same));
}

// A mapping easy to check by eye: a becomes b, and U+00E9 becomes U+00EA.
std::uint32_t Rot1(std::uint32_t code_point) {
    return code_point + 1;
}

TEST(StringRefToLowerUtf8, AppendsTheMappedText) {
    StdStringStream stream;
    AppendToStream(stream, "old");
    const StringRef lowered = StringRef(
                                  "\xC3\x80"
                                  "B")
                                  .ToLowerUtf8(stream);
    // The returned view covers the text just appended, while the stream also keeps the "old" that
    // was there before.
    EXPECT_EQ(
        "\xC3\xA0"
        "b",
        lowered);
    EXPECT_EQ(
        "old\xC3\xA0"
        "b",
        stream.GetContents());

    stream.Clear();
    EXPECT_EQ(
        "\xC3\x80"
        "B\xCE\xA3",
        StringRef("\xC3\xA0"
                  "b\xCF\x83")
            .ToUpperUtf8(stream));
    stream.Clear();
    EXPECT_EQ("b\xC3\xAA", StringRef("a\xC3\xA9").MapCodePoints(stream, Rot1));
    stream.Clear();
    EXPECT_TRUE(StringRef().ToLowerUtf8(stream).IsEmpty());
}

TEST(StringRefToLowerUtf8, WorksInBatchesOverLongText) {
    // 40 code points of 1 to 4 bytes: more than two batches, with output longer than input.
    std::string text;
    std::string expected;
    for (int i = 0; i < 10; ++i) {
        // A round reads 1 + 2 + 3 + 4 = 10 bytes and writes 1 + 2 + 1 + 4 = 8, because U+212A
        // becomes a plain k. Sizes in bytes therefore differ between input and output.
        text += "A\xC3\x89\xE2\x84\xAA\xF0\x90\x90\x80";  // A, U+00C9, U+212A, U+10400
        expected += "a\xC3\xA9k\xF0\x90\x90\xA8";         // a, U+00E9, k, U+10428
    }
    FlexStringStream<8> stream;
    EXPECT_EQ(expected, StringRef(text).ToLowerUtf8(stream));
    EXPECT_EQ(expected, stream.GetContents());
}

TEST(StringRefToLowerUtf8, RaisesForTextNotValidUtf8) {
    StdStringStream stream;
    try {
        // A sequence cut off at the end is reported by the mapping itself, while an impossible
        // byte such as 0xFF raises the Unicode exception below.
        StringRef("ab\xC3").ToLowerUtf8(stream);
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_STREQ("string not valid utf8", e.GetMessage());
        EXPECT_EQ("last_size != src.size()", e.GetCondition());
        EXPECT_EQ("do_transform", e.GetFunction());
        EXPECT_EQ(1169, e.GetLine());
        EXPECT_EQ("StringRef", e.GetFileName());
    }
    EXPECT_THROW(StringRef("a\xFF").ToLowerUtf8(stream), Uni::UnicodeException);
}

TEST(StringRefBase64Decoded, DecodesStrictBase64) {
    struct Case {
        const char* text;
        const char* bytes;
    };
    // Padding may be missing: "TWE=" and "TWE" both give two bytes. Equals signs alone decode to
    // nothing. Without padding, 7 characters are one full group of 4 and a rest of 3, which gives
    // 3 + 2 bytes.
    const Case cases[] = {
        {"TWFu", "Man"}, {"TWE=", "Ma"}, {"TWE", "Ma"},        {"TQ==", "M"},        {"TQ", "M"},
        {"", ""},        {"==", ""},     {"TWFuTWE", "ManMa"}, {"+/8=", "\xFB\xFF"},
    };
    for (const Case& c : cases) {
        StdStringStream stream;
        AppendToStream(stream, "pre");
        const StringRef decoded = Base64Decoded(c.text, stream);
        EXPECT_EQ(c.bytes, decoded) << c.text;
        EXPECT_EQ(std::string("pre") + c.bytes, stream.GetContents()) << c.text;
        if (!decoded.IsEmpty()) {
            // The decoded view ends where the stream's contents end, so it points into the stream
            // and is no separate copy.
            EXPECT_EQ(stream.GetContents().End(), decoded.End());
        }
    }
}

TEST(StringRefBase64Decoded, RaisesForInvalidData) {
    StdStringStream stream;
    // Without their padding these texts have 1, 5 and 1 characters. A single character left over
    // carries 6 bits, too few for a byte.
    for (const char* text : {"T", "TWFuT", "T==="}) {
        try {
            Base64Decoded(text, stream);
            ADD_FAILURE() << "no exception for " << text;
        } catch (const Common::Exception& e) {
            EXPECT_STREQ("Invalid base64 data!", e.GetMessage());
            EXPECT_EQ("in_size % 4 != 1", e.GetCondition());
            EXPECT_EQ("Base64Decoded", e.GetFunction());
            EXPECT_EQ(1320, e.GetLine());
        }
    }
    struct Case {
        const char* text;
        const char* message;
    };
    // The message shows the character's value in octal: a blank is 40, an equals sign 75, a line
    // feed 12. 0xE9 is 233 and appears as 351, so it is treated as unsigned. An equals sign counts
    // as padding at the end alone, and line breaks are not skipped.
    const Case bad_characters[] = {
        {"TW u", "Invalid Base64 character: '\\40'\n"},
        {"TW=u", "Invalid Base64 character: '\\75'\n"},
        {"TWFu\nTWF", "Invalid Base64 character: '\\12'\n"},
        {"TW\xE9u", "Invalid Base64 character: '\\351'\n"},
    };
    for (const Case& c : bad_characters) {
        try {
            Base64Decoded(c.text, stream);
            ADD_FAILURE() << "no exception for " << c.text;
        } catch (const Common::Exception& e) {
            EXPECT_STREQ(c.message, e.GetMessage());
            EXPECT_EQ("ret >= 0", e.GetCondition());
            EXPECT_EQ("Base64TableLookup", e.GetFunction());
            EXPECT_EQ(1236, e.GetLine());
            EXPECT_EQ("StringRef", e.GetFileName());
        }
    }
}

TEST(StringRefPercentDecode, ReplacesEscapes) {
    struct Case {
        const char* text;
        const char* decoded;
    };
    // One malformed escape empties the whole result, as in "100%", where the text before it is
    // lost too. Both characters after the percent sign must be hexadecimal digits; a sign or a
    // blank is refused.
    const Case cases[] = {
        {"a%20b", "a b"}, {"%2f", "/"}, {"%2F%41", "/A"}, {"plain", "plain"}, {"", ""},
        {"%2", ""},       {"%zz", ""},  {"100%", ""},     {"%-1", ""},        {"% 1", ""},
    };
    for (const Case& c : cases) {
        StdStringStream stream;
        EXPECT_EQ(c.decoded, PercentDecode(c.text, stream)) << c.text;
        EXPECT_EQ(c.decoded, stream.GetContents()) << c.text;
    }
}

TEST(StringRefPercentDecode, ReturnsTheWholeStream) {
    StdStringStream stream;
    AppendToStream(stream, "x=");
    // Unlike Base64Decoded, this returns everything in the stream, including the "x=" written
    // earlier.
    EXPECT_EQ("x=a b", PercentDecode("a%20b", stream));
    // A malformed escape leaves the stream as it was.
    EXPECT_TRUE(PercentDecode("bad%", stream).IsEmpty());
    EXPECT_EQ("x=a b", stream.GetContents());
    // "%00" adds a real zero byte. The expected string is given its length of 6, since it would
    // otherwise end at the b.
    EXPECT_EQ(std::string("x=a b\0", 6), PercentDecode("%00", stream).ToString());
}

}  // namespace
}  // namespace qel
