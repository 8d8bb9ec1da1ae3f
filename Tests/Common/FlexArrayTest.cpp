/*
 * Checks the growable array: how far its capacity grows, whether items survive a move to a larger
 * block, and what remains after a refused allocation. The last test swaps in
 * RecordingBlockAllocator, whose static counters and refusal setting are shared, so it resets them
 * before and after use.
 */
#include "Common/FlexArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Common/ExceptionKinds.h"
#include "Tests/Common/RecordingBlockAllocator.h"

namespace qel {
namespace {

using test_support::RecordingBlockAllocator;

TEST(FlexArrayTest, GrowsByAFactorOfOnePointSixRounded) {
    struct Case {
        std::uint32_t capacity;
        std::uint32_t needed;
        std::uint32_t grown;
    };
    // Growth multiplies by 1.6 until the need is met and rounds only the result. From 0 the steps
    // are 1, 1.6, 2.56, 4.096, 6.55, 10.49 and 16.78, so asking for 5 gives 7 and asking for 11
    // gives 17. Rounding at each step would give 5 for the former.
    const Case cases[] = {
        {10, 11, 16}, {0, 2, 2},  {0, 1, 1},   {0, 5, 7},   {0, 3, 3},
        {0, 4, 4},    {0, 8, 10}, {0, 11, 17}, {0, 44, 69}, {10, 10, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.grown, FlexArray<int>::GrownCapacity(c.capacity, c.needed))
            << c.capacity << " asked for " << c.needed;
    }
    FlexArray<int> array;
    array.Reserve(5);
    EXPECT_EQ(7u, array.GetCapacity());
    array.Reserve(6);
    EXPECT_EQ(7u, array.GetCapacity());
}

TEST(FlexArrayTest, ItemsThatOwnResourcesSurviveEveryGrowth) {
    FlexArray<std::string> array;
    for (int i = 0; i < 10; ++i) {
        // 40 characters are more than common libraries store inside the string object, so each
        // item owns heap memory that a careless move would lose or free twice.
        array.PushBack(std::string(40, static_cast<char>('a' + i)));
    }
    EXPECT_EQ(10u, array.GetCount());
    // Appending an item of the array itself copies it before the block moves.
    array.Reserve(10);
    const std::uint32_t before = array.GetCapacity();
    // Runs until the capacity changes, so one of these appends is sure to meet a full block while
    // its argument lies in that block.
    while (array.GetCapacity() == before) {
        array.PushBack(array[0]);
    }
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(std::string(40, static_cast<char>('a' + i)),
                  array[static_cast<std::uint32_t>(i)]);
    }
    for (std::uint32_t i = 10; i < array.GetCount(); ++i) {
        EXPECT_EQ(std::string(40, 'a'), array[i]);
    }
}

TEST(FlexArrayTest, RefusedGrowthRaisesAndLeavesTheArrayAsItWas) {
    RecordingBlockAllocator::Reset();
    {
        FlexArray<std::uint64_t, RecordingBlockAllocator> array;
        array.PushBack(7);
        array.PushBack(8);
        const std::uint64_t* data = array.GetData();
        RecordingBlockAllocator::refuse_from = 1;
        // 3 is just above the capacity of 2, and 0xFFFFFFFF is the largest count 32 bits can hold.
        // Both must fail without touching block, capacity or items.
        for (const std::uint32_t needed : {3u, 0xFFFFFFFFu}) {
            EXPECT_THROW(array.Reserve(needed), Common::BadAllocException) << needed;
            EXPECT_EQ(data, array.GetData());
            EXPECT_EQ(2u, array.GetCapacity());
            ASSERT_EQ(2u, array.GetCount());
            EXPECT_EQ(8u, array[1]);
        }
        RecordingBlockAllocator::refuse_from = SIZE_MAX;
    }
    // Checked after the inner scope has destroyed the array, so a block still counted here was
    // leaked.
    EXPECT_EQ(0, RecordingBlockAllocator::live_blocks);
    RecordingBlockAllocator::Reset();
}

}  // namespace
}  // namespace qel
