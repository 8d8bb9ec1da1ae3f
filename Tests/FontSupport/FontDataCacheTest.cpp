// The font data cache: least-recently-used eviction under the budget, shared buffers, keys.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "FontSupport/FontDataCache.h"

namespace qel {
namespace FT {
namespace {

// Drives a FontDataCache through budgets small enough to add up by hand and reads evictions back
// through Get and GetTotal. Bytes makes a buffer of a given length, which is what the total
// counts. Get is compared by pointer, so it must return the very buffer that was stored. A Get
// that finds its key also makes the entry recent, so the order of the Get calls is part of a
// test's setup.
std::shared_ptr<FontData> Bytes(std::uint32_t length) {
    auto buffer = std::make_shared<FontData>();
    buffer->Allocate(length);
    return buffer;
}

TEST(FontDataCache, EvictsTheLeastRecentlyUsed) {
    FontDataCache cache(100);
    const auto a = Bytes(60), b = Bytes(30), c = Bytes(30);
    cache.Put("a", a);
    cache.Put("b", b);
    EXPECT_EQ(cache.GetTotal(), 90u);
    // This lookup is a needed step: it makes "a" more recent than "b". Adding "c" gives 60 + 30 +
    // 30 = 120, so "b" goes and 90 remain.
    EXPECT_EQ(cache.Get("a"), a);
    cache.Put("c", c);
    EXPECT_EQ(cache.GetTotal(), 90u);
    EXPECT_EQ(cache.Get("b"), nullptr);
    EXPECT_EQ(cache.Get("a"), a);
    EXPECT_EQ(cache.Get("c"), c);
}

TEST(FontDataCache, TotalAtTheBudgetEvictsNothing) {
    FontDataCache cache(100);
    const auto a = Bytes(60), b = Bytes(40);
    cache.Put("a", a);
    cache.Put("b", b);
    EXPECT_EQ(cache.GetTotal(), 100u);
    EXPECT_EQ(cache.Get("a"), a);
    EXPECT_EQ(cache.Get("b"), b);
}

TEST(FontDataCache, BufferOverTheBudgetEvictsEverythingElse) {
    FontDataCache cache(100);
    const auto a = Bytes(10), b = Bytes(20), big = Bytes(150);
    cache.Put("a", a);
    cache.Put("b", b);
    cache.Put("big", big);
    // The newest buffer stays even when it alone exceeds the budget: 150 against 100.
    EXPECT_EQ(cache.GetTotal(), 150u);
    EXPECT_EQ(cache.Get("a"), nullptr);
    EXPECT_EQ(cache.Get("b"), nullptr);
    EXPECT_EQ(cache.Get("big"), big);
    // The next insertion makes room again.
    cache.Put("a", a);
    EXPECT_EQ(cache.GetTotal(), 10u);
    EXPECT_EQ(cache.Get("big"), nullptr);
}

TEST(FontDataCache, BufferUnderTwoKeysCountsOnceAndLeavesWithBoth) {
    FontDataCache cache(100);
    const auto shared = Bytes(50), other = Bytes(60);
    cache.Put("x", shared);
    cache.Put("y", shared);
    EXPECT_EQ(cache.GetTotal(), 50u);
    EXPECT_EQ(cache.Get("y"), shared);
    // 50 + 60 = 110 is over the budget, so the shared buffer leaves, and both of its keys with it,
    // although "y" was used just before.
    cache.Put("z", other);
    EXPECT_EQ(cache.GetTotal(), 60u);
    EXPECT_EQ(cache.Get("x"), nullptr);
    EXPECT_EQ(cache.Get("y"), nullptr);
    EXPECT_EQ(cache.Get("z"), other);
}

TEST(FontDataCache, ZeroBudgetKeepsOnlyTheLastBuffer) {
    FontDataCache cache(0);
    const auto a = Bytes(1), b = Bytes(1);
    cache.Put("a", a);
    cache.Put("b", b);
    EXPECT_EQ(cache.Get("a"), nullptr);
    EXPECT_EQ(cache.Get("b"), b);
    EXPECT_EQ(cache.GetTotal(), 1u);
}

TEST(FontDataCache, EmptyKeyOrNoBufferIsNeverStored) {
    FontDataCache cache(100);
    cache.Put("", Bytes(10));
    cache.Put("none", nullptr);
    EXPECT_EQ(cache.GetTotal(), 0u);
    EXPECT_EQ(cache.Get(""), nullptr);
    EXPECT_EQ(cache.Get("none"), nullptr);
}

TEST(FontDataCache, NewBufferUnderALiveKeyReplacesTheOld) {
    FontDataCache cache(100);
    const auto first = Bytes(20), second = Bytes(35);
    cache.Put("k", first);
    cache.Put("k", second);
    // The 20 bytes of the old buffer are taken off before the 35 count, so the total is not 55.
    EXPECT_EQ(cache.GetTotal(), 35u);
    EXPECT_EQ(cache.Get("k"), second);
    // The old buffer is no longer held: storing it again takes a slot of its own.
    cache.Put("old", first);
    EXPECT_EQ(cache.GetTotal(), 55u);
}

TEST(FontDataCache, ChurnKeepsTheNewestWithinTheBudget) {
    FontDataCache cache(100);
    for (int round = 0; round < 40; ++round) {
        const auto buffer = Bytes(40);
        cache.Put(std::to_string(round), buffer);
        EXPECT_EQ(cache.Get(std::to_string(round)), buffer);
        // Two buffers of 40 fit, while a third would make 120.
        EXPECT_LE(cache.GetTotal(), 80u);
    }
    EXPECT_EQ(cache.Get("0"), nullptr);
    // The loop's own pointer is gone by now, so it is the cache that keeps this buffer alive.
    EXPECT_NE(cache.Get("39"), nullptr);
}

}  // namespace
}  // namespace FT
}  // namespace qel
