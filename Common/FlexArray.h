// FlexArray: a plain growable array whose capacity grows by a factor of 1.6.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

#include "Common/AlignedBuffer.h"
#include "Common/FlexVector.h"

namespace qel {

namespace FlexArrayDetail {
// The capacity that Reserve gives an array of `capacity` items when it needs room for `needed`
// (more than capacity, at most max_items): 1 from an empty array that needs 1, else capacity
// (1 for an empty array) times 1.6 as often as needed, each product rounded to the nearest
// integer with halves to even, at most max_items.
std::uint32_t GrownCapacity(std::uint32_t capacity, std::uint32_t needed, std::uint32_t max_items);
// Raises Common::BadAllocException for a block of `bytes` bytes that cannot be had.
[[noreturn]] void ThrowAllocationFailure(std::uint64_t bytes);
}  // namespace FlexArrayDetail

// Items in one block from the C library's allocator (no alignment beyond malloc's). When the
// block is replaced, tItemMover moves the items: bytewise for plain items, item by item for items
// that own resources (as in a FlexVector). Not copyable.
template <class T, class tItemMover = typename FlexVectorItemMover<T>::Type>
class FlexArray {
public:
    // The most items one block may hold.
    static constexpr std::uint32_t kMaxItems = kMaxBlockBytes / sizeof(T);

    FlexArray() = default;
    FlexArray(const FlexArray&) = delete;
    FlexArray& operator=(const FlexArray&) = delete;
    // Destroys the items from the last to the first, then gives the block back.
    ~FlexArray();

    // Makes the capacity at least `needed` items, keeping the items. Raises
    // Common::BadAllocException when more than kMaxItems are needed or the allocator refuses;
    // the array is unchanged then.
    void Reserve(std::uint32_t needed);
    // Copies item after the last one (item may be one of this array's own), reserving count + 1
    // first.
    T& PushBack(const T& item);

    T* GetData() { return m_data; }
    const T* GetData() const { return m_data; }
    std::uint32_t GetCapacity() const { return m_capacity; }
    std::uint32_t GetCount() const { return m_count; }
    T& operator[](std::uint32_t index) { return m_data[index]; }
    const T& operator[](std::uint32_t index) const { return m_data[index]; }
    T* begin() { return m_data; }
    T* end() { return m_data + m_count; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_count; }

private:
    T* m_data = nullptr;
    std::uint32_t m_capacity = 0;
    std::uint32_t m_count = 0;
};

template <class T, class tItemMover>
FlexArray<T, tItemMover>::~FlexArray() {
    if constexpr (!std::is_trivially_destructible<T>::value) {
        while (m_count > 0) {
            --m_count;
            m_data[m_count].~T();
        }
    }
    std::free(m_data);
}

template <class T, class tItemMover>
void FlexArray<T, tItemMover>::Reserve(std::uint32_t needed) {
    if (m_capacity >= needed) {
        return;
    }
    if (needed > kMaxItems) {
        FlexArrayDetail::ThrowAllocationFailure(static_cast<std::uint64_t>(needed) * sizeof(T));
    }
    const std::uint32_t capacity = FlexArrayDetail::GrownCapacity(m_capacity, needed, kMaxItems);
    const std::size_t bytes = static_cast<std::size_t>(capacity) * sizeof(T);
    T* const data = static_cast<T*>(std::malloc(bytes));
    if (data == nullptr) {
        FlexArrayDetail::ThrowAllocationFailure(bytes);
    }
    tItemMover::Move(data, m_data, m_count);
    std::free(m_data);
    m_data = data;
    m_capacity = capacity;
}

template <class T, class tItemMover>
T& FlexArray<T, tItemMover>::PushBack(const T& item) {
    if (m_capacity < m_count + 1) {
        // item may live in the block that growth replaces.
        T copy(item);
        Reserve(m_count + 1);
        T* const added = ::new (static_cast<void*>(m_data + m_count)) T(std::move(copy));
        ++m_count;
        return *added;
    }
    T* const added = ::new (static_cast<void*>(m_data + m_count)) T(item);
    ++m_count;
    return *added;
}

}  // namespace qel
