// The stand-in pools of layout-time elements.
#include "Layout/FlowDocument/impl/PaginationPoolsStandIn.h"

#include <unordered_set>

namespace qel {
namespace Layout {

std::uint32_t ElementPool::FreeCount() const {
    std::uint32_t count = 0;
    for (const Slot& slot : m_slots) {
        count += slot.element ? 0 : 1;
    }
    return count;
}

// Takes ownership only when a slot is free; on false the caller's pointer is untouched, which lets
// Keep offer the same element to the next pool.
bool ElementPool::Put(std::unique_ptr<iMutableElement>& element) {
    for (Slot& slot : m_slots) {
        if (!slot.element) {
            slot.element = std::move(element);
            slot.live = false;
            return true;
        }
    }
    return false;
}

bool ElementPool::Mark(const iConstElement* element) {
    for (Slot& slot : m_slots) {
        // The test of the slot keeps a null argument from matching a free one.
        if (slot.element && slot.element.get() == element) {
            slot.live = true;
            return true;
        }
    }
    return false;
}

std::uint64_t ElementPool::Sweep() {
    std::uint64_t freed = 0;
    for (Slot& slot : m_slots) {
        if (!slot.element) {
            continue;
        }
        if (slot.live) {
            // A mark lasts for one sweep, so a survivor must be marked again before the next.
            slot.live = false;
        } else {
            slot.element.reset();
            freed += m_element_size;
        }
    }
    return freed;
}

// m_current only moves forward here, so pools found full are not tried again before the next
// Sweep. The size is read only when a pool is added, hence a manager must serve a single element
// type for the byte counts to hold.
void SpecificObjectPoolManager::Keep(std::unique_ptr<iMutableElement>& element,
                                     std::uint32_t size) {
    for (; m_current < m_pools.size(); ++m_current) {
        if (m_pools[m_current]->Put(element)) {
            return;
        }
    }
    m_pools.push_back(std::make_unique<ElementPool>(size));
    m_current = m_pools.size() - 1;
    // A new pool has 12 free slots, so this Put succeeds.
    m_pools.back()->Put(element);
}

bool SpecificObjectPoolManager::Mark(const iConstElement* element) {
    for (const auto& pool : m_pools) {
        if (pool->Mark(element)) {
            return true;
        }
    }
    return false;
}

std::uint64_t SpecificObjectPoolManager::Sweep() {
    std::uint64_t freed = 0;
    for (const auto& pool : m_pools) {
        freed += pool->Sweep();
    }
    m_current = m_pools.empty() ? 0 : m_pools.size() - 1;
    return freed;
}

// Counts occupied slots: a pool of 100-byte elements with 9 of its 12 slots free adds 100 * (12 -
// 9) = 300.
std::uint64_t PaginationPools::UsedBytes() const {
    std::uint64_t used = 0;
    for (const SpecificObjectPoolManager& manager : m_managers) {
        for (const auto& pool : manager.GetPools()) {
            used +=
                std::uint64_t{pool->GetElementSize()} * (pool->GetCapacity() - pool->FreeCount());
        }
    }
    return used;
}

std::uint64_t PaginationPools::HeldBytes() const {
    std::uint64_t held = sizeof(PaginationPools);
    for (const SpecificObjectPoolManager& manager : m_managers) {
        held += sizeof(SpecificObjectPoolManager);
        for (const auto& pool : manager.GetPools()) {
            held += pool->FootprintBytes();
        }
    }
    return held;
}

bool PaginationPools::Mark(const iConstElement* element) {
    for (SpecificObjectPoolManager& manager : m_managers) {
        if (manager.Mark(element)) {
            return true;
        }
    }
    return false;
}

void PaginationPools::MarkChain(const iConstElement* element) {
    // A chain that turns back on itself is marked once.
    std::unordered_set<const iConstElement*> seen;
    // The walk goes on past elements that no pool holds. It follows Next() alone, so children need
    // marking of their own, and it reads the elements, so it must come before Sweep.
    for (; element != nullptr && seen.insert(element).second; element = element->Next()) {
        Mark(element);
    }
}

std::uint64_t PaginationPools::Sweep() {
    std::uint64_t freed = 0;
    for (SpecificObjectPoolManager& manager : m_managers) {
        freed += manager.Sweep();
    }
    return freed;
}

}  // namespace Layout
}  // namespace qel
