// Counted byte buffers: the object and its data bytes in one 16-byte-aligned allocation, so
// stream, file and download code can hand data between owners without copying.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "Common/RefCountedObject.h"
#include "Common/RefCountedPtr.h"

namespace qel {

// A buffer of up to 0xFFFFFFFF bytes. The data begin at the first multiple of 16 bytes past the
// object and are not initialised.
class RefCountedBuffer final : public RefCountedObject {
public:
    // The new buffer with its first reference taken, or an empty holder when the memory cannot
    // be had.
    static RefCountedPtr<RefCountedBuffer> Create(std::uint32_t size);

    std::uint8_t* Data();
    std::uint32_t Size() const { return m_size; }
    const char* GetTypeName() const override { return "RefCountedBuffer"; }

    // The block came from posix_memalign.
    static void operator delete(void* block) { std::free(block); }

private:
    explicit RefCountedBuffer(std::uint32_t size) : m_size(size) {}

    std::uint32_t m_size;
};

// The same with a pointer-wide size.
class RefCountedLargeBuffer final : public RefCountedObject {
public:
    static RefCountedPtr<RefCountedLargeBuffer> Create(std::size_t size);

    std::uint8_t* Data();
    std::size_t Size() const { return m_size; }
    const char* GetTypeName() const override { return "RefCountedLargeBuffer"; }

    static void operator delete(void* block) { std::free(block); }

private:
    explicit RefCountedLargeBuffer(std::size_t size) : m_size(size) {}

    std::size_t m_size;
};

}  // namespace qel
