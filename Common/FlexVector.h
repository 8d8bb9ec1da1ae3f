// The vector of the whole library: items in one aligned heap block, optionally N items inline.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "Common/AlignedBuffer.h"
#include "Common/AlignedBufferStorage.h"
#include "Common/ItemMovers.h"
#include "Common/StackBackedStorage.h"
#include "Common/StringRef.h"

namespace qel {

// How a heap-only FlexVector<T> moves its items when it replaces its block: as raw bytes for
// trivially copyable items, else item by item through T's move constructor (which falls back to
// its copy constructor). An item type that moves another way specialises this template next to
// its own definition, naming BytewiseItemMover<T>, ItemByItemMover<T> or a mover of its own with
// the same members (Common/ItemMovers.h).
template <class T>
struct FlexVectorItemMover {
    using Type = std::conditional_t<std::is_trivially_copyable<T>::value, BytewiseItemMover<T>,
                                    ItemByItemMover<T>>;
};

// A growable array of T. With N = 0 the items live in an AlignedBufferStorage; with N > 0 the
// first N items live inside the object (StackBackedStorage) and move to a heap block once more
// room is needed, never back. Blocks grow by doubling and never shrink; no block holds more
// than kMaxBlockBytes. Growth raises StorageCapacityException (heap-only storage beyond the
// maximum) or Common::BadAllocException (inline storage beyond the maximum, allocator failure)
// and leaves the vector unchanged.
template <class T, std::uint32_t N = 0, class tBlockAllocator = MallocBlockAllocator>
class FlexVector {
public:
    FlexVector() = default;
    // n value-initialised items. A heap-only vector takes a block of exactly n items (at least
    // 128 bytes); an inline vector stays inline when n fits, else takes max(2N, n) items.
    explicit FlexVector(std::uint32_t n);
    // Copies of the items in [first, last), in a block sized as for FlexVector(n).
    FlexVector(const T* first, const T* last);
    // A byte vector holding copies of the bytes of the view.
    explicit FlexVector(StringRef bytes);
    FlexVector(const FlexVector& other);
    // Takes over the other's contents (by Swap); the other is left empty.
    FlexVector(FlexVector&& other) noexcept(N == 0 || std::is_nothrow_move_constructible<T>::value);
    // Destroys the current items, then copies the other's; the block is kept.
    FlexVector& operator=(const FlexVector& other);
    ~FlexVector() { DestroyFrom(0); }

    // Copy-constructs item after the last one (item may be one of this vector's own items).
    T& PushBack(const T& item);

    // The position of an item appended by PushBack() and its index.
    struct NewItem {
        T* item;
        std::uint32_t index;
    };
    // Appends one zero-filled plain record for the caller to fill.
    NewItem PushBack();

    // Constructs a new item after the last one from the arguments.
    template <class... tArgs>
    T& EmplaceBack(tArgs&&... args);

    // Appends copies of the items in [first, last).
    void Append(const T* first, const T* last);

    // Growing value-initialises (or copies value into) the new items; shrinking destroys the
    // items from the last one down to index n. The capacity never shrinks.
    void Resize(std::uint32_t n);
    void Resize(std::uint32_t n, const T& value);

    // Makes the capacity at least n items; growth doubles, so it may end above n.
    void Reserve(std::uint32_t n);

    // The item at index; an index outside 0 to count - 1 raises std::runtime_error.
    T& At(std::int32_t index);
    const T& At(std::int32_t index) const;

    void Swap(FlexVector& other);

    // Reads everything that remains behind reader into vector (overwriting it from index 0) in
    // chunks of at least 128 bytes and returns the number of bytes read, which is then the
    // vector's count. tReader provides `std::uint32_t Read(T* buffer, std::uint32_t n)`, which
    // fills up to n bytes and returns fewer only at the end of the data, and
    // `std::uint32_t FillBuffer()`, which returns how many further bytes are available.
    template <class tReader>
    static std::uint32_t ReadAllFromFilter(tReader& reader, FlexVector& vector,
                                           std::uint32_t chunk);

    T* GetData() { return m_storage.GetData(); }
    const T* GetData() const { return m_storage.GetData(); }
    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetCapacity() const { return m_storage.GetCapacity(); }
    bool IsEmpty() const { return m_count == 0; }
    T* begin() { return GetData(); }
    T* end() { return GetData() + m_count; }
    const T* begin() const { return GetData(); }
    const T* end() const { return GetData() + m_count; }
    T& operator[](std::uint32_t index) { return GetData()[index]; }
    const T& operator[](std::uint32_t index) const { return GetData()[index]; }

private:
    using Storage = std::conditional_t<
        N == 0, AlignedBufferStorage<typename FlexVectorItemMover<T>::Type, tBlockAllocator>,
        StackBackedStorage<T, N, tBlockAllocator>>;

    // A required count that does not fit 32 bits becomes the largest count, which every
    // storage refuses as over its maximum.
    static std::uint32_t SaturatedCount(std::uint64_t count) {
        return count > std::numeric_limits<std::uint32_t>::max()
                   ? std::numeric_limits<std::uint32_t>::max()
                   : static_cast<std::uint32_t>(count);
    }

    // Takes the first block of a vector being built: exactly count items (at least the first
    // capacity) on the heap; nothing when they fit inline.
    void AllocateExact(std::uint32_t count);
    // Makes room for required items, keeping the current ones.
    void GrowTo(std::uint32_t required) { m_storage.GrowHeapArray(m_count, required); }
    // GrowTo, keeping *item pointed at the same item when it is one of this vector's own.
    void GrowKeeping(std::uint32_t required, const T*& item);
    // Destroys the items from the last one down to index n.
    void DestroyFrom(std::uint32_t n);
    void SwapInline(FlexVector& other);

    Storage m_storage;
    std::uint32_t m_count = 0;
};

template <class T, std::uint32_t N, class tBlockAllocator>
FlexVector<T, N, tBlockAllocator>::FlexVector(std::uint32_t n) {
    AllocateExact(n);
    std::uninitialized_value_construct_n(GetData(), n);
    m_count = n;
}

template <class T, std::uint32_t N, class tBlockAllocator>
FlexVector<T, N, tBlockAllocator>::FlexVector(const T* first, const T* last) {
    const std::uint32_t n = SaturatedCount(static_cast<std::uint64_t>(last - first));
    AllocateExact(n);
    std::uninitialized_copy(first, last, GetData());
    m_count = n;
}

template <class T, std::uint32_t N, class tBlockAllocator>
FlexVector<T, N, tBlockAllocator>::FlexVector(StringRef bytes)
    : FlexVector(reinterpret_cast<const T*>(bytes.Data()),
                 reinterpret_cast<const T*>(bytes.End())) {
    static_assert(sizeof(T) == 1, "byte views build byte vectors");
}

template <class T, std::uint32_t N, class tBlockAllocator>
FlexVector<T, N, tBlockAllocator>::FlexVector(const FlexVector& other)
    : FlexVector(other.begin(), other.end()) {}

template <class T, std::uint32_t N, class tBlockAllocator>
FlexVector<T, N, tBlockAllocator>::FlexVector(FlexVector&& other) noexcept(
    N == 0 || std::is_nothrow_move_constructible<T>::value) {
    Swap(other);
}

template <class T, std::uint32_t N, class tBlockAllocator>
FlexVector<T, N, tBlockAllocator>& FlexVector<T, N, tBlockAllocator>::operator=(
    const FlexVector& other) {
    if (this == &other) {
        return *this;
    }
    // Grown before the current items go, so that a failed growth leaves the vector unchanged.
    if (GetCapacity() < other.m_count) {
        GrowTo(other.m_count);
    }
    DestroyFrom(0);
    std::uninitialized_copy(other.begin(), other.end(), GetData());
    m_count = other.m_count;
    return *this;
}

template <class T, std::uint32_t N, class tBlockAllocator>
T& FlexVector<T, N, tBlockAllocator>::PushBack(const T& item) {
    const T* source = &item;
    if (GetCapacity() < m_count + 1) {
        GrowKeeping(m_count + 1, source);
    }
    T* added = ::new (static_cast<void*>(GetData() + m_count)) T(*source);
    ++m_count;
    return *added;
}

template <class T, std::uint32_t N, class tBlockAllocator>
typename FlexVector<T, N, tBlockAllocator>::NewItem FlexVector<T, N, tBlockAllocator>::PushBack() {
    static_assert(std::is_trivial<T>::value, "only plain records are appended unfilled");
    if (GetCapacity() < m_count + 1) {
        GrowTo(m_count + 1);
    }
    T* added = ::new (static_cast<void*>(GetData() + m_count)) T();
    return NewItem{added, m_count++};
}

template <class T, std::uint32_t N, class tBlockAllocator>
template <class... tArgs>
T& FlexVector<T, N, tBlockAllocator>::EmplaceBack(tArgs&&... args) {
    if (GetCapacity() < m_count + 1) {
        // The arguments may refer to items of this vector, which growth moves: the new item is
        // built before the block is replaced.
        T item(std::forward<tArgs>(args)...);
        GrowTo(m_count + 1);
        T* added = ::new (static_cast<void*>(GetData() + m_count)) T(std::move(item));
        ++m_count;
        return *added;
    }
    T* added = ::new (static_cast<void*>(GetData() + m_count)) T(std::forward<tArgs>(args)...);
    ++m_count;
    return *added;
}

template <class T, std::uint32_t N, class tBlockAllocator>
void FlexVector<T, N, tBlockAllocator>::Append(const T* first, const T* last) {
    const std::uint32_t required =
        SaturatedCount(m_count + static_cast<std::uint64_t>(last - first));
    if (GetCapacity() < required) {
        const std::ptrdiff_t length = last - first;
        GrowKeeping(required, first);
        last = first + length;
    }
    std::uninitialized_copy(first, last, GetData() + m_count);
    m_count = required;
}

template <class T, std::uint32_t N, class tBlockAllocator>
void FlexVector<T, N, tBlockAllocator>::Resize(std::uint32_t n) {
    if (n <= m_count) {
        DestroyFrom(n);
        return;
    }
    if (GetCapacity() < n) {
        GrowTo(n);
    }
    std::uninitialized_value_construct(GetData() + m_count, GetData() + n);
    m_count = n;
}

template <class T, std::uint32_t N, class tBlockAllocator>
void FlexVector<T, N, tBlockAllocator>::Resize(std::uint32_t n, const T& value) {
    if (n <= m_count) {
        DestroyFrom(n);
        return;
    }
    const T* source = &value;
    if (GetCapacity() < n) {
        GrowKeeping(n, source);
    }
    std::uninitialized_fill(GetData() + m_count, GetData() + n, *source);
    m_count = n;
}

template <class T, std::uint32_t N, class tBlockAllocator>
void FlexVector<T, N, tBlockAllocator>::Reserve(std::uint32_t n) {
    if (GetCapacity() < n) {
        GrowTo(n);
    }
}

template <class T, std::uint32_t N, class tBlockAllocator>
T& FlexVector<T, N, tBlockAllocator>::At(std::int32_t index) {
    const FlexVector& self = *this;
    return const_cast<T&>(self.At(index));
}

template <class T, std::uint32_t N, class tBlockAllocator>
const T& FlexVector<T, N, tBlockAllocator>::At(std::int32_t index) const {
    // A negative index addresses no item.
    if (index < 0 || static_cast<std::uint32_t>(index) >= m_count) {
        throw std::runtime_error("Out of bounds access in FlexVector");
    }
    return GetData()[index];
}

template <class T, std::uint32_t N, class tBlockAllocator>
void FlexVector<T, N, tBlockAllocator>::Swap(FlexVector& other) {
    if (this == &other) {
        return;
    }
    if constexpr (N == 0) {
        m_storage.Swap(other.m_storage);
    } else {
        SwapInline(other);
        m_storage.SwapHeapBlocks(other.m_storage);
    }
    std::swap(m_count, other.m_count);
}

template <class T, std::uint32_t N, class tBlockAllocator>
template <class tReader>
std::uint32_t FlexVector<T, N, tBlockAllocator>::ReadAllFromFilter(tReader& reader,
                                                                   FlexVector& vector,
                                                                   std::uint32_t chunk) {
    static_assert(sizeof(T) == 1, "filters are read into byte vectors");
    if (chunk < 128) {
        chunk = 128;
    }
    std::uint32_t total = 0;
    std::uint32_t read;
    do {
        vector.Resize(SaturatedCount(static_cast<std::uint64_t>(total) + chunk));
        read = reader.Read(vector.GetData() + total, chunk);
        total += read;
    } while (read == chunk && reader.FillBuffer() != 0);
    vector.Resize(total);
    return total;
}

template <class T, std::uint32_t N, class tBlockAllocator>
void FlexVector<T, N, tBlockAllocator>::AllocateExact(std::uint32_t count) {
    if constexpr (N == 0) {
        m_storage.AllocateExact(count);
    } else if (count > N) {
        m_storage.GrowHeapArray(0, count);
    }
}

template <class T, std::uint32_t N, class tBlockAllocator>
void FlexVector<T, N, tBlockAllocator>::GrowKeeping(std::uint32_t required, const T*& item) {
    const T* items = GetData();
    const std::less<const T*> below;
    const bool own = !below(item, items) && below(item, items + m_count);
    const std::ptrdiff_t index = own ? item - items : 0;
    GrowTo(required);
    if (own) {
        item = GetData() + index;
    }
}

template <class T, std::uint32_t N, class tBlockAllocator>
void FlexVector<T, N, tBlockAllocator>::DestroyFrom(std::uint32_t n) {
    if constexpr (std::is_trivially_destructible<T>::value) {
        if (m_count > n) {
            m_count = n;
        }
    } else {
        while (m_count > n) {
            --m_count;
            GetData()[m_count].~T();
        }
    }
}

template <class T, std::uint32_t N, class tBlockAllocator>
void FlexVector<T, N, tBlockAllocator>::SwapInline(FlexVector& other) {
    const std::uint32_t mine = m_storage.HasHeapBlock() ? 0 : m_count;
    const std::uint32_t theirs = other.m_storage.HasHeapBlock() ? 0 : other.m_count;
    T* my_items = m_storage.GetInlineData();
    T* their_items = other.m_storage.GetInlineData();
    const std::uint32_t common = mine < theirs ? mine : theirs;
    for (std::uint32_t i = 0; i < common; ++i) {
        using std::swap;
        swap(my_items[i], their_items[i]);
    }
    // The longer inline side hands its remaining items to the other's inline room.
    T* from = mine > theirs ? my_items : their_items;
    T* to = mine > theirs ? their_items : my_items;
    const std::uint32_t longer = mine > theirs ? mine : theirs;
    for (std::uint32_t i = common; i < longer; ++i) {
        ::new (static_cast<void*>(to + i)) T(std::move(from[i]));
        from[i].~T();
    }
}

}  // namespace qel
