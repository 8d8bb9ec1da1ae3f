// The pools of layout-time elements: per element type a manager of pools of twelve slots, in
// which elements are made in place and to which they go back; the sweep of the collection that
// runs at the end of every page.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "Common/FlexVector.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"

namespace qel {
namespace Layout {

class ObjectPoolManager;

// The position of each element type's manager in the pool set.
enum PoolPosition : std::int32_t {
    eNullElementPool = 0,
    eTextRunPool = 2,
    eFloatingBoxPool = 6,
    eBoxPool = 7,
    eSectionPool = 9,
    eIndirectStreamPool = 10,
    eMetaNodePool = 11,
    eElementGroupPool = 12,
    eImagePool = 13,
    eParagraphPool = 14,
    eLineBuilderPool = 15,
    eSignalPool = 16,
    eTablePool = 17,
    eTableRowPool = 18,
    eFixedContentPool = 20,
    eFlexibleSpacePool = 21,
    eCallbackElementPool = 31,
    eTableCellWithFloatsPool = 32,
    eReferencePool = 35,
    eNumPools = 36,
};

// Twelve slots of one element type. Slots are taken from a free stack (slot 0 first) and given
// back to it, last in first out. A slot whose element is gone keeps a destroyed record (flag
// word and pool) in its first bytes; the rest of it is poisoned for the address sanitiser, so
// that an element used after the sweep destroyed it is caught.
class ObjectPool {
public:
    static constexpr std::int32_t kCapacity = 12;

    ObjectPool(ObjectPoolManager& manager, std::uint32_t index, unsigned char* storage,
               std::size_t object_size);
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;
    virtual ~ObjectPool() = default;

    std::size_t ObjectSize() const { return m_object_size; }
    virtual std::size_t PoolBytes() const = 0;
    std::int32_t FreeCount() const { return m_free_count; }
    std::int32_t LiveCount() const { return kCapacity - m_free_count; }
    std::int32_t Capacity() const { return kCapacity; }
    std::uint32_t Index() const { return m_index; }
    ObjectPoolManager* GetManager() const { return m_manager; }
    // The construction hook of every element; nothing.
    void OnConstruct() {}
    // Storage for one element, to be made there with this pool; the pool must have a free slot.
    void* TakeSlot();
    // Gives a slot taken for an element whose construction failed back.
    void ReturnSlot(void* slot);
    // Destroys the element in place and gives its slot back.
    void Free(iMutableElement* element);
    // The sweep: destroys every live element that is not marked and clears the marks of the
    // others; gives the bytes released.
    std::size_t Release();
    // The element of a live slot.
    virtual iMutableElement* At(std::int32_t slot) = 0;

protected:
    // The slot of an element of the pool.
    virtual std::int32_t SlotOf(iMutableElement* element) = 0;
    // Destroys the live elements in place, slot 0 to 11, without marks or unlinking; the typed
    // pool's destructor runs it.
    void DestroyLive();

private:
    void BecomeCurrent();
    void Poison(unsigned char* from, std::size_t bytes);
    void Unpoison(unsigned char* from, std::size_t bytes);
    bool IsFree(std::int32_t slot) const;

    ObjectPoolManager* m_manager;
    std::int32_t m_free_stack[kCapacity];
    std::int32_t m_free_count = kCapacity;
    std::uint32_t m_index;
    unsigned char* m_storage;
    std::size_t m_object_size;
};

// The pool of elements of type T, whose first base is iMutableElement.
template <class T>
class SpecificObjectPool final : public ObjectPool {
    static_assert(std::is_base_of<iMutableElement, T>::value, "pooled elements are layout-time");

public:
    SpecificObjectPool(ObjectPoolManager& manager, std::uint32_t index)
        : ObjectPool(manager, index, m_slots, sizeof(T)) {}
    ~SpecificObjectPool() override { DestroyLive(); }
    std::size_t PoolBytes() const override { return sizeof(*this); }
    iMutableElement* At(std::int32_t slot) override {
        return std::launder(reinterpret_cast<T*>(m_slots + sizeof(T) * slot));
    }

protected:
    std::int32_t SlotOf(iMutableElement* element) override {
        const unsigned char* address = reinterpret_cast<const unsigned char*>(element);
        return static_cast<std::int32_t>((address - m_slots) / sizeof(T));
    }

private:
    alignas(T) unsigned char m_slots[sizeof(T) * kCapacity];
};

// The pools of one element type; pools are only added, until the manager goes.
class ObjectPoolManager {
public:
    ObjectPoolManager() = default;
    ObjectPoolManager(const ObjectPoolManager&) = delete;
    ObjectPoolManager& operator=(const ObjectPoolManager&) = delete;
    // Deletes the pools, last first.
    virtual ~ObjectPoolManager();

    // A pool with a free slot: the current pool when it has one, else the first with room from
    // the search index down, else a new one.
    ObjectPool& Acquire();
    // Appends a pool.
    ObjectPool& AddPool();
    // Sweeps every pool; afterwards the search index is the last pool's. Gives the bytes
    // released.
    std::size_t Release();
    // The bytes that the live elements take.
    std::size_t LiveBytes() const;
    // The bytes the manager and its pools hold.
    std::size_t HeldBytes() const;
    // The number of live elements of its pools.
    std::int32_t LiveCount() const;

    std::int32_t GetSearchIndex() const { return m_search_index; }
    std::uint32_t GetPoolCount() const { return m_pools.GetCount(); }
    ObjectPool& GetPool(std::uint32_t index) { return *m_pools[index]; }
    ObjectPool* GetCurrentPool() const { return m_current; }
    // What a pool that took a slot back, or gave one and kept room, tells its manager.
    void PoolHasRoom(ObjectPool& pool);

protected:
    // A new pool of the manager's type at `index`.
    virtual std::unique_ptr<ObjectPool> MakePool(std::uint32_t index) = 0;

private:
    std::int32_t m_search_index = -1;
    FlexVector<ObjectPool*> m_pools;
    ObjectPool* m_current = nullptr;
};

template <class T>
class SpecificObjectPoolManager final : public ObjectPoolManager {
protected:
    std::unique_ptr<ObjectPool> MakePool(std::uint32_t index) override {
        return std::make_unique<SpecificObjectPool<T>>(*this, index);
    }
};

// The 36 managers of the layout-time element types, in their fixed order; the types that this
// system makes no elements of have managers that never get a pool.
class MutableElementPools {
public:
    MutableElementPools();

    ObjectPoolManager& Manager(std::int32_t position) { return *m_managers[position]; }
    const ObjectPoolManager& Manager(std::int32_t position) const { return *m_managers[position]; }
    // A new element of type T made in its pool with the context and `args`.
    template <class T, class... tArgs>
    T* Make(PlacementContext& context, tArgs&&... args);
    // Sweeps every pool of every manager; gives the bytes released.
    std::size_t Release();
    std::size_t LiveBytes() const;
    // The bytes the set, its managers and their pools hold.
    std::size_t HeldBytes() const;
    // The number of live elements of all the pools.
    std::int32_t CountPooledObjects() const;

private:
    std::unique_ptr<ObjectPoolManager> m_managers[eNumPools];
};

// A new element of type T made in a pool of `manager`, which must be a manager of T.
template <class T, class... tArgs>
T* MakeElementIn(ObjectPoolManager& manager, PlacementContext& context, tArgs&&... args) {
    ObjectPool& pool = manager.Acquire();
    void* slot = pool.TakeSlot();
    try {
        return new (slot) T(pool, context, std::forward<tArgs>(args)...);
    } catch (...) {
        pool.ReturnSlot(slot);
        throw;
    }
}

template <class T, class... tArgs>
T* MutableElementPools::Make(PlacementContext& context, tArgs&&... args) {
    return MakeElementIn<T>(Manager(T::kPoolPosition), context, std::forward<tArgs>(args)...);
}

}  // namespace Layout
}  // namespace qel
