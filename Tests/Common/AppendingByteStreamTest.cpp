/*
 * Exercises a byte stream that writes into the tail of a vector someone else owns, starting after
 * the items already there. The stream keeps its own byte length, and the vector's item count
 * follows from it, rounded up to whole items. ExtendBytes returns the new room for the caller to
 * fill, DropBack gives bytes back, and Clear returns to the starting point. The header items must
 * survive each of these, including a growth that fails.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Common/AppendingByteStream.h"
#include "Common/ExceptionKinds.h"
#include "Common/FlexVector.h"

namespace qel {
namespace {

// A vector of 8-byte units holding four items, as a record header before the stream's bytes.
class AppendingByteStreamOverUnits : public ::testing::Test {
protected:
    AppendingByteStreamOverUnits() {
        for (std::uint64_t i = 1; i <= 4; ++i) {
            // Each of an item's eight bytes equals i, so item 3 is 0x0303030303030303 and damage
            // to a single byte shows.
            units.PushBack(i * 0x0101010101010101u);
        }
    }

    void ExpectHeaderKept() const {
        // Asserted first, because the loop below would otherwise read past a shortened vector.
        ASSERT_LE(4u, units.GetCount());
        for (std::uint32_t i = 0; i < 4; ++i) {
            EXPECT_EQ((i + 1) * 0x0101010101010101u, units[i]);
        }
    }

    FlexVector<std::uint64_t, 0> units;
};

TEST_F(AppendingByteStreamOverUnits, BytesFollowTheExistingItems) {
    AppendingByteStream<FlexVector<std::uint64_t, 0>> stream(units, units.GetCount());
    const WritableSpan<unsigned char> room = stream.ExtendBytes(5);
    ASSERT_EQ(5u, units.GetCount());
    // Four header items of 8 bytes put the first stream byte at offset 32.
    EXPECT_EQ(reinterpret_cast<unsigned char*>(units.GetData()) + 32, room.data);
    EXPECT_EQ(5u, room.size);
    std::memcpy(room.data, "abcde", 5);
    // Five bytes occupy one whole item, and its three unused bytes read as zero.
    EXPECT_EQ(0, std::memcmp(&units[4], "abcde\0\0\0", 8));
    EXPECT_EQ(StringRef("abcde"), stream.GetContents());

    const WritableSpan<unsigned char> nothing = stream.ExtendBytes(0);
    EXPECT_EQ(nullptr, nothing.data);
    EXPECT_EQ(0u, nothing.size);
    EXPECT_EQ(5u, units.GetCount());

    // Across items: 9 bytes need two items after the header.
    std::memcpy(stream.ExtendBytes(4).data, "fghi", 4);
    EXPECT_EQ(6u, units.GetCount());
    EXPECT_EQ(StringRef("abcdefghi"), stream.GetContents());
    stream.DropBack(2);
    // The 7 bytes left fit one item, so the second one is given up.
    EXPECT_EQ(5u, units.GetCount());
    EXPECT_EQ(StringRef("abcdefg"), stream.GetContents());
    // Dropping more than the stream holds stops at its start and leaves the header alone.
    stream.DropBack(100);
    EXPECT_EQ(4u, units.GetCount());
    EXPECT_EQ(0u, stream.GetContents().Length());

    stream.ExtendBytes(20);
    // 20 bytes need three items, which makes 4 + 3.
    EXPECT_EQ(7u, units.GetCount());
    stream.Clear();
    EXPECT_EQ(4u, units.GetCount());
    EXPECT_EQ(0u, stream.GetContents().Length());
    ExpectHeaderKept();
}

TEST_F(AppendingByteStreamOverUnits, VectorIsBroughtBackToTheStreamsEnd) {
    AppendingByteStream<FlexVector<std::uint64_t, 0>> stream(units, units.GetCount());
    stream.ExtendBytes(8);
    stream.DropBack(8);
    ASSERT_EQ(4u, units.GetCount());
    // Items added by someone else after the stream's end are cut by its next growth.
    units.PushBack(7);
    units.PushBack(8);
    units.PushBack(9);
    stream.ExtendBytes(3);
    // The stream is empty and ends after item 4, so the three foreign items go and one new item
    // holds the 3 bytes.
    EXPECT_EQ(5u, units.GetCount());
    // And a vector cut below the stream's end is grown back with zero items.
    units.Resize(4);
    // Dropping nothing still sets the vector's count from the stream's 3 bytes.
    stream.DropBack(0);
    EXPECT_EQ(5u, units.GetCount());
    EXPECT_EQ(0u, units[4]);
    ExpectHeaderKept();
}

TEST_F(AppendingByteStreamOverUnits, FailedGrowthLeavesVectorAndStreamUnchanged) {
    AppendingByteStream<FlexVector<std::uint64_t, 0>> stream(units, units.GetCount());
    std::memcpy(stream.ExtendBytes(3).data, "xyz", 3);
    // 3 + 0xFFFFFFFF wraps to 2 in 32 bits, so an unchecked sum would look like a smaller stream
    // and cut the contents.
    for (const std::uint32_t n : {0xFFFFF000u, 0xFFFFFFFFu}) {
        EXPECT_THROW(stream.ExtendBytes(n), StorageCapacityException) << n;
        EXPECT_EQ(5u, units.GetCount());
        EXPECT_EQ(StringRef("xyz"), stream.GetContents());
    }
    ExpectHeaderKept();
}

TEST(AppendingByteStream, StartsOnAnEmptyVector) {
    FlexVector<std::uint64_t, 0> units;
    AppendingByteStream<FlexVector<std::uint64_t, 0>> stream(units, 0);
    EXPECT_EQ(0u, stream.GetContents().Length());
    std::memcpy(stream.ExtendBytes(3).data, "abc", 3);
    EXPECT_EQ(1u, units.GetCount());
    EXPECT_EQ(StringRef("abc"), stream.GetContents());
    stream.Clear();
    EXPECT_EQ(0u, units.GetCount());
}

TEST(AppendingByteStream, BytesAfterAByteVectorWithInlineItems) {
    FlexVector<unsigned char, 128> bytes;
    bytes.PushBack('<');
    AppendingByteStream<FlexVector<unsigned char, 128>> stream(bytes, bytes.GetCount());
    // The producer protocol: the worst case, the bytes produced, the rest given back.
    const WritableSpan<unsigned char> room = stream.ExtendBytes(200);
    // 201 bytes exceed the 128 inline ones, so the vector has to move to a larger block and take
    // its first byte along.
    EXPECT_EQ(201u, bytes.GetCount());
    std::memcpy(room.data, "decoded", 7);
    stream.DropBack(200 - 7);
    // 201 - 193 leaves the leading '<' and the seven bytes produced.
    EXPECT_EQ(8u, bytes.GetCount());
    EXPECT_EQ(StringRef("decoded"), stream.GetContents());
    EXPECT_EQ(0, std::memcmp(bytes.GetData(), "<decoded", 8));

    // 7 + 0xFFFFFFFF would wrap to 6; the byte vector reports this as a bad allocation and keeps
    // its contents.
    EXPECT_THROW(stream.ExtendBytes(0xFFFFFFFFu), Common::BadAllocException);
    EXPECT_EQ(8u, bytes.GetCount());
    EXPECT_EQ(StringRef("decoded"), stream.GetContents());
}

}  // namespace
}  // namespace qel
