/*
 * Checks the PDF string object: bytes or text go in through constructors, factories and SetString,
 * and come out as bytes or as decoded text. FromBytes and BytesOf carry byte vectors to and from a
 * Str, so the encoding cases can compare plain vectors. The last test covers the two refusals of
 * GetRawBuffer, first for a string with no indirect holder and then for a holder with no document
 * behind it.
 */
#include "SDF/Str.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Common/UString.h"
#include "ObjTestSupport.h"
#include "SDF/Array.h"

namespace qel {
namespace SDF {
namespace {

using testing::CaughtException;
using testing::RecordingEntry;

Str FromBytes(const std::vector<std::uint8_t>& bytes) {
    return Str(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

// A null buffer becomes an empty vector, so tests that care about null look at GetBuffer
// themselves.
std::vector<std::uint8_t> BytesOf(const Obj& string) {
    const std::uint8_t* data = string.GetBuffer();
    return data == nullptr ? std::vector<std::uint8_t>()
                           : std::vector<std::uint8_t>(data, data + string.Size());
}

TEST(StrTest, EmptyStringHasNoBufferAndTheEmptyText) {
    for (const Str& empty : {Str(), Str(nullptr, 0), Str(StringRef(""))}) {
        EXPECT_EQ(nullptr, empty.GetBuffer());
        EXPECT_EQ(0u, empty.Size());
        UString text(StringRef("old"));
        empty.GetAsPDFText(text);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ("", empty.GetAsPDFText());
    }
}

// A leading mark picks the encoding: FE FF and FF FE for the two UTF-16 byte orders, EF BB BF for
// UTF-8, otherwise PDFDocEncoding. In the FF FE case the odd last byte 0x42 is dropped.
TEST(StrTest, DecodesPDFTextStrings) {
    const struct {
        std::vector<std::uint8_t> bytes;
        std::vector<Unicode> units;
    } cases[] = {
        {{0xFE, 0xFF, 0x00, 0x41}, {0x41}},
        {{0xFF, 0xFE, 0x41, 0x00, 0x42}, {0x41}},
        {{0xEF, 0xBB, 0xBF, 0xC3, 0xA9}, {0xE9}},
        // PDFDocEncoding: 0x80 is the bullet; one character per byte, zeros after a zero byte.
        {{0x80, 0x61}, {0x2022, 0x61}},
        {{0x41, 0x00, 0x42}, {0x41, 0, 0}},
        {{0xFE, 0xFF, 0x00, 0x41, 0x00, 0x00, 0x00, 0x42}, {0x41, 0, 0}},
    };
    for (const auto& c : cases) {
        const Str string = FromBytes(c.bytes);
        UString text;
        string.GetAsPDFText(text);
        // Must stop here on a mismatch, because the loop indexes the expected units by the length
        // of the decoded text.
        ASSERT_EQ(c.units.size(), text.GetLength());
        for (std::uint32_t i = 0; i < text.GetLength(); ++i) {
            EXPECT_EQ(c.units[i], text.GetAt(i)) << i;
        }
    }
    // The literal is split because an "a" straight after \xA2 would be read as one more hex digit.
    EXPECT_EQ(
        "\xE2\x80\xA2"
        "a",
        FromBytes({0x80, 0x61}).GetAsPDFText());
}

TEST(StrTest, EncodesTextAsPDFDocEncodingOrUTF16) {
    Str plain(UString(StringRef("Abc")));
    EXPECT_EQ((std::vector<std::uint8_t>{'A', 'b', 'c'}), BytesOf(plain));
    // U+2022 has a PDFDocEncoding byte, U+4E2D has none.
    plain.SetString(UString(StringRef("\xE2\x80\xA2")));
    EXPECT_EQ((std::vector<std::uint8_t>{0x80}), BytesOf(plain));
    plain.SetString(UString(StringRef("A\xE4\xB8\xAD")));
    // One character without a PDFDocEncoding byte switches the whole string to UTF-16 with the FE
    // FF mark, so A takes two bytes as well.
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF, 0x00, 0x41, 0x4E, 0x2D}), BytesOf(plain));
    EXPECT_EQ("A\xE4\xB8\xAD", plain.GetAsPDFText());
}

TEST(StrTest, NamedFactoriesCopyBytesAndEncodeText) {
    const std::uint8_t bytes[] = {0x00, 0x41, 0xFF};
    EXPECT_EQ((std::vector<std::uint8_t>{0x00, 0x41, 0xFF}), BytesOf(Str::StrFromBytes(bytes, 3)));
    EXPECT_EQ(nullptr, Str::StrFromBytes(bytes, 0).GetBuffer());
    EXPECT_EQ((std::vector<std::uint8_t>{'a', 'b'}), BytesOf(Str::StrFromString(StringRef("ab"))));
    EXPECT_EQ((std::vector<std::uint8_t>{0xFE, 0xFF, 0x00, 0x41, 0x4E, 0x2D}),
              BytesOf(Str::StrFromText(UString(StringRef("A\xE4\xB8\xAD")))));
    EXPECT_EQ((std::vector<std::uint8_t>{0x80}),
              BytesOf(Str::StrFromText(UString(StringRef("\xE2\x80\xA2")))));
}

TEST(StrTest, SetStringCopiesTheBytesEvenFromItsOwnBuffer) {
    Str string(StringRef("abcdef"));
    // The source lies inside the buffer being replaced, so the bytes have to be copied before the
    // old buffer is released or overwritten.
    string.SetString(string.GetBuffer() + 2, 3);
    EXPECT_EQ((std::vector<std::uint8_t>{'c', 'd', 'e'}), BytesOf(string));
    string.SetString(nullptr, 0);
    EXPECT_EQ(nullptr, string.GetBuffer());
    const std::uint8_t binary[] = {0, 255, 10};
    string.SetString(binary, 3);
    EXPECT_EQ((std::vector<std::uint8_t>{0, 255, 10}), BytesOf(string));
}

TEST(StrTest, RawBufferNeedsAnIndirectHolder) {
    const Str free_standing(StringRef("abc"));
    const Common::Exception e = CaughtException([&] { free_standing.GetRawBuffer(); });
    EXPECT_STREQ("The parent object is not indirect", e.GetMessage());
    EXPECT_EQ("mp_ref_obj->IsIndirect()", e.GetCondition());
    EXPECT_EQ("GetRawBuffer", e.GetFunction());
    EXPECT_EQ("Str", e.GetFileName());

    // A holder outside any document has no file to re-read.
    RecordingEntry entry(4, new Array());
    // The string sits in an array held by an indirect entry, so the first check passes and the
    // missing document is what stops the call.
    Obj* held = entry.GetDirectObj(false)->PushBackString(nullptr, 0);
    EXPECT_STREQ("Document is not attached to a file",
                 CaughtException([&] { held->GetRawBuffer(); }).GetMessage());
}

}  // namespace
}  // namespace SDF
}  // namespace qel
