/*
 * Checks how UString turns bytes, wide values and 16-bit units into the units it stores, and how
 * it edits, compares and walks them. Most tests build a text, act on it and compare the list from
 * UnitsOf with a written one, so a failure shows as a difference in units. Lone surrogates and 0
 * units can be stored like other units and cause trouble later, when a text is read by code point.
 * Bad input is checked by the exception raised and, in some tests, by what the target holds
 * afterwards.
 */
#include "Common/UString.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/PDFDocEncoding.h"
#include "Tests/Common/UnitTextSupport.h"

namespace qel {
namespace {

class UStringTest : public UnicodeConvertersTest {};

// Passes the exact byte count, so 0 bytes inside the vector reach the constructor instead of
// ending the input. The cast lets rows write bytes such as 0xE9 as unsigned values.
UString FromBytes(const std::vector<unsigned char>& bytes, TextEncoding encoding) {
    return UString(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::int32_t>(bytes.size()), encoding);
}

struct DecodeCase {
    std::vector<unsigned char> bytes;
    TextEncoding encoding;
    // These are UTF-16 units, not code points: U+1F600 takes two entries, 0xD83D and 0xDE00.
    std::vector<Unicode> units;
};

TEST_F(UStringTest, DecodesBytesInEachEncoding) {
    // The same bytes mean different things per encoding. FF FE switches e_pdf_text_string to
    // little-endian, but e_utf16_big_endian reads it as the plain unit 0xFFFE. Without a leading
    // mark, e_pdf_text_string falls back to the PDFDoc map, so 0x80 gives 0x2022. An odd last byte
    // of UTF-16 is dropped. For e_utf8_or_escaped_bytes, a backslash is doubled when an x follows
    // it, and bytes that are not UTF-8 become a backslash, x and two hex digits: 'f', 0xE9 gives
    // f\xE9.
    const DecodeCase cases[] = {
        // Bytes as units: the length is always the byte count, units after a 0 byte stay 0.
        {{'a', 'b', 0, 'c', 'd'}, e_ascii_bytes, {'a', 'b', 0, 0, 0}},
        {{0xE9, 0x80}, e_unspecified_bytes, {0xE9, 0x80}},
        {{0xE9}, e_ascii_bytes, {0xE9}},
        {{0xE9}, e_pdf_doc_encoding, {0xE9}},
        {{0xE9}, e_windows_1252, {0xE9}},
        {{0x80}, e_pdf_doc_encoding, {0x2022}},
        {{0x80}, e_windows_1252, {0x20AC}},
        {{0x7F}, e_pdf_doc_encoding, {0xFFFD}},
        {{0x7F}, e_windows_1252, {0x7F}},
        {{0x18, 0x1F, 0x9E, 0x9F, 0xA0, 0xAD},
         e_pdf_doc_encoding,
         {0x02D8, 0x02DC, 0x017E, 0xFFFD, 0x20AC, 0xFFFD}},
        {{0x81, 0x8D, 0x8F, 0x90, 0x9D, 0x9F, 0x01},
         e_windows_1252,
         {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD, 0x0178, 0x01}},
        {{'a', 0, 'b'}, e_pdf_doc_encoding, {'a', 0, 0}},
        // PDF text strings.
        {{0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}, e_pdf_text_string, {'A', 'B'}},
        {{0xFF, 0xFE, 0x41, 0x00}, e_pdf_text_string, {'A'}},
        {{0xEF, 0xBB, 0xBF, 0x41}, e_pdf_text_string, {'A'}},
        {{0xEF, 0xBB, 0xBF}, e_pdf_text_string, {}},
        {{0xFE, 0x41}, e_pdf_text_string, {0xFE, 'A'}},
        {{0xFE}, e_pdf_text_string, {0xFE}},
        {{0xFE, 0xFF}, e_pdf_text_string, {}},
        {{0xFE, 0xFF, 0x00}, e_pdf_text_string, {}},
        {{0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42}, e_pdf_text_string, {'A', 0, 0}},
        {{0xFE, 0xFF, 0x00, 0x41, 0x00}, e_pdf_text_string, {'A'}},
        {{0x80, 'x'}, e_pdf_text_string, {0x2022, 'x'}},
        // UTF-16BE.
        {{0x00, 0x41}, e_utf16_big_endian, {'A'}},
        {{0xFE, 0xFF, 0x00, 0x41}, e_utf16_big_endian, {'A'}},
        {{0x00, 0x41, 0x00}, e_utf16_big_endian, {'A'}},
        {{0xFF, 0xFE, 0x41, 0x00}, e_utf16_big_endian, {0xFFFE, 0x4100}},
        {{0xD8, 0x3D, 0xDE, 0x00}, e_utf16_big_endian, {0xD83D, 0xDE00}},
        // UTF-8.
        {{0x61, 0xC3, 0xA9, 0xF0, 0x9F, 0x98, 0x80}, e_utf8_text, {'a', 0xE9, 0xD83D, 0xDE00}},
        // UTF-8 or escaped bytes.
        {{'a', '\\', 'x'}, e_utf8_or_escaped_bytes, {'a', '\\', '\\', 'x'}},
        {{'f', 0xE9}, e_utf8_or_escaped_bytes, {'f', '\\', 'x', 'E', '9'}},
        {{0xC3, 0xA9}, e_utf8_or_escaped_bytes, {0xE9}},
        {{0xC3, 0xA9, '\\', 'x', '\\', 'y'},
         e_utf8_or_escaped_bytes,
         {0xE9, '\\', '\\', 'x', '\\', 'y'}},
        {{0xFF, '\\', 'x', 0, '\\'},
         e_utf8_or_escaped_bytes,
         {'\\', 'x', 'F', 'F', '\\', '\\', 'x', 0, '\\'}},
        // Unknown encodings read nothing.
        {{'a'}, static_cast<TextEncoding>(8), {}},
        {{'a'}, static_cast<TextEncoding>(-1), {}},
    };
    for (const DecodeCase& c : cases) {
        // The conditional has type int, so the first byte is printed as a number rather than as a
        // raw character.
        EXPECT_EQ(c.units, UnitsOf(FromBytes(c.bytes, c.encoding)))
            << "encoding " << c.encoding << ", first byte " << (c.bytes.empty() ? -1 : c.bytes[0]);
    }
}

TEST_F(UStringTest, NegativeLengthReadsUpToTheFirstZeroByte) {
    EXPECT_EQ((std::vector<Unicode>{'a', 'b', 'c'}), UnitsOf(UString("abc", -1, e_ascii_bytes)));
    // C3 A9 decodes as (0x03 << 6) | 0x29 = 0xE9, one unit from two bytes.
    EXPECT_EQ((std::vector<Unicode>{0xE9}), UnitsOf(UString("\xC3\xA9", -1, e_utf8_text)));
    EXPECT_TRUE(UString("", -1, e_utf8_text).IsEmpty());
    UString text;
    // Plain assignment names no encoding and keeps byte 0x80 as unit 0x80; the PDFDoc map would
    // have given 0x2022.
    text = "a\x80";
    EXPECT_EQ((std::vector<Unicode>{'a', 0x80}), UnitsOf(text));
}

TEST_F(UStringTest, PdfDocEncodingBytesAreTheInverseOfTheUnitMap) {
    // Starts at 1, so the 0 byte is left out of the round trip.
    for (int byte = 1; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        const Unicode unit = UString(&c, 1, e_pdf_doc_encoding).GetAt(0);
        // A byte with no PDFDoc meaning decodes to 0xFFFD. The unit of the same number must then
        // have no byte either: 0x7F decodes to 0xFFFD, and looking up unit 0x7F gives -1. A
        // defined byte has to come back: 0x80 gives 0x2022, which gives 0x80.
        if (unit == 0xFFFD) {
            EXPECT_EQ(-1, UnicodeToPDFDocEncoding(static_cast<Unicode>(byte))) << byte;
        } else {
            EXPECT_EQ(byte, UnicodeToPDFDocEncoding(unit)) << byte;
        }
    }
}

TEST_F(UStringTest, WholeByteStringIsDecodedWithItsSize) {
    // The count 3 is needed: built from the literal alone, the string would end at the embedded 0.
    const std::string bytes("a\0b", 3);
    // Both results have three units, but e_ascii_bytes leaves the units after the 0 byte at 0,
    // while e_utf8_text goes on and decodes the b.
    EXPECT_EQ((std::vector<Unicode>{'a', 0, 0}), UnitsOf(UString(bytes, e_ascii_bytes)));
    EXPECT_EQ((std::vector<Unicode>{'a', 0, 'b'}), UnitsOf(UString(bytes, e_utf8_text)));
    EXPECT_TRUE(UString(StringRef()).IsEmpty());
    EXPECT_EQ((std::vector<Unicode>{0xE9}), UnitsOf(UString(StringRef("\xC3\xA9"))));
}

// Each input fails at a different step. 0x28 is no continuation byte after C3; E2 announces three
// bytes and two are there; 0x80 cannot start a sequence once the mark EF BB BF is taken off; and
// ED A0 80 is well formed but decodes to 0xD800, a surrogate.
TEST_F(UStringTest, MalformedUtf8Raises) {
    ExpectUnicodeError([] { UString("\xC3\x28", -1, e_utf8_text); }, "Invalid UTF8 data");
    ExpectUnicodeError([] { UString("a\xE2\x82", -1, e_utf8_text); },
                       "Incomplete Unicode at end of string");
    ExpectUnicodeError([] { UString("\xEF\xBB\xBF\x80", -1, e_pdf_text_string); },
                       "Invalid UTF8 sequence length");
    // Passes the validity test, then fails to decode.
    ExpectUnicodeError([] { UString("\xED\xA0\x80", -1, e_utf8_or_escaped_bytes); },
                       "Bad UTF8 code point");
}

// A failed Assign does not restore the old text. Code that catches the exception finds an empty
// string, not "old".
TEST_F(UStringTest, FailedAssignmentLeavesTheTargetEmpty) {
    UString text("old", -1, e_ascii_bytes);
    EXPECT_THROW(text.Assign("\xC3\x28", -1, e_utf8_text), Uni::UnicodeException);
    EXPECT_TRUE(text.IsEmpty());
}

// The condition, line, file and function are fixed values carried by the exception, so they must
// stay as they are even when the code that raises it moves.
TEST_F(UStringTest, NullByteBufferRaisesBuf) {
    try {
        UString(static_cast<const char*>(nullptr), -1, e_ascii_bytes);
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_EQ("buf", e.GetCondition());
        EXPECT_EQ(108, e.GetLine());
        EXPECT_EQ("UStringImpl", e.GetFileName());
        EXPECT_EQ("IMPL_QEL_UStringAssignAscii", e.GetFunction());
        EXPECT_STREQ("", e.GetMessage());
    }
    UString text("x", -1, e_ascii_bytes);
    // A null byte pointer is refused even with length 0, and the previous "x" is gone afterwards.
    EXPECT_THROW(text.Assign(nullptr, 0, e_utf8_text), Common::Exception);
    EXPECT_TRUE(text.IsEmpty());
}

// Unit and wide pointers report null with a standard exception, unlike byte buffers, which raise
// Common::Exception. A null unit pointer with length 0 is accepted and gives an empty text. The
// casts pick the overload, which a bare nullptr would not settle.
TEST_F(UStringTest, NullUnitPointersRaiseInvalidArgument) {
    EXPECT_THROW(UString(static_cast<const Unicode*>(nullptr)), std::invalid_argument);
    EXPECT_THROW(UString(static_cast<const Unicode*>(nullptr), 1), std::invalid_argument);
    EXPECT_TRUE(UString(static_cast<const Unicode*>(nullptr), 0).IsEmpty());
    EXPECT_THROW(UString(static_cast<const wchar_t*>(nullptr), -1), std::invalid_argument);
}

TEST_F(UStringTest, UnitConstructors) {
    // The lone 0xD800 shows that units are stored without a surrogate check. The 0 in the middle
    // ends the text when no length is given, but is kept when the length is 4.
    const Unicode units[] = {'a', 0xD800, 0, 'b'};
    EXPECT_EQ((std::vector<Unicode>{'a', 0xD800}), UnitsOf(UString(units)));
    EXPECT_EQ((std::vector<Unicode>{'a', 0xD800, 0, 'b'}), UnitsOf(UString(units, 4)));
    EXPECT_TRUE(UString(units, 0).IsEmpty());
    // Unicode{0} gives the argument its type, since a bare 0 could also be taken as a null
    // pointer. The result has one unit and is not empty.
    EXPECT_EQ((std::vector<Unicode>{0}), UnitsOf(UString(Unicode{0})));
    // The store keeps a 0 unit after the last unit.
    const UString text(units, 4);
    EXPECT_EQ(0, text.CStr()[text.GetLength()]);
    EXPECT_EQ(text.CStr(), text.GetBuffer());
}

TEST_F(UStringTest, WideValuesBecomeUnits) {
    // Needs a 32-bit wchar_t. A value above 0xFFFF becomes a pair: 0x1F600 - 0x10000 = 0xF600,
    // whose upper ten bits 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
    const wchar_t values[] = {0xD800, 0xFFFE, 0xFFFF, 0x1F600, 0x10FFFF, 0};
    EXPECT_EQ((std::vector<Unicode>{0xD800, 0xFFFE, 0xFFFF, 0xD83D, 0xDE00, 0xDBFF, 0xDFFF}),
              UnitsOf(UString(values, -1)));
    // The length counts wide values, not the units they produce.
    EXPECT_EQ((std::vector<Unicode>{0xD800, 0xFFFE}), UnitsOf(UString(values, 2)));
    EXPECT_EQ((std::vector<Unicode>{'a', 0xD83D, 0xDE00}),
              UnitsOf(UString(std::wstring{L'a', static_cast<wchar_t>(0x1F600)})));
    const wchar_t too_large[] = {'a', 0x110000};
    ExpectUnicodeError([&] { UString(too_large, 2); }, "UTF32 codepoint is out of range");
}

TEST_F(UStringTest, CopiesAreIndependent) {
    UString original = Units({'a', 'b'});
    UString copy(original);
    UString assigned;
    assigned = original;
    copy.PushBack('c');
    assigned.ReplaceUnit('a', 'x');
    EXPECT_EQ((std::vector<Unicode>{'a', 'b'}), UnitsOf(original));
    EXPECT_EQ((std::vector<Unicode>{'a', 'b', 'c'}), UnitsOf(copy));
    EXPECT_EQ((std::vector<Unicode>{'x', 'b'}), UnitsOf(assigned));
    // Self-assignment must not clear the text before it is read.
    assigned = assigned;
    EXPECT_EQ((std::vector<Unicode>{'x', 'b'}), UnitsOf(assigned));
    original.Swap(copy);
    EXPECT_EQ((std::vector<Unicode>{'a', 'b', 'c'}), UnitsOf(original));
    EXPECT_EQ((std::vector<Unicode>{'a', 'b'}), UnitsOf(copy));
}

// The source points into the buffer being replaced, so Assign must not lose those units before it
// has copied them. With -1 the read stops at the 0 unit kept behind the text.
TEST_F(UStringTest, AssignUnitsFromInsideItself) {
    UString text = Units({'a', 'b', 'c', 'd'});
    text.Assign(text.GetBuffer() + 1, -1);
    EXPECT_EQ((std::vector<Unicode>{'b', 'c', 'd'}), UnitsOf(text));
    text.Assign(text.GetBuffer() + 1, 1);
    EXPECT_EQ((std::vector<Unicode>{'c'}), UnitsOf(text));
}

TEST_F(UStringTest, Editing) {
    UString text = Units({'a'});
    text.Append(Units({'b', 'c'}));
    EXPECT_EQ((std::vector<Unicode>{'a', 'b', 'c'}), UnitsOf(text));
    // The sum is a new text. The Resize below still starts from three units, so it adds two fill
    // units to reach 5.
    EXPECT_EQ((std::vector<Unicode>{'a', 'b', 'c', 'x'}), UnitsOf(text + Units({'x'})));
    text.Resize(5, '-');
    EXPECT_EQ((std::vector<Unicode>{'a', 'b', 'c', '-', '-'}), UnitsOf(text));
    text.Resize(2, '-');
    EXPECT_EQ((std::vector<Unicode>{'a', 'b'}), UnitsOf(text));
    text.Reserve(100);
    EXPECT_EQ((std::vector<Unicode>{'a', 'b'}), UnitsOf(text));

    UString slashes = Units({'a', '/', '/'});
    slashes.TrimTrailing('/');
    EXPECT_EQ((std::vector<Unicode>{'a'}), UnitsOf(slashes));
    slashes = Units({'/', '/', '/'});
    slashes.TrimTrailing('/');
    EXPECT_TRUE(slashes.IsEmpty());
}

TEST_F(UStringTest, AppendCodePoint) {
    UString text;
    text.AppendCodePoint('A');
    text.AppendCodePoint(0xE000);
    text.AppendCodePoint(0xFFFF);
    text.AppendCodePoint(0x1F600);
    EXPECT_EQ((std::vector<Unicode>{'A', 0xE000, 0xFFFF, 0xD83D, 0xDE00}), UnitsOf(text));
    ExpectUnicodeError([&] { text.AppendCodePoint(0xD800); }, "Bad UTF32 - surrogate code point");
    ExpectUnicodeError([&] { text.AppendCodePoint(0x110000); }, "UTF32 codepoint is out of range");
    // The two rejected code points added nothing: one unit each for the first three values and two
    // for 0x1F600 make 5.
    EXPECT_EQ(5u, text.GetLength());
}

TEST_F(UStringTest, SubStr) {
    const UString text = Units({'a', 'b', 'c', 'd'});
    EXPECT_EQ((std::vector<Unicode>{'c', 'd'}), UnitsOf(text.SubStr(2, 10)));
    EXPECT_EQ((std::vector<Unicode>{'b'}), UnitsOf(text.SubStr(1, 1)));
    // A start equal to the length is valid and gives an empty text; one further raises. A count
    // that runs past the end is cut.
    EXPECT_TRUE(text.SubStr(4, 1).IsEmpty());
    EXPECT_THROW(text.SubStr(5, 1), std::out_of_range);
}

TEST_F(UStringTest, Compare) {
    struct Case {
        UString left;
        UString right;
        // A value of 2 does not stop the comparison after two units: abcd against abx still gives
        // -1, because c is below x.
        std::int32_t n;
        // The exact value is checked, not just its sign: -1 or 1 at the first differing unit,
        // otherwise the difference in length, as in 4 - 2 = 2.
        std::int32_t result;
    };
    const Case cases[] = {
        {Units({'a', 'b', 'c'}), Units({'a', 'b', 'd'}), -1, -1},
        {Units({'a', 'b'}), Units({'a', 'b', 'c'}), -1, -1},
        {Units({'a', 'b', 'c', 'd'}), Units({'a', 'b', 'x'}), 2, -1},
        {Units({'a', 'b', 'c', 'd'}), Units({'a', 'b'}), 0, 2},
        {Units({'b'}), Units({'a', 'b', 'c'}), -1, 1},
        {Units({'a', 'b', 'c'}), Units({'a', 'b', 'c'}), -1, 0},
        // Units compare as unsigned values.
        {Units({0xFFFF}), Units({0x0001}), -1, 1},
        {UString(), UString(), -1, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, c.left.Compare(c.right, c.n)) << c.left << " vs " << c.right;
    }
    EXPECT_TRUE(Units({'a', 0}).IsEqual(Units({'a', 0})));
    EXPECT_FALSE(Units({'a', 0}).IsEqual(Units({'a'})));
}

// CR, LF and CR LF each count as one line end. So CR LF does not match two LFs, while CR CR LF
// does, as a CR followed by a CR LF.
TEST_F(UStringTest, EqualsIgnoringLineEnds) {
    const UString crlf = Units({'a', '\r', '\n', 'b'});
    EXPECT_TRUE(crlf.EqualsIgnoringLineEnds(Units({'a', '\n', 'b'})));
    EXPECT_TRUE(crlf.EqualsIgnoringLineEnds(Units({'a', '\r', 'b'})));
    EXPECT_FALSE(Units({'a', '\r', '\n'}).EqualsIgnoringLineEnds(Units({'a', '\n', '\n'})));
    EXPECT_TRUE(Units({'\r', '\r', '\n'}).EqualsIgnoringLineEnds(Units({'\n', '\n'})));
    EXPECT_FALSE(Units({'a'}).EqualsIgnoringLineEnds(Units({'b'})));
}

TEST_F(UStringTest, CodePointIteration) {
    const UString text = Units({'A', 0xD83D, 0xDE00, 'B', 0xD83D});
    std::vector<std::uint32_t> code_points;
    for (auto it = text.CodePointBegin(); it != text.CodePointEnd(); ++it) {
        code_points.push_back(*it);
    }
    // The high surrogate at the end cannot be decoded: it reads as 0 and ends the walk.
    EXPECT_EQ((std::vector<std::uint32_t>{'A', 0x1F600, 'B', 0}), code_points);

    // Stepping onto a lone low surrogate is allowed; reading it raises. That is why the increment
    // stands outside the checked call.
    const UString lone_low = Units({'A', 0xDE00});
    auto it = lone_low.CodePointBegin();
    ++it;
    ExpectUnicodeError([&] { static_cast<void>(*it); }, "Bad UTF16 - leading low surrogate");
}

TEST_F(UStringTest, StdStringBridges) {
    // The input is five bytes, but the result stops at the 0 byte and drops the z, unlike the
    // UString constructor with e_utf8_text above.
    EXPECT_EQ((std::vector<Unicode>{'a', 0xE9}),
              UnitsOf(StdStringToUString(std::string("a\xC3\xA9\0z", 5))));
    EXPECT_EQ("a\xC3\xA9", UStringToStdString(Units({'a', 0xE9})));
}

}  // namespace
}  // namespace qel
