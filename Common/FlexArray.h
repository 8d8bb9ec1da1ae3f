// A plain growable array whose block grows by a factor of 1.6 instead of doubling.
#pragma once

#include <cmath>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>

#include "Common/AlignedBuffer.h"
#include "Common/ItemMovers.h"

namespace qel {

// Items in one block of the allocator, without alignment beyond the allocator's own. Growth
// moves trivially copyable items as raw bytes and other items one by one through their move
// constructor. A failed growth raises Common::BadAllocException "Bad Allocation" and leaves the
// array as it was.
template <class T, class tBlockAllocator = MallocBlockAllocator>
class FlexArray {
public:
    FlexArray() = default;
    FlexArray(const FlexArray&) = delete;
    FlexArray& operator=(const FlexArray&) = delete;
    ~FlexArray();

    // Makes the capacity at least `needed` items: 1 from an empty array asked for at most one,
    // else the capacity (1 when 0) multiplied by 1.6 until, rounded to the nearest whole number
    // (ties to even), it reaches `needed`; the unrounded product carries from step to step. The
    // items held move into the new block. Nothing when the capacity is already enough.
    void Reserve(std::uint32_t needed);
    // Appends a copy of `item`, reserving room for one more item first.
    void PushBack(const T& item);
    void PushBack(T&& item);

    T* GetData() const { return m_data; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetCount() const { return m_count; }
    T& operator[](std::uint32_t index) const { return m_data[index]; }

    // The capacity that Reserve gives an array of `capacity` items asked for `needed`.
    static std::uint32_t GrownCapacity(std::uint32_t capacity, std::uint32_t needed);

private:
    using Mover = std::conditional_t<std::is_trivially_copyable<T>::value, BytewiseItemMover<T>,
                                     ItemByItemMover<T>>;

    T* m_data = nullptr;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_count = 0;
};

template <class T, class tBlockAllocator>
FlexArray<T, tBlockAllocator>::~FlexArray() {
    for (std::uint32_t i = 0; i < m_count; ++i) {
        m_data[i].~T();
    }
    if (m_data != nullptr) {
        tBlockAllocator::FreeBlock(m_data);
    }
}

template <class T, class tBlockAllocator>
std::uint32_t FlexArray<T, tBlockAllocator>::GrownCapacity(std::uint32_t capacity,
                                                           std::uint32_t needed) {
    if (capacity >= needed) {
        return capacity;
    }
    if (capacity == 0 && needed <= 1) {
        return 1;
    }
    // The product passes any 32-bit count after at most 48 steps; a count that no block can
    // hold stops the walk at `needed` itself, which the caller then refuses.
    double x = capacity == 0 ? 1.0 : static_cast<double>(capacity);
    for (;;) {
        x *= 1.6;
        const double rounded = std::nearbyint(x);
        if (rounded >= static_cast<double>(needed)) {
            return rounded > static_cast<double>(kMaxBlockBytes / sizeof(T))
                       ? needed
                       : static_cast<std::uint32_t>(rounded);
        }
    }
}

template <class T, class tBlockAllocator>
void FlexArray<T, tBlockAllocator>::Reserve(std::uint32_t needed) {
    if (m_capacity >= needed) {
        return;
    }
    const std::uint32_t capacity = GrownCapacity(m_capacity, needed);
    const std::uint64_t bytes = static_cast<std::uint64_t>(capacity) * sizeof(T);
    void* block = HaveEnoughBytes(capacity, static_cast<std::uint32_t>(sizeof(T)))
                      ? tBlockAllocator::AllocateBlock(static_cast<std::size_t>(bytes))
                      : nullptr;
    if (block == nullptr) {
        AlignedBufferDetail::ThrowAllocationFailure(bytes);
    }
    T* const data = static_cast<T*>(block);
    Mover::Move(data, m_data, m_count);
    if (m_data != nullptr) {
        tBlockAllocator::FreeBlock(m_data);
    }
    m_data = data;
    m_capacity = capacity;
}

template <class T, class tBlockAllocator>
void FlexArray<T, tBlockAllocator>::PushBack(const T& item) {
    T copy(item);
    PushBack(std::move(copy));
}

template <class T, class tBlockAllocator>
void FlexArray<T, tBlockAllocator>::PushBack(T&& item) {
    Reserve(m_count + 1);
    ::new (static_cast<void*>(m_data + m_count)) T(std::move(item));
    ++m_count;
}

}  // namespace qel
