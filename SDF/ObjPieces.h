// Allocators that take their memory the way objects do (Obj::operator new): from the document
// memory current on the thread, else from the general allocator. The containers of objects use
// them, so that what a document's objects hold lies with the objects.
#pragma once

#include <cstddef>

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

}  // namespace SDF
}  // namespace qel
