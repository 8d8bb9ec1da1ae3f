/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32, from single code points through bounded
 * runs to whole texts, and the table that offers them by byte order. A run takes input, a count,
 * an output and its room, and reports how much it read and wrote, so a caller can go on from where
 * it stopped. Runs stop quietly at a sequence cut off by the end of the input, whereas the
 * whole-text functions raise for it. The sample texts and the expected errors are shared by
 * several tests. Expected values suppose a little-endian host, where the Nat routines take units
 * as they lie in memory and the Swp routines take them byte-swapped.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/UnicodeConverters.h"
#include "Common/UnicodeUtils.h"
#include "Common/Warning.h"

namespace qel {
namespace {

using Bytes = std::vector<unsigned char>;
using Units16 = std::vector<std::uint16_t>;
using Units32 = std::vector<std::uint32_t>;

// Two overloads, so that Swapped picks the right width from its element type: 0x00E9 becomes
// 0xE900 here and would become 0xE9000000 as a 32-bit value.
std::uint16_t Swap(std::uint16_t unit) {
    return __builtin_bswap16(unit);
}
std::uint32_t Swap(std::uint32_t unit) {
    return __builtin_bswap32(unit);
}

// Takes the vector by value and swaps the copy, so shared constants such as kSampleUtf16 keep
// their order.
template <class T>
std::vector<T> Swapped(std::vector<T> units) {
    for (T& unit : units) {
        unit = Swap(unit);
    }
    return units;
}

// The pointer is valid while the vector lives and unchanged in size. No 0 byte follows the data,
// so callers pass the size along.
const char* Chars(const Bytes& bytes) {
    return reinterpret_cast<const char*>(bytes.data());
}

struct ExpectedError {
    const char* message;
    const char* condition;
    const char* function;
    // A fixed number reported by the exception, not the place of the check in today's source; it
    // must not follow edits to the routines.
    std::int32_t line;
};

// Compares every detail of the exception, so two checks that share a message are still told apart
// by function and line. An exception of another type is not caught here and fails the calling
// test.
void ExpectUnicodeError(const std::function<void()>& action, const ExpectedError& expected) {
    try {
        action();
        ADD_FAILURE() << "no exception, expected: " << expected.message;
    } catch (const Uni::UnicodeException& e) {
        // EXPECT_EQ would compare the addresses of two C strings, so the message and the type name
        // need EXPECT_STREQ.
        EXPECT_STREQ(expected.message, e.GetMessage());
        EXPECT_EQ(expected.condition, e.GetCondition());
        EXPECT_EQ(expected.function, e.GetFunction());
        EXPECT_EQ(expected.line, e.GetLine());
        EXPECT_EQ("UnicodeUtils", e.GetFileName());
        EXPECT_STREQ("UnicodeException", e.GetTypeName());
    }
}

// A condition written as !(...) is reported when its inner part is true: here, when the first byte
// announces fewer than 2 or more than 4 bytes.
const ExpectedError kInvalidLength = {"Invalid UTF8 sequence length",
                                      "!((bytesNeeded < 2) || (bytesNeeded > 4))",
                                      "CodePoint_from_UTF8_Multi", 1491};
const ExpectedError kInvalidData = {"Invalid UTF8 data",
                                    "(utf8In[i] & UINT32_C(0xC0)) == UINT32_C(0x80)",
                                    "CodePoint_from_UTF8_Multi", 1502};
// Reported for a sequence that is well formed but decodes into 0xD800 to 0xDFFF.
const ExpectedError kBadUtf8CodePoint = {"Bad UTF8 code point",
                                         "!((0xD800 <= inUnit) && (inUnit <= 0xDFFF))",
                                         "CodePoint_from_UTF8_Multi", 1518};
const ExpectedError kUtf8OutOfRange = {"UTF8 codepoint is out of range", "inUnit <= 0x10FFFF",
                                       "CodePoint_from_UTF8_Multi", 1523};
// Raised when the backward search would need more than 4 bytes, or more than the text has.
const ExpectedError kBackLength = {"Invalid UTF8 sequence length",
                                   "num_bytes <= 4 && num_bytes <= utf8_len",
                                   "CodePoint_from_UTF8_Back", 1544};
const ExpectedError kMissingLowSwp = {"Bad UTF16 - missing low surrogate",
                                      "!((loUnit < 0xDC00) || (0xDFFF < loUnit))",
                                      "CodePoint_from_UTF16Swp_Surrogate", 2091};
// Has the same message and condition as its Swp counterpart; the function and line show which byte
// order was decoded.
const ExpectedError kLeadingLowNat = {"Bad UTF16 - leading low surrogate", "hiUnit <= 0xDBFF",
                                      "CodePoint_from_UTF16Nat_Surrogate", 1655};
const ExpectedError kLeadingLowSwp = {"Bad UTF16 - leading low surrogate", "hiUnit <= 0xDBFF",
                                      "CodePoint_from_UTF16Swp_Surrogate", 2087};
const ExpectedError kOutOfRangeNat = {"UTF32 codepoint is out of range", "cpIn <= 0x10FFFF",
                                      "CodePoint_to_UTF16Nat_Surrogate", 1600};
// The wording differs from the Nat error although the condition is the same. The two must not be
// merged.
const ExpectedError kOutOfRangeSwp = {"Bad UTF32 - out of range", "cpIn <= 0x10FFFF",
                                      "CodePoint_to_UTF16Swp_Surrogate", 2032};

// Collects the warnings reported while it lives.
class WarningRecorder {
public:
    // Holds its own copies of the strings, so a record does not depend on the reported pointers
    // staying valid.
    struct Warning {
        std::string condition;
        std::int32_t line;
        std::string file;
        std::string function;
        std::string message;
    };
    // The list is emptied before the observer is set, so a recorder starts without warnings left
    // by an earlier one. Because the list is static, two recorders must not live at once: the
    // second would empty the list of the first.
    WarningRecorder() {
        s_warnings.clear();
        Common::SetWarningObserver(&Record);
    }
    // Sets the observer to null rather than to the one that was there before.
    ~WarningRecorder() { Common::SetWarningObserver(nullptr); }
    const std::vector<Warning>& Warnings() const { return s_warnings; }

private:
    // Static because the observer is a plain function pointer with no object attached; for the
    // same reason the list is static too.
    static void Record(const char* condition, std::int32_t line, const char* file,
                       const char* function, const char* message) {
        s_warnings.push_back({condition, line, file, function, message});
    }
    static std::vector<Warning> s_warnings;
};
std::vector<WarningRecorder::Warning> WarningRecorder::s_warnings;

// One text in every form: a, e acute, euro sign, a grinning face (a surrogate pair).
const Bytes kSampleUtf8 = {0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC, 0xF0, 0x9F, 0x98, 0x80};
// Ten bytes, five units and four code points: the tests below use these counts as literals. The
// face is a single UTF-32 value, two UTF-16 units and four UTF-8 bytes.
const Units16 kSampleUtf16 = {0x0061, 0x00E9, 0x20AC, 0xD83D, 0xDE00};
const Units32 kSampleUtf32 = {0x61, 0xE9, 0x20AC, 0x1F600};

// Converts all of `in` with a run routine into room for 16 units; the output as written.
// Byte vectors stand for UTF-8 text.
template <class tOut, class tIn, class tRoutineIn, class tRoutineOut>
std::vector<tOut> ConvertAll(void (*routine)(const tRoutineIn*, std::uint32_t, tRoutineOut*,
                                             std::uint32_t, std::uint32_t*, std::uint32_t*),
                             const std::vector<tIn>& in) {
    // Room for 16 elements is more than the longest form of the sample needs, which is 10 bytes,
    // so a run never stops for lack of room here.
    std::vector<tOut> out(16);
    std::uint32_t read = 0, written = 0;
    routine(reinterpret_cast<const tRoutineIn*>(in.data()), static_cast<std::uint32_t>(in.size()),
            reinterpret_cast<tRoutineOut*>(out.data()), 16, &read, &written);
    // A non-fatal check, since the fatal ASSERT macros cannot be used in a function that returns a
    // value.
    EXPECT_EQ(in.size(), read);
    out.resize(written);
    return out;
}

TEST(UnicodeConverters, EveryRunSlotConvertsBetweenItsForms) {
    // A reference, not a copy, so the slots read below are those in place after
    // InitUnicodeConverters has run.
    const UnicodeConverterTable& t = UnicodeConverters;
    InitUnicodeConverters();
    // The lines below pass little-endian data to the Host slots, which is right while this value
    // is 1.
    EXPECT_EQ(1u, t.HostOrder);
    const Bytes& u8 = kSampleUtf8;
    const Units16& le16 = kSampleUtf16;
    const Units16 be16 = Swapped(kSampleUtf16);
    const Units32& le32 = kSampleUtf32;
    const Units32 be32 = Swapped(kSampleUtf32);

    // The result type is named because it cannot be deduced from the arguments; it chooses how the
    // output is compared.
    EXPECT_EQ(le16, ConvertAll<std::uint16_t>(t.Utf32LeToUtf16Le, le32));
    EXPECT_EQ(be16, ConvertAll<std::uint16_t>(t.Utf32LeToUtf16Be, le32));
    EXPECT_EQ(le16, ConvertAll<std::uint16_t>(t.Utf32BeToUtf16Le, be32));
    EXPECT_EQ(be16, ConvertAll<std::uint16_t>(t.Utf32BeToUtf16Be, be32));
    EXPECT_EQ(le32, ConvertAll<std::uint32_t>(t.Utf16LeToUtf32Le, le16));
    EXPECT_EQ(be32, ConvertAll<std::uint32_t>(t.Utf16LeToUtf32Be, le16));
    EXPECT_EQ(le32, ConvertAll<std::uint32_t>(t.Utf16BeToUtf32Le, be16));
    EXPECT_EQ(be32, ConvertAll<std::uint32_t>(t.Utf16BeToUtf32Be, be16));
    EXPECT_EQ(u8, ConvertAll<unsigned char>(t.Utf32HostToUtf8, le32));
    EXPECT_EQ(u8, ConvertAll<unsigned char>(t.Utf16HostToUtf8, le16));
    EXPECT_EQ(le32, ConvertAll<std::uint32_t>(t.Utf8ToUtf32Host, u8));
    EXPECT_EQ(le16, ConvertAll<std::uint16_t>(t.Utf8ToUtf16Host, u8));
    EXPECT_EQ(u8, ConvertAll<unsigned char>(t.Utf32LeToUtf8, le32));
    EXPECT_EQ(u8, ConvertAll<unsigned char>(t.Utf32BeToUtf8, be32));
    EXPECT_EQ(u8, ConvertAll<unsigned char>(t.Utf16LeToUtf8, le16));
    EXPECT_EQ(u8, ConvertAll<unsigned char>(t.Utf16BeToUtf8, be16));
    EXPECT_EQ(le32, ConvertAll<std::uint32_t>(t.Utf8ToUtf32Le, u8));
    EXPECT_EQ(be32, ConvertAll<std::uint32_t>(t.Utf8ToUtf32Be, u8));
    EXPECT_EQ(le16, ConvertAll<std::uint16_t>(t.Utf8ToUtf16Le, u8));
    EXPECT_EQ(be16, ConvertAll<std::uint16_t>(t.Utf8ToUtf16Be, u8));
}

TEST(UnicodeConverters, CodePointSlotsDecodeAndEncodeInTheirByteOrder) {
    const UnicodeConverterTable& t = UnicodeConverters;
    const Units16 pair = {0xD83D, 0xDE00};
    const Units16 swapped_pair = Swapped(pair);
    for (Utf16Decoder decode : {t.DecodeUtf16Host, t.DecodeUtf16Le, t.DecodeUtf16Be}) {
        // The decoder itself tells which input fits it: the Be slot gets the swapped pair, the
        // Host and Le slots the plain one.
        const Units16& in = decode == t.DecodeUtf16Be ? swapped_pair : pair;
        std::uint32_t code_point = 0, used = 0;
        // The number of units used comes back twice, as the return value and through the last
        // argument.
        EXPECT_EQ(2u, decode(in.data(), 2, &code_point, &used));
        EXPECT_EQ(0x1F600u, code_point);
        EXPECT_EQ(2u, used);
    }
    for (Utf16Encoder encode : {t.EncodeUtf16Host, t.EncodeUtf16Le, t.EncodeUtf16Be}) {
        Units16 out(2);
        std::uint32_t written = 0;
        EXPECT_EQ(2u, encode(0x1F600, out.data(), 2, &written));
        EXPECT_EQ(encode == t.EncodeUtf16Be ? swapped_pair : pair, out);
    }
}

TEST(UnicodeUtilsRuns, StopBeforeACodePointThatDoesNotFit) {
    Units16 out(3);
    std::uint32_t read = 0, written = 0;
    const Bytes smile = {0x61, 0xF0, 0x9F, 0x98, 0x80};
    // After the a, one unit of room is left, but the face needs two. The run stops at 1 read and 1
    // written and never writes half a pair.
    UTF8_to_UTF16Nat(Chars(smile), 5, out.data(), 2, &read, &written);
    EXPECT_EQ(1u, read);
    EXPECT_EQ(1u, written);
    // Starts again from the first byte; with three units of room the same input fits exactly.
    UTF8_to_UTF16Nat(Chars(smile), 5, out.data(), 3, &read, &written);
    EXPECT_EQ(5u, read);
    EXPECT_EQ(3u, written);
    EXPECT_EQ((Units16{0x61, 0xD83D, 0xDE00}), out);

    char bytes[3];
    const Units16 euro = {0x61, 0x20AC};
    // The a takes one of three bytes, and the euro sign needs three more.
    UTF16Nat_to_UTF8(euro.data(), 2, bytes, 3, &read, &written);
    EXPECT_EQ(1u, read);
    EXPECT_EQ(1u, written);
}

TEST(UnicodeUtilsRuns, StopBeforeAnIncompleteSequenceAtTheEnd) {
    Units16 out(4);
    std::uint32_t read = 0, written = 0;
    // E2 announces three bytes and two are present. The run reads the a and leaves the rest, as
    // more input could complete it.
    const Bytes cut = {0x61, 0xE2, 0x82};
    UTF8_to_UTF16Nat(Chars(cut), 3, out.data(), 4, &read, &written);
    EXPECT_EQ(1u, read);
    EXPECT_EQ(1u, written);

    const Units16 high_last = {0x0041, 0xD83D};
    Units32 out32(4);
    UTF16Nat_to_UTF32Nat(high_last.data(), 2, out32.data(), 4, &read, &written);
    EXPECT_EQ(1u, read);
    EXPECT_EQ(1u, written);
    // The temporary from Swapped lives until the end of the full call, so its data pointer stays
    // valid during the run.
    UTF16Swp_to_UTF32Nat(Swapped(high_last).data(), 2, out32.data(), 4, &read, &written);
    EXPECT_EQ(1u, read);
    EXPECT_EQ(1u, written);
}

TEST(UnicodeUtilsRuns, MalformedUtf8Raises) {
    struct Case {
        Bytes bytes;
        ExpectedError error;
    };
    // The last two rows pass the byte checks and fail on the value: ED A0 80 gives 0xD800, and F4
    // 90 80 80 gives (4 << 18) + (0x10 << 12) = 0x110000, one above the limit.
    const std::vector<Case> cases = {
        {{0xC3, 0x28}, kInvalidData},
        {{0x61, 0x80}, kInvalidLength},
        {{0xF8, 0x80, 0x80, 0x80}, kInvalidLength},
        {{0xED, 0xA0, 0x80}, kBadUtf8CodePoint},
        {{0xF4, 0x90, 0x80, 0x80}, kUtf8OutOfRange},
    };
    for (const Case& c : cases) {
        // Eight places are enough for each row, so the run cannot end for lack of room before it
        // reaches the bad bytes.
        Units32 out(8);
        std::uint32_t read = 0, written = 0;
        const auto size = static_cast<std::uint32_t>(c.bytes.size());
        ExpectUnicodeError(
            [&] { UTF8_to_UTF32Nat(Chars(c.bytes), size, out.data(), 8, &read, &written); },
            c.error);
        Units16 out16(8);
        ExpectUnicodeError(
            [&] { UTF8_to_UTF16Swp(Chars(c.bytes), size, out16.data(), 8, &read, &written); },
            c.error);
    }
}

TEST(UnicodeUtilsRuns, OverlongUtf8IsAccepted) {
    Units16 out(4);
    std::uint32_t read = 0, written = 0;
    // Longer forms than needed are decoded by their bits: C0 80 gives 0, and F0 80 81 81 gives (1
    // << 6) | 1 = 0x41. DetectUtf8, in contrast, does not return 1 for C0 80.
    const Bytes overlong = {0xC0, 0x80, 0xF0, 0x80, 0x81, 0x81};
    UTF8_to_UTF16Nat(Chars(overlong), 6, out.data(), 4, &read, &written);
    EXPECT_EQ(6u, read);
    ASSERT_EQ(2u, written);
    EXPECT_EQ(0x0000, out[0]);
    EXPECT_EQ(0x0041, out[1]);
}

TEST(UnicodeUtilsRuns, MissingLowSurrogateWarnsInHostOrderAndRaisesSwapped) {
    // A high surrogate followed by a plain letter. In host order the letter is still used as the
    // low half: 0x10000 + (0x3D << 10) + 0x41 = 0x1F441.
    const Units16 units = {0xD83D, 0x0041};
    char out[8];
    std::uint32_t read = 0, written = 0;
    {
        // The inner block ends the recorder, and with it the observer, before the swapped routines
        // are tried.
        WarningRecorder recorder;
        UTF16Nat_to_UTF8(units.data(), 2, out, 8, &read, &written);
        // Fatal, because the next line reads the first element.
        ASSERT_EQ(1u, recorder.Warnings().size());
        const WarningRecorder::Warning& w = recorder.Warnings()[0];
        EXPECT_EQ("!((loUnit < 0xDC00) || (0xDFFF < loUnit))", w.condition);
        EXPECT_EQ(1659, w.line);
        // Warnings name the file with its directory, while exceptions report just "UnicodeUtils".
        EXPECT_EQ("Common/UnicodeUtils", w.file);
        EXPECT_EQ("CodePoint_from_UTF16Nat_Surrogate", w.function);
        EXPECT_EQ("Bad UTF16 - missing low surrogate", w.message);
    }
    // Both units count as read, so the letter does not appear again as a character of its own.
    EXPECT_EQ(2u, read);
    ASSERT_EQ(4u, written);
    EXPECT_EQ(std::string("\xF0\x9F\x91\x81"), std::string(out, 4));  // U+1F441

    const Units16 swapped = Swapped(units);
    ExpectUnicodeError([&] { UTF16Swp_to_UTF8(swapped.data(), 2, out, 8, &read, &written); },
                       kMissingLowSwp);
    Units32 out32(4);
    ExpectUnicodeError(
        [&] { UTF16Swp_to_UTF32Swp(swapped.data(), 2, out32.data(), 4, &read, &written); },
        kMissingLowSwp);
}

TEST(UnicodeUtilsRuns, LeadingLowSurrogateRaises) {
    // The leading letter converts without trouble; the error comes from the second unit, so a run
    // can raise after part of its input has been handled.
    const Units16 low = {0x0041, 0xDE00};
    Units32 out(4);
    std::uint32_t read = 0, written = 0;
    ExpectUnicodeError([&] { UTF16Nat_to_UTF32Nat(low.data(), 2, out.data(), 4, &read, &written); },
                       kLeadingLowNat);
    ExpectUnicodeError(
        [&] { UTF16Swp_to_UTF32Nat(Swapped(low).data(), 2, out.data(), 4, &read, &written); },
        kLeadingLowSwp);
}

TEST(UnicodeUtilsRuns, Utf32TowardUtf16PassesSurrogatesAndRejectsLargeValues) {
    Units16 out(4);
    std::uint32_t read = 0, written = 0;
    // A run copies a lone surrogate as one unit, while the single-value encoder
    // CodePoint_to_UTF16Nat raises for one.
    const Units32 surrogate = {0xD800};
    UTF32Nat_to_UTF16Nat(surrogate.data(), 1, out.data(), 4, &read, &written);
    EXPECT_EQ(1u, written);
    EXPECT_EQ(0xD800, out[0]);

    const Units32 large = {0x110000};
    ExpectUnicodeError(
        [&] { UTF32Nat_to_UTF16Nat(large.data(), 1, out.data(), 4, &read, &written); },
        kOutOfRangeNat);
    ExpectUnicodeError(
        [&] { UTF32Nat_to_UTF16Swp(large.data(), 1, out.data(), 4, &read, &written); },
        kOutOfRangeSwp);
    // The range is checked before the room: one unit of room left still raises.
    ExpectUnicodeError(
        [&] { UTF32Nat_to_UTF16Nat(large.data(), 1, out.data(), 1, &read, &written); },
        kOutOfRangeNat);

    // The a-range value takes one of the two units, and the pair does not fit in the other. A
    // valid value without room ends the run instead of raising.
    const Units32 pair = {0x41, 0x1F600};
    UTF32Nat_to_UTF16Nat(pair.data(), 2, out.data(), 2, &read, &written);
    EXPECT_EQ(1u, read);
    EXPECT_EQ(1u, written);
}

TEST(UnicodeUtilsRuns, Utf32TowardUtf8RejectsSurrogatesAndLargeValues) {
    char out[8];
    std::uint32_t read = 0, written = 0;
    const Units32 large = {0x110000};
    ExpectUnicodeError(
        [&] { UTF32Nat_to_UTF8(large.data(), 1, out, 8, &read, &written); },
        {"UTF32 codepoint is out of range", "cpIn <= 0x10FFFF", "CodePoint_to_UTF8_Multi", 1409});
    // Swapped beforehand, so that the Swp routine sees 0xDC00 once it has swapped it back. The
    // braces fix the type; a plain int literal would fit both Swap overloads equally.
    const Units32 surrogate = {Swap(std::uint32_t{0xDC00})};
    ExpectUnicodeError([&] { UTF32Swp_to_UTF8(surrogate.data(), 1, out, 8, &read, &written); },
                       {"Bad UTF32 codepoint", "!((0xD800 <= cpIn) && (cpIn <= 0xDFFF))",
                        "CodePoint_to_UTF8_Multi", 1410});
}

TEST(UnicodeUtilsCodePoints, Utf16Decoders) {
    // Starting from 7 shows that the count is really set to 0 when nothing is decoded.
    std::uint32_t code_point = 7, used = 7;
    const Units16 units = {0xD83D, 0xDE00};
    EXPECT_EQ(0u, CodePoint_from_UTF16Nat(units.data(), 0, &code_point, &used));
    EXPECT_EQ(0u, used);
    // A high surrogate at the end gives 0 rather than an error, because its partner may still
    // follow. A leading low surrogate can never become valid and raises.
    EXPECT_EQ(0u, CodePoint_from_UTF16Nat(units.data(), 1, &code_point, &used));
    EXPECT_EQ(0u, used);
    EXPECT_EQ(2u, CodePoint_from_UTF16Nat(units.data(), 2, &code_point, &used));
    EXPECT_EQ(0x1F600u, code_point);
    const Units16 plain = {Swap(std::uint16_t{0x00E9})};
    EXPECT_EQ(1u, CodePoint_from_UTF16Swp(plain.data(), 1, &code_point, &used));
    EXPECT_EQ(0xE9u, code_point);
    const Units16 low = {0xDC00};
    ExpectUnicodeError([&] { CodePoint_from_UTF16Nat(low.data(), 1, &code_point, &used); },
                       kLeadingLowNat);
}

TEST(UnicodeUtilsCodePoints, Utf16Encoders) {
    Units16 out(2, 0);
    std::uint32_t written = 9;
    EXPECT_EQ(0u, CodePoint_to_UTF16Nat(0x41, out.data(), 0, &written));
    // A pair with room for one unit returns 0, and the count becomes 0 instead of keeping its
    // starting 9.
    EXPECT_EQ(0u, CodePoint_to_UTF16Nat(0x1F600, out.data(), 1, &written));
    EXPECT_EQ(0u, written);
    EXPECT_EQ(1u, CodePoint_to_UTF16Swp(0x41, out.data(), 1, &written));
    // Compares the bytes in memory: 0x41 in swapped order is stored as 00 41 on a little-endian
    // host. memcmp is needed as a string comparison would stop at the first byte.
    EXPECT_EQ(0, std::memcmp(out.data(), "\x00\x41", 2));
    EXPECT_EQ(1u, CodePoint_to_UTF16Nat(0xFFFF, out.data(), 1, &written));
    EXPECT_EQ(0xFFFF, out[0]);
    ExpectUnicodeError(
        [&] { CodePoint_to_UTF16Nat(0xDC00, out.data(), 2, &written); },
        {"Bad UTF32 - surrogate code point", "false", "CodePoint_to_UTF16Nat", 1635});
    ExpectUnicodeError(
        [&] { CodePoint_to_UTF16Swp(0xD800, out.data(), 2, &written); },
        {"Bad UTF32 - surrogate code point", "false", "CodePoint_to_UTF16Swp", 2067});
    // With room for one unit, a valid pair would return 0. The error shows that the range is
    // checked first.
    ExpectUnicodeError([&] { CodePoint_to_UTF16Nat(0x110000, out.data(), 1, &written); },
                       kOutOfRangeNat);
    ExpectUnicodeError([&] { CodePoint_to_UTF16Swp(0x110000, out.data(), 2, &written); },
                       kOutOfRangeSwp);
}

TEST(UnicodeUtilsCodePoints, Utf8SingleCodePoints) {
    char out[4];
    std::uint32_t written = 9, code_point = 0, used = 0;
    // The euro sign needs three bytes, so room for two gives 0 and no partial sequence is counted.
    EXPECT_EQ(0u, CodePoint_to_UTF8_Multi(0x20AC, out, 2, &written));
    EXPECT_EQ(0u, written);
    EXPECT_EQ(3u, CodePoint_to_UTF8_Multi(0x20AC, out, 3, &written));
    EXPECT_EQ(std::string("\xE2\x82\xAC"), std::string(out, 3));

    EXPECT_EQ(0u, CodePoint_from_UTF8("", 0, &code_point, &used));
    // Decodes just the first code point, even though more text follows.
    EXPECT_EQ(1u, CodePoint_from_UTF8("ab", 2, &code_point, &used));
    EXPECT_EQ(0x61u, code_point);
    EXPECT_EQ(2u, CodePoint_from_UTF8("\xC3\xA9", 2, &code_point, &used));
    EXPECT_EQ(0xE9u, code_point);
    // A sequence cut off by the end returns 0, as it does for UTF-16.
    EXPECT_EQ(0u, CodePoint_from_UTF8_Multi("\xE2\x82", 2, &code_point, &used));

    char buffer[8];
    EXPECT_EQ(StringRef("A"), Uni::CodePointToUtf8(0x41, buffer));
    EXPECT_EQ(StringRef("\xF0\x9F\x98\x80"), Uni::CodePointToUtf8(0x1F600, buffer));
}

TEST(UnicodeUtilsCodePoints, Utf8BackwardDecoding) {
    struct Case {
        const char* bytes;
        std::uint32_t code_point;
        std::uint32_t used;
    };
    // Decoding goes back from the end to the nearest byte that is not a continuation. In "a\xA9"
    // that is the a, so the result is 0x61 with 1 used, although two bytes were passed over. In
    // "a\xC3" the last byte starts an incomplete sequence, which gives 0.
    for (const Case& c :
         {Case{"a\xC3\xA9", 0xE9, 2}, Case{"a\xA9", 0x61, 1}, Case{"\xE2\x82\xAC", 0x20AC, 3},
          Case{"xyz", 0x7A, 1}, Case{"a\xC3", 0, 0}}) {
        std::uint32_t code_point = 0, used = 9;
        const auto count = static_cast<std::uint32_t>(std::strlen(c.bytes));
        EXPECT_EQ(c.used, CodePoint_from_UTF8_Back(c.bytes, count, &code_point, &used)) << c.bytes;
        EXPECT_EQ(c.used, used);
        EXPECT_EQ(c.code_point, code_point);
    }
    std::uint32_t code_point = 0, used = 0;
    ExpectUnicodeError(
        [&] { CodePoint_from_UTF8_Back("\x80\x80\x80\x80\x80", 5, &code_point, &used); },
        kBackLength);
    // Both bytes are continuations, so the search would have to go past the start of the text.
    ExpectUnicodeError([&] { CodePoint_from_UTF8_Back("\x80\x80", 2, &code_point, &used); },
                       kBackLength);
    // An empty text raises here, while the forward decoder returns 0 for one.
    ExpectUnicodeError([&] { CodePoint_from_UTF8_Back("", 0, &code_point, &used); }, kBackLength);
    ExpectUnicodeError([&] { CodePoint_from_UTF8_Back("a\xF8", 2, &code_point, &used); },
                       kInvalidLength);
}

TEST(UnicodeUtilsWholeText, ToUtf16NativeConvertsAcrossChunks) {
    // 8191 ASCII bytes, then a pair that does not fit in the rest of the first chunk.
    std::string text(8191, 'a');
    text += "\xF0\x9F\x98\x80";
    // Two-byte characters follow the face, so the input and output positions move at different
    // rates after the chunk boundary.
    for (int i = 0; i < 5000; ++i) {
        text += "\xC3\xA9";
    }
    // The old content must be replaced, not added to; the size check below would show it.
    std::string out = "old";
    ToUTF16Native(text.data(), static_cast<std::uint32_t>(text.size()), out);
    // The string holds the raw bytes of the units, hence the factor 2: (8191 + 2 + 5000) * 2 =
    // 26386.
    ASSERT_EQ((8191u + 2 + 5000) * 2, out.size());
    Units16 units(out.size() / 2);
    // Copied into real 16-bit units instead of reading the string's bytes through a cast pointer.
    std::memcpy(units.data(), out.data(), out.size());
    EXPECT_EQ(0x61, units[8190]);
    EXPECT_EQ(0xD83D, units[8191]);
    EXPECT_EQ(0xDE00, units[8192]);
    EXPECT_EQ(0xE9, units.back());

    ExpectUnicodeError(
        [&] { ToUTF16Native("a\xE2\x82", 3, out); },
        {"Incomplete Unicode at end of string", "writeCount>0", "ToUTF16Native", 1167});
}

TEST(UnicodeUtilsWholeText, FromUtf16NativeAndCount) {
    // Each euro sign takes three bytes, so the result must be 10000 * 3 = 30000 bytes.
    const Units16 euros(10000, 0x20AC);
    std::string out = "old";
    FromUTF16Native(euros.data(), 10000, out);
    ASSERT_EQ(30000u, out.size());
    // The last three bytes form one whole character, so no sequence was cut at the end.
    EXPECT_EQ("\xE2\x82\xAC", out.substr(29997));
    EXPECT_EQ(30000u, CountUTF8BytesFromUTF16Native(euros.data(), 10000));
    EXPECT_EQ(120u, CountUTF8BytesFromUTF16Native(euros.data(), 40));
    // A null pointer is accepted when the count is 0.
    EXPECT_EQ(0u, CountUTF8BytesFromUTF16Native(nullptr, 0));

    // A high surrogate at the end, which a run would leave unread, is an error for whole texts,
    // both when converting and when counting.
    const Units16 high_last = {0x41, 0xD83D};
    ExpectUnicodeError(
        [&] { FromUTF16Native(high_last.data(), 2, out); },
        {"Incomplete Unicode at end of string", "writeCount>0", "FromUTF16Native", 1272});
    ExpectUnicodeError([&] { CountUTF8BytesFromUTF16Native(high_last.data(), 2); },
                       {"Incomplete Unicode at end of string", "writeCount>0",
                        "CountUTF8BytesFromUTF16Native", 1289});
}

TEST(UnicodeUtilsRunWrappers, ReportTheRestAndWhatWasWritten) {
    Units32 out32(4);
    const StringRef text(Chars(kSampleUtf8), 10);
    // Two places take the a and the e acute, which are three bytes, so the rest starts at offset 3
    // and has 7 bytes.
    ConversionResult<char, std::uint32_t> r8 = UTF8ToUTF32Run(text, out32.data(), 2);
    EXPECT_EQ(text.Data() + 3, r8.m_rest);
    EXPECT_EQ(7u, r8.m_rest_count);
    EXPECT_EQ(out32.data(), r8.m_out);
    EXPECT_EQ(2u, r8.m_written);
    r8 = UTF8ToUTF32Run(text, out32.data(), 4);
    // When everything has been read, the rest is null rather than a pointer to the end, so a loop
    // can test the pointer or the count.
    EXPECT_EQ(nullptr, r8.m_rest);
    EXPECT_EQ(0u, r8.m_rest_count);
    EXPECT_EQ(4u, r8.m_written);
    // With empty input the output pointer is null as well, even though a buffer was passed.
    r8 = UTF8ToUTF32Run(StringRef(), out32.data(), 4);
    EXPECT_EQ(nullptr, r8.m_out);

    char bytes[16];
    // Six bytes hold the first three characters exactly, 1 + 2 + 3, and leave the face as one
    // unread value.
    const ConversionResult<std::uint32_t, char> r32 =
        UTF32ToUTF8Run({kSampleUtf32.data(), 4}, bytes, 6);
    EXPECT_EQ(kSampleUtf32.data() + 3, r32.m_rest);
    EXPECT_EQ(1u, r32.m_rest_count);
    EXPECT_EQ(6u, r32.m_written);
    const ConversionResult<std::uint16_t, char> empty =
        UTF16NativeToUTF8Run({nullptr, 0}, bytes, 16);
    EXPECT_EQ(nullptr, empty.m_rest);
    EXPECT_EQ(nullptr, empty.m_out);
    EXPECT_EQ(0u, empty.m_written);

    Units16 units(8);
    const ConversionResult<std::uint32_t, std::uint16_t> r16 =
        UTF32ToUTF16NativeRun({kSampleUtf32.data(), 4}, units.data(), 8);
    EXPECT_EQ(0u, r16.m_rest_count);
    EXPECT_EQ(5u, r16.m_written);
    const ConversionResult<std::uint16_t, char> r16to8 =
        UTF16NativeToUTF8Run({kSampleUtf16.data(), 5}, bytes, 16);
    EXPECT_EQ(10u, r16to8.m_written);
}

TEST(UnicodeUtilsDetectUtf8, ValidAndInvalidTexts) {
    struct Case {
        // A std::string, because one row has a 0 byte inside and needs an explicit length.
        std::string bytes;
        // 1 for the rows the function accepts, 10 for the others, including the empty text and the
        // one with a 0 byte. Accepted does not mean decodable: ED A0 80 gives 1, yet the decoders
        // raise for it as a surrogate. F4 8F BF BF is 0x10FFFF, the highest code point.
        std::int32_t result;
    };
    const std::vector<Case> cases = {
        {"", 10},
        {std::string("a\0b", 3), 10},
        {"\xC0\x80", 10},
        {"\xF5\x80\x80\x80", 10},
        {"\xC3", 10},
        {"\xE2\x82\x41", 10},
        {"\x80", 10},
        {"a\xC3\xA9", 1},
        {"\xED\xA0\x80", 1},
        {"\xF4\x8F\xBF\xBF", 1},
        {"plain", 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, DetectUtf8(StringRef(c.bytes))) << c.bytes;
    }
}

}  // namespace
}  // namespace qel
