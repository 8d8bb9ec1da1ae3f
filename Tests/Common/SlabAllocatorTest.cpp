/*
 * Pins how memory is carved from slabs and how slabs travel between an allocator and a pool. An
 * allocator cuts pieces from its current slab, and a request that does not fit brings in another
 * slab, linked in front of the older ones. When an allocator built on a pool is destroyed, slabs
 * of the pool's size go to the free list for the next allocator. The pool must therefore be
 * declared before its allocators.
 */
#include "Common/SlabAllocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "Common/ExceptionKinds.h"
#include "Common/SlabPool.h"

namespace qel {
namespace {

const unsigned char* Base(const Slab* slab) {
    return reinterpret_cast<const unsigned char*>(slab);
}

TEST(SlabAllocator, PiecesAreEightByteMultiplesAfterTheHead) {
    SlabAllocator allocator(4096);
    void* first = allocator.Allocate(1);
    void* second = allocator.Allocate(9);
    const Slab* slab = allocator.GetCurrentSlab();
    ASSERT_NE(nullptr, slab);
    // The head takes 16 bytes. One byte rounds up to 8, so the second piece starts at 24; 9 rounds
    // up to 16, which brings used to 40.
    EXPECT_EQ(Base(slab) + 16, first);
    EXPECT_EQ(Base(slab) + 24, second);
    EXPECT_EQ(40u, slab->used);
    EXPECT_EQ(4096u, slab->size);
    // A zero-byte piece is the free position, which stays where it is.
    EXPECT_EQ(Base(slab) + 40, allocator.Allocate(0));
    EXPECT_EQ(40u, slab->used);
    std::memset(second, 0x5A, 16);
}

TEST(SlabAllocator, LargeRequestGetsASlabOfItsOwn) {
    SlabAllocator allocator(4096);
    allocator.Allocate(8);
    const Slab* small = allocator.GetCurrentSlab();
    void* large = allocator.Allocate(5000);
    const Slab* dedicated = allocator.GetCurrentSlab();
    ASSERT_NE(small, dedicated);
    // 5000 is already a multiple of 8, so the slab is exactly 5000 + 16 bytes and has no room left
    // over.
    EXPECT_EQ(5016u, dedicated->size);
    EXPECT_EQ(Base(dedicated) + 16, large);
    EXPECT_EQ(small, dedicated->next);
    // The small slab still has room, but only the current slab is carved from.
    allocator.Allocate(8);
    EXPECT_NE(dedicated, allocator.GetCurrentSlab());
    EXPECT_NE(small, allocator.GetCurrentSlab());
    EXPECT_EQ(4096u, allocator.GetCurrentSlab()->size);
}

TEST(SlabAllocator, HugeRequestRaisesInsteadOfWrapping) {
    SlabAllocator allocator(4096);
    allocator.Allocate(8);
    const Slab* before = allocator.GetCurrentSlab();
    // In 32 bits the first two would round up to 0, and the third rounds to 0xFFFFFFF0, where
    // adding the 16-byte head gives 0. A wrapped size would look like a tiny request that fits.
    for (const std::uint32_t n : {0xFFFFFFFFu, 0xFFFFFFF9u, 0xFFFFFFE9u}) {
        EXPECT_THROW(allocator.Allocate(n), Common::BadAllocException) << n;
    }
    EXPECT_EQ(before, allocator.GetCurrentSlab());
    EXPECT_EQ(24u, before->used);
}

TEST(SlabAllocator, ReleaseAllEmptiesAndAllowsReuse) {
    SlabAllocator allocator(64);
    // A 64-byte slab holds one such piece: 16 + 40 leaves 8 bytes, so the ten requests build a
    // chain for ReleaseAll to walk.
    for (int i = 0; i < 10; ++i) {
        allocator.Allocate(40);
    }
    allocator.ReleaseAll();
    EXPECT_EQ(nullptr, allocator.GetCurrentSlab());
    EXPECT_NE(nullptr, allocator.Allocate(40));
}

TEST(SlabAllocator, ReallocateCopiesIntoANewPiece) {
    SlabAllocator allocator(4096);
    auto* piece = static_cast<char*>(allocator.Allocate(4));
    std::memcpy(piece, "abc", 4);
    auto* grown = static_cast<char*>(allocator.Reallocate(piece, 4, 100));
    // The old 4-byte piece occupies 8 bytes, and the new one follows it directly.
    EXPECT_EQ(piece + 8, grown);
    EXPECT_STREQ("abc", grown);
    EXPECT_STREQ("abc", piece);  // freeing a single piece does nothing
}

TEST(SlabPool, ReleasedSlabsAreReusedAndLargeSlabsFreed) {
    SlabPool pool(8192);
    const Slab* pooled = nullptr;
    {
        SlabAllocator allocator(pool);
        EXPECT_EQ(8192u, allocator.GetSlabSize());
        allocator.Allocate(100);
        pooled = allocator.GetCurrentSlab();
        allocator.Allocate(10000);  // a dedicated slab of 10016 bytes
        EXPECT_EQ(10016u, allocator.GetCurrentSlab()->size);
    }
    // Only the slab of the pool's size is kept, reset; the dedicated one was freed.
    ASSERT_EQ(pooled, pool.GetFreeList());
    EXPECT_EQ(nullptr, pool.GetFreeList()->next);
    EXPECT_EQ(16u, pool.GetFreeList()->used);

    SlabAllocator again(pool);
    EXPECT_EQ(Base(pooled) + 16, again.Allocate(8));
    EXPECT_EQ(pooled, again.GetCurrentSlab());
    EXPECT_EQ(nullptr, pool.GetFreeList());
}

TEST(SlabPool, TakeSlabRefusesRequestsBeyondTheSlab) {
    SlabPool pool(8192);
    EXPECT_EQ(nullptr, pool.TakeSlab(nullptr, 8));  // empty free list
    {
        SlabAllocator allocator(pool);
        allocator.Allocate(8);
    }
    // 8192 less the 16-byte head leaves 8176 usable bytes, so 8177 is refused and the slab stays
    // in the free list for the next call.
    EXPECT_EQ(nullptr, pool.TakeSlab(nullptr, 8177));
    Slab marker{};
    Slab* taken = pool.TakeSlab(&marker, 8176);
    ASSERT_NE(nullptr, taken);
    EXPECT_EQ(&marker, taken->next);
    // The marker lives on the stack, so the link to it is cut before the slab goes back to the
    // pool.
    taken->next = nullptr;
    pool.ReturnSlab(taken);
    pool.ReturnSlab(nullptr);
    pool.FreeAll();
    EXPECT_EQ(nullptr, pool.GetFreeList());
}

TEST(SlabPool, SlabSizeMustExceedTheHead) {
    try {
        SlabPool pool(16);
        FAIL() << "no exception";
    } catch (const Common::Exception& e) {
        EXPECT_EQ("slab_size > Slab::SlabSize()", e.GetCondition());
        EXPECT_EQ(19, e.GetLine());
        EXPECT_EQ("SlabPool", e.GetFileName());
        EXPECT_EQ("SlabPool", e.GetFunction());
        EXPECT_STREQ("Slab size must be greater than the size of the slab header", e.GetMessage());
    }
    // One byte above the head is the smallest size accepted. A one-byte request rounds up to 8,
    // and 16 + 8 exceeds 17, yet the allocation must still succeed.
    SlabPool smallest(17);
    SlabAllocator allocator(smallest);
    EXPECT_NE(nullptr, allocator.Allocate(1));
}

}  // namespace
}  // namespace qel
