/*
 * Tests a store of items that begins in an inline area and moves to heap blocks as GrowHeapArray
 * asks for more room. An allocator with static counters stands in for the real one, so the tests
 * can count live blocks, see the last request and make allocation fail. Growth proposes twice the
 * current capacity, takes the request itself if that is larger, and stops at a maximum. A failed
 * growth must leave block, capacity and items untouched.
 */
#include "Common/StackBackedStorage.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "Common/ExceptionKinds.h"
#include "Tests/Common/RecordingBlockAllocator.h"

namespace qel {
namespace {

using test_support::RecordingBlockAllocator;

// The allocator's counters are static and shared by the tests, so they are reset around each one.
// Storages declared in a test body are already destroyed when TearDown counts the live blocks.
class StackBackedStorageTest : public ::testing::Test {
protected:
    void SetUp() override { RecordingBlockAllocator::Reset(); }
    void TearDown() override {
        RecordingBlockAllocator::Reset();
        EXPECT_EQ(0, RecordingBlockAllocator::live_blocks);
    }
};

using IntStorage = StackBackedStorage<int, 16, RecordingBlockAllocator>;

TEST_F(StackBackedStorageTest, StartsInlineAndZeroFilled) {
    IntStorage storage;
    EXPECT_FALSE(storage.HasHeapBlock());
    EXPECT_EQ(16u, storage.GetCapacity());
    EXPECT_EQ(storage.GetInlineData(), storage.GetData());
    for (std::uint32_t i = 0; i < 16; ++i) {
        EXPECT_EQ(0, storage.GetData()[i]);
    }
    EXPECT_EQ(0, RecordingBlockAllocator::live_blocks);
}

TEST_F(StackBackedStorageTest, FirstHeapBlockIsTwiceTheInlineRoomAndKeepsTheItems) {
    IntStorage storage;
    for (int i = 0; i < 16; ++i) {
        storage.GetData()[i] = i + 100;
    }
    // The first argument is the number of items to carry over, the second the number needed. 17 is
    // below the proposal of 2 * 16, so the block gets 32.
    storage.GrowHeapArray(16, 17);
    EXPECT_TRUE(storage.HasHeapBlock());
    EXPECT_EQ(32u, storage.GetCapacity());
    EXPECT_EQ(32u * sizeof(int), storage.GetHeapBuffer().GetSize());
    EXPECT_NE(storage.GetInlineData(), storage.GetData());
    // Heap items start on a 16-byte boundary, more than int itself needs.
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(storage.GetData()) % 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(i + 100, storage.GetData()[i]);
    }
    storage.GrowHeapArray(32, 33);
    EXPECT_EQ(64u, storage.GetCapacity());
    // The old block was released after its items were copied, so one block remains.
    EXPECT_EQ(1, RecordingBlockAllocator::live_blocks);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(i + 100, storage.GetData()[i]);
    }
}

TEST_F(StackBackedStorageTest, ALargerRequestIsMetExactly) {
    IntStorage storage;
    // The proposals here are 32, 202 and 404. 101 is above 32 and is met exactly, 150 fits in 202,
    // and 1000 is above 404 and is met exactly.
    storage.GrowHeapArray(0, 101);
    EXPECT_EQ(101u, storage.GetCapacity());
    storage.GrowHeapArray(0, 150);
    EXPECT_EQ(202u, storage.GetCapacity());
    storage.GrowHeapArray(0, 1000);
    EXPECT_EQ(1000u, storage.GetCapacity());
}

TEST_F(StackBackedStorageTest, OverTheMaximumRaisesBadAllocationAndChangesNothing) {
    StackBackedStorage<double, 4, RecordingBlockAllocator> storage;
    // The limit is 0xFFFFF000 bytes, and 4294963200 / 8 gives 536870400 doubles. The extra
    // parentheses keep the commas of the template arguments from splitting the macro's arguments.
    EXPECT_EQ(536870400u, (StackBackedStorage<double, 4, RecordingBlockAllocator>::kMaxItems));
    storage.GetData()[0] = 2.5;
    try {
        storage.GrowHeapArray(1, 536870401u);
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_STREQ("Bad Allocation", e.GetMessage());
        EXPECT_EQ("new_size is over the maximum capacity of AlignedBuffer.", e.GetCondition());
        EXPECT_EQ("StackBackedStorage", e.GetFileName());
        EXPECT_EQ("GrowHeapArray(UInt32 old_size, UInt32 new_size)", e.GetFunction());
        EXPECT_EQ(132, e.GetLine());
        // 536870401 * 8 is 0xFFFFF008, which still fits in 32 bits and is reported unchanged.
        EXPECT_EQ(536870401u * 8, e.GetExtraValue());
    }
    EXPECT_FALSE(storage.HasHeapBlock());
    EXPECT_EQ(2.5, storage.GetData()[0]);
    // The size was refused before the allocator was asked for anything.
    EXPECT_EQ(0u, RecordingBlockAllocator::last_request);

    // Requested bytes beyond 32 bits are reported as the largest 32-bit value.
    try {
        storage.GrowHeapArray(1, 0xFFFFFFFFu);
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_EQ(0xFFFFFFFFu, e.GetExtraValue());
    }
}

TEST_F(StackBackedStorageTest, AllocatorFailureChangesNothing) {
    IntStorage storage;
    storage.GrowHeapArray(0, 17);
    storage.GetData()[3] = 9;
    const int* const data = storage.GetData();
    // From here on the allocator refuses every request, so the growth fails after its size has
    // been accepted.
    RecordingBlockAllocator::refuse_from = 0;
    try {
        storage.GrowHeapArray(32, 33);
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_EQ("allocated_array == 0", e.GetCondition());
        // The report gives the bytes asked of the allocator: the doubled capacity of 64 items and
        // 16 bytes on top.
        EXPECT_EQ(64u * sizeof(int) + 16, e.GetExtraValue());
    }
    EXPECT_EQ(data, storage.GetData());
    EXPECT_EQ(32u, storage.GetCapacity());
    EXPECT_EQ(9, storage.GetData()[3]);
}

TEST_F(StackBackedStorageTest, SwapHeapBlocksLeavesInlineAreasAlone) {
    IntStorage a;
    IntStorage b;
    a.GetData()[0] = 1;
    b.GrowHeapArray(0, 40);
    b.GetData()[0] = 2;
    a.SwapHeapBlocks(b);
    EXPECT_TRUE(a.HasHeapBlock());
    EXPECT_EQ(40u, a.GetCapacity());
    EXPECT_EQ(2, a.GetData()[0]);
    EXPECT_FALSE(b.HasHeapBlock());
    // The 2 went into the heap block that b gave away, so b is back on its own inline area, which
    // was not written.
    EXPECT_EQ(0, b.GetData()[0]);
    EXPECT_EQ(1, a.GetInlineData()[0]);
}

// When twice the heap capacity is above the maximum, the next block proposed is exactly the
// maximum. Needs 64-bit address space: the blocks are reserved, not touched.
TEST_F(StackBackedStorageTest, ProposalStopsAtTheMaximum) {
    if (sizeof(void*) < 8) {
        GTEST_SKIP() << "needs a 64-bit address space";
    }
    StackBackedStorage<char, 16, RecordingBlockAllocator> storage;
    // Far above the proposal of 32, so this capacity is met exactly. Twice it would be
    // 0x100000002, beyond the limit.
    storage.GrowHeapArray(0, 0x80000001u);
    ASSERT_EQ(0x80000001u, storage.GetCapacity());
    RecordingBlockAllocator::refuse_from = 0;
    try {
        storage.GrowHeapArray(0, 0x80000002u);
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_EQ("allocated_array == 0", e.GetCondition());
        // Refusing the allocation makes the proposed size visible: 0xFFFFF000 one-byte items and
        // the 16 extra bytes.
        EXPECT_EQ(0xFFFFF000u + 16, e.GetExtraValue());
    }
    EXPECT_EQ(0x80000001u, storage.GetCapacity());
}

}  // namespace
}  // namespace qel
