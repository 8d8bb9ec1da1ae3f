// A small open-addressing hash table from word-sized keys to small values.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

#include "Common/AlignedBuffer.h"
#include "Common/FlexVector.h"

namespace qel {

// Maps keys K (unsigned 32-bit numbers or object pointers) to values V (a flag byte or an
// unsigned 32-bit number). A number key is its own hash: its home slot is key AND (bucket count
// - 1). A pointer key's home leaves out the four low bits of its address, which the allocator's
// 16-byte alignment keeps at zero: with them only one slot in 16 could be a home, and a table of
// millions of objects took ten probes a key (bench/HashTableProbingKeys). The i-th probe looks at
// offset i x (i + 1) / 2 from the home, which visits every slot of the power-of-two slot array. The
// table is kept less than half full and keys are never removed. The key with all bits set marks
// empty slots and cannot be stored.
template <class K, class V, class tBlockAllocator = MallocBlockAllocator>
class HashTableProbing {
    static_assert((std::is_integral<K>::value && std::is_unsigned<K>::value && sizeof(K) == 4) ||
                      std::is_pointer<K>::value,
                  "keys are unsigned 32-bit numbers or pointers");
    static_assert(std::is_trivially_copyable<V>::value, "values are plain numbers");

public:
    struct Slot {
        K key;
        V value;
    };

    // Construction leaves the table without slots; the first insertion gives it 16.

    // The key's value, or null when the key is absent.
    V* Find(K key);
    const V* Find(K key) const;

    // The key's value, adding the key with value 0 when it is absent. The key with all bits set
    // is never stored: it yields a scratch value, 0 on every call, that belongs to no key.
    V& Insert(K key);

    // n = 0 doubles the slot array (16 slots when there are none); n > 0 sizes it for n keys:
    // the smallest power of two not below 2 x n. The array never shrinks. Every key keeps its
    // value. Raises StorageCapacityException beyond the block maximum and
    // Common::BadAllocException when the allocator fails; the table is unchanged after either.
    void Rehash(std::uint32_t n);

    // Empties every slot; the slot array keeps its size.
    void Clear();

    std::uint32_t GetCount() const { return m_count; }
    std::uint32_t GetBucketCount() const { return m_bucket_count; }

    // The slot array in index order (as many slots as the bucket count); stored keys are the
    // slots that IsEmptySlot rejects.
    const FlexVector<Slot, 0, tBlockAllocator>& GetSlots() const { return m_slots; }
    static bool IsEmptySlot(const Slot& slot) { return IsEmptyKey(slot.key); }

private:
    static std::uintptr_t KeyBits(K key) {
        if constexpr (std::is_pointer<K>::value) {
            return reinterpret_cast<std::uintptr_t>(key);
        } else {
            return key;
        }
    }
    static K EmptyKey() {
        if constexpr (std::is_pointer<K>::value) {
            return reinterpret_cast<K>(~static_cast<std::uintptr_t>(0));
        } else {
            return std::numeric_limits<K>::max();
        }
    }
    static bool IsEmptyKey(K key) { return KeyBits(key) == KeyBits(EmptyKey()); }
    static std::uintptr_t HomeBits(K key) {
        if constexpr (std::is_pointer<K>::value) {
            return KeyBits(key) >> 4;
        } else {
            return key;
        }
    }

    // The index of the first slot on key's probe sequence that is empty or holds key. The table
    // must have slots; one of them is always empty.
    std::uint32_t Probe(K key) const;

    std::uint32_t m_bucket_count = 0;
    std::uint32_t m_count = 0;
    FlexVector<Slot, 0, tBlockAllocator> m_slots;
    V m_unstorable_value = 0;
};

template <class K, class V, class tBlockAllocator>
V* HashTableProbing<K, V, tBlockAllocator>::Find(K key) {
    const HashTableProbing& self = *this;
    return const_cast<V*>(self.Find(key));
}

template <class K, class V, class tBlockAllocator>
const V* HashTableProbing<K, V, tBlockAllocator>::Find(K key) const {
    if (m_count == 0) {
        return nullptr;
    }
    const Slot& slot = m_slots[Probe(key)];
    return IsEmptyKey(slot.key) ? nullptr : &slot.value;
}

template <class K, class V, class tBlockAllocator>
V& HashTableProbing<K, V, tBlockAllocator>::Insert(K key) {
    if (IsEmptyKey(key)) {
        m_unstorable_value = 0;
        return m_unstorable_value;
    }
    if (m_count > 0) {
        Slot& slot = m_slots[Probe(key)];
        if (!IsEmptyKey(slot.key)) {
            return slot.value;
        }
    }
    if (m_bucket_count == 0 || m_count >= m_bucket_count / 2 - 1) {
        Rehash(0);
    }
    Slot& slot = m_slots[Probe(key)];
    slot.key = key;
    slot.value = 0;
    ++m_count;
    return slot.value;
}

template <class K, class V, class tBlockAllocator>
void HashTableProbing<K, V, tBlockAllocator>::Rehash(std::uint32_t n) {
    std::uint64_t buckets;
    if (n > 0) {
        buckets = 1;
        while (buckets < 2 * static_cast<std::uint64_t>(n)) {
            buckets <<= 1;
        }
    } else {
        buckets = m_bucket_count > 0 ? 2 * static_cast<std::uint64_t>(m_bucket_count) : 16;
    }
    // A smaller array could not take the stored keys.
    if (buckets < m_bucket_count) {
        buckets = m_bucket_count;
    }
    // 2^31 slots of at least 8 bytes are beyond any block, so the slot vector refuses them.
    if (buckets > 0x80000000u) {
        buckets = 0x80000000u;
    }
    FlexVector<Slot, 0, tBlockAllocator> slots;
    slots.Resize(static_cast<std::uint32_t>(buckets), Slot{EmptyKey(), 0});

    m_slots.Swap(slots);
    m_bucket_count = static_cast<std::uint32_t>(buckets);
    const std::uint32_t stored = m_count;
    m_count = 0;
    for (const Slot* old = slots.begin(); m_count < stored; ++old) {
        if (!IsEmptyKey(old->key)) {
            m_slots[Probe(old->key)] = *old;
            ++m_count;
        }
    }
}

template <class K, class V, class tBlockAllocator>
void HashTableProbing<K, V, tBlockAllocator>::Clear() {
    for (Slot& slot : m_slots) {
        slot = Slot{EmptyKey(), 0};
    }
    m_count = 0;
}

template <class K, class V, class tBlockAllocator>
std::uint32_t HashTableProbing<K, V, tBlockAllocator>::Probe(K key) const {
    const std::uintptr_t mask = m_bucket_count - 1;
    std::uintptr_t index = HomeBits(key) & mask;
    for (std::uintptr_t step = 1;; ++step) {
        const Slot& slot = m_slots[static_cast<std::uint32_t>(index)];
        if (IsEmptyKey(slot.key) || KeyBits(slot.key) == KeyBits(key)) {
            return static_cast<std::uint32_t>(index);
        }
        index = (index + step) & mask;
    }
}

}  // namespace qel
