// A slab allocator of objects of one type that destroys them all with itself.
#pragma once

#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "Common/SlabAllocator.h"

namespace qel {
namespace Layout {

// Objects of T are made one after another in 8-byte steps of slabs and never freed one by one:
// ReleaseAll and the destructor destroy every object, the newest first (slab by slab, from the
// current one), before the slabs go back. T is made without raising, so that every piece taken
// holds a constructed object.
template <class T>
class SpecificSlabAllocator {
public:
    explicit SpecificSlabAllocator(std::uint32_t slab_size) : m_slabs(slab_size) {}
    SpecificSlabAllocator(const SpecificSlabAllocator&) = delete;
    SpecificSlabAllocator& operator=(const SpecificSlabAllocator&) = delete;
    ~SpecificSlabAllocator() { ReleaseAll(); }

    // A new object made from the arguments; raises as SlabAllocator::Allocate does, with nothing
    // made then.
    template <class... tArgs>
    T* Make(tArgs&&... args) {
        static_assert(std::is_nothrow_constructible<T, tArgs&&...>::value,
                      "objects are made without raising");
        return ::new (m_slabs.Allocate(sizeof(T))) T(std::forward<tArgs>(args)...);
    }

    // Destroys every object, then gives every slab back.
    void ReleaseAll() {
        for (const Slab* slab = m_slabs.GetCurrentSlab(); slab != nullptr; slab = slab->next) {
            std::uint32_t end = slab->used;
            while (end >= Slab::SlabSize() + kStep) {
                end -= kStep;
                reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(slab) + end)->~T();
            }
        }
        m_slabs.ReleaseAll();
    }

private:
    static_assert(alignof(T) <= 8, "slab pieces are 8-byte aligned");
    // The bytes of one piece: the object's size rounded up to 8.
    static constexpr std::uint32_t kStep = (sizeof(T) + 7) / 8 * 8;

    SlabAllocator m_slabs;
};

}  // namespace Layout
}  // namespace qel
