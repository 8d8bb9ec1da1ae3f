/*
 * Exercises a cache of function results through Lookup and through Evaluate. Lookup has three
 * outcomes: a hit copies the result into the caller's array, a miss points the slot at a zeroed
 * entry for the caller to fill, and an input without a key leaves the slot on the caller's array.
 * A reserved entry that will not be filled has to be taken back with DropReserved, or its zeros
 * would pass for a result. The tests hold the cache's mutex around Lookup and call Evaluate
 * without it.
 */
#include "PDF/Function/EvalCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

namespace qel {
namespace PDF {
namespace Funct {
namespace {

TEST(EvalCacheTest, MissReservesTheEntryThatTheEvaluationFills) {
    EvalCache cache({0, 1, -1, 1}, 2);
    std::lock_guard<std::mutex> lock(cache.GetMutex());
    double out[2] = {7, 7};
    EvalCache::ResultSlot slot(out, 2);
    const double in[2] = {0.5, 0.25};
    ASSERT_FALSE(cache.Lookup(in, slot));
    // The slot has moved from the caller's array to the entry inside the cache, so the two writes
    // below store the result.
    ASSERT_NE(out, slot.first);
    EXPECT_EQ(2u, slot.second);
    EXPECT_EQ(0, slot.first[0]);
    EXPECT_EQ(0, slot.first[1]);
    slot.first[0] = 3;
    slot.first[1] = 4;
    // Inputs closer than a key step share the entry.
    const double near[2] = {0.5 + 1e-12, 0.25};
    EvalCache::ResultSlot hit(out, 2);
    EXPECT_TRUE(cache.Lookup(near, hit));
    EXPECT_EQ(out, hit.first);
    EXPECT_EQ(3, out[0]);
    EXPECT_EQ(4, out[1]);
    EXPECT_EQ(1u, cache.GetEntryCount());
    // A miss that is dropped leaves no entry behind.
    const double other[2] = {0.75, 0.25};
    EvalCache::ResultSlot miss(out, 2);
    EXPECT_FALSE(cache.Lookup(other, miss));
    EXPECT_EQ(2u, cache.GetEntryCount());
    cache.DropReserved();
    EXPECT_EQ(1u, cache.GetEntryCount());
    EvalCache::ResultSlot again(out, 2);
    // The dropped input misses again and gets a fresh entry, instead of hitting zeros that were
    // never computed.
    EXPECT_FALSE(cache.Lookup(other, again));
    EXPECT_NE(out, again.first);
}

TEST(EvalCacheTest, InputsWithoutAKeyAreNeitherLookedUpNorStored) {
    EvalCache cache({0, 1}, 1);
    // A domain of zero width gives no scale to divide the input by, so no input of this cache has
    // a key.
    EvalCache flat({2, 2}, 1);
    std::lock_guard<std::mutex> lock(cache.GetMutex());
    double out = 0;
    for (const double x : {2.0, -2.0000001, std::nan(""), 1e300}) {
        EvalCache::ResultSlot slot(&out, 1);
        EXPECT_FALSE(cache.Lookup(&x, slot)) << x;
        EXPECT_EQ(&out, slot.first) << x;
    }
    for (const double x : {2.0, 3.0}) {
        EvalCache::ResultSlot slot(&out, 1);
        EXPECT_FALSE(flat.Lookup(&x, slot)) << x;
        EXPECT_EQ(&out, slot.first) << x;
    }
    EXPECT_EQ(0u, cache.GetEntryCount());
    EXPECT_EQ(0u, flat.GetEntryCount());
    // The edges of the keyed range: -2 widths has a key, just below 2 widths too.
    for (const double x : {-2.0, 1.9999}) {
        EvalCache::ResultSlot slot(&out, 1);
        EXPECT_FALSE(cache.Lookup(&x, slot)) << x;
        EXPECT_NE(&out, slot.first) << x;
    }
    EXPECT_EQ(2u, cache.GetEntryCount());
}

TEST(EvalCacheTest, EvaluateStoresResultsUpToTheLimitAndNothingOnAFailure) {
    EvalCache cache({0, 1}, 1);
    int runs = 0;
    const auto twice = [&runs](const double* in, double* out) {
        ++runs;
        out[0] = 2 * in[0];
    };
    double out = 0;
    // The loop runs once more than the limit. Inputs lie 1e-6 apart, far enough for keys of their
    // own, and the last one is evaluated without being stored.
    for (std::size_t i = 0; i <= EvalCache::kMaxEntries; ++i) {
        const double x = static_cast<double>(i) / 1e6;
        cache.Evaluate(&x, &out, twice);
        EXPECT_EQ(2 * x, out);
    }
    EXPECT_EQ(EvalCache::kMaxEntries, cache.GetEntryCount());
    // A stored input is served from the cache; the one past the limit is evaluated again.
    const double first = 0;
    const double last = static_cast<double>(EvalCache::kMaxEntries) / 1e6;
    runs = 0;
    cache.Evaluate(&first, &out, twice);
    cache.Evaluate(&last, &out, twice);
    EXPECT_EQ(1, runs);
    EXPECT_EQ(2 * last, out);

    EvalCache failing({0, 1}, 1);
    const double x = 0.5;
    EXPECT_THROW(failing.Evaluate(&x, &out,
                                  [](const double*, double* y) {
                                      y[0] = 1;
                                      throw std::runtime_error("evaluation failed");
                                  }),
                 std::runtime_error);
    // The callback wrote a value before it threw, and the entry must still go, or the next call
    // would be served a half-made result.
    EXPECT_EQ(0u, failing.GetEntryCount());
    failing.Evaluate(&x, &out, twice);
    EXPECT_EQ(1, out);
}

}  // namespace
}  // namespace Funct
}  // namespace PDF
}  // namespace qel
