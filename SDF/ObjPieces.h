// Allocators that take their memory the way objects do (Obj::operator new): from the document
// memory current on the thread, else from the general allocator. The containers and the texts
// of objects use them, so that what a document's objects hold lies with the objects.
#pragma once

#include <cstddef>
#include <new>

#include "SDF/Obj.h"

namespace qel {
namespace SDF {

// A standard-library allocator over Obj::operator new and delete.
template <class T>
struct ObjPieceAllocator {
    using value_type = T;
    ObjPieceAllocator() = default;
    template <class U>
    ObjPieceAllocator(const ObjPieceAllocator<U>&) {}
    T* allocate(std::size_t n) { return static_cast<T*>(Obj::operator new(n * sizeof(T))); }
    void deallocate(T* piece, std::size_t n) { Obj::operator delete(piece, n * sizeof(T)); }
    template <class U>
    bool operator==(const ObjPieceAllocator<U>&) const {
        return true;
    }
    template <class U>
    bool operator!=(const ObjPieceAllocator<U>&) const {
        return false;
    }
};

// A block allocator of FlexVector and AlignedBuffer over Obj::operator new and delete. A block
// keeps its size in the 8 bytes in front of it, since FreeBlock is not told the size.
struct ObjPieceBlockAllocator {
    // The block, or none when there is no memory.
    static void* AllocateBlock(std::size_t bytes) {
        if (bytes > static_cast<std::size_t>(-1) - kSizeBytes) {
            return nullptr;
        }
        try {
            void* const piece = Obj::operator new(bytes + kSizeBytes);
            *static_cast<std::size_t*>(piece) = bytes;
            return static_cast<unsigned char*>(piece) + kSizeBytes;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
    }
    // Nothing for none.
    static void FreeBlock(void* block) {
        if (block == nullptr) {
            return;
        }
        void* const piece = static_cast<unsigned char*>(block) - kSizeBytes;
        Obj::operator delete(piece, *static_cast<std::size_t*>(piece) + kSizeBytes);
    }

private:
    // Eight bytes on every platform, so that the block after the size stays 8-byte aligned.
    static constexpr std::size_t kSizeBytes = 8;
};

}  // namespace SDF
}  // namespace qel
