// Slabs, the large blocks that a SlabAllocator carves pieces from, and a pool that recycles the
// slabs of one size.
#pragma once

#include <cstdint>

namespace qel {

// The head of every slab, kept in its first SlabSize() bytes; the pieces follow it.
struct Slab {
    // The bytes reserved for the head, so that the first piece starts 8-byte aligned on every
    // platform.
    static constexpr std::uint32_t SlabSize() { return 16; }

    // In an allocator: the slab that was current before this one. In a pool: the next free slab.
    Slab* next;
    // All bytes of the slab, head included.
    std::uint32_t size;
    // Offset of the first free byte; SlabSize() in a fresh or reset slab.
    std::uint32_t used;
};
static_assert(sizeof(Slab) <= Slab::SlabSize(), "the slab head fits its reserved bytes");

// A free list of slabs of exactly GetSlabSize() bytes, each reset. It owns the slabs on its free
// list, not those lent out: every allocator built on a pool must release its slabs before the
// pool is destroyed (or FreeAll is called). Used by one thread at a time.
class SlabPool {
public:
    // Raises Common::Exception when slab_size is not above Slab::SlabSize().
    explicit SlabPool(std::uint32_t slab_size);
    SlabPool(const SlabPool&) = delete;
    SlabPool& operator=(const SlabPool&) = delete;
    // Frees the slabs on the free list.
    ~SlabPool() { FreeAll(); }

    // A free slab that can hold m bytes after its head, with its next set to `next`; null when
    // the list is empty or m does not fit a slab of this pool.
    Slab* TakeSlab(Slab* next, std::uint32_t m);
    // Keeps a slab of the pool's size (reset) for reuse and frees any other; null is ignored.
    void ReturnSlab(Slab* slab);
    // Frees every slab of the free list.
    void FreeAll();

    std::uint32_t GetSlabSize() const { return m_slab_size; }
    // The first free slab, or null.
    const Slab* GetFreeList() const { return m_head; }

private:
    Slab* m_head = nullptr;
    std::uint32_t m_slab_size;
};

}  // namespace qel
