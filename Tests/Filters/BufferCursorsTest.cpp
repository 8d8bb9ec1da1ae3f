/*
 * Walks BufferReader and BufferWriter over small arrays and checks the count after each step. The
 * reader gives what is left when asked for more, while the writer takes a piece whole or not at
 * all. The steps within each test build on one another, so their order matters.
 */
#include "Filters/BufferCursors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace qel {
namespace Filters {
namespace {

TEST(BufferReaderTest, ReadsUpToTheEndOfTheSpan) {
    const std::uint8_t bytes[] = {1, 2, 3, 4, 5, 6, 7};
    const std::uint8_t* start = bytes;
    BufferReader reader;
    // Init wants the address of a pointer, which is why the array gets a separate pointer
    // variable.
    reader.Init(&start, sizeof(bytes));

    std::uint8_t one = 0;
    EXPECT_EQ(reader.Read1(&one), 1u);
    EXPECT_EQ(one, 1);
    std::uint16_t two = 0;
    EXPECT_EQ(reader.Read2(&two), 2u);
    std::uint16_t expected_two;
    std::memcpy(&expected_two, bytes + 1, 2);  // as the bytes lie in memory
    EXPECT_EQ(two, expected_two);
    EXPECT_EQ(reader.Skip(1), 1u);
    EXPECT_EQ(reader.Count(), 3u);  // skipping is not counted

    std::uint8_t out[8] = {};
    EXPECT_EQ(reader.Read(out, 8), 3u);
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(reader.Read(out, 8), 0u);
    EXPECT_EQ(reader.Read4(out), 0u);
    // Six of the seven bytes were read, 1 + 2 + 3; the skipped one is missing from the total, and
    // reads at the end add nothing.
    EXPECT_EQ(reader.Count(), 6u);
}

TEST(BufferReaderTest, SkipStopsAtTheEnd) {
    const std::uint8_t bytes[5] = {};
    const std::uint8_t* start = bytes;
    BufferReader reader;
    reader.Init(&start, sizeof(bytes));
    EXPECT_EQ(reader.Skip(2), 2u);
    EXPECT_EQ(reader.Skip(10), 3u);
    EXPECT_EQ(reader.Skip(1), 0u);
}

TEST(BufferWriterTest, RefusesAWriteThatWouldFillTheSpan) {
    std::uint8_t span[8] = {};
    BufferWriter writer;
    writer.Init(span, sizeof(span), 2);
    EXPECT_EQ(writer.Count(), 2u);
    // The write must stay below the size: 2 + 6 reaches 8 and is refused without touching the
    // span, whereas 2 + 5 = 7 passes.
    EXPECT_FALSE(writer.Write("abcdef", 6));  // exactly the space left
    EXPECT_EQ(writer.Count(), 2u);
    EXPECT_EQ(span[2], 0);
    EXPECT_TRUE(writer.Write("abcde", 5));
    EXPECT_EQ(writer.Count(), 7u);
    EXPECT_EQ(std::memcmp(span + 2, "abcde", 5), 0);
    EXPECT_FALSE(writer.Write("x", 1));
    // An empty write still passes at 7 of 8.
    EXPECT_TRUE(writer.Write("", 0));

    writer.Clear();
    EXPECT_EQ(writer.Count(), 0u);
    // After Clear even an empty write fails, until Init gives the writer a span again.
    EXPECT_FALSE(writer.Write("", 0));

    writer.Init(span, sizeof(span), 100);  // more written than fits: the span is full
    EXPECT_FALSE(writer.Write("", 0));
}

}  // namespace
}  // namespace Filters
}  // namespace qel
