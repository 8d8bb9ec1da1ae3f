#include "Common/FlexArray.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Common/FlexVector.h"

namespace qel {
namespace {

TEST(FlexArrayGrowth, CapacitiesGrowByOnePointSix) {
    const struct {
        std::uint32_t capacity;
        std::uint32_t needed;
        std::uint32_t expected;
    } cases[] = {{0, 1, 1},   {0, 2, 2},   {0, 3, 3},   {0, 4, 4},   {0, 5, 7},    {0, 8, 10},
                 {0, 11, 17}, {0, 18, 27}, {0, 28, 43}, {0, 44, 69}, {10, 11, 16}, {1, 2, 2}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.expected, FlexArrayDetail::GrownCapacity(c.capacity, c.needed, 1000))
            << c.capacity << " " << c.needed;
    }
    EXPECT_EQ(1000u, FlexArrayDetail::GrownCapacity(700, 701, 1000));
}

TEST(FlexArray, ReserveAndPushBackOfPlainItems) {
    FlexArray<void*> array;
    array.Reserve(0);
    EXPECT_EQ(0u, array.GetCapacity());
    EXPECT_EQ(nullptr, array.GetData());
    std::vector<std::uint32_t> capacities;
    int slots[12];
    for (int& slot : slots) {
        array.PushBack(&slot);
        if (capacities.empty() || capacities.back() != array.GetCapacity()) {
            capacities.push_back(array.GetCapacity());
        }
    }
    // Each growth starts again from the capacity it has.
    EXPECT_EQ((std::vector<std::uint32_t>{1, 2, 3, 5, 8, 13}), capacities);
    ASSERT_EQ(12u, array.GetCount());
    for (std::uint32_t i = 0; i < 12; ++i) {
        EXPECT_EQ(&slots[i], array[i]);
    }
    array.Reserve(5);
    EXPECT_EQ(13u, array.GetCapacity());
}

TEST(FlexArray, PushBackOfItsOwnItemAcrossGrowth) {
    FlexArray<std::uint64_t> array;
    array.PushBack(41);
    array.PushBack(42);
    array.PushBack(43);
    ASSERT_EQ(3u, array.GetCapacity());
    array.PushBack(array[1]);
    EXPECT_EQ(42u, array[3]);
}

TEST(FlexArray, EntriesThatOwnBlocksMoveItemByItem) {
    // An entry like the pagination's: a vector with inline records that may hold a heap block.
    using Entry = FlexVector<std::uint32_t, 8>;
    FlexArray<Entry> array;
    for (std::uint32_t i = 0; i < 6; ++i) {
        Entry entry;
        for (std::uint32_t j = 0; j < 4 + 4 * i; ++j) {
            entry.PushBack(i * 100 + j);
        }
        array.PushBack(entry);
    }
    ASSERT_EQ(8u, array.GetCapacity());
    for (std::uint32_t i = 0; i < 6; ++i) {
        ASSERT_EQ(4 + 4 * i, array[i].GetCount());
        for (std::uint32_t j = 0; j < array[i].GetCount(); ++j) {
            ASSERT_EQ(i * 100 + j, array[i][j]);
        }
    }
    // The sanitizer build reports any block that the moves or the destructor lose.
}

TEST(FlexArray, TooManyItemsRaiseAndLeaveTheArrayUnchanged) {
    FlexArray<std::uint32_t> array;
    array.PushBack(7);
    try {
        array.Reserve(std::numeric_limits<std::uint32_t>::max());
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_STREQ("Bad Allocation", e.GetMessage());
    }
    EXPECT_EQ(1u, array.GetCapacity());
    EXPECT_EQ(7u, array[0]);
}

}  // namespace
}  // namespace qel
