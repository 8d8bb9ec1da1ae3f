// A bump allocator that carves 8-byte-aligned pieces out of slabs and gives them all back at
// once.
#pragma once

#include <cstdint>

#include "Common/Allocator.h"
#include "Common/SlabPool.h"

namespace qel {

// Pieces are taken from the current (newest) slab by moving its offset; when it has too little
// room, a new slab comes from the pool, if any, or from malloc. Pieces are never freed one by
// one: ReleaseAll (and the destructor) give every slab back, which ends every piece. Used by one
// thread at a time; a pool must outlive the allocators built on it.
class SlabAllocator final : public BasicAllocator {
public:
    // Makes slabs of slab_size bytes itself (a request that does not fit gets a slab of its own).
    explicit SlabAllocator(std::uint32_t slab_size);
    // Takes slabs from the pool and returns them there; slab size is the pool's.
    explicit SlabAllocator(SlabPool& pool);
    SlabAllocator(const SlabAllocator&) = delete;
    SlabAllocator& operator=(const SlabAllocator&) = delete;
    ~SlabAllocator() override { ReleaseAll(); }

    // A piece of n bytes rounded up to a multiple of 8, at a multiple of 8 from its slab's start.
    // Raises Common::BadAllocException when the piece and a slab head would not fit 32 bits or
    // malloc refuses a new slab; nothing changes then.
    void* Allocate(std::uint32_t n) override;
    // Pieces are released all together.
    void Free(void*) override {}
    void FreeTracked(void*, std::uintptr_t, std::uintptr_t) override {}

    // Gives every slab back (to the pool when there is one, else to free); the allocator can be
    // used again afterwards.
    void ReleaseAll();

    std::uint32_t GetSlabSize() const { return m_slab_size; }
    // The newest slab, or null.
    const Slab* GetCurrentSlab() const { return m_current; }

private:
    SlabPool* m_pool = nullptr;
    Slab* m_current = nullptr;
    std::uint32_t m_slab_size;
};

}  // namespace qel
