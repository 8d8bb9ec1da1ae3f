/*
 * Makes and recycles layout elements in pools of twelve slots. A request goes from
 * MutableElementPools to the manager of the element type, whose Acquire picks a pool with room,
 * and TakeSlot then hands out raw storage. Slots come back through Free or ReturnSlot, which both
 * tell the manager through PoolHasRoom, so that the next Acquire finds the room without a search.
 * Release passes the sweep down the same levels and adds up the freed bytes on the way back.
 */
#include "Layout/FlowDocument/Pagination/ObjectPools.h"

#include "Layout/FlowDocument/Blocks/MutableMetaNode.h"
#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/Blocks/Private/MutableCallbackElement.h"
#include "Layout/FlowDocument/Blocks/Private/MutableElementGroup.h"
#include "Layout/FlowDocument/Blocks/Private/MutableFixedContentElement.h"
#include "Layout/FlowDocument/Blocks/Private/MutableFloatingBox.h"
#include "Layout/FlowDocument/Blocks/Private/MutableImage.h"
#include "Layout/FlowDocument/Blocks/Private/MutableIndirectContentStream.h"
#include "Layout/FlowDocument/Blocks/Private/MutableReference.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/MutableParagraph.h"
#include "Layout/FlowDocument/Lines/Private/FlexibleSpace.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Pagination/Private/MutableSection.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/Private/MutableSignal.h"
#include "Layout/FlowDocument/Tables/MutableTable.h"
#include "Layout/FlowDocument/Tables/MutableTableRow.h"
#include "Layout/FlowDocument/Tables/Private/MutableTableCellWithFloats.h"

#if defined(__SANITIZE_ADDRESS__)
#define SHEAFMILL_POISON_POOLS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHEAFMILL_POISON_POOLS 1
#endif
#endif
#ifdef SHEAFMILL_POISON_POOLS
#include <sanitizer/asan_interface.h>
#endif

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/MutableElement";

// What stays in the slot of an element that is gone: an element that reads as destroyed.
class DestroyedElement final : public iMutableElement {
public:
    // Free builds this over an element it has just destroyed. The class adds no fields to
    // iMutableElement, so it fits in the slot of every type derived from that base.
    explicit DestroyedElement(ObjectPool* pool) : iMutableElement(pool) {}
    const iConstElement* FirstChild() const override { return nullptr; }
    iMutableElement* Clone(PlacementContext&, iMutableElement*) override { Fail("Clone"); }
    ResultBox& PlaceContentImpl(PlacementContext&, ResultBox&) override {
        Fail("PlaceContentImpl");
    }

private:
    [[noreturn]] static void Fail(const char* function) {
        RaiseLayoutAssert("IsValid()", 60, kFile, function);
    }
};

// The manager of a type that this system makes no elements of.
class UnbuiltTypePoolManager final : public ObjectPoolManager {
protected:
    // Reached through Acquire and AddPool when an element is asked for; until then the pool list
    // is empty and sweeps and live counts give 0.
    std::unique_ptr<ObjectPool> MakePool(std::uint32_t) override {
        RaiseLayoutAssert("!\"no elements of this type\"", 90, kFile, "MakePool");
    }
};

}  // namespace

ObjectPool::ObjectPool(ObjectPoolManager& manager, std::uint32_t index, unsigned char* storage,
                       std::size_t object_size)
    : m_manager(&manager), m_index(index), m_storage(storage), m_object_size(object_size) {
    for (std::int32_t i = 0; i < kCapacity; ++i) {
        // The stack is filled in reverse: entry 11 holds slot 0, so the first TakeSlot gives slot
        // 0 and the next slot 1.
        m_free_stack[i] = kCapacity - 1 - i;
    }
    Poison(m_storage, m_object_size * kCapacity);
}

// Has to run in the typed pool's destructor, because At is virtual and the slots are a member of
// the typed pool. Free slots are skipped, since they hold raw storage or a DestroyedElement.
void ObjectPool::DestroyLive() {
    for (std::int32_t slot = 0; slot < kCapacity; ++slot) {
        if (!IsFree(slot)) {
            At(slot)->~iMutableElement();
        }
    }
    Unpoison(m_storage, m_object_size * kCapacity);
}

bool ObjectPool::IsFree(std::int32_t slot) const {
    for (std::int32_t i = 0; i < m_free_count; ++i) {
        if (m_free_stack[i] == slot) {
            return true;
        }
    }
    return false;
}

void ObjectPool::Poison(unsigned char* from, std::size_t bytes) {
#ifdef SHEAFMILL_POISON_POOLS
    ASAN_POISON_MEMORY_REGION(from, bytes);
#else
    (void)from;
    (void)bytes;
#endif
}

void ObjectPool::Unpoison(unsigned char* from, std::size_t bytes) {
#ifdef SHEAFMILL_POISON_POOLS
    ASAN_UNPOISON_MEMORY_REGION(from, bytes);
#else
    (void)from;
    (void)bytes;
#endif
}

void ObjectPool::BecomeCurrent() {
    m_manager->PoolHasRoom(*this);
}

void* ObjectPool::TakeSlot() {
    // The count is also the index just above the top entry, so it drops first: from 12 to 11, and
    // entry 11 is read. An empty pool would index -1, hence the need for a free slot.
    --m_free_count;
    const std::int32_t slot = m_free_stack[m_free_count];
    m_free_stack[m_free_count] = -1;
    // A pool that gave its last slot does not report itself. It may still be the manager's current
    // pool, and Acquire then sees its free count of 0 and searches.
    if (m_free_count > 0) {
        BecomeCurrent();
    }
    unsigned char* storage = m_storage + m_object_size * slot;
    Unpoison(storage, m_object_size);
    return storage;
}

// No element came to exist here, so no destructor runs and the whole slot is poisoned. The slot
// number comes from the address: with 80-byte objects, an offset of 240 gives slot 3.
void ObjectPool::ReturnSlot(void* slot) {
    unsigned char* storage = static_cast<unsigned char*>(slot);
    Poison(storage, m_object_size);
    m_free_stack[m_free_count++] = static_cast<std::int32_t>((storage - m_storage) / m_object_size);
    BecomeCurrent();
}

void ObjectPool::Free(iMutableElement* element) {
    const std::int32_t slot = SlotOf(element);
    unsigned char* storage = m_storage + m_object_size * slot;
    element->~iMutableElement();
    new (storage) DestroyedElement(this);
    // The poison starts past the DestroyedElement, so a stale pointer can still read the base
    // part, while a read of the old type's further fields is reported in sanitiser builds.
    Poison(storage + sizeof(DestroyedElement), m_object_size - sizeof(DestroyedElement));
    m_free_stack[m_free_count++] = slot;
    BecomeCurrent();
}

std::size_t ObjectPool::Release() {
    if (m_free_count == kCapacity) {
        return 0;
    }
    // The live slots are noted before the first sweep, because a Free during the second loop
    // changes the stack that IsFree reads.
    bool live[kCapacity];
    for (std::int32_t slot = 0; slot < kCapacity; ++slot) {
        live[slot] = !IsFree(slot);
    }
    std::size_t destroyed = 0;
    for (std::int32_t slot = 0; slot < kCapacity; ++slot) {
        // A false answer stands for a destroyed element and counts one full slot: three of them
        // with 80-byte objects give 240 bytes.
        if (live[slot] && !At(slot)->SweepOnce()) {
            ++destroyed;
        }
    }
    return destroyed * m_object_size;
}

ObjectPoolManager::~ObjectPoolManager() {
    for (std::uint32_t i = m_pools.GetCount(); i > 0; --i) {
        delete m_pools[i - 1];
    }
}

// Raising the search index keeps the downward search of Acquire from missing this pool: with the
// index at 1, room in pool 4 moves it to 4. A lower pool is reached on the way down anyway.
void ObjectPoolManager::PoolHasRoom(ObjectPool& pool) {
    m_current = &pool;
    if (pool.Index() > static_cast<std::uint32_t>(m_search_index)) {
        m_search_index = static_cast<std::int32_t>(pool.Index());
    }
}

ObjectPool& ObjectPoolManager::Acquire() {
    if (m_current != nullptr && m_current->FreeCount() != 0) {
        return *m_current;
    }
    const std::int32_t count = static_cast<std::int32_t>(m_pools.GetCount());
    // The index can equal the count if an earlier AddPool failed after it was set, so it is cut
    // back to the last pool. With no pools, i starts at -1 and the loop is skipped.
    for (std::int32_t i = m_search_index < count ? m_search_index : count - 1; i >= 0; --i) {
        if (m_pools[i]->FreeCount() != 0) {
            m_current = m_pools[i];
            m_search_index = i;
            return *m_current;
        }
    }
    m_search_index = count;
    m_current = &AddPool();
    return *m_current;
}

ObjectPool& ObjectPoolManager::AddPool() {
    // The pool is made before the list grows, so that a failure leaves no empty entry.
    std::unique_ptr<ObjectPool> pool = MakePool(m_pools.GetCount());
    // Ownership passes on after the list has taken the pointer, so a PushBack that throws still
    // deletes the pool.
    m_pools.PushBack(pool.get());
    return *pool.release();
}

std::size_t ObjectPoolManager::Release() {
    std::size_t released = 0;
    for (std::uint32_t i = 0; i < m_pools.GetCount(); ++i) {
        released += m_pools[i]->Release();
    }
    // The sweep may have made room anywhere in the list, so the next search starts from the top;
    // without pools this gives -1.
    m_search_index = static_cast<std::int32_t>(m_pools.GetCount()) - 1;
    return released;
}

std::size_t ObjectPoolManager::LiveBytes() const {
    std::size_t bytes = 0;
    for (std::uint32_t i = 0; i < m_pools.GetCount(); ++i) {
        bytes += m_pools[i]->ObjectSize() * static_cast<std::size_t>(m_pools[i]->LiveCount());
    }
    return bytes;
}

// Counts whole pools, free slots included, where LiveBytes counts occupied slots.
std::size_t ObjectPoolManager::HeldBytes() const {
    std::size_t bytes = sizeof(*this);
    for (std::uint32_t i = 0; i < m_pools.GetCount(); ++i) {
        bytes += m_pools[i]->PoolBytes();
    }
    return bytes;
}

std::int32_t ObjectPoolManager::LiveCount() const {
    std::int32_t count = 0;
    for (std::uint32_t i = 0; i < m_pools.GetCount(); ++i) {
        count += m_pools[i]->LiveCount();
    }
    return count;
}

namespace {

template <class T>
void Add(std::unique_ptr<ObjectPoolManager> (&managers)[eNumPools]) {
    // Make looks up the same T::kPoolPosition, so the order of the Add calls carries no meaning.
    managers[T::kPoolPosition] = std::make_unique<SpecificObjectPoolManager<T>>();
}

}  // namespace

MutableElementPools::MutableElementPools() {
    Add<NullElement>(m_managers);
    Add<MutableTextRun>(m_managers);
    Add<MutableFloatingBox>(m_managers);
    Add<MutableBox>(m_managers);
    Add<MutableSection>(m_managers);
    Add<MutableIndirectContentStream>(m_managers);
    Add<MutableMetaNode>(m_managers);
    Add<MutableElementGroup>(m_managers);
    Add<MutableImage>(m_managers);
    Add<MutableParagraph>(m_managers);
    Add<LineBuilder>(m_managers);
    Add<MutableSignal>(m_managers);
    Add<MutableTable>(m_managers);
    Add<MutableTableRow>(m_managers);
    Add<MutableFixedContentElement>(m_managers);
    Add<FlexibleSpace>(m_managers);
    Add<MutableCallbackElement>(m_managers);
    Add<MutableTableCellWithFloats>(m_managers);
    Add<MutableReference>(m_managers);
    for (std::unique_ptr<ObjectPoolManager>& manager : m_managers) {
        // Fills the positions left empty, so that the loops below can call through each entry
        // without a null test.
        if (manager == nullptr) {
            manager = std::make_unique<UnbuiltTypePoolManager>();
        }
    }
}

std::size_t MutableElementPools::Release() {
    std::size_t released = 0;
    for (std::unique_ptr<ObjectPoolManager>& manager : m_managers) {
        released += manager->Release();
    }
    return released;
}

std::size_t MutableElementPools::LiveBytes() const {
    std::size_t bytes = 0;
    for (const std::unique_ptr<ObjectPoolManager>& manager : m_managers) {
        bytes += manager->LiveBytes();
    }
    return bytes;
}

std::size_t MutableElementPools::HeldBytes() const {
    // This covers the array of pointers; each manager adds its own size.
    std::size_t bytes = sizeof(*this);
    for (const std::unique_ptr<ObjectPoolManager>& manager : m_managers) {
        bytes += manager->HeldBytes();
    }
    return bytes;
}

std::int32_t MutableElementPools::CountPooledObjects() const {
    std::int32_t count = 0;
    for (const std::unique_ptr<ObjectPoolManager>& manager : m_managers) {
        count += manager->LiveCount();
    }
    return count;
}

}  // namespace Layout
}  // namespace qel
