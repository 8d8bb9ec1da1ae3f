// The memory a document owns for its objects: pieces of a few sizes carved from large slabs,
// recycled through one free list per size, and released in one go when the document has gone
// and no piece is in use any more. A piece carries nothing beside its bytes: a slab lies at a
// multiple of its size and names its memory in its first bytes, so that a freed piece finds
// its memory from its own address. (A build for the address sanitizer puts a header naming
// the memory in front of each piece instead, see Scope.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace qel {
namespace SDF {

class ObjectMemory {
public:
    // The largest piece a memory serves; a larger one comes from the general allocator.
    static constexpr std::size_t kLargestPiece = 248;
    // The bytes of one slab, which is also its alignment.
    static constexpr std::size_t kSlabBytes = 256 * 1024;

    // A new memory, held by its maker until Release.
    static ObjectMemory* Create();
    ObjectMemory(const ObjectMemory&) = delete;
    ObjectMemory& operator=(const ObjectMemory&) = delete;
    // The maker lets go: the memory and its slabs go now when no piece is in use, else when the
    // last piece is freed.
    void Release();

    // A piece of `size` bytes at a multiple of 8: from the memory current on this thread (see
    // Scope), or from the process's memory of pieces made outside any scope when there is
    // none, or from the general allocator when the piece is larger than kLargestPiece. Raises
    // std::bad_alloc when there is no memory.
    static void* Allocate(std::size_t size);
    // A piece of `size` bytes from this memory (the general allocator for a large one). Raises
    // std::bad_alloc when there is no memory.
    void* AllocateHere(std::size_t size);
    // Gives a piece of Allocate or AllocateHere back to where it came from; `size` is the size
    // asked for. Nothing for none.
    static void Free(void* piece, std::size_t size) noexcept;

    // The pieces of this memory in use.
    std::size_t GetPiecesInUse() const;

    // Makes a memory current on this thread while it lives, so that the objects made meanwhile
    // take their pieces from it; none leaves the process's memory in place. Every scope of a
    // build for the address sanitizer leaves the general allocator in place, which keeps every
    // block with malloc, a header in front of it naming no memory. The memory current before
    // comes back when the scope ends.
    class Scope {
    public:
        explicit Scope(ObjectMemory* memory);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ObjectMemory* m_previous;
    };

private:
    struct FreePiece {
        FreePiece* next;
    };
    // The first bytes of a slab; its pieces follow from the next cache line.
    struct SlabHead {
        SlabHead* next;
        ObjectMemory* memory;
    };
    static constexpr std::size_t kSizeClasses = (kLargestPiece + 8) / 8;

    ObjectMemory() = default;
    ~ObjectMemory();

    // The memory of the pieces made while no memory is current; it lives as long as the
    // process. (A build for the address sanitizer has none: such pieces come from malloc.)
    static ObjectMemory& Outside();
    // The memory of a piece of at most kLargestPiece bytes.
    static ObjectMemory* MemoryOf(void* block);

    void* TakeBlock(std::size_t size_class);
    // Returns whether the memory is to go: released and no piece in use.
    bool GiveBlock(void* block, std::size_t size_class);

    mutable std::mutex m_mutex;
    FreePiece* m_free[kSizeClasses] = {};
    SlabHead* m_slabs = nullptr;
    unsigned char* m_bump = nullptr;
    unsigned char* m_bump_end = nullptr;
    std::size_t m_in_use = 0;
    bool m_released = false;
};

// Releases a memory (ObjectMemory::Release) instead of deleting it.
struct ObjectMemoryRelease {
    void operator()(ObjectMemory* memory) const { memory->Release(); }
};
// A maker's hold on a memory.
using ObjectMemoryHold = std::unique_ptr<ObjectMemory, ObjectMemoryRelease>;

}  // namespace SDF
}  // namespace qel
