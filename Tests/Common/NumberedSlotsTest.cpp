/*
 * Checks that SetNumberedSlot stores a pointer under a number that counts from one, so number 3
 * lands at index 2, and that a list which is too short grows with null pointers up to that slot.
 * Number 0 is treated like 1.
 */
#include <gtest/gtest.h>

#include "Common/FlexVector.h"
#include "Common/NumberedSlots.h"

namespace qel {
namespace {

TEST(SetNumberedSlot, PadsWithNullsAndCountsZeroAsOne) {
    int page_a = 0;
    int page_b = 0;
    FlexVector<int*> zero;
    SetNumberedSlot(zero, 0, &page_a);
    ASSERT_EQ(1u, zero.GetCount());
    EXPECT_EQ(&page_a, zero[0]);

    FlexVector<int*> pages;
    SetNumberedSlot(pages, 3, &page_a);
    ASSERT_EQ(3u, pages.GetCount());
    EXPECT_EQ(nullptr, pages[0]);
    EXPECT_EQ(nullptr, pages[1]);
    EXPECT_EQ(&page_a, pages[2]);

    // A slot that exists is overwritten; the list does not grow.
    SetNumberedSlot(pages, 1, &page_b);
    SetNumberedSlot(pages, 3, &page_b);
    ASSERT_EQ(3u, pages.GetCount());
    EXPECT_EQ(&page_b, pages[0]);
    EXPECT_EQ(nullptr, pages[1]);
    EXPECT_EQ(&page_b, pages[2]);
}

}  // namespace
}  // namespace qel
