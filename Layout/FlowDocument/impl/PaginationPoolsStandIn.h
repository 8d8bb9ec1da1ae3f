// Stand-in for the pools of layout-time elements of a pagination, as far as its collections
// need them: 36 per-kind managers of pools of 12 slots, the live marks, the sweep and the sizes
// that decide whether a mid-page collection runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "Layout/FlowDocument/impl/PlacementStandIn.h"

namespace qel {
namespace Layout {

// The slots of one pool: each holds an element in use (with its live mark) or is free.
class ElementPool {
public:
    static constexpr std::uint32_t kCapacity = 12;

    explicit ElementPool(std::uint32_t element_size) : m_element_size(element_size) {}

    std::uint32_t GetElementSize() const { return m_element_size; }
    std::uint32_t GetCapacity() const { return kCapacity; }
    std::uint32_t FreeCount() const;
    // The pool's own bytes and its slots.
    std::uint32_t FootprintBytes() const {
        return sizeof(ElementPool) + m_element_size * kCapacity;
    }
    // Keeps the element in a free slot; false when the pool is full.
    bool Put(std::unique_ptr<iMutableElement>& element);
    // Marks the element live; false when this pool does not hold it.
    bool Mark(const iConstElement* element);
    // Destroys the unmarked elements in use and clears the marks of the others; gives the bytes
    // freed.
    std::uint64_t Sweep();

private:
    struct Slot {
        std::unique_ptr<iMutableElement> element;
        bool live = false;
    };
    std::uint32_t m_element_size;
    std::array<Slot, kCapacity> m_slots;
};

// The pools of one element kind; a new pool is added when the last one is full.
class SpecificObjectPoolManager {
public:
    template <typename T, typename... Args>
    T* Acquire(Args&&... args) {
        std::unique_ptr<iMutableElement> element = std::make_unique<T>(std::forward<Args>(args)...);
        T* made = static_cast<T*>(element.get());
        Keep(element, sizeof(T));
        return made;
    }
    const std::vector<std::unique_ptr<ElementPool>>& GetPools() const { return m_pools; }
    bool Mark(const iConstElement* element);
    // Sweeps every pool; the last pool becomes the current one. Gives the bytes freed.
    std::uint64_t Sweep();

private:
    void Keep(std::unique_ptr<iMutableElement>& element, std::uint32_t size);

    std::vector<std::unique_ptr<ElementPool>> m_pools;
    std::size_t m_current = 0;
};

// The 36 managers of a pagination.
class PaginationPools {
public:
    static constexpr std::size_t kKinds = 36;

    SpecificObjectPoolManager& GetManager(std::size_t kind) { return m_managers.at(kind); }
    // The bytes of the elements in use.
    std::uint64_t UsedBytes() const;
    // The bytes the managers hold: this set, each manager and each of its pools.
    std::uint64_t HeldBytes() const;
    // Marks the element live when a pool holds it; false otherwise.
    bool Mark(const iConstElement* element);
    // Marks the element and every element that follows it in its chain.
    void MarkChain(const iConstElement* element);
    std::uint64_t Sweep();

private:
    std::array<SpecificObjectPoolManager, kKinds> m_managers;
};

}  // namespace Layout
}  // namespace qel
