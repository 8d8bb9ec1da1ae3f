/*
 * Checks an open-addressing hash table through the places its keys land in, not just through
 * lookups. The tables here have a power-of-two slot array, take the key modulo its size as home
 * slot and probe onward at offsets 0, 1, 3, 6. StoredSlots turns the array into (slot, key) pairs
 * that tests compare before and after an operation. The growth tests pin when the array doubles,
 * and the allocation fixture swaps in a recording allocator whose shared static state has to be
 * reset around each test.
 */
#include "Common/HashTableProbing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Common/ExceptionKinds.h"
#include "Tests/Common/RecordingBlockAllocator.h"

namespace qel {
namespace {

using test_support::RecordingBlockAllocator;

using Set = HashTableProbing<std::uint32_t, unsigned char>;
using Counts = HashTableProbing<std::uint32_t, std::uint32_t>;

// The slot of each stored key, in slot order, as (slot index, key).
template <class tTable>
std::vector<std::pair<std::uint32_t, std::uint32_t>> StoredSlots(const tTable& table) {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> stored;
    const auto& slots = table.GetSlots();
    for (std::uint32_t i = 0; i < slots.GetCount(); ++i) {
        // Emptiness is read from the slot itself, since the table marks an empty slot by a key
        // with all bits set.
        if (!tTable::IsEmptySlot(slots[i])) {
            stored.emplace_back(i, static_cast<std::uint32_t>(slots[i].key));
        }
    }
    return stored;
}

TEST(HashTableProbing, NewTableFindsNothingAndFirstInsertGives16Slots) {
    Set set;
    EXPECT_EQ(nullptr, set.Find(0));
    EXPECT_EQ(nullptr, set.Find(12345));
    EXPECT_EQ(0u, set.GetBucketCount());
    set.Insert(9) = 1;
    EXPECT_EQ(16u, set.GetBucketCount());
    EXPECT_EQ(16u, set.GetSlots().GetCount());
    EXPECT_EQ(1u, set.GetCount());
    ASSERT_NE(nullptr, set.Find(9));
    EXPECT_EQ(1, *set.Find(9));
    // 25 mod 16 is 9, so this lookup starts on the slot that key 9 holds. It must compare keys, go
    // on to slot 10 and stop there because that slot is empty.
    EXPECT_EQ(nullptr, set.Find(25));
}

TEST(HashTableProbing, ProbesAtTriangularOffsetsFromTheHomeSlot) {
    struct Case {
        std::vector<std::uint32_t> keys;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> slots;
    };
    // Expected slots are listed in slot order, not insertion order. In the second case all keys
    // have home 15: 31 goes to 16 mod 16 = 0, 47 to 18 mod 16 = 2 and 63 to 21 mod 16 = 5, so key
    // 15 comes last. In the third, 19 finds slot 3 held by 3 and slot 4 held by 4, and ends in
    // slot 6.
    const std::vector<Case> cases = {
        // Home slot 3 for all: offsets 0, 1, 3.
        {{3, 19, 35}, {{3, 3}, {4, 19}, {6, 35}}},
        // Offsets 0, 1, 3, 6 wrap around the end of the array.
        {{15, 31, 47, 63}, {{0, 31}, {2, 47}, {5, 63}, {15, 15}}},
        // A key in the way of another key's probes pushes it further along.
        {{4, 3, 19}, {{3, 3}, {4, 4}, {6, 19}}},
    };
    for (const Case& c : cases) {
        Counts table;
        for (std::uint32_t i = 0; i < c.keys.size(); ++i) {
            // A different value per key shows up a lookup that stops at the wrong slot of a shared
            // probe path.
            table.Insert(c.keys[i]) = 100 + i;
        }
        EXPECT_EQ(c.slots, StoredSlots(table));
        for (std::uint32_t i = 0; i < c.keys.size(); ++i) {
            ASSERT_NE(nullptr, table.Find(c.keys[i]));
            EXPECT_EQ(100 + i, *table.Find(c.keys[i]));
        }
        // 51 also has home slot 3 but is not stored. In the first and third case its probes pass
        // the taken slots 3, 4 and 6 and end at the empty slot 9.
        EXPECT_EQ(nullptr, table.Find(51));
    }
}

TEST(HashTableProbing, DoublesWhenTheEighthKeyOf16SlotsArrives) {
    Set set;
    for (std::uint32_t key = 0; key < 7; ++key) {
        // Multiples of 16 share home slot 0, so the seven keys make the longest probe path: slots
        // 0, 1, 3, 6, 10, 15 and 21 mod 16 = 5.
        set.Insert(key * 16) = 1;
    }
    EXPECT_EQ(16u, set.GetBucketCount());
    for (std::uint32_t key = 0; key < 7; ++key) {
        // The table is now as full as 16 slots may get. Inserting a key that is present must find
        // it without growing the array, or the count of buckets below would be 32.
        set.Insert(key * 16);
    }
    EXPECT_EQ(16u, set.GetBucketCount());
    EXPECT_EQ(7u, set.GetCount());

    // With this key, twice the count would reach the slot count (2 * 8 = 16), so the array doubles
    // and the keys are placed anew.
    set.Insert(1000) = 1;
    EXPECT_EQ(32u, set.GetBucketCount());
    EXPECT_EQ(8u, set.GetCount());
    for (std::uint32_t key = 0; key < 7; ++key) {
        ASSERT_NE(nullptr, set.Find(key * 16)) << key;
    }
    // 32 slots take 15 keys; the 16th doubles again.
    for (std::uint32_t key = 1; set.GetCount() < 15; ++key) {
        // The loop runs on the count because some keys are already there: key 5 gives 16, which
        // was stored above and adds nothing. The new ones are 4, 7, 10, 13, 19, 22 and 25, which
        // bring 8 keys to 15.
        set.Insert(key * 3 + 1);
    }
    EXPECT_EQ(32u, set.GetBucketCount());
    set.Insert(777777);
    EXPECT_EQ(64u, set.GetBucketCount());
}

TEST(HashTableProbing, InsertReturnsTheCurrentValueOrZeroForANewKey) {
    Counts counts;
    for (std::uint32_t key : {5u, 7u, 5u, 5u, 7u, 1u << 31}) {
        // Insert returns a reference into the table, and a new key starts at zero, so the
        // increment alone counts occurrences.
        ++counts.Insert(key);
    }
    EXPECT_EQ(3u, counts.Insert(5));
    EXPECT_EQ(2u, counts.Insert(7));
    EXPECT_EQ(1u, counts.Insert(1u << 31));
    // Reading through Insert stores the key as well: 8 becomes the fourth key, beside 5, 7 and
    // 2^31.
    EXPECT_EQ(0u, counts.Insert(8));
    EXPECT_EQ(4u, counts.GetCount());
}

TEST(HashTableProbing, RehashSizesForTheExpectedKeys) {
    // The key count is rounded up to a power of two and then doubled: 3 becomes 4 and gives 8
    // buckets, 256 stays and gives 512, 257 becomes 512 and gives 1024.
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> cases = {
        {1, 2}, {2, 4}, {3, 8}, {100, 256}, {256, 512}, {257, 1024}};
    for (const auto& [keys, buckets] : cases) {
        Set set;
        set.Rehash(keys);
        EXPECT_EQ(buckets, set.GetBucketCount()) << keys;
        EXPECT_EQ(buckets, set.GetSlots().GetCount()) << keys;
        EXPECT_EQ(0u, set.GetCount());
        EXPECT_EQ(nullptr, set.Find(0));
    }
    Set set;
    // Zero expected keys asks for the next size up: 16 slots for a table without an array, then
    // double the present size.
    set.Rehash(0);
    EXPECT_EQ(16u, set.GetBucketCount());
    set.Rehash(0);
    EXPECT_EQ(32u, set.GetBucketCount());
}

TEST(HashTableProbing, RehashKeepsEveryKeyWithItsValue) {
    Counts counts;
    for (std::uint32_t key = 0; key < 20; ++key) {
        counts.Insert(key * 37) = key + 1;
    }
    // Growth on the way here went from 16 to 32 at the 8th key and to 64 at the 16th.
    ASSERT_EQ(64u, counts.GetBucketCount());
    counts.Rehash(100);
    EXPECT_EQ(256u, counts.GetBucketCount());
    EXPECT_EQ(20u, counts.GetCount());
    for (std::uint32_t key = 0; key < 20; ++key) {
        ASSERT_NE(nullptr, counts.Find(key * 37));
        EXPECT_EQ(key + 1, *counts.Find(key * 37));
    }
    // A request for fewer keys than are stored keeps the array.
    counts.Rehash(2);
    EXPECT_EQ(256u, counts.GetBucketCount());
    EXPECT_EQ(20u, counts.GetCount());
    EXPECT_EQ(20u, *counts.Find(19 * 37));
}

TEST(HashTableProbing, ClearEmptiesEverySlotAndKeepsTheArray) {
    Counts counts;
    // 32 expected keys give 64 slots, enough for the 20 keys below without growing, so the size
    // after Clear is known.
    counts.Rehash(32);
    ASSERT_EQ(64u, counts.GetBucketCount());
    for (std::uint32_t key = 0; key < 20; ++key) {
        counts.Insert(key) = 9;
    }
    counts.Clear();
    EXPECT_EQ(0u, counts.GetCount());
    EXPECT_EQ(64u, counts.GetBucketCount());
    ASSERT_EQ(64u, counts.GetSlots().GetCount());
    for (const auto& slot : counts.GetSlots()) {
        // Clear must reset both fields: the key to the empty mark and the value to zero, because a
        // key stored here later starts from what the slot holds.
        EXPECT_EQ(0xFFFFFFFFu, slot.key);
        EXPECT_EQ(0u, slot.value);
    }
    EXPECT_EQ(nullptr, counts.Find(3));
    // Key 3 held 9 before Clear, and none of that may come back.
    EXPECT_EQ(0u, counts.Insert(3));
}

TEST(HashTableProbing, KeyWithAllBitsSetIsNeverStored) {
    Counts counts;
    counts.Insert(3) = 5;
    const auto before = StoredSlots(counts);
    // This key equals the empty mark, so storing it would make a slot that counts as taken but
    // looks free. Insert hands out a writable zero that belongs to no slot.
    std::uint32_t& scratch = counts.Insert(0xFFFFFFFFu);
    EXPECT_EQ(0u, scratch);
    scratch = 77;
    EXPECT_EQ(1u, counts.GetCount());
    EXPECT_EQ(before, StoredSlots(counts));
    for (const auto& slot : counts.GetSlots()) {
        if (Counts::IsEmptySlot(slot)) {
            // The 77 written above must not have landed in an empty slot, where it would become
            // the first value of some later key.
            EXPECT_EQ(0u, slot.value);
        }
    }
    EXPECT_EQ(nullptr, counts.Find(0xFFFFFFFFu));
    // The spare value is zero again on the next call, whatever the last caller wrote to it.
    EXPECT_EQ(0u, counts.Insert(0xFFFFFFFFu));
    EXPECT_EQ(0u, counts.Insert(4));
    // Slot 15 is where the all-ones key would have its home in 16 slots.
    EXPECT_EQ(0u, counts.Insert(15));

    Counts empty;
    // A table without an array does not allocate one for this key either.
    empty.Insert(0xFFFFFFFFu) = 1;
    EXPECT_EQ(0u, empty.GetBucketCount());
    EXPECT_EQ(0u, empty.GetCount());
}

class HashTableProbingAllocation : public ::testing::Test {
protected:
    void SetUp() override { RecordingBlockAllocator::Reset(); }
    void TearDown() override {
        RecordingBlockAllocator::Reset();
        // The test body has returned by now and its local table is destroyed, so no block may
        // still be held.
        EXPECT_EQ(0, RecordingBlockAllocator::live_blocks);
    }
};

TEST_F(HashTableProbingAllocation, FailedRehashLeavesTheTableAsItWas) {
    HashTableProbing<std::uint32_t, std::uint32_t, RecordingBlockAllocator> table;
    for (std::uint32_t key = 0; key < 7; ++key) {
        // Seven keys fill 16 slots to their limit, so that the Insert of an eighth key below has
        // to allocate.
        table.Insert(key * 5) = key;
    }
    const auto before = StoredSlots(table);
    const void* slots = table.GetSlots().GetData();
    RecordingBlockAllocator::refuse_from = 0;
    EXPECT_THROW(table.Rehash(100), Common::BadAllocException);
    EXPECT_THROW(table.Insert(1000), Common::BadAllocException);
    RecordingBlockAllocator::Reset();
    // 2^27 + 1 keys round up to 2^28 and double to 2^29 slots. With a 4-byte key and a 4-byte
    // value in each, that is 2^32 bytes, one more than 32 bits can count.
    EXPECT_THROW(table.Rehash(0x08000001u), StorageCapacityException);
    EXPECT_THROW(table.Rehash(0xFFFFFFFFu), StorageCapacityException);
    EXPECT_EQ(16u, table.GetBucketCount());
    EXPECT_EQ(7u, table.GetCount());
    // The same address as before shows that the old array was kept, not rebuilt with equal
    // contents.
    EXPECT_EQ(slots, table.GetSlots().GetData());
    EXPECT_EQ(before, StoredSlots(table));
    for (std::uint32_t key = 0; key < 7; ++key) {
        ASSERT_NE(nullptr, table.Find(key * 5));
        EXPECT_EQ(key, *table.Find(key * 5));
    }
    EXPECT_EQ(nullptr, table.Find(1000));
}

TEST(HashTableProbing, PointerKeysMarkObjects) {
    std::vector<int> objects(40);
    HashTableProbing<const int*, unsigned char> marks;
    for (const int& object : objects) {
        marks.Insert(&object) = 1;
    }
    EXPECT_EQ(40u, marks.GetCount());
    // The 32nd key finds 64 slots at their limit of 31 and doubles them, which leaves 128 for all
    // 40. The vector must not grow meanwhile, since its element addresses are the keys.
    EXPECT_EQ(128u, marks.GetBucketCount());
    for (const int& object : objects) {
        ASSERT_NE(nullptr, marks.Find(&object));
        EXPECT_EQ(1, *marks.Find(&object));
    }
    // Clearing a mark keeps the key.
    *marks.Find(&objects[7]) = 0;
    EXPECT_EQ(40u, marks.GetCount());
    ASSERT_NE(nullptr, marks.Find(&objects[7]));
    EXPECT_EQ(0, *marks.Find(&objects[7]));
    const int other = 0;
    EXPECT_EQ(nullptr, marks.Find(&other));
}

TEST(HashTableProbing, ObjectsOfAnArrayTakeNeighbouringSlots) {
    // Objects 16 bytes apart, as an allocator hands them out: each key's home is its own slot,
    // so the keys fill one run of slots instead of piling up on every sixteenth.
    struct alignas(16) Object {
        char bytes[16];
    };
    std::vector<Object> objects(64);
    HashTableProbing<const Object*, unsigned char> marks;
    // 512 slots from the start keep the 64 keys from triggering growth.
    marks.Rehash(256);
    for (const Object& object : objects) {
        marks.Insert(&object) = 1;
    }
    const auto& slots = marks.GetSlots();
    std::vector<std::uint32_t> used;
    for (std::uint32_t i = 0; i < marks.GetBucketCount(); ++i) {
        if (!marks.IsEmptySlot(slots[i])) {
            used.push_back(i);
        }
    }
    ASSERT_EQ(64u, used.size());
    // One run, which may wrap around the end of the slot array.
    std::uint32_t breaks = 0;
    for (std::size_t i = 0; i < used.size(); ++i) {
        const std::uint32_t next = used[(i + 1) % used.size()];
        // Counts the used slots whose right neighbour is not used, with the last compared to the
        // first. A run over slots 480 to 511 and 0 to 31 breaks only between 31 and 480, as 511 +
        // 1 wraps to 0.
        breaks += next != (used[i] + 1) % marks.GetBucketCount() ? 1 : 0;
    }
    EXPECT_EQ(1u, breaks);
}

}  // namespace
}  // namespace qel
