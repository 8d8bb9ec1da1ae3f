// Room for N items inside the owning object, then one 16-byte-aligned heap block.
#pragma once

#include <cstdint>
#include <cstring>

#include "Common/AlignedBuffer.h"

namespace qel {

namespace StackBackedStorageDetail {
// Raises Common::BadAllocException: new_size items of item_bytes exceed one block.
[[noreturn]] void ThrowOverMaximum(std::uint32_t new_size, std::uint32_t item_bytes);
}  // namespace StackBackedStorageDetail

// Keeps items of T (relocatable as raw bytes) in the inline area while no heap block is held,
// in the heap block afterwards; items never move back inline. The owner keeps the count of
// items in use. The inline area starts zero-filled.
template <class T, std::uint32_t N, class tBlockAllocator = MallocBlockAllocator>
class StackBackedStorage {
    static_assert(N > 0, "containers without inline items use AlignedBufferStorage");

public:
    // The most items one heap block can hold.
    static constexpr std::uint32_t kMaxItems = kMaxBlockBytes / sizeof(T);

    StackBackedStorage() { std::memset(m_inline, 0, sizeof(m_inline)); }
    StackBackedStorage(const StackBackedStorage&) = delete;
    StackBackedStorage& operator=(const StackBackedStorage&) = delete;

    bool HasHeapBlock() const { return m_heap.GetSize() != 0; }
    T* GetData() { return HasHeapBlock() ? HeapItems() : InlineItems(); }
    const T* GetData() const { return HasHeapBlock() ? HeapItems() : InlineItems(); }
    T* GetInlineData() { return InlineItems(); }
    const T* GetInlineData() const { return InlineItems(); }
    std::uint32_t GetCapacity() const {
        return HasHeapBlock() ? m_heap.GetSize() / static_cast<std::uint32_t>(sizeof(T)) : N;
    }
    const AlignedBuffer<16, tBlockAllocator>& GetHeapBuffer() const { return m_heap; }

    // Gives room for at least new_size items, keeping the first old_size items: the first heap
    // block holds max(2N, new_size) items, later ones max(min(2 x capacity, kMaxItems),
    // new_size). Raises Common::BadAllocException above kMaxItems and when the allocator fails;
    // the storage is unchanged after either.
    void GrowHeapArray(std::uint32_t old_size, std::uint32_t new_size);

    // Exchanges the heap blocks only; the owner exchanges inline items itself.
    void SwapHeapBlocks(StackBackedStorage& other) noexcept { m_heap.Swap(other.m_heap); }

private:
    T* InlineItems() { return reinterpret_cast<T*>(m_inline); }
    const T* InlineItems() const { return reinterpret_cast<const T*>(m_inline); }
    T* HeapItems() const { return reinterpret_cast<T*>(m_heap.GetData()); }

    alignas(T) unsigned char m_inline[N * sizeof(T)];
    AlignedBuffer<16, tBlockAllocator> m_heap;
};

template <class T, std::uint32_t N, class tBlockAllocator>
void StackBackedStorage<T, N, tBlockAllocator>::GrowHeapArray(std::uint32_t old_size,
                                                              std::uint32_t new_size) {
    if (new_size > kMaxItems) {
        StackBackedStorageDetail::ThrowOverMaximum(new_size, sizeof(T));
    }
    std::uint64_t proposed = HasHeapBlock() ? 2 * static_cast<std::uint64_t>(GetCapacity())
                                            : 2 * static_cast<std::uint64_t>(N);
    if (proposed > kMaxItems) {
        proposed = kMaxItems;
    }
    const std::uint32_t new_cap =
        proposed > new_size ? static_cast<std::uint32_t>(proposed) : new_size;
    AlignedBuffer<16, tBlockAllocator> grown;
    grown.Allocate(new_cap * static_cast<std::uint32_t>(sizeof(T)));
    if (old_size > 0) {
        std::memcpy(grown.GetData(), static_cast<const void*>(GetData()),
                    static_cast<std::size_t>(old_size) * sizeof(T));
    }
    m_heap.Swap(grown);
}

}  // namespace qel
