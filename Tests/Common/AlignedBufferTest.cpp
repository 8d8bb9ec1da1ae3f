/*
 * Checks how AlignedBuffer sizes its request, places aligned data inside the block it gets, and
 * gives that block back. Most cases plug in RecordingBlockAllocator, whose static members carry
 * both the settings a test makes (shift, refuse_from) and the results it reads (last_request,
 * last_block, live_blocks). Because that state is shared by the buffers of a test, the fixture
 * resets it around each one, and a result has to be read before the next Allocate. The last test
 * needs no buffer and checks the byte limit on its own.
 */
#include "Common/AlignedBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Common/ExceptionKinds.h"
#include "Tests/Common/RecordingBlockAllocator.h"

namespace qel {
namespace {

using test_support::RecordingBlockAllocator;

class AlignedBufferTest : public ::testing::Test {
protected:
    void SetUp() override { RecordingBlockAllocator::Reset(); }
    // Buffers are locals of the test bodies, so their destructors have already run when this is
    // called.
    void TearDown() override {
        RecordingBlockAllocator::Reset();
        EXPECT_EQ(0, RecordingBlockAllocator::live_blocks);
    }
};

std::uintptr_t Address(const void* p) {
    return reinterpret_cast<std::uintptr_t>(p);
}

TEST_F(AlignedBufferTest, AsksForTheSizeRaisedToTheAlignmentPlusTheAlignment) {
    struct Case {
        std::uint32_t num_bytes;
        std::size_t for16;
        std::size_t for64;
    };
    // The size is rounded up to a multiple of the alignment, then one more alignment is added. For
    // 17 bytes that is 32 + 16 = 48, or 64 + 64 = 128; for 100 bytes it is 112 + 16 = 128, or 128
    // + 64 = 192. A size of 16 is already a multiple and stays 16 before the addition.
    const Case cases[] = {{1, 32, 128}, {16, 32, 128}, {17, 48, 128}, {100, 128, 192}};
    for (const Case& c : cases) {
        AlignedBuffer<16, RecordingBlockAllocator> buffer16;
        buffer16.Allocate(c.num_bytes);
        EXPECT_EQ(c.for16, RecordingBlockAllocator::last_request) << c.num_bytes;
        EXPECT_EQ(c.num_bytes, buffer16.GetSize());
        AlignedBuffer<64, RecordingBlockAllocator> buffer64;
        buffer64.Allocate(c.num_bytes);
        EXPECT_EQ(c.for64, RecordingBlockAllocator::last_request) << c.num_bytes;
    }
}

TEST_F(AlignedBufferTest, DataIsAlignedInsideTheBlockAndOffsetLeadsBackToIt) {
    for (std::size_t shift = 0; shift < 16; shift += 4) {
        RecordingBlockAllocator::shift = shift;
        AlignedBuffer<16, RecordingBlockAllocator> buffer;
        buffer.Allocate(100);
        const std::size_t requested = RecordingBlockAllocator::last_request;
        EXPECT_EQ(0u, Address(buffer.GetData()) % 16) << shift;
        // The offset must lead back to the exact pointer the allocator handed out, not merely to
        // some address within the block.
        EXPECT_EQ(RecordingBlockAllocator::last_block, buffer.GetData() - buffer.GetOffset());
        // With 100 bytes and a request of 128, the data may start at most 28 bytes into the block.
        EXPECT_LE(buffer.GetOffset() + buffer.GetSize(), requested);

        RecordingBlockAllocator::shift = shift * 3;
        AlignedBuffer<64, RecordingBlockAllocator> wide;
        wide.Allocate(100);
        EXPECT_EQ(0u, Address(wide.GetData()) % 64) << shift;
        EXPECT_EQ(RecordingBlockAllocator::last_block, wide.GetData() - wide.GetOffset());
        EXPECT_LE(wide.GetOffset() + wide.GetSize(), RecordingBlockAllocator::last_request);
    }
}

TEST_F(AlignedBufferTest, MallocBlocksAreAligned) {
    AlignedBuffer<16> buffer16;
    AlignedBuffer<64> buffer64;
    buffer16.Allocate(5);
    buffer64.Allocate(5);
    EXPECT_EQ(0u, Address(buffer16.GetData()) % 16);
    EXPECT_EQ(0u, Address(buffer64.GetData()) % 64);
}

TEST_F(AlignedBufferTest, AllocatingZeroGivesTheBlockBack) {
    AlignedBuffer<16, RecordingBlockAllocator> buffer;
    RecordingBlockAllocator::shift = 4;
    buffer.Allocate(40);
    EXPECT_EQ(1, RecordingBlockAllocator::live_blocks);
    // A zero size releases the 40-byte block and asks for no new one, leaving null data with size
    // and offset 0.
    buffer.Allocate(0);
    EXPECT_EQ(0, RecordingBlockAllocator::live_blocks);
    EXPECT_EQ(nullptr, buffer.GetData());
    EXPECT_EQ(0u, buffer.GetSize());
    EXPECT_EQ(0u, buffer.GetOffset());
}

TEST_F(AlignedBufferTest, AllocateReplacesTheBlockAndTheDestructorFreesIt) {
    {
        AlignedBuffer<16, RecordingBlockAllocator> buffer;
        buffer.Allocate(10);
        buffer.Allocate(300);
        EXPECT_EQ(1, RecordingBlockAllocator::live_blocks);
        EXPECT_EQ(300u, buffer.GetSize());
        buffer.Free();
        // The second Free finds no block and must leave the count at 0.
        buffer.Free();
        EXPECT_EQ(0, RecordingBlockAllocator::live_blocks);
        // This block is left in place so that only the destructor can bring the count back to 0.
        buffer.Allocate(7);
    }
    EXPECT_EQ(0, RecordingBlockAllocator::live_blocks);
}

TEST_F(AlignedBufferTest, AllocationFailureRaisesBadAllocationWithTheRequestedBytes) {
    AlignedBuffer<64, RecordingBlockAllocator> buffer;
    buffer.Allocate(8);
    // Refusal starts only after the first Allocate, so the buffer holds a block when the second
    // one fails.
    RecordingBlockAllocator::refuse_from = 0;
    try {
        buffer.Allocate(100);
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_STREQ("Bad Allocation", e.GetMessage());
        EXPECT_EQ("allocated_array == 0", e.GetCondition());
        EXPECT_EQ("AlignedBuffer", e.GetFileName());
        EXPECT_EQ("Allocate(UInt32 num_bytes)", e.GetFunction());
        EXPECT_EQ(223, e.GetLine());
        // The exception carries the padded request, 128 + 64 = 192, not the 100 bytes the caller
        // asked for.
        EXPECT_EQ(192u, e.GetExtraValue());
        EXPECT_STREQ("BadAllocException", e.GetTypeName());
    }
    // The previous block was given back before the failed request.
    EXPECT_EQ(nullptr, buffer.GetData());
    EXPECT_EQ(0u, buffer.GetSize());
    EXPECT_EQ(0u, buffer.GetOffset());

    AlignedBuffer<16, RecordingBlockAllocator> buffer16;
    try {
        buffer16.Allocate(100);
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_EQ(128u, e.GetExtraValue());
    }
}

TEST_F(AlignedBufferTest, SwapExchangesTheBlocks) {
    RecordingBlockAllocator::shift = 8;
    AlignedBuffer<16, RecordingBlockAllocator> a;
    AlignedBuffer<16, RecordingBlockAllocator> b;
    a.Allocate(50);
    unsigned char* const a_data = a.GetData();
    const std::uint32_t a_offset = a.GetOffset();
    a.Swap(b);
    EXPECT_EQ(nullptr, a.GetData());
    EXPECT_EQ(0u, a.GetSize());
    EXPECT_EQ(0u, a.GetOffset());
    // Data, size and offset have to move together, since an offset paired with the wrong data no
    // longer leads to its block.
    EXPECT_EQ(a_data, b.GetData());
    EXPECT_EQ(50u, b.GetSize());
    EXPECT_EQ(a_offset, b.GetOffset());
}

TEST(AlignedBufferLimit, HaveEnoughBytesComparesTheFullProduct) {
    EXPECT_TRUE(HaveEnoughBytes(0xFFFFF000u, 1));
    EXPECT_FALSE(HaveEnoughBytes(0xFFFFF001u, 1));
    // The limit is 0xFFFFF000 bytes inclusive, and 0x1FFFFE00 * 8 is exactly that. In 32 bits
    // 0x20000000 * 8 would wrap to 0 and 0xFFFFFFFF squared to 1, so a truncated product would
    // pass both cases that must fail.
    EXPECT_TRUE(HaveEnoughBytes(0x1FFFFE00u, 8));
    EXPECT_FALSE(HaveEnoughBytes(0x20000000u, 8));
    EXPECT_FALSE(HaveEnoughBytes(0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_TRUE(HaveEnoughBytes(0, 0xFFFFFFFFu));
}

}  // namespace
}  // namespace qel
