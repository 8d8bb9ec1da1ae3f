/*
 * Checks ColorComponents, which keeps its values either in four inline slots or in a heap array
 * with a count and a capacity. The cases follow a value from inline to heap, and show when an
 * array is kept or replaced, how values compare within a mode and across modes, and what
 * assignment does for the pairings of modes. A value that has moved to the heap stays there, even
 * when its count would fit inline again, and this affects later comparisons.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Common/ColorComponents.h"

namespace qel {
namespace {

// A value in heap mode (capacity at least 5) holding first, first + 1, ...
ColorComponents HeapValue(std::uint32_t count, double first) {
    ColorComponents value(0, 0, 0, 0);
    // A count of 4 would stay inline, so the value first grows to at least 5 and is then cut back.
    // HeapValue(3, 1) ends with count 3, capacity 5 and the values 1, 2, 3.
    value.SetCount(count > 5 ? count : 5);
    value.SetCount(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        value.SetAt(i, first + i);
    }
    return value;
}

TEST(ColorComponents, InlineValuesCompareAllFourSlots) {
    const ColorComponents base(0.1, 0.2, 0.3, 0);
    // Slots are compared with a tolerance: a difference of 0.004 passes, while 0.005 in the fourth
    // slot does not. The sign of the difference does not matter.
    EXPECT_TRUE(base.IsEqual(ColorComponents(0.104, 0.2, 0.3, 0)));
    EXPECT_FALSE(base.IsEqual(ColorComponents(0.1, 0.2, 0.3, 0.005)));
    EXPECT_FALSE(base.IsEqual(ColorComponents(0.1, 0.2, 0.3, -0.006)));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const ColorComponents with_nan(nan, 0, 0, 0);
    // NaN compares unequal to everything, so even the same object is not equal to itself. A
    // shortcut for identical addresses would break this.
    EXPECT_FALSE(with_nan.IsEqual(with_nan));
}

TEST(ColorComponents, SetCountMovesToTheHeapAndStaysThere) {
    ColorComponents value(1, 2, 3, 4);
    value.SetCount(4);
    EXPECT_TRUE(value.IsInline());
    EXPECT_EQ(4, value.GetAt(3));

    value.SetCount(6);
    EXPECT_FALSE(value.IsInline());
    EXPECT_EQ(6u, value.GetHeapCount());
    EXPECT_EQ(6u, value.GetHeapCapacity());
    for (std::uint32_t i = 0; i < 6; ++i) {
        value.SetAt(i, 10.0 + i);
    }
    // Lowering the count keeps the array and its values, so slot 2 still holds 10 + 2 = 12. The
    // later count of 8 exceeds the capacity of 6 and gets an array of exactly 8.
    value.SetCount(3);
    EXPECT_FALSE(value.IsInline());
    EXPECT_EQ(3u, value.GetHeapCount());
    EXPECT_EQ(6u, value.GetHeapCapacity());
    EXPECT_EQ(12, value.GetAt(2));

    value.SetCount(8);
    EXPECT_EQ(8u, value.GetHeapCount());
    EXPECT_EQ(8u, value.GetHeapCapacity());
}

TEST(ColorComponents, HeapValuesNeedTheSameCount) {
    EXPECT_TRUE(HeapValue(5, 0.5).IsEqual(HeapValue(5, 0.501)));
    EXPECT_FALSE(HeapValue(5, 0.5).IsEqual(HeapValue(6, 0.5)));
    EXPECT_FALSE(HeapValue(5, 0.5).IsEqual(HeapValue(5, 0.51)));
    ColorComponents empty = HeapValue(5, 0);
    empty.SetCount(0);
    ColorComponents other_empty = HeapValue(7, 1);
    other_empty.SetCount(0);
    // With a count of 0 there is nothing to compare; the differing capacities (5 and 7) and the
    // old values play no part.
    EXPECT_TRUE(empty.IsEqual(other_empty));
}

TEST(ColorComponents, InlineAndHeapValuesAreNeverEqual) {
    ColorComponents heap = HeapValue(5, 0);
    heap.SetCount(4);
    // Count and values now match the inline value exactly, so the mode is the only difference
    // left.
    heap.Set4(1, 2, 3, 4);
    const ColorComponents inline_value(1, 2, 3, 4);
    EXPECT_FALSE(heap.IsEqual(inline_value));
    EXPECT_FALSE(inline_value.IsEqual(heap));
}

TEST(ColorComponents, AssignInlineToHeap) {
    ColorComponents small_heap = HeapValue(6, 0);
    small_heap.SetCount(2);
    // Capacity 6 is kept, the count becomes 4.
    small_heap.Assign(ColorComponents(1, 2, 3, 4));
    EXPECT_FALSE(small_heap.IsInline());
    EXPECT_EQ(4u, small_heap.GetHeapCount());
    EXPECT_EQ(6u, small_heap.GetHeapCapacity());
    EXPECT_EQ(4, small_heap.GetAt(3));

    // A capacity below 4 is replaced by one of 4; the modes still differ afterwards.
    ColorComponents shrunk = HeapValue(5, 0);
    shrunk.SetCount(2);
    // Copy construction allocates for the count, not for the source's capacity of 5, which is how
    // a capacity below 4 comes about.
    ColorComponents capacity_two(shrunk);
    ASSERT_EQ(2u, capacity_two.GetHeapCapacity());
    const ColorComponents source(7, 8, 9, 10);
    capacity_two.Assign(source);
    EXPECT_FALSE(capacity_two.IsInline());
    EXPECT_EQ(4u, capacity_two.GetHeapCount());
    EXPECT_EQ(4u, capacity_two.GetHeapCapacity());
    EXPECT_EQ(10, capacity_two.GetAt(3));
    EXPECT_FALSE(capacity_two.IsEqual(source));
}

TEST(ColorComponents, AssignHeapValues) {
    // Heap to inline with a count of 3: three slots copied, the fourth kept.
    ColorComponents inline_value(9, 9, 9, 9);
    inline_value.Assign(HeapValue(3, 1));
    EXPECT_TRUE(inline_value.IsInline());
    EXPECT_EQ(1, inline_value.GetAt(0));
    EXPECT_EQ(3, inline_value.GetAt(2));
    EXPECT_EQ(9, inline_value.GetAt(3));

    // Heap to inline with a count above 4 moves to the heap.
    ColorComponents grows(0, 0, 0, 0);
    grows.Assign(HeapValue(7, 1));
    EXPECT_FALSE(grows.IsInline());
    EXPECT_EQ(7u, grows.GetHeapCapacity());
    EXPECT_TRUE(grows.IsEqual(HeapValue(7, 1)));

    // Heap to heap: a larger count reallocates, a smaller one keeps the array.
    ColorComponents heap = HeapValue(5, 0);
    heap.Assign(HeapValue(8, 2));
    EXPECT_EQ(8u, heap.GetHeapCapacity());
    // The source holds 4, 5, 6. Three values fit the array of 8 from the previous step, which is
    // therefore kept.
    heap.Assign(HeapValue(3, 4));
    EXPECT_EQ(3u, heap.GetHeapCount());
    EXPECT_EQ(8u, heap.GetHeapCapacity());
    EXPECT_EQ(6, heap.GetAt(2));

    // Self-assignment must change nothing; freeing the array before copying from it would lose the
    // values.
    heap.Assign(heap);
    EXPECT_EQ(3u, heap.GetHeapCount());
    EXPECT_EQ(6, heap.GetAt(2));
}

TEST(ColorComponents, CopiesAreDeep) {
    ColorComponents source = HeapValue(5, 1);
    ColorComponents copy(source);
    EXPECT_EQ(5u, copy.GetHeapCount());
    EXPECT_EQ(5u, copy.GetHeapCapacity());
    // Writing to the source after the copy would show through if both shared one array.
    source.SetAt(0, 100);
    EXPECT_EQ(1, copy.GetAt(0));

    const ColorComponents inline_value(1, 2, 3, 4);
    ColorComponents inline_copy(inline_value);
    EXPECT_TRUE(inline_copy.IsInline());
    EXPECT_TRUE(inline_copy.IsEqual(inline_value));
    ColorComponents assigned(0, 0, 0, 0);
    // Five values do not fit inline, so the target gets an array of its own and misses the write
    // to slot 1 that follows.
    assigned = source;
    source.SetAt(1, 100);
    EXPECT_EQ(2, assigned.GetAt(1));
}

}  // namespace
}  // namespace qel
