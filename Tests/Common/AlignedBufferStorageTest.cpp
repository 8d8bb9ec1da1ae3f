#include "Common/AlignedBufferStorage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/ItemMovers.h"
#include "Tests/Common/RecordingBlockAllocator.h"

namespace qel {
namespace {

using test_support::RecordingBlockAllocator;

template <std::size_t S>
struct Bytes {
    unsigned char b[S];
};

template <class T>
using Storage = AlignedBufferStorage<BytewiseItemMover<T>, RecordingBlockAllocator>;

class AlignedBufferStorageTest : public ::testing::Test {
protected:
    void SetUp() override { RecordingBlockAllocator::Reset(); }
    void TearDown() override {
        RecordingBlockAllocator::Reset();
        EXPECT_EQ(0, RecordingBlockAllocator::live_blocks);
    }
};

template <std::size_t S>
void ExpectFirstCapacity(std::uint32_t expected) {
    Storage<Bytes<S>> storage;
    EXPECT_EQ(expected, (Storage<Bytes<S>>::kFirstCapacity)) << S;
    storage.GrowHeapArray(0, 1);
    EXPECT_EQ(expected, storage.GetCapacity()) << S;
    EXPECT_EQ(expected * S, storage.GetBuffer().GetSize()) << S;
}

TEST_F(AlignedBufferStorageTest, FirstBlockFillsAtLeast128Bytes) {
    ExpectFirstCapacity<1>(128);
    ExpectFirstCapacity<4>(32);
    ExpectFirstCapacity<8>(16);
    ExpectFirstCapacity<12>(11);
    ExpectFirstCapacity<16>(8);
    ExpectFirstCapacity<20>(7);
    ExpectFirstCapacity<32>(4);
    ExpectFirstCapacity<52>(3);
    ExpectFirstCapacity<68>(2);
    ExpectFirstCapacity<204>(1);
}

TEST_F(AlignedBufferStorageTest, GrowthDoublesOrMeetsALargerRequestExactly) {
    struct Case {
        std::uint32_t start;  // capacity reached first (0: empty)
        std::uint32_t required;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {0, 1, 32},     {0, 40, 40},  {32, 33, 64},  {32, 40, 64},
        {32, 100, 100}, {40, 41, 80}, {64, 65, 128},
    };
    for (const Case& c : cases) {
        Storage<std::uint32_t> storage;
        if (c.start != 0) {
            storage.GrowHeapArray(0, c.start);
            ASSERT_EQ(c.start, storage.GetCapacity());
        }
        storage.GrowHeapArray(0, c.required);
        EXPECT_EQ(c.expected, storage.GetCapacity()) << c.start << " " << c.required;
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(storage.GetData()) % 16);
    }
}

TEST_F(AlignedBufferStorageTest, GrowthKeepsTheItemsInUse) {
    Storage<std::uint32_t> storage;
    storage.GrowHeapArray(0, 1);
    for (std::uint32_t i = 0; i < 32; ++i) {
        storage.GetData()[i] = i * 7;
    }
    const std::uint32_t* const old_data = storage.GetData();
    storage.GrowHeapArray(32, 33);
    EXPECT_NE(old_data, storage.GetData());
    EXPECT_EQ(1, RecordingBlockAllocator::live_blocks);
    for (std::uint32_t i = 0; i < 32; ++i) {
        EXPECT_EQ(i * 7, storage.GetData()[i]);
    }
}

TEST_F(AlignedBufferStorageTest, ItemByItemGrowthMovesOwningItems) {
    AlignedBufferStorage<ItemByItemMover<std::string>, RecordingBlockAllocator> storage;
    storage.GrowHeapArray(0, 1);
    const std::uint32_t count = storage.GetCapacity();
    for (std::uint32_t i = 0; i < count; ++i) {
        ::new (static_cast<void*>(storage.GetData() + i)) std::string(40, char('a' + i));
    }
    storage.GrowHeapArray(count, count + 1);
    EXPECT_EQ(2 * count, storage.GetCapacity());
    for (std::uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(std::string(40, char('a' + i)), storage.GetData()[i]);
        storage.GetData()[i].~basic_string();
    }
}

TEST_F(AlignedBufferStorageTest, BeyondTheMaximumRaisesCapacityExceptionAndChangesNothing) {
    Storage<std::uint64_t> storage;
    storage.GrowHeapArray(0, 1);
    storage.GetData()[0] = 42;
    const std::uint64_t* const data = storage.GetData();
    try {
        storage.GrowHeapArray(1, 0x20000000u);
        FAIL() << "no exception";
    } catch (const StorageCapacityException& e) {
        EXPECT_STREQ("required buffer exceeds maximum size", e.GetMessage());
        EXPECT_EQ("HaveEnoughBytes(new_cap, tItemMover::kItemBytes)", e.GetCondition());
        EXPECT_EQ("AlignedBufferStorage", e.GetFileName());
        EXPECT_EQ("GrowHeapArray", e.GetFunction());
        EXPECT_EQ(71, e.GetLine());
        EXPECT_EQ(0u, e.GetExtraValue());
        EXPECT_STREQ("StorageCapacityException", e.GetTypeName());
    }
    EXPECT_EQ(data, storage.GetData());
    EXPECT_EQ(16u, storage.GetCapacity());
    EXPECT_EQ(42u, storage.GetData()[0]);

    // One item more than fits is refused, also for the first block.
    Storage<std::uint64_t> empty;
    EXPECT_THROW(empty.GrowHeapArray(0, 0x1FFFFE01u), StorageCapacityException);
    EXPECT_EQ(nullptr, empty.GetData());
}

TEST_F(AlignedBufferStorageTest, AllocatorFailureDuringGrowthChangesNothing) {
    Storage<std::uint32_t> storage;
    storage.GrowHeapArray(0, 1);
    storage.GetData()[31] = 5;
    const std::uint32_t* const data = storage.GetData();
    RecordingBlockAllocator::refuse_from = 0;
    try {
        storage.GrowHeapArray(32, 33);
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_STREQ("Bad Allocation", e.GetMessage());
        EXPECT_EQ(64u * 4 + 16, e.GetExtraValue());
    }
    EXPECT_EQ(data, storage.GetData());
    EXPECT_EQ(32u, storage.GetCapacity());
    EXPECT_EQ(5u, storage.GetData()[31]);
}

TEST_F(AlignedBufferStorageTest, AllocateExactDoesNotDouble) {
    struct Case {
        std::uint32_t count;
        std::uint32_t expected;
    };
    const Case cases[] = {{0, 0}, {1, 128}, {10, 128}, {128, 128}, {129, 129}, {300, 300}};
    for (const Case& c : cases) {
        Storage<char> storage;
        storage.AllocateExact(c.count);
        EXPECT_EQ(c.expected, storage.GetCapacity()) << c.count;
    }
    Storage<std::uint64_t> storage;
    EXPECT_THROW(storage.AllocateExact(0x20000000u), StorageCapacityException);
    EXPECT_EQ(0u, storage.GetCapacity());
}

TEST_F(AlignedBufferStorageTest, SwapExchangesBlocks) {
    Storage<char> a;
    Storage<char> b;
    a.AllocateExact(200);
    char* const a_data = a.GetData();
    a.Swap(b);
    EXPECT_EQ(0u, a.GetCapacity());
    EXPECT_EQ(a_data, b.GetData());
    EXPECT_EQ(200u, b.GetCapacity());
}

// A byte storage of 2^31 bytes or more offers the maximum next; more than that is refused.
// Needs 64-bit address space: the blocks are reserved, not touched.
TEST_F(AlignedBufferStorageTest, ByteStorageBeyondHalfTheRangeOffersTheMaximum) {
    if (sizeof(void*) < 8) {
        GTEST_SKIP() << "needs a 64-bit address space";
    }
    Storage<char> storage;
    storage.GrowHeapArray(0, 0x80000000u);
    ASSERT_EQ(0x80000000u, storage.GetCapacity());
    char* const data = storage.GetData();
    RecordingBlockAllocator::refuse_from = 0;
    try {
        storage.GrowHeapArray(0, 0x80000001u);
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_EQ(0xFFFFF000u + 16, e.GetExtraValue());
    }
    EXPECT_THROW(storage.GrowHeapArray(0, 0xFFFFF001u), StorageCapacityException);
    EXPECT_EQ(data, storage.GetData());
    EXPECT_EQ(0x80000000u, storage.GetCapacity());
}

TEST(AlignedBufferStorageMovers, ItemByItemMoveIsCorrectForOverlappingRanges) {
    for (int direction : {-1, 1}) {
        alignas(std::string) unsigned char raw[8 * sizeof(std::string)];
        std::string* const slots = reinterpret_cast<std::string*>(raw);
        std::string* const source = slots + 2;
        for (int i = 0; i < 4; ++i) {
            ::new (static_cast<void*>(source + i)) std::string(30, char('p' + i));
        }
        std::string* const destination = source + direction;
        ItemByItemMover<std::string>::Move(destination, source, 4);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(std::string(30, char('p' + i)), destination[i]) << direction;
            destination[i].~basic_string();
        }
    }
}

TEST(AlignedBufferStorageMovers, BytewiseMoveIsOneMemoryMove) {
    int values[6] = {1, 2, 3, 4, 5, 6};
    BytewiseItemMover<int>::Move(values + 1, values, 4);
    EXPECT_EQ(std::vector<int>({1, 1, 2, 3, 4, 6}), std::vector<int>(values, values + 6));
    BytewiseItemMover<int>::Move(values, values + 2, 4);
    EXPECT_EQ(std::vector<int>({2, 3, 4, 6, 4, 6}), std::vector<int>(values, values + 6));
}

}  // namespace
}  // namespace qel
