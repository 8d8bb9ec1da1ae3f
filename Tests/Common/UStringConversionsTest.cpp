#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "Common/Exception.h"
#include "Common/FlexStringStream.h"
#include "Common/StdStringStream.h"
#include "Common/UString.h"
#include "Common/Warning.h"
#include "Tests/Common/UnitTextSupport.h"

namespace qel {
namespace {

class UStringConversionsTest : public UnicodeConvertersTest {};

std::string Bytes(const char* data, std::int32_t count) {
    return std::string(data, static_cast<std::size_t>(count));
}

std::vector<std::uint8_t> PdfText(const UString& text, std::int32_t length, bool force) {
    std::vector<std::uint8_t> buffer(static_cast<std::size_t>(length), 0xAA);
    const std::int32_t written = text.ConvertToPDFText(buffer.data(), length, force);
    buffer.resize(static_cast<std::size_t>(written));
    return buffer;
}

std::string NameOf(const UString& text) {
    FlexStringStream<16> out;
    const char* name = text.ConvertToName(out);
    EXPECT_EQ(out.GetContents().Data(), name);
    EXPECT_EQ(0, name[out.GetContents().Length()]);
    return out.GetContents().ToString();
}

TEST_F(UStringConversionsTest, Utf8Forms) {
    const UString text = Units({'a', 0xE9, 'b'});
    EXPECT_EQ(
        "a\xC3\xA9"
        "b",
        text.ConvertToUtf8());
    EXPECT_EQ(5, text.ConvertToUtf8(nullptr, 0, true));
    EXPECT_EQ(4, text.ConvertToUtf8(nullptr, 0, false));

    char buffer[8] = {'#', '#', '#', '#', '#', '#', '#', '#'};
    EXPECT_EQ(4, text.ConvertToUtf8(buffer, 4, true));
    EXPECT_EQ(Bytes("a\xC3\xA9\0", 4), Bytes(buffer, 4));
    // The copy may end inside a multi-byte sequence.
    EXPECT_EQ(3, text.ConvertToUtf8(buffer, 3, true));
    EXPECT_EQ(Bytes("a\xC3\0", 3), Bytes(buffer, 3));
    EXPECT_EQ(2, text.ConvertToUtf8(buffer, 2, false));
    EXPECT_EQ(4, text.ConvertToUtf8(buffer, 8, false));
    EXPECT_EQ(0, text.ConvertToUtf8(buffer, 0, true));
    EXPECT_EQ(0, text.ConvertToUtf8(buffer, -1, true));
    EXPECT_EQ(1, UString().ConvertToUtf8(buffer, 8, true));
    EXPECT_EQ(0, buffer[0]);
}

TEST_F(UStringConversionsTest, Utf8SurrogateErrors) {
    ExpectUnicodeError(
        [] {
            Units({'a', 0xDE00}).ConvertToUtf8();
        },
        "Bad UTF16 - leading low surrogate");
    ExpectUnicodeError(
        [] {
            Units({'a', 0xD83D}).ConvertToUtf8();
        },
        "Incomplete Unicode at end of string");
    try {
        Units({'a', 0xD83D}).ConvertToUtf8(nullptr, 0, false);
        ADD_FAILURE() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_EQ("CountUTF8BytesFromUTF16Native", e.GetFunction());
        EXPECT_EQ(1289, e.GetLine());
    }
}

std::vector<std::string> g_warnings;

void RecordWarning(const char*, std::int32_t, const char*, const char*, const char* message) {
    g_warnings.push_back(message);
}

TEST_F(UStringConversionsTest, HighSurrogateWithoutLowSurrogateIsCombinedAfterAWarning) {
    g_warnings.clear();
    Common::SetWarningObserver(RecordWarning);
    const std::string utf8 = Units({0xD83D, 'A'}).ConvertToUtf8();
    Common::SetWarningObserver(nullptr);
    EXPECT_EQ("\xF0\x9F\x91\x81", utf8);  // U+1F441
    EXPECT_EQ(std::vector<std::string>{"Bad UTF16 - missing low surrogate"}, g_warnings);
}

TEST_F(UStringConversionsTest, AsciiWithEscapes) {
    EXPECT_EQ("\\U00E9", Units({0xE9}).ConvertToAscii(false));
    EXPECT_EQ("\xE9", Units({0xE9}).ConvertToAscii(true));
    EXPECT_EQ("a\\UD83D\\UDE00\\U0100", Units({'a', 0xD83D, 0xDE00, 0x100}).ConvertToAscii(true));
    EXPECT_EQ(Bytes("\x7F\0", 2), Units({0x7F, 0}).ConvertToAscii(false));

    std::ostringstream out;
    out << Units({'x', 0xABCD});
    EXPECT_EQ("x\\UABCD", out.str());
}

TEST_F(UStringConversionsTest, AsciiIntoBuffer) {
    const UString text = Units({'a', 0xE9});
    EXPECT_EQ(8, text.ConvertToAscii(nullptr, 0, true, false));
    EXPECT_EQ(7, text.ConvertToAscii(nullptr, 0, false, false));
    EXPECT_EQ(3, text.ConvertToAscii(nullptr, 0, true, true));

    char buffer[8];
    // The escape needs 1 + 6 = 7 bytes, which leaves no room for the 0 byte in 7.
    EXPECT_EQ(2, text.ConvertToAscii(buffer, 7, true, false));
    EXPECT_EQ(Bytes("a\0", 2), Bytes(buffer, 2));
    EXPECT_EQ(8, text.ConvertToAscii(buffer, 8, true, false));
    EXPECT_EQ(Bytes("a\\U00E9\0", 8), Bytes(buffer, 8));
    EXPECT_EQ(7, text.ConvertToAscii(buffer, 7, false, false));
    EXPECT_EQ(1, text.ConvertToAscii(buffer, 6, false, false));
    EXPECT_EQ(0, text.ConvertToAscii(buffer, 0, true, false));
    EXPECT_EQ(1, text.ConvertToAscii(buffer, 1, true, false));
    EXPECT_EQ(0, buffer[0]);
}

TEST_F(UStringConversionsTest, PdfTextForms) {
    const UString ab = Units({'A', 'B'});
    EXPECT_EQ(2, ab.ConvertToPDFText(nullptr, 0, false));
    EXPECT_EQ((std::vector<std::uint8_t>{0x41, 0x42}), PdfText(ab, 8, false));
    EXPECT_EQ((std::vector<std::uint8_t>{0x41}), PdfText(ab, 1, false));
    EXPECT_EQ(6, ab.ConvertToPDFText(nullptr, 0, true));
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF, 0x00, 0x41, 0x00, 0x42}),
              PdfText(ab, 6, true));
    // An odd length is taken down to an even one; lengths below 2 write nothing.
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF, 0x00, 0x41}), PdfText(ab, 5, true));
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF}), PdfText(ab, 3, true));
    EXPECT_TRUE(PdfText(ab, 1, true).empty());

    const UString wide = Units({'A', 0x100});
    EXPECT_EQ(6, wide.ConvertToPDFText(nullptr, 0, false));
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF, 0x00, 0x41, 0x01, 0x00}),
              PdfText(wide, 6, false));

    // Text that PDFDocEncoding holds is written in it; a 0 unit has no byte there.
    EXPECT_EQ((std::vector<std::uint8_t>{'C', 'a', 'f', 0xE9, 0xA0, 0x93}),
              PdfText(Units({'C', 'a', 'f', 0xE9, 0x20AC, 0xFB01}), 8, false));
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00}),
              PdfText(Units({'A', 0}), 6, false));

    EXPECT_EQ(0, UString().ConvertToPDFText(nullptr, 0, false));
    EXPECT_TRUE(PdfText(UString(), 4, false).empty());
    EXPECT_EQ(2, UString().ConvertToPDFText(nullptr, 0, true));
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF}), PdfText(UString(), 4, true));
}

TEST_F(UStringConversionsTest, PdfTextBeginningLikeAByteOrderMarkReadsBackTheSame) {
    struct Case {
        std::vector<Unicode> units;
        bool utf16;
    };
    const Case cases[] = {
        {{0xFE, 0xFF, 'x'}, true},        // "þÿx", read as UTF-16BE when written as bytes
        {{0xFF, 0xFE, 'x', 'y'}, true},   // "ÿþxy", UTF-16LE
        {{0xEF, 0xBB, 0xBF, 'x'}, true},  // "ï»¿x", UTF-8
        {{0xFE, 0xFF}, true},
        {{0xEF, 0xBB, 0xBF}, true},
        {{0xFE}, false},
        {{0xFF, 'x', 0xFE}, false},
        {{0xEF, 0xBB, 'x'}, false},
        {{'x', 0xFE, 0xFF}, false},
    };
    for (const Case& c : cases) {
        const UString text(c.units.data(), static_cast<std::int32_t>(c.units.size()));
        const std::vector<std::uint8_t> bytes = PdfText(text, 64, false);
        ASSERT_FALSE(bytes.empty());
        EXPECT_EQ(c.utf16, bytes.size() >= 2 && bytes[0] == 0xFE && bytes[1] == 0xFF)
            << ::testing::PrintToString(c.units);
        const UString read(reinterpret_cast<const char*>(bytes.data()),
                           static_cast<std::int32_t>(bytes.size()), e_pdf_text_string);
        EXPECT_EQ(c.units,
                  std::vector<Unicode>(read.GetBuffer(), read.GetBuffer() + read.GetLength()))
            << ::testing::PrintToString(c.units);
    }
}

TEST_F(UStringConversionsTest, PdfTextBuffer) {
    const FlexVector<std::uint8_t, 128> utf16 = Units({'A', 0x100}).ConvertToPDFTextBuffer(false);
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF, 0x00, 0x41, 0x01, 0x00}),
              std::vector<std::uint8_t>(utf16.begin(), utf16.end()));
    const FlexVector<std::uint8_t, 128> single = Units({'A'}).ConvertToPDFTextBuffer(false);
    EXPECT_EQ((std::vector<std::uint8_t>{0x41}),
              std::vector<std::uint8_t>(single.begin(), single.end()));
    EXPECT_TRUE(UString().ConvertToPDFTextBuffer(false).IsEmpty());
    EXPECT_EQ(2u, UString().ConvertToPDFTextBuffer(true).GetCount());
}

TEST_F(UStringConversionsTest, NameBytes) {
    EXPECT_EQ(
        "A\x41"
        "B",
        NameOf(Units({'A', '\\', 'x', '4', '1', 'B'})));
    EXPECT_EQ("\\x41", NameOf(Units({'\\', '\\', 'x', '4', '1'})));
    EXPECT_EQ("\xC3\xA9", NameOf(Units({0xE9})));
    EXPECT_EQ("", NameOf(UString()));
    EXPECT_EQ("a\\", NameOf(Units({'a', '\\'})));
    // Blanks around the digits are allowed; the digits are read from the units' low bytes.
    EXPECT_EQ("\x04", NameOf(Units({'\\', 'x', ' ', '4'})));
    EXPECT_EQ("\xFF\xC3\xA9", NameOf(Units({'\\', 'x', 'F', 'f', 0xE9})));
    // After an escape that gives a backslash, "\x" is a literal.
    EXPECT_EQ("\\x41", NameOf(Units({'\\', 'x', '5', 'C', '\\', 'x', '4', '1'})));
}

TEST_F(UStringConversionsTest, NameAppendsToTheStream) {
    StdStringStream out;
    out.ExtendChars(1).data[0] = '/';
    const char* name = Units({'a', '\\', 'x', '2', '0'}).ConvertToName(out);
    EXPECT_STREQ("/a ", name);
}

TEST_F(UStringConversionsTest, BadNameEscapesRaise) {
    const UString bad[] = {
        Units({'\\', 'x', '0', '0'}),
        Units({'\\', 'x', '4'}),
        Units({'a', '\\', 'x'}),
        Units({'\\', 'x', 'Z', 'Z'}),
        Units({'\\', 'x', ' ', ' '}),
        // A name cannot hold a 0 byte, escaped or not.
        Units({'a', 0}),
        Units({0, '\\', 'x', '4', '1'}),
    };
    for (const UString& text : bad) {
        FlexStringStream<16> out;
        try {
            text.ConvertToName(out);
            ADD_FAILURE() << "no exception for " << text;
        } catch (const Common::Exception& e) {
            EXPECT_STREQ("UString does not represent a name", e.GetMessage());
            EXPECT_EQ("!bad_name_encoding", e.GetCondition());
            EXPECT_EQ("UString", e.GetFileName());
            EXPECT_EQ("ConvertToName", e.GetFunction());
            EXPECT_EQ(509, e.GetLine());
        }
    }
    FlexStringStream<16> out;
    EXPECT_THROW(Units({'a', 0xD83D, '\\', 'x', '4', '1'}).ConvertToName(out),
                 Uni::UnicodeException);
}

TEST_F(UStringConversionsTest, EscapedBytesComeBackAsTheSameNameBytes) {
    const std::string samples[] = {
        "plain", "caf\xC3\xA9", "f\xE9", "a\\x",        "\\x41",
        "\\\\x", "\xFF\\x\\",   "end\\", "x\\y\\x\xC3", "\xC3\xA9\\x20",
    };
    for (const std::string& bytes : samples) {
        EXPECT_EQ(bytes, NameOf(UString(bytes, e_utf8_or_escaped_bytes))) << bytes;
    }
}

TEST_F(UStringConversionsTest, Utf32Forms) {
    EXPECT_EQ(std::u32string({0x1F600}), Units({0xD83D, 0xDE00}).ConvertToUtf32());
    EXPECT_EQ(std::u32string({0x81}), Units({0xD83D, 0x0041}).ConvertToUtf32());
    EXPECT_EQ(std::u32string({'a', 0x81}), Units({'a', 0xD83D}).ConvertToUtf32());
    EXPECT_EQ(std::u32string({0xDE00, 0xFFFF}), Units({0xDE00, 0xFFFF}).ConvertToUtf32());
    EXPECT_EQ(std::wstring({L'a', static_cast<wchar_t>(0x1F600)}),
              Units({'a', 0xD83D, 0xDE00}).ToWString());

    const UString abc = Units({'a', 'b', 'c'});
    EXPECT_EQ(4, abc.ConvertToUtf32(nullptr, 0, true));
    EXPECT_EQ(3, abc.ConvertToUtf32(nullptr, 0, false));
    std::uint32_t buffer[4] = {9, 9, 9, 9};
    EXPECT_EQ(4, abc.ConvertToUtf32(buffer, 2, true));
    EXPECT_EQ((std::vector<std::uint32_t>{'a', 'b', 9, 9}),
              std::vector<std::uint32_t>(buffer, buffer + 4));
    EXPECT_EQ(4, abc.ConvertToUtf32(buffer, 4, true));
    EXPECT_EQ((std::vector<std::uint32_t>{'a', 'b', 'c', 0}),
              std::vector<std::uint32_t>(buffer, buffer + 4));
}

}  // namespace
}  // namespace qel
