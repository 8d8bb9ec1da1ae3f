// One heap block whose first usable byte is aligned to A bytes, and the byte limit of a block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

namespace qel {

// The most bytes one heap block of any container may hold (4 GiB minus 4096).
constexpr std::uint32_t kMaxBlockBytes = 0xFFFFF000u;

// True when new_cap items of item_bytes bytes each fit in one block.
inline bool HaveEnoughBytes(std::uint32_t new_cap, std::uint32_t item_bytes) {
    return static_cast<std::uint64_t>(new_cap) * item_bytes <= kMaxBlockBytes;
}

// The C library's allocator, the source of every block.
struct MallocBlockAllocator {
    static void* AllocateBlock(std::size_t bytes) { return std::malloc(bytes); }
    static void FreeBlock(void* block) { std::free(block); }
};

namespace AlignedBufferDetail {
// Raises Common::BadAllocException for a block of `requested` bytes the allocator refused.
[[noreturn]] void ThrowAllocationFailure(std::uint64_t requested);
}  // namespace AlignedBufferDetail

// Owns one block taken from tBlockAllocator. The block is the asked size raised to a multiple of
// A, plus A bytes; the data pointer is the first multiple of A inside it. Never copied: a block
// passes between buffers only through Swap.
template <std::uint32_t A, class tBlockAllocator = MallocBlockAllocator>
class AlignedBuffer {
    static_assert(A > 0 && (A & (A - 1)) == 0, "the alignment must be a power of two");

public:
    AlignedBuffer() = default;
    AlignedBuffer(const AlignedBuffer&) = delete;
    AlignedBuffer& operator=(const AlignedBuffer&) = delete;
    ~AlignedBuffer() { Free(); }

    // Gives the current block back (its contents are lost), then takes a block with room for
    // num_bytes (at most kMaxBlockBytes) when num_bytes is above 0. Raises
    // Common::BadAllocException when the allocator returns nothing; the buffer is then empty.
    void Allocate(std::uint32_t num_bytes);
    void Free();
    void Swap(AlignedBuffer& other) noexcept;

    unsigned char* GetData() const { return m_data; }
    std::uint32_t GetSize() const { return m_size; }
    std::uint32_t GetOffset() const { return m_offset; }

private:
    unsigned char* m_data = nullptr;
    std::uint32_t m_size = 0;
    std::uint32_t m_offset = 0;
};

template <std::uint32_t A, class tBlockAllocator>
void AlignedBuffer<A, tBlockAllocator>::Allocate(std::uint32_t num_bytes) {
    Free();
    if (num_bytes == 0) {
        return;
    }
    // Computed in 64 bits so that no request can wrap around on a 32-bit platform.
    const std::uint64_t requested =
        ((static_cast<std::uint64_t>(num_bytes) + A - 1) & ~(A - 1)) + A;
    void* block = requested <= std::numeric_limits<std::size_t>::max()
                      ? tBlockAllocator::AllocateBlock(static_cast<std::size_t>(requested))
                      : nullptr;
    if (block == nullptr) {
        AlignedBufferDetail::ThrowAllocationFailure(requested);
    }
    const std::uintptr_t start = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t aligned = (start + (A - 1)) & ~static_cast<std::uintptr_t>(A - 1);
    m_data = static_cast<unsigned char*>(block) + (aligned - start);
    m_size = num_bytes;
    m_offset = static_cast<std::uint32_t>(aligned - start);
}

template <std::uint32_t A, class tBlockAllocator>
void AlignedBuffer<A, tBlockAllocator>::Free() {
    if (m_data == nullptr) {
        return;
    }
    tBlockAllocator::FreeBlock(m_data - m_offset);
    m_data = nullptr;
    m_size = 0;
    m_offset = 0;
}

template <std::uint32_t A, class tBlockAllocator>
void AlignedBuffer<A, tBlockAllocator>::Swap(AlignedBuffer& other) noexcept {
    std::swap(m_data, other.m_data);
    std::swap(m_size, other.m_size);
    std::swap(m_offset, other.m_offset);
}

}  // namespace qel
