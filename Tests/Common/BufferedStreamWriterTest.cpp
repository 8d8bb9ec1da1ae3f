/*
 * Runs a BufferedStreamWriter over a CountingStringStream and checks both the text that arrives
 * and the number of requests the target has seen. Written text stays in the writer until Flush is
 * called, the next text no longer fits, or a text is too long to be buffered at all. The second
 * argument of Write is headroom that must remain free behind the text, and GetRoom shows what is
 * left.
 */
#include "Common/BufferedStreamWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "CountingStringStream.h"

namespace qel {
namespace {

// The text of n bytes, each from a repeating alphabet, so that order mistakes show.
std::string Pattern(std::uint32_t n, char first = 'a') {
    std::string text;
    for (std::uint32_t i = 0; i < n; ++i) {
        // Only i wraps, not first, so a long text with a later first letter would run past 'z'.
        // The ten-byte pieces below end at 's' at the latest ('a' + 9 + 9).
        text += static_cast<char>(first + i % 26);
    }
    return text;
}

TEST(BufferedStreamWriter, SmallWritesGoOutInOneAppend) {
    CountingStringStream target;
    BufferedStreamWriter writer(target);
    std::string expected;
    for (int i = 0; i < 100; ++i) {
        const std::string piece = Pattern(10, static_cast<char>('a' + i % 10));
        writer.Write(piece, 32);
        expected += piece;
    }
    EXPECT_EQ(0u, target.GetRequests());
    EXPECT_EQ(&target, &writer.Flush());
    EXPECT_EQ(expected, target.GetContents());
    EXPECT_EQ(1u, target.GetRequests());
    // An empty buffer flushes nothing.
    writer.Flush();
    EXPECT_EQ(1u, target.GetRequests());
}

TEST(BufferedStreamWriter, LongTextGoesStraightToTheTarget) {
    CountingStringStream target;
    BufferedStreamWriter writer(target);
    writer.Write("head", 32);
    const std::string long_text = Pattern(5000);
    writer.Write(long_text, 32);
    EXPECT_EQ("head" + long_text, target.GetContents());
    // One request for the buffered "head", which must go first to keep the order, and one for the
    // long text itself.
    EXPECT_EQ(2u, target.GetRequests());
    EXPECT_EQ(BufferedStreamWriter::kBufferSize, writer.GetRoom().size);
}

TEST(BufferedStreamWriter, FlushesWhenTheHeadroomWouldNotFit) {
    CountingStringStream target;
    BufferedStreamWriter writer(target);
    const std::string filler = Pattern(4060);
    writer.Write(filler, 0);
    // 32 + 4060 + 4 = 4096: still fits.
    writer.Write("wxyz", 32);
    EXPECT_EQ(0u, target.GetRequests());
    EXPECT_EQ(32u, writer.GetRoom().size);
    // 32 + 4064 + 10 is too much: the buffered bytes go first.
    writer.Write("0123456789", 32);
    EXPECT_EQ(filler + "wxyz", target.GetContents());
    // Only the ten new bytes are buffered after the early flush, so 4096 - 10 = 4086 bytes are
    // free.
    EXPECT_EQ(BufferedStreamWriter::kBufferSize - 10, writer.GetRoom().size);
    writer.Flush();
    EXPECT_EQ(filler + "wxyz0123456789", target.GetContents());
}

TEST(BufferedStreamWriter, TextThatFillsTheWholeBufferIsAppended) {
    CountingStringStream target;
    BufferedStreamWriter writer(target);
    // With an empty buffer, 4064 + 32 = 4096 already counts as too long and goes straight out. One
    // byte less, 4063 + 32 = 4095, is buffered and leaves 4096 - 4063 = 33 bytes.
    const std::string text = Pattern(4096 - 32);
    writer.Write(text, 32);
    EXPECT_EQ(text, target.GetContents());
    EXPECT_EQ(1u, target.GetRequests());
    writer.Write(Pattern(4095 - 32), 32);
    EXPECT_EQ(1u, target.GetRequests());
    EXPECT_EQ(33u, writer.GetRoom().size);
}

TEST(BufferedStreamWriter, DirectWritesFollowTheText) {
    CountingStringStream target;
    BufferedStreamWriter writer(target);
    writer.Write("\"a", 32);
    // The headroom of 32 asked for by the previous Write is what guarantees this room. Bytes put
    // there by hand join the text through CommitRoom, which has to come before the next Write.
    const WritableSpan<char> room = writer.GetRoom();
    ASSERT_GE(room.size, 32u);
    std::memcpy(room.data, "\\u0001", 6);
    writer.CommitRoom(6);
    writer.Write("b\"", 32);
    writer.Flush();
    EXPECT_EQ("\"a\\u0001b\"", target.GetContents());
}

}  // namespace
}  // namespace qel
