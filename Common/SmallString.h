// SmallString<N>: a byte string kept by value, N bytes inline, then one heap block; its text is
// always followed by a zero byte.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "Common/StackBackedStorage.h"
#include "Common/StringRef.h"

namespace qel {

// Invariants: the length is below the capacity (N inline, else the heap block's size), and
// every byte from the length to the end of the current storage is zero. Texts shorter than N
// bytes need no heap block; once on the heap a string keeps its block until destroyed.
template <std::uint32_t N>
class SmallString {
public:
    SmallString() = default;
    SmallString(StringRef text) { Append(text); }
    // The copy is inline whenever the text fits, whatever storage the source uses.
    SmallString(const SmallString& other) { Append(other); }
    SmallString& operator=(const SmallString& other);

    // Replaces the text; a view of this string's own contents (or of a part of them) is fine.
    void Assign(StringRef text);
    void Append(StringRef text);
    void Append(const char* begin, const char* end) { Append(StringRef(begin, end)); }
    void Append(const SmallString& other) { Append(other.AsStringRef()); }
    // Zeroes the whole current storage; a heap block stays allocated.
    void Clear();

    // Never null: an empty inline string gives its zeroed inline area.
    StringRef AsStringRef() const { return StringRef(Data(), Data() + m_length); }
    // Zero-terminated.
    const char* Data() const { return m_storage.GetData(); }
    std::uint32_t Length() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    // Bytes of the current storage; the text can hold one byte less.
    std::uint32_t Capacity() const { return m_storage.GetCapacity(); }
    bool IsInline() const { return !m_storage.HasHeapBlock(); }

    bool operator<(const SmallString& other) const { return AsStringRef() < other.AsStringRef(); }

    // Exchanges the contents without allocating.
    void Swap(SmallString& other) noexcept;

private:
    // Makes room for `need` bytes (text plus terminator) and zeroes the new block beyond the
    // text. `need` is 64-bit so that no sum of lengths wraps.
    void Reserve(std::uint64_t need);
    // Whether the bytes at `bytes` lie inside this string's current storage.
    bool IsOwnStorage(const char* bytes) const {
        return bytes >= Data() && bytes < Data() + Capacity();
    }

    StackBackedStorage<char, N> m_storage;
    std::uint32_t m_length = 0;
};

template <std::uint32_t N>
SmallString<N>& SmallString<N>::operator=(const SmallString& other) {
    if (&other != this) {
        Clear();
        Append(other);
    }
    return *this;
}

template <std::uint32_t N>
void SmallString<N>::Assign(StringRef text) {
    if (text.Data() == Data() && text.Length() == m_length) {
        return;
    }
    if (text.IsEmpty() || !IsOwnStorage(text.Data())) {
        Clear();
        Append(text);
        return;
    }
    // A part of this string: move it to the front instead of clearing it away first.
    const std::uint32_t offset = static_cast<std::uint32_t>(text.Data() - Data());
    Reserve(static_cast<std::uint64_t>(text.Length()) + 1);
    char* const data = m_storage.GetData();
    std::memmove(data, data + offset, text.Length());
    std::memset(data + text.Length(), 0, Capacity() - text.Length());
    m_length = text.Length();
}

template <std::uint32_t N>
void SmallString<N>::Append(StringRef text) {
    if (text.IsEmpty()) {
        return;
    }
    // The source may be this string's own storage, which growth replaces.
    const bool own = IsOwnStorage(text.Data());
    const std::uint32_t offset = own ? static_cast<std::uint32_t>(text.Data() - Data()) : 0;
    Reserve(static_cast<std::uint64_t>(m_length) + text.Length() + 1);
    char* const data = m_storage.GetData();
    std::memmove(data + m_length, own ? data + offset : text.Data(), text.Length());
    m_length += text.Length();
}

template <std::uint32_t N>
void SmallString<N>::Clear() {
    std::memset(m_storage.GetData(), 0, Capacity());
    m_length = 0;
}

template <std::uint32_t N>
void SmallString<N>::Swap(SmallString& other) noexcept {
    if (!m_storage.HasHeapBlock() || !other.m_storage.HasHeapBlock()) {
        std::swap_ranges(m_storage.GetInlineData(), m_storage.GetInlineData() + N,
                         other.m_storage.GetInlineData());
    }
    m_storage.SwapHeapBlocks(other.m_storage);
    std::swap(m_length, other.m_length);
}

template <std::uint32_t N>
void SmallString<N>::Reserve(std::uint64_t need) {
    if (need <= Capacity()) {
        return;
    }
    // Beyond the 32-bit range the request is refused as over the maximum.
    const std::uint32_t new_size = need > std::numeric_limits<std::uint32_t>::max()
                                       ? std::numeric_limits<std::uint32_t>::max()
                                       : static_cast<std::uint32_t>(need);
    m_storage.GrowHeapArray(m_length, new_size);
    std::memset(m_storage.GetData() + m_length, 0, Capacity() - m_length);
}

}  // namespace qel
