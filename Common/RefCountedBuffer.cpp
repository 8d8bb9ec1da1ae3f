#include "Common/RefCountedBuffer.h"

#include <cstdint>
#include <new>

namespace qel {

namespace {

constexpr std::size_t kDataAlignment = 16;

// Bytes from the start of the block to the data: the object's size rounded up to 16.
constexpr std::size_t DataOffset(std::size_t object_size) {
    return (object_size + kDataAlignment - 1) / kDataAlignment * kDataAlignment;
}

// A 16-byte-aligned block of header + size bytes, or null (also when the sum does not fit).
void* AllocateBlock(std::size_t header, std::size_t size) {
    if (size > SIZE_MAX - header) {
        return nullptr;
    }
    void* block = nullptr;
    return posix_memalign(&block, kDataAlignment, header + size) == 0 ? block : nullptr;
}

}  // namespace

RefCountedPtr<RefCountedBuffer> RefCountedBuffer::Create(std::uint32_t size) {
    void* block = AllocateBlock(DataOffset(sizeof(RefCountedBuffer)), size);
    if (!block) {
        return RefCountedPtr<RefCountedBuffer>();
    }
    return RefCountedPtr<RefCountedBuffer>(::new (block) RefCountedBuffer(size));
}

std::uint8_t* RefCountedBuffer::Data() {
    return reinterpret_cast<std::uint8_t*>(this) + DataOffset(sizeof(RefCountedBuffer));
}

RefCountedPtr<RefCountedLargeBuffer> RefCountedLargeBuffer::Create(std::size_t size) {
    void* block = AllocateBlock(DataOffset(sizeof(RefCountedLargeBuffer)), size);
    if (!block) {
        return RefCountedPtr<RefCountedLargeBuffer>();
    }
    return RefCountedPtr<RefCountedLargeBuffer>(::new (block) RefCountedLargeBuffer(size));
}

std::uint8_t* RefCountedLargeBuffer::Data() {
    return reinterpret_cast<std::uint8_t*>(this) + DataOffset(sizeof(RefCountedLargeBuffer));
}

}  // namespace qel
