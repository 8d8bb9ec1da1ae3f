/*
 * Exercises FlexStringStream both with inline room and in the heap-only form, whose template
 * argument is 0. The tests extend a stream, write into the returned span, then read back the
 * contents, the capacity and the address of the data. They pin one shared rule: a byte after the
 * text stays free for a terminating zero, so 16 bytes of storage take 15 bytes of text before the
 * stream moves to a larger block. Unused bytes must be zero, which is why the data can be compared
 * as a C string.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "Common/ExceptionKinds.h"
#include "Common/FlexStringStream.h"

namespace qel {
namespace {

// Tells inline storage from a heap block by address: inline bytes lie in the half-open range from
// the object's start to its start plus sizeof.
template <class tStream>
bool IsInsideObject(const tStream& stream, const char* p) {
    const char* object = reinterpret_cast<const char*>(&stream);
    return p >= object && p < object + sizeof(stream);
}

bool AllZero(const char* p, std::uint32_t n) {
    for (std::uint32_t i = 0; i < n; ++i) {
        if (p[i] != 0) {
            return false;
        }
    }
    return true;
}

TEST(FlexStringStream, NewInlineStreamIsEmptyZeroedAndInline) {
    FlexStringStream<16> stream;
    const StringRef contents = stream.GetContents();
    EXPECT_EQ(0u, contents.Length());
    ASSERT_NE(nullptr, contents.Data());
    EXPECT_TRUE(IsInsideObject(stream, contents.Data()));
    EXPECT_EQ(16u, stream.GetCapacity());
    EXPECT_TRUE(AllZero(contents.Data(), 16));
}

TEST(FlexStringStream, GrowthMovesContentsToAZeroedHeapBlock) {
    FlexStringStream<16> stream;
    const WritableSpan<unsigned char> first = stream.ExtendBytes(15);
    EXPECT_EQ(15u, first.size);
    EXPECT_TRUE(IsInsideObject(stream, reinterpret_cast<char*>(first.data)));
    EXPECT_TRUE(AllZero(reinterpret_cast<char*>(first.data), 15));
    // Non-zero filler makes it visible whether these bytes survive the move to the heap below.
    std::memset(first.data, 'a', 15);

    // 15 + 1 bytes of text plus the terminator need 17, one more than the inline room, so the
    // capacity doubles to 32.
    const WritableSpan<unsigned char> second = stream.ExtendBytes(1);
    const char* block = stream.GetContents().Data();
    EXPECT_FALSE(IsInsideObject(stream, block));
    EXPECT_EQ(32u, stream.GetCapacity());
    EXPECT_EQ(reinterpret_cast<const unsigned char*>(block) + 15, second.data);
    EXPECT_EQ(StringRef(std::string(15, 'a') + '\0'), stream.GetContents());
    // The 17 bytes are the appended one, which was not written to, and the 16 unused ones behind
    // it (32 - 15).
    EXPECT_TRUE(AllZero(block + 15, 17));
}

TEST(FlexStringStream, DropBackZeroesTheRemovedBytes) {
    FlexStringStream<16> stream;
    std::memset(stream.ExtendChars(10).data, 'x', 10);
    stream.DropBack(4);
    EXPECT_EQ(StringRef("xxxxxx"), stream.GetContents());
    EXPECT_TRUE(AllZero(stream.GetContents().Data() + 6, 10));
    stream.DropBack(0);
    EXPECT_EQ(StringRef("xxxxxx"), stream.GetContents());
    // Only 6 characters are left, so a request for 100 must stop at empty instead of wrapping the
    // unsigned length.
    stream.DropBack(100);
    EXPECT_EQ(0u, stream.GetContents().Length());
    EXPECT_TRUE(AllZero(stream.GetContents().Data(), 16));
}

TEST(FlexStringStream, HeapOnlyStreamHoldsABlockFromTheStart) {
    FlexStringStream<0> empty;
    EXPECT_EQ(128u, empty.GetCapacity());
    ASSERT_NE(nullptr, empty.GetContents().Data());
    EXPECT_TRUE(AllZero(empty.GetContents().Data(), 128));
    // 200 bytes and the terminator need 201, which double the first block (2 * 128 = 256) still
    // covers.
    empty.ExtendBytes(200);
    EXPECT_EQ(256u, empty.GetCapacity());
    EXPECT_TRUE(AllZero(empty.GetContents().Data(), 256));

    FlexStringStream<0> short_text(StringRef("abc"));
    EXPECT_EQ(128u, short_text.GetCapacity());
    EXPECT_STREQ("abc", short_text.GetContents().Data());

    const std::string long_text(300, 'z');
    // Braces are needed here: with parentheses the line would declare a function taking a
    // StringRef named long_text.
    FlexStringStream<0> long_stream{StringRef(long_text)};
    // 300 characters and the terminator exceed the doubled 256, so the block gets exactly the 301
    // bytes required.
    EXPECT_EQ(301u, long_stream.GetCapacity());
    EXPECT_EQ(StringRef(long_text), long_stream.GetContents());
    EXPECT_EQ('\0', long_stream.GetContents().Data()[300]);
}

TEST(FlexStringStream, InitialTextFollowsSmallStringGrowth) {
    FlexStringStream<8> fits(StringRef("seven77"));
    EXPECT_TRUE(IsInsideObject(fits, fits.GetContents().Data()));
    EXPECT_STREQ("seven77", fits.GetContents().Data());

    // Eight characters leave no room for the terminator: 9 bytes are needed and the capacity
    // doubles to 16. The 20 characters below need 21, more than 16, and get exactly that.
    FlexStringStream<8> exact(StringRef("eight888"));
    EXPECT_EQ(16u, exact.GetCapacity());
    FlexStringStream<8> larger(StringRef("twenty bytes of text"));
    EXPECT_EQ(21u, larger.GetCapacity());
    EXPECT_STREQ("twenty bytes of text", larger.GetContents().Data());
}

TEST(FlexStringStream, ClearKeepsTheHeapBlockAndZeroesIt) {
    FlexStringStream<8> stream;
    std::memset(stream.ExtendChars(40).data, 'q', 40);
    const char* block = stream.GetContents().Data();
    const std::uint32_t capacity = stream.GetCapacity();
    stream.Clear();
    EXPECT_EQ(0u, stream.GetContents().Length());
    EXPECT_EQ(block, stream.GetContents().Data());
    EXPECT_EQ(capacity, stream.GetCapacity());
    EXPECT_TRUE(AllZero(block, capacity));
    std::memcpy(stream.ExtendChars(2).data, "ok", 2);
    EXPECT_EQ(block, stream.GetContents().Data());
    // Only two bytes were written, so the comparison also relies on Clear having zeroed the third.
    EXPECT_STREQ("ok", block);
}

// A new stream holds `initial` bytes of storage (the inline room, or the heap-only form's first
// block); the first byte of text beyond it takes a block of `grown` bytes.
template <class tStream>
void ExpectGrowth(std::uint32_t initial, std::uint32_t grown) {
    tStream stream;
    EXPECT_EQ(initial, stream.GetCapacity());
    // Fills the storage up to the last byte, which the terminator takes, so no growth may happen
    // yet.
    stream.ExtendBytes(initial - 1);
    EXPECT_EQ(initial, stream.GetCapacity());
    stream.ExtendBytes(1);
    EXPECT_EQ(grown, stream.GetCapacity());
    EXPECT_EQ(initial, stream.GetContents().Length());
    EXPECT_EQ('\0', stream.GetContents().Data()[initial]);
}

TEST(FlexStringStream, InstancesTakeTheirFirstBlocks) {
    ExpectGrowth<FlexStringStream<0>>(128, 256);
    ExpectGrowth<FlexStringStream<8>>(8, 16);
    ExpectGrowth<FlexStringStream<16>>(16, 32);
    ExpectGrowth<FlexStringStream<32>>(32, 64);
    ExpectGrowth<FlexStringStream<128>>(128, 256);
    ExpectGrowth<FlexStringStream<256>>(256, 512);
    ExpectGrowth<FlexStringStream<512>>(512, 1024);
}

TEST(FlexStringStream, GrowthBeyondTheMaximumLeavesTheStreamUnchanged) {
    // Also where length + n does not fit in 32 bits.
    for (const std::uint32_t n : {0xFFFFF000u, 0xFFFFFFFDu, 0xFFFFFFFFu}) {
        // With three characters held, 0xFFFFFFFD brings the 32-bit sum to 0 and 0xFFFFFFFF to 2,
        // so a check made on the wrapped sum would let both through.
        FlexStringStream<16> inline_stream(StringRef("abc"));
        EXPECT_THROW(inline_stream.ExtendBytes(n), Common::BadAllocException) << n;
        EXPECT_EQ(StringRef("abc"), inline_stream.GetContents());
        EXPECT_EQ(16u, inline_stream.GetCapacity());

        // The heap-only form reports the same condition with a different exception type, so
        // callers of the two forms cannot share one handler for it.
        FlexStringStream<0> heap_stream(StringRef("abc"));
        EXPECT_THROW(heap_stream.ExtendChars(n), StorageCapacityException) << n;
        EXPECT_EQ(StringRef("abc"), heap_stream.GetContents());
        EXPECT_EQ(128u, heap_stream.GetCapacity());
    }
}

}  // namespace
}  // namespace qel
