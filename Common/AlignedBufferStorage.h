// Item storage in one 16-byte-aligned heap block, growing by doubling from 128 bytes.
#pragma once

#include <cstdint>

#include "Common/AlignedBuffer.h"

namespace qel {

namespace AlignedBufferStorageDetail {
// Raises StorageCapacityException: a block would exceed kMaxBlockBytes.
[[noreturn]] void ThrowCapacityExceeded();
}  // namespace AlignedBufferStorageDetail

// Holds items of tItemMover::Item (see Common/ItemMovers.h) in one AlignedBuffer<16>. The
// capacity is the block's size in items; the owner keeps the count of items in use and passes
// it to every growth call. The storage only ever grows.
template <class tItemMover, class tBlockAllocator = MallocBlockAllocator>
class AlignedBufferStorage {
public:
    using Item = typename tItemMover::Item;
    static constexpr std::uint32_t kItemBytes = tItemMover::kItemBytes;
    // The smallest number of items that fills at least 128 bytes.
    static constexpr std::uint32_t kFirstCapacity = (128 + kItemBytes - 1) / kItemBytes;

    AlignedBufferStorage() = default;
    AlignedBufferStorage(const AlignedBufferStorage&) = delete;
    AlignedBufferStorage& operator=(const AlignedBufferStorage&) = delete;

    Item* GetData() const { return reinterpret_cast<Item*>(m_buffer.GetData()); }
    std::uint32_t GetCapacity() const { return m_buffer.GetSize() / kItemBytes; }
    const AlignedBuffer<16, tBlockAllocator>& GetBuffer() const { return m_buffer; }

    // Makes the capacity at least new_size items, keeping the first old_size items: the first
    // block holds max(new_size, kFirstCapacity) items, later ones max(2 x capacity, new_size).
    // Raises StorageCapacityException beyond kMaxBlockBytes and Common::BadAllocException when
    // the allocator fails; the storage is unchanged after either.
    void GrowHeapArray(std::uint32_t old_size, std::uint32_t new_size);

    // For building a copy of count items: on an empty storage, takes a block of exactly
    // max(count, kFirstCapacity) items; count 0 leaves it empty. Raises as GrowHeapArray.
    void AllocateExact(std::uint32_t count);

    void Swap(AlignedBufferStorage& other) noexcept { m_buffer.Swap(other.m_buffer); }

private:
    AlignedBuffer<16, tBlockAllocator> m_buffer;
};

template <class tItemMover, class tBlockAllocator>
void AlignedBufferStorage<tItemMover, tBlockAllocator>::GrowHeapArray(std::uint32_t old_size,
                                                                      std::uint32_t new_size) {
    const std::uint32_t capacity = GetCapacity();
    std::uint32_t new_cap;
    if (capacity == 0) {
        new_cap = new_size > kFirstCapacity ? new_size : kFirstCapacity;
    } else if (capacity >= 0x80000000u) {
        // Doubling would wrap: offer the maximum, or the request when that is larger (and
        // therefore refused below).
        new_cap = new_size > kMaxBlockBytes ? new_size : kMaxBlockBytes;
    } else {
        new_cap = 2 * capacity > new_size ? 2 * capacity : new_size;
    }
    if (!HaveEnoughBytes(new_cap, tItemMover::kItemBytes)) {
        AlignedBufferStorageDetail::ThrowCapacityExceeded();
    }
    AlignedBuffer<16, tBlockAllocator> grown;
    grown.Allocate(new_cap * kItemBytes);
    tItemMover::Move(reinterpret_cast<Item*>(grown.GetData()), GetData(), old_size);
    m_buffer.Swap(grown);
}

template <class tItemMover, class tBlockAllocator>
void AlignedBufferStorage<tItemMover, tBlockAllocator>::AllocateExact(std::uint32_t count) {
    if (count == 0) {
        return;
    }
    const std::uint32_t new_cap = count > kFirstCapacity ? count : kFirstCapacity;
    if (!HaveEnoughBytes(new_cap, tItemMover::kItemBytes)) {
        AlignedBufferStorageDetail::ThrowCapacityExceeded();
    }
    m_buffer.Allocate(new_cap * kItemBytes);
}

}  // namespace qel
