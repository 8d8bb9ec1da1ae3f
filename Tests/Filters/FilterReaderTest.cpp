/*
 * Checks the cursor that reads bytes through a filter, mostly over a WindowedSource, which hands
 * out its data in small windows so that reads have to cross their borders. Get, Read, SkipChars
 * and AppendUntil carry on into the next window, while PeekBuffer and ReadIfBuffered serve a
 * request from a single window or refuse it. The reader runs ahead of its filter until Flush
 * commits the position; Reset drops what was not committed. The last tests fill vectors with
 * everything a reader delivers.
 */
#include "Filters/FilterReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Common/FlexVector.h"
#include "Filters/ExtBufInputFilter.h"
#include "Filters/FilterWriter.h"
#include "Filters/MemoryFilter.h"
#include "Tests/Filters/WindowedTestFilters.h"

namespace qel {
namespace Filters {
namespace {

using Testing::Bytes;
using Testing::WindowedSource;

// Byte i is (7i + 1) mod 256. The first 256 values all differ, so in the short tests a lost or
// repeated byte shows up; in longer data the pattern repeats every 256 bytes.
Bytes Sequence(std::size_t n) {
    Bytes bytes(n);
    for (std::size_t i = 0; i < n; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    }
    return bytes;
}

TEST(FilterReaderTest, EmptyInputGivesMinusOneEveryTime) {
    WindowedSource source({}, 4);
    FilterReader reader(&source);
    // The end has to be stable: asking again after a -1 must give -1 again, from Peek and Get
    // alike.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reader.Peek(), -1);
        EXPECT_EQ(reader.Get(), -1);
    }
    std::uint8_t byte;
    EXPECT_EQ(reader.Read(&byte, 1), 0u);
    EXPECT_FALSE(reader.ReadIfBuffered(&byte, 1));
}

TEST(FilterReaderTest, GetAndPeekCrossWindows) {
    const Bytes bytes = Sequence(7);
    WindowedSource source(bytes, 3);
    FilterReader reader(&source);
    for (std::uint8_t expected : bytes) {
        EXPECT_EQ(reader.Peek(), expected);
        EXPECT_EQ(reader.Get(), expected);
    }
    EXPECT_EQ(reader.Get(), -1);
    // The Get that met the end adds nothing to the count.
    EXPECT_EQ(reader.Count(), 7u);
}

TEST(FilterReaderTest, ReadJoinsWindowsAndStopsAtTheEnd) {
    const Bytes bytes = Sequence(8);
    WindowedSource source(bytes, 3);  // windows of 3, 3 and 2 bytes
    FilterReader reader(&source);
    std::uint8_t out[10] = {};
    EXPECT_EQ(reader.Read(out, 0), 0u);
    // Asking for 10 bytes joins the windows, 3 + 3 + 2, and returns 8. A short result is how the
    // end of data shows; there is no error.
    EXPECT_EQ(reader.Read(out, 10), 8u);
    EXPECT_EQ(Bytes(out, out + 8), bytes);
    EXPECT_EQ(reader.Read(out, 10), 0u);
}

TEST(FilterReaderTest, ZeroLengthReadDoesNotTouchTheFilter) {
    WindowedSource source(Sequence(8), 3);
    FilterReader reader(&source);
    std::uint8_t out[1];
    reader.Read(out, 0);
    // The source's window was never taken: all eight bytes are still unread there.
    EXPECT_EQ(source.Unread().size(), 8u);
}

TEST(FilterReaderTest, PeekBufferNeverJoinsWindows) {
    const Bytes bytes = Sequence(8);
    WindowedSource source(bytes, 3);
    FilterReader reader(&source);
    // A length of 0 gives null even though data are there, so null does not by itself mean that
    // the data have ended.
    EXPECT_EQ(reader.PeekBuffer(0), nullptr);
    const std::uint8_t* peeked = reader.PeekBuffer(3);
    ASSERT_NE(peeked, nullptr);
    EXPECT_EQ(Bytes(peeked, peeked + 3), Bytes(bytes.begin(), bytes.begin() + 3));
    EXPECT_EQ(reader.Get(), bytes[0]);
    // Two bytes are left in this window; the source holds more, but they are not joined.
    EXPECT_EQ(reader.PeekBuffer(3), nullptr);
    EXPECT_NE(reader.PeekBuffer(2), nullptr);
    // The refused peek consumed nothing: the second byte is still next.
    EXPECT_EQ(reader.Get(), bytes[1]);
}

TEST(FilterReaderTest, ReadIfBufferedTakesAllOrNothing) {
    const Bytes bytes = Sequence(6);
    WindowedSource source(bytes, 3);
    FilterReader reader(&source);
    std::uint8_t out[3] = {};
    // Four bytes can't come from a window of three, although the source holds six. The refusal
    // leaves the position alone, so the first byte is still there to peek.
    EXPECT_FALSE(reader.ReadIfBuffered(out, 4));
    EXPECT_EQ(reader.Peek(), bytes[0]);
    EXPECT_TRUE(reader.ReadIfBuffered(out, 3));
    EXPECT_EQ(Bytes(out, out + 3), Bytes(bytes.begin(), bytes.begin() + 3));
    // The window is used up: one refill, then the next three.
    EXPECT_TRUE(reader.ReadIfBuffered(out, 3));
    EXPECT_EQ(out[0], bytes[3]);
}

TEST(FilterReaderTest, SkipCharsReturnsFirstClearByteWithoutConsumingIt) {
    // The table is indexed by byte value, and a nonzero entry means skip.
    std::uint8_t spaces[256] = {};
    spaces[' '] = spaces['\n'] = 1;
    // In windows of two, the first two windows hold nothing but flagged bytes, so the skip has to
    // go on into the third to find the 'a'.
    WindowedSource source({' ', ' ', '\n', ' ', 'a', 'b'}, 2);
    FilterReader reader(&source);
    EXPECT_EQ(reader.SkipChars(spaces), 'a');
    EXPECT_EQ(reader.Get(), 'a');

    std::uint8_t everything[256];
    std::memset(everything, 1, sizeof(everything));
    // The 'b' still unread is flagged too, so the skip runs to the end and gives -1.
    EXPECT_EQ(reader.SkipChars(everything), -1);
}

TEST(FilterReaderTest, AppendUntilCopiesAcrossWindowsUpToTheFirstFlaggedByte) {
    std::uint8_t stops[256] = {};
    stops[' '] = stops['#'] = 1;
    struct Case {
        std::string text;
        std::uint32_t window;
        std::string taken;
        int stop;
    };
    // In the first case the windows are "abc", "def" and "g h", so the stop falls inside the
    // third. The others cover windows of one byte, a stop at the very first byte, data that end
    // without a stop (-1) and no data at all.
    for (const Case& c : std::vector<Case>{
             {"abcdefg h", 3, "abcdefg", ' '},
             {"abc#d", 1, "abc", '#'},
             {" abc", 2, "", ' '},
             {"abcdef", 2, "abcdef", -1},
             {"", 4, "", -1},
         }) {
        WindowedSource source(Bytes(c.text.begin(), c.text.end()), c.window);
        FilterReader reader(&source);
        FlexVector<std::uint8_t> out;
        // A byte already in the vector shows that the text is added behind the contents and does
        // not replace them.
        out.PushBack('>');
        EXPECT_EQ(reader.AppendUntil(stops, out), c.stop) << c.text;
        EXPECT_EQ(std::string(out.begin(), out.end()), ">" + c.taken) << c.text;
        // The stopping byte stays unread.
        EXPECT_EQ(reader.Get(), c.stop) << c.text;
    }
}

TEST(FilterReaderTest, SkipCharsOverNulRunsMatchesThePlainScan) {
    // NUL runs of many lengths at every alignment, with skipped and stopping bytes between.
    std::uint8_t flags[256] = {};
    flags[0] = flags[' '] = 1;
    Bytes data;
    // The runs are 0, 3, 6 and so on up to 117 NULs long, 2420 bytes in all with the bytes
    // between. The window of 4096 thus holds everything at once, while that of 1 splits each run
    // into single bytes.
    for (std::size_t run = 0; run < 40; ++run) {
        data.push_back(static_cast<std::uint8_t>(run % 3 == 0 ? ' ' : 'x'));
        data.insert(data.end(), run * 3, 0);
        data.push_back('x');
    }
    // Only 'x' is unflagged, so a plain scan for it gives the stops to expect.
    Bytes expected;
    for (std::uint8_t c : data) {
        if (c == 'x') {
            expected.push_back(c);
        }
    }
    for (std::uint32_t window : {1u, 5u, 64u, 4096u}) {
        SCOPED_TRACE(window);
        WindowedSource source(data, window);
        FilterReader reader(&source);
        Bytes stops;
        int c;
        while ((c = reader.SkipChars(flags)) >= 0) {
            stops.push_back(static_cast<std::uint8_t>(c));
            // SkipChars leaves the stopping byte unread; without this Get the loop would find the
            // same byte forever.
            reader.Get();
        }
        EXPECT_EQ(stops, expected);
    }
}

TEST(FilterReaderTest, SkipCharsSkipsALongNulRunAtAnOddAddress) {
    // One byte of padding, 1000 NULs and the 'z'. The source starts behind the padding, so the 'z'
    // is at its position 1000.
    std::vector<std::uint8_t> memory(1 + 1000 + 1, 0);
    memory.back() = 'z';
    std::uint8_t flags[256] = {};
    flags[0] = 1;
    const std::uint8_t* start = memory.data() + 1;  // odd offset from an aligned block
    ExtBufInputFilter source(start, 1001);
    FilterReader reader(&source);
    EXPECT_EQ(reader.SkipChars(flags), 'z');
    EXPECT_EQ(reader.Tell(), 1000);
}

TEST(FilterReaderTest, FlushCommitsWhatWasRead) {
    const Bytes bytes = Sequence(10);
    ExtBufInputFilter source(bytes.data(), 10);
    FilterReader reader(&source);
    std::uint8_t out[4];
    reader.Read(out, 4);
    // Not committed yet: the filter still stands at the start.
    EXPECT_EQ(source.Tell(), 0);
    EXPECT_EQ(reader.Tell(), 4);
    EXPECT_EQ(source.Count(), 4u);
    EXPECT_EQ(reader.Get(), bytes[4]);
    reader.Flush();
    EXPECT_EQ(reader.GetFilter(), &source);
    // Four bytes from Read and one from Get make 5.
    EXPECT_EQ(source.Tell(), 5);
    // Reset forgets the filter without committing.
    reader.Get();
    reader.Reset();
    EXPECT_EQ(reader.GetFilter(), nullptr);
    EXPECT_EQ(source.Tell(), 5);
}

TEST(FilterReaderTest, AttachFilterStartsOverOnTheNewFilter) {
    WindowedSource first({1, 2, 3}, 3);
    WindowedSource second({9}, 3);
    FilterReader reader(&first);
    EXPECT_EQ(reader.Get(), 1);
    // The 2 and 3 left in the first filter's window must not show up after the switch, neither
    // before the 9 nor after it.
    reader.AttachFilter(&second);
    EXPECT_EQ(reader.Get(), 9);
    EXPECT_EQ(reader.Get(), -1);
}

TEST(FilterReaderTest, FillsAFlexVectorFromAMemoryFilter) {
    const Bytes bytes = Sequence(5000);
    MemoryFilter memory(64, false);
    FilterWriter writer(&memory);
    writer.WriteBuffer(bytes.data(), bytes.size());
    // The writer's bytes have to be committed before the memory filter is turned round for
    // reading.
    writer.Flush();
    memory.SetAsInputFilter();

    FilterReader reader(&memory);
    FlexVector<std::uint8_t> vector;
    EXPECT_EQ(FlexVector<std::uint8_t>::ReadAllFromFilter(reader, vector, 1000), 5000u);
    EXPECT_EQ(Bytes(vector.begin(), vector.end()), bytes);

    // The same through the filters' own name for it, in small pieces over small windows.
    WindowedSource source(bytes, 300);
    FilterReader windowed(&source);
    FlexVector<std::uint8_t, 16> inline_vector;
    // Pieces of 10 do not line up with the source's windows: 5000 bytes are 16 windows of 300 and
    // one of 200.
    EXPECT_EQ(ReadFilterToVector(windowed, inline_vector, 10), 5000u);
    EXPECT_EQ(Bytes(inline_vector.begin(), inline_vector.end()), bytes);
}

TEST(FilterReaderTest, FillsAFlexVectorExactlyWhenTheDataEndAtAPieceBoundary) {
    const Bytes bytes = Sequence(256);
    ExtBufInputFilter source(bytes.data(), 256);
    FilterReader reader(&source);
    FlexVector<std::uint8_t> vector;
    // 256 bytes are exactly two pieces of 128, so no short piece announces the end. The vector
    // must not keep room added for a third, empty piece, which would make its count 384.
    EXPECT_EQ(ReadFilterToVector(reader, vector, 128), 256u);
    EXPECT_EQ(vector.GetCount(), 256u);
}

}  // namespace
}  // namespace Filters
}  // namespace qel
