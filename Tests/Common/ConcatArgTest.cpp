/*
 * Checks ConcatArg, a piece of text, a number or a format setting that is linked to the piece
 * before it, so that an expression with + builds a chain. WriteTo turns the chain into text in a
 * stream, first piece first; AssignTo, ToString, ToCString and ToSmallString256 deliver the text
 * in other forms. The links are plain pointers, so earlier pieces must stay alive until the write.
 * Temporaries within one full expression do.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "Common/ConcatArg.h"
#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"
#include "Common/StdStringStream.h"

namespace qel {
namespace {

// A piece of a kind without constructor, filled in field by field.
ConcatArg FilledPiece(ConcatArg::Kind kind, std::uint64_t value) {
    // The value is stored as 64 raw bits and the kind decides how they are read: -42 cast to
    // unsigned still prints as "-42" under e_int64.
    ConcatArg piece;
    piece.m_value.u64 = value;
    piece.m_kind = kind;
    return piece;
}

ConcatArg ArrayPiece(const ConcatArg* elements, std::uint32_t count,
                     const ConcatArg* previous = nullptr) {
    ConcatArg piece;
    // Only the address and the count are stored, so the elements must outlive the piece.
    piece.m_value.ref = {elements, count};
    piece.m_previous = previous;
    piece.m_kind = ConcatArg::e_array;
    return piece;
}

TEST(ConcatArg, EachKindWritesItsText) {
    const char two_bytes[] = {'\x00', '\xAB'};
    // The length is needed because the constructor would otherwise stop at the embedded zero byte.
    const std::string with_zero("a\0b", 3);
    // An alpha of 255 is left out of a color's text, any other is appended: 0x80 gives "12345680".
    // The packed form has red in its lowest byte, so 0x80563412 gives the same text. The kinds
    // e_none and e_nothing write nothing, whatever value they hold.
    const struct {
        ConcatArg piece;
        std::string text;
    } cases[] = {
        {ConcatArg(1.5), "1.5"},
        {ConcatArg(-0.25), "-0.25"},
        {ConcatArg(std::numeric_limits<std::int32_t>::min()), "-2147483648"},
        {ConcatArg(std::numeric_limits<std::uint32_t>::max()), "4294967295"},
        {ConcatArg(ConcatArg::Hex(0xDEADBEEFu)), "deadbeef"},
        {ConcatArg(ConcatArg::Hex(0)), "0"},
        {ConcatArg(ConcatArg::Color(0x12, 0x34, 0x56, 255)), "123456"},
        {ConcatArg(ConcatArg::Color(0x12, 0x34, 0x56, 0x80)), "12345680"},
        {ConcatArg(ConcatArg::Color(0x80563412u)), "12345680"},
        {FilledPiece(ConcatArg::e_int64, 0x8000000000000000u), "-9223372036854775808"},
        {FilledPiece(ConcatArg::e_int64, static_cast<std::uint64_t>(-42)), "-42"},
        {FilledPiece(ConcatArg::e_uint64, std::numeric_limits<std::uint64_t>::max()),
         "18446744073709551615"},
        {FilledPiece(ConcatArg::e_hex64, 255), "ff"},
        {FilledPiece(ConcatArg::e_hex64, std::numeric_limits<std::uint64_t>::max()),
         "ffffffffffffffff"},
        {FilledPiece(ConcatArg::e_int64, 0), "0"},
        {FilledPiece(ConcatArg::e_uint64, 0), "0"},
        {FilledPiece(ConcatArg::e_hex64, 0), "0"},
        {ConcatArg(StringRef("abc")), "abc"},
        {ConcatArg(with_zero), with_zero},
        {ConcatArg(static_cast<const char*>(nullptr)), ""},
        {ConcatArg(ConcatArg::HexBytes(StringRef(two_bytes, 2))), "00ab"},
        {ConcatArg(ConcatArg::HexBytes(StringRef())), ""},
        {FilledPiece(ConcatArg::e_none, 7), ""},
        {FilledPiece(ConcatArg::e_nothing, 7), ""},
    };
    for (const auto& c : cases) {
        StdStringStream stream;
        EXPECT_EQ(StringRef(c.text), c.piece.WriteTo(stream)) << c.text;
        // The stream holds exactly the text: the unused room was given back.
        EXPECT_EQ(c.text, stream.TakeString());
    }
}

TEST(ConcatArg, ChainsWriteInOrder) {
    const std::string name = "Name";
    // 2 to the power of 40 does not fit in 32 bits, so the text would be wrong if the number were
    // narrowed on its way into the chain.
    const std::uint64_t big = 1ull << 40;
    EXPECT_EQ("obj 12 0 R", (ConcatArg("obj ") + 12u + " " + 0 + " R").ToString());
    EXPECT_EQ("/Name 1099511627776 -3 2.5 1f", (ConcatArg("/") + StringRef(name) + " " + big + " " +
                                                -3 + " " + 2.5 + " " + ConcatArg::Hex(31))
                                                   .ToString());
    // A piece placed in an existing chain through its constructor.
    const ConcatArg head("#");
    EXPECT_EQ("#ff8000", ConcatArg(ConcatArg::Color(255, 128, 0), &head).ToString());
}

TEST(ConcatArg, FormatOverrideLastsForOneWrite) {
    // A Format piece writes no text itself. It changes how later pieces of its kind in the chain
    // are written, here to uppercase hex.
    EXPECT_EQ("U+20AC", (ConcatArg(ConcatArg::Format("%X", ConcatArg::e_hex32)) + "U+" +
                         ConcatArg::Hex(0x20AC))
                            .ToString());
    // A new write starts from the default format again, so the digits are lowercase.
    EXPECT_EQ("20ac", ConcatArg(ConcatArg::Hex(0x20AC)).ToString());
    // A null format restores the default within the same write.
    EXPECT_EQ("0007 7", (ConcatArg(ConcatArg::Format("%04u", ConcatArg::e_uint32)) + 7u + " " +
                         ConcatArg::Format(nullptr, ConcatArg::e_uint32) + 7u)
                            .ToString());
    // Overrides of kinds without formats, or of no kind at all, change nothing.
    EXPECT_EQ("ab", (ConcatArg(ConcatArg::Format("%d", ConcatArg::e_bytes)) + "ab" +
                     ConcatArg::Format("%d", 99))
                        .ToString());
}

TEST(ConcatArg, LongOverrideTakesRoomOfLaterPiecesAndIsCut) {
    // 16 characters reserved for the number and 3 for "xyz"; the number needs 22.
    StdStringStream stream;
    const StringRef text =
        (ConcatArg(ConcatArg::Format("%.20f", ConcatArg::e_double)) + 1.0 + "xyz").WriteTo(stream);
    // The number takes all 19 characters, "1." and 17 zeros, which leaves no room for "xyz".
    EXPECT_EQ(StringRef("1.00000000000000000"), text);
    EXPECT_EQ(19u, stream.GetContents().Length());
}

TEST(ConcatArg, ArrayPiecesExpandOneLevel) {
    // An array inside an array is passed over, so this text must not appear in the result. The
    // outer array contributes "x", "1" and "ab", between the "[" it is linked to and the "]" added
    // after it.
    const ConcatArg inner[] = {ConcatArg("never")};
    const ConcatArg elements[] = {ConcatArg("x"), ConcatArg(1u), ArrayPiece(inner, 1),
                                  ConcatArg(ConcatArg::Hex(0xAB))};
    const ConcatArg first("[");
    const ConcatArg array = ArrayPiece(elements, 4, &first);
    EXPECT_EQ("[x1ab]", (array + "]").ToString());
    EXPECT_EQ("", ArrayPiece(elements, 0).ToString());
}

TEST(ConcatArg, LongChainsUseAHeapList) {
    for (const std::uint32_t count : {32u, 33u, 65u, 1000u}) {
        std::vector<ConcatArg> pieces;
        // Each piece keeps the address of the one before it. Without the reservation a growing
        // vector would move its elements and leave those pointers dangling.
        pieces.reserve(count);
        std::string expected;
        for (std::uint32_t i = 0; i < count; ++i) {
            pieces.emplace_back(i, i == 0 ? nullptr : &pieces[i - 1]);
            expected += std::to_string(i);
        }
        EXPECT_EQ(expected, pieces.back().ToString()) << count;
    }
}

TEST(ConcatArg, WriteAppendsAndAssignReplaces) {
    StdStringStream stream;
    ConcatArg("abc").WriteTo(stream);
    // The returned text covers the whole stream, including the "abc" written before, not just the
    // new piece. AssignTo drops the earlier contents first.
    EXPECT_EQ(StringRef("abcdef"), ConcatArg("def").WriteTo(stream));
    EXPECT_EQ(StringRef("x"), ConcatArg("x").AssignTo(stream));

    FlexStringStream<16> flex(StringRef("previous text"));
    // ToCString replaces the stream's earlier text as well. An empty chain yields an empty string,
    // not a null pointer.
    const char* text = (ConcatArg("n=") + 5).ToCString(flex);
    EXPECT_STREQ("n=5", text);
    EXPECT_STREQ("", ConcatArg("").ToCString(flex));
}

TEST(ConcatArg, ToSmallString256KeepsLongText) {
    // Longer than the 256 of the small string, so this shows that the text is neither cut nor left
    // without its terminator at index 300.
    const std::string long_text(300, 'q');
    const SmallString<256> small = (ConcatArg(long_text) + "").ToSmallString256();
    EXPECT_EQ(StringRef(long_text), small.AsStringRef());
    EXPECT_EQ('\0', small.AsStringRef().Data()[300]);
    EXPECT_EQ(StringRef("ab"), (ConcatArg("a") + "b").ToSmallString256().AsStringRef());
}

TEST(ConcatArg, RoomBeyondTheBlockMaximumIsRefused) {
    // Neither piece is read: the sum of the rooms is refused before anything is written.
    const char byte = 'z';
    ConcatArg huge;
    // Each byte becomes two hex digits, so this length asks for 2 to the power of 32 characters.
    // In 32-bit arithmetic that would wrap to 0 and look like a tiny request. Only one byte really
    // exists, so the refusal has to come before any read.
    huge.m_value.ref = {&byte, 0x80000000u};
    huge.m_kind = ConcatArg::e_hex_bytes;
    StdStringStream stream;
    ConcatArg("kept").WriteTo(stream);
    EXPECT_THROW(huge.WriteTo(stream), StorageCapacityException);
    // The failed write leaves the earlier contents of the stream intact.
    EXPECT_EQ(StringRef("kept"), stream.GetContents());
}

}  // namespace
}  // namespace qel
