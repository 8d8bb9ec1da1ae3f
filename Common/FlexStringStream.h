// The string stream with N bytes of inline storage (N = 0: heap only).
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "Common/AlignedBufferStorage.h"
#include "Common/BufferStream.h"
#include "Common/ItemMovers.h"
#include "Common/MemCopy.h"
#include "Common/StackBackedStorage.h"
#include "Common/StringRef.h"

namespace qel {

// Contents laid out as a SmallString<N>: the N inline bytes (StackBackedStorage) and then a heap
// block, or for N = 0 a heap block alone (AlignedBufferStorage), followed by the length. As in a
// SmallString, the length stays below the capacity and every byte from the length to the end of
// the storage is zero: the contents are always terminated and every byte handed out by
// ExtendBytes or ExtendChars is zero when the producer receives it. Growth of the inline form
// beyond the block maximum raises Common::BadAllocException, of the heap-only form
// StorageCapacityException; allocator failure raises Common::BadAllocException. The stream is
// unchanged after any of them.
template <std::uint32_t N>
class FlexStringStream final : public iStringStream {
public:
    // Starts with a copy of text. The heap-only form takes its first block (at least 128
    // bytes) at once, so that its contents are valid and terminated from the start.
    explicit FlexStringStream(StringRef text = StringRef());

    WritableSpan<unsigned char> ExtendBytes(std::uint32_t n) override {
        const WritableSpan<char> room = ExtendChars(n);
        return {reinterpret_cast<unsigned char*>(room.data), room.size};
    }
    // Removes min(n, length) bytes from the end and zeroes them.
    void DropBack(std::uint32_t n) override;
    // Never null.
    StringRef GetContents() const override {
        return StringRef(m_storage.GetData(), m_storage.GetData() + m_length);
    }
    // Zeroes the whole storage; a heap block stays allocated.
    void Clear() override;
    WritableSpan<char> ExtendChars(std::uint32_t n) override;

    // Bytes of the current storage (inline area or heap block).
    std::uint32_t GetCapacity() const { return m_storage.GetCapacity(); }

private:
    using Storage = std::conditional_t<N == 0, AlignedBufferStorage<BytewiseItemMover<char>>,
                                       StackBackedStorage<char, N>>;

    // Makes room for `need` bytes (contents and terminator), zeroing a new block beyond the
    // contents. Beyond the 32-bit range the request is refused as over the maximum.
    void Reserve(std::uint64_t need);

    Storage m_storage;
    std::uint32_t m_length = 0;
};

template <std::uint32_t N>
FlexStringStream<N>::FlexStringStream(StringRef text) {
    Reserve(static_cast<std::uint64_t>(text.Length()) + 1);
    mem_copy(m_storage.GetData(), text.Data(), text.Length());
    m_length = text.Length();
}

template <std::uint32_t N>
WritableSpan<char> FlexStringStream<N>::ExtendChars(std::uint32_t n) {
    const std::uint32_t old_length = m_length;
    Reserve(static_cast<std::uint64_t>(old_length) + n + 1);
    m_length = old_length + n;
    return {m_storage.GetData() + old_length, n};
}

template <std::uint32_t N>
void FlexStringStream<N>::DropBack(std::uint32_t n) {
    const std::uint32_t removed = n < m_length ? n : m_length;
    m_length -= removed;
    std::memset(m_storage.GetData() + m_length, 0, removed);
}

template <std::uint32_t N>
void FlexStringStream<N>::Clear() {
    std::memset(m_storage.GetData(), 0, m_storage.GetCapacity());
    m_length = 0;
}

template <std::uint32_t N>
void FlexStringStream<N>::Reserve(std::uint64_t need) {
    if (need <= m_storage.GetCapacity()) {
        return;
    }
    const std::uint64_t largest = std::numeric_limits<std::uint32_t>::max();
    m_storage.GrowHeapArray(m_length, static_cast<std::uint32_t>(need < largest ? need : largest));
    std::memset(m_storage.GetData() + m_length, 0, m_storage.GetCapacity() - m_length);
}

}  // namespace qel
