/*
 * Checks how FilterWriter turns values into text and bytes, and how it commits them to the filter
 * below. The writer fills the current window of its sink and commits it when it takes the next one
 * or is flushed, so tests flush before they look at the sink. Small windows that do not line up
 * with the data force writes and copies across window borders. Sinks with a capacity limit provoke
 * the failure for a window that does not come.
 */
#include "Filters/FilterWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "Common/Exception.h"
#include "Filters/FilterReader.h"
#include "Filters/MemoryFilter.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::WindowedSink;
using Testing::WindowedSource;

std::string Text(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Gives 5, 18, 31 and so on, modulo 256. As 13 is odd, the values repeat only after 256 bytes, so
// a window that is skipped or copied twice shows up in a comparison.
Bytes Sequence(std::size_t n) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    return bytes;
}

// What `write` writes through a writer over a sink with small windows, flushed.
template <class tWrite>
std::string Written(tWrite write) {
    // With windows of 3 bytes, even short texts are split across several of them.
    WindowedSink sink(3);
    FilterWriter writer(&sink);
    write(writer);
    writer.Flush();
    return Text(sink.Written());
}

// The function name of the "Output stream is corrupt" failure that `write` raises.
template <class tWrite>
std::string CorruptFunction(tWrite write) {
    try {
        write();
    } catch (const Common::Exception& e) {
        // The message and condition are the same for each writing method, so they are checked here
        // and the callers compare just the function name. An exception of another type is not
        // caught and fails the test.
        EXPECT_STREQ(e.GetMessage(), "Output stream is corrupt");
        EXPECT_EQ(e.GetCondition(), "false");
        return e.GetFunction();
    }
    ADD_FAILURE() << "no exception";
    return "";
}

// A null C string counts as empty: WriteCString() returns 0 for it, and WriteCStringAndChar()
// still writes its character, which is where the '|' in the result comes from.
TEST(FilterWriterTest, BytesAndTextsCrossWindows) {
    EXPECT_EQ(Written([](FilterWriter& w) {
                  w.WriteUChar('<');
                  w.WriteString(StringRef("abcdefg"));
                  w.WriteString(std::string("hi"));
                  EXPECT_EQ(w.WriteCString(nullptr), 0u);
                  EXPECT_EQ(w.WriteCString("jklm"), 4u);
                  w.WriteCStringAndChar(nullptr, '|');
                  w.WriteCStringAndChar("no", '>');
                  EXPECT_EQ(w.WriteBuffer("xyz", 0), 0u);
              }),
              "<abcdefghijklm|no>");
}

// The two bytes are the bits 00000000 10101011. Base64 regroups them as 000000, 001010, 101100,
// which are A, K and s, and pads with one '='. Six bytes divide evenly by three and need no
// padding.
TEST(FilterWriterTest, HexAndBase64) {
    const std::uint8_t bytes[] = {0x00, 0xAB};
    EXPECT_EQ(Written([&](FilterWriter& w) { w.WriteHexBytes(bytes, 2); }), "00AB");
    // The explicit length sets the size of the text to two bytes, so nothing depends on finding a
    // terminator.
    EXPECT_EQ(Written([](FilterWriter& w) { w.WriteHexString(StringRef("\x12\xfe", 2)); }), "12FE");
    EXPECT_EQ(Written([&](FilterWriter& w) { w.WriteBase64(bytes, 2); }), "AKs=");
    EXPECT_EQ(Written([](FilterWriter& w) { w.WriteBase64("foobar", 6); }), "Zm9vYmFy");
    EXPECT_EQ(Written([&](FilterWriter& w) { w.WriteBase64(bytes, 0); }), "");
}

// The signed minimums matter because their magnitude does not fit the signed type: 2147483648 is
// one more than the largest int32. Negating such a value before printing would overflow.
TEST(FilterWriterTest, IntegersInDecimal) {
    EXPECT_EQ(Written([](FilterWriter& w) {
                  w.WriteInt16(-32768);
                  w.WriteUChar(' ');
                  w.WriteUInt16(65535);
                  w.WriteUChar(' ');
                  w.WriteInt(std::numeric_limits<std::int32_t>::min());
                  w.WriteUChar(' ');
                  w.WriteInt(0);
                  w.WriteUChar(' ');
                  w.WriteUInt(4294967295u);
                  w.WriteUChar(' ');
                  w.WriteInt64(std::numeric_limits<std::int64_t>::min());
                  w.WriteUChar(' ');
                  w.WriteUInt64(std::numeric_limits<std::uint64_t>::max());
                  w.WriteUChar(' ');
                  w.WriteInt64(42);
              }),
              "-32768 65535 -2147483648 0 4294967295 -9223372036854775808 "
              "18446744073709551615 42");
}

// Whole values such as -3.0 are written without a decimal point, others with about six significant
// digits. A value that is rounded to a whole number keeps a ".0", so 123456.7 becomes 123457.0. A
// magnitude too small to show and NaN both give 0.0.
TEST(FilterWriterTest, DoublesInShortText) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0, "0"},
        {-3.0, "-3"},
        {0.1, "0.1"},
        {1.0 / 3.0, "0.333333"},
        {123456.7, "123457.0"},
        {1e-40, "0.0"},
        {std::nan(""), "0.0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Written([&](FilterWriter& w) { w.WriteDouble(c.value); }), c.text);
    }
}

TEST(FilterWriterTest, FullSinkRaisesOutputStreamIsCorrupt) {
    // The second argument limits how many bytes the sink takes in total, and 0 leaves no room for
    // the first window.
    WindowedSink full(4, 0);
    FilterWriter writer(&full);
    EXPECT_EQ(CorruptFunction([&] { writer.WriteUChar('a'); }), "WriteUChar");
    EXPECT_EQ(CorruptFunction([&] { writer.WriteBuffer("abc", 3); }), "WriteBuffer");
    // WriteCString() does its writing through WriteBuffer(), so that is the name its failure
    // carries.
    EXPECT_EQ(CorruptFunction([&] { writer.WriteCString("abc"); }), "WriteBuffer");

    // Bytes that fit are committed up to the window that did not come.
    WindowedSink small(4, 6);
    FilterWriter partial(&small);
    // The sink gives windows of 4 and 2 bytes and then none. The first six characters are
    // committed without a Flush, and "gh" is lost.
    EXPECT_EQ(CorruptFunction([&] { partial.WriteCString("abcdefgh"); }), "WriteBuffer");
    EXPECT_EQ(Text(small.Written()), "abcdef");
}

TEST(FilterWriterTest, UnflushedBytesAreNotCommitted) {
    MemoryFilter memory(64, false);
    {
        // The count is read after this scope has ended, so a commit made by the writer's
        // destructor would show up as 300 instead of 256.
        FilterWriter writer(&memory);
        const Bytes bytes = Sequence(300);
        writer.WriteBuffer(bytes.data(), bytes.size());
        // The writer goes without Flush.
    }
    // Windows of 64, 64, 128 were committed when the next one was taken; the last 44 bytes
    // of the window of 256 were not.
    EXPECT_EQ(memory.Count(), 256u);
}

// Flush() commits the bytes and flushes the sink alone. FlushBuffer() also reaches the filter
// attached to it, so the tail's counter moves only at the second step.
TEST(FilterWriterTest, FlushFlushesTheFilterAndFlushBufferTheChain) {
    WindowedSink head(8);
    head.AttachFilter(std::make_unique<WindowedSink>(8));
    // The cast holds because the attached filter was created as a WindowedSink just above. The
    // head owns it, so the reference is good as long as the head lives.
    const WindowedSink& tail = static_cast<const WindowedSink&>(*head.GetAttachedFilter());

    FilterWriter writer(&head);
    writer.WriteCString("ab");
    writer.Flush();
    EXPECT_EQ(Text(head.Written()), "ab");
    EXPECT_EQ(head.Flushes(), 1);
    EXPECT_EQ(tail.Flushes(), 0);

    writer.WriteCString("cd");
    writer.FlushBuffer();
    EXPECT_EQ(Text(head.Written()), "abcd");
    EXPECT_EQ(head.Flushes(), 2);
    EXPECT_EQ(tail.Flushes(), 1);
}

// Source windows of 7 and sink windows of 5 end at different places, so the copy has to continue
// in the middle of either one.
TEST(FilterWriterTest, WriteFilterCopiesWindowToWindow) {
    const Bytes bytes = Sequence(1000);
    for (std::uint64_t limit : {0ull, 1ull, 999ull, 1000ull, 5000ull}) {
        SCOPED_TRACE(limit);
        WindowedSource source(bytes, 7);
        FilterReader reader(&source);
        WindowedSink sink(5);
        FilterWriter writer(&sink);
        // A limit of 0 means no limit, and a limit beyond the data ends at the data: 0 and 5000
        // both copy 1000 bytes.
        const std::uint64_t expected = limit == 0 || limit > 1000 ? 1000 : limit;
        EXPECT_EQ(writer.WriteFilter(reader, limit), expected);
        writer.Flush();
        EXPECT_EQ(sink.Written(), Bytes(bytes.begin(), bytes.begin() + expected));
    }
}

// The data fills four windows of 5 exactly. Asking the sink for a fifth before noticing that the
// source has ended would raise here, although everything was written. With room for 19, the last
// byte really has no place, and the failure names WriteFilter.
TEST(FilterWriterTest, WriteFilterIntoASinkThatIsExactlyBigEnough) {
    const Bytes bytes = Sequence(20);
    WindowedSource source(bytes, 8);
    FilterReader reader(&source);
    WindowedSink sink(5, 20);
    FilterWriter writer(&sink);
    EXPECT_EQ(writer.WriteFilter(reader), 20u);
    writer.Flush();
    EXPECT_EQ(sink.Written(), bytes);

    WindowedSource more(bytes, 8);
    FilterReader more_reader(&more);
    WindowedSink too_small(5, 19);
    FilterWriter failing(&too_small);
    EXPECT_EQ(CorruptFunction([&] { failing.WriteFilter(more_reader); }), "WriteFilter");
}

TEST(FilterWriterTest, CopyFilterDataCopiesAndFlushesTheTarget) {
    const Bytes bytes = Sequence(100);
    WindowedSource source(bytes, 16);
    WindowedSink target(10);
    EXPECT_EQ(CopyFilterData(source, target, 0), 100u);
    EXPECT_EQ(target.Written(), bytes);
    EXPECT_EQ(target.Flushes(), 1);

    // Of the 30 bytes, 16 come from the first source window and 14 from the second. Taking the
    // second window consumed the first, but the 14 are copied without being consumed.
    WindowedSource limited_source(bytes, 16);
    WindowedSink limited_target(10);
    EXPECT_EQ(CopyFilterData(limited_source, limited_target, 30), 30u);
    EXPECT_EQ(limited_target.Written(), Bytes(bytes.begin(), bytes.begin() + 30));
    // The source is not committed: its count stays at the windows taken before the last one.
    EXPECT_EQ(limited_source.Count(), 16u);
}

}  // namespace
}  // namespace Filters
}  // namespace qel
