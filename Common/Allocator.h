// The allocator interface, the allocator over the C library's malloc, copying a byte string
// into memory from any allocator, and the process's general and cache-aligned allocation, bound
// at run time to TBB's scalable allocator when it loads.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Common/StringRef.h"

namespace qel {

// A source of memory pieces. Sizes are byte counts. The tracked forms carry two opaque words a
// caller may pass for memory tracking; by default they forward to the plain forms.
class BasicAllocator {
public:
    virtual ~BasicAllocator() = default;

    virtual void* AllocateTracked(std::uint32_t size, std::uintptr_t tracking1,
                                  std::uintptr_t tracking2);
    virtual void FreeTracked(void* pointer, std::uintptr_t tracking1, std::uintptr_t tracking2);
    virtual void* ReallocateTracked(void* pointer, std::uint32_t old_size, std::uint32_t new_size,
                                    std::uintptr_t tracking1, std::uintptr_t tracking2);

    virtual void* Allocate(std::uint32_t size) = 0;
    virtual void Free(void* pointer) = 0;
    // By default: a new piece of new_size bytes receives the first min(old_size, new_size)
    // bytes of the old one, which is then freed. When no new piece can be had, returns null and
    // keeps the old piece.
    virtual void* Reallocate(void* pointer, std::uint32_t old_size, std::uint32_t new_size);

protected:
    BasicAllocator() = default;
    BasicAllocator(const BasicAllocator&) = default;
    BasicAllocator& operator=(const BasicAllocator&) = default;
};

// Passes everything to malloc, free and realloc; reports exhaustion as they do, by a null
// pointer. Stateless, so usable from any thread.
class Mallocator final : public BasicAllocator {
public:
    // The process-wide instance, built on first use.
    static Mallocator& Instance();

    void* AllocateTracked(std::uint32_t size, std::uintptr_t tracking1,
                          std::uintptr_t tracking2) override;
    void FreeTracked(void* pointer, std::uintptr_t tracking1, std::uintptr_t tracking2) override;
    void* ReallocateTracked(void* pointer, std::uint32_t old_size, std::uint32_t new_size,
                            std::uintptr_t tracking1, std::uintptr_t tracking2) override;

    void* Allocate(std::uint32_t size) override;
    void Free(void* pointer) override;
    // realloc; the old size is not needed.
    void* Reallocate(void* pointer, std::uint32_t old_size, std::uint32_t new_size) override;

private:
    // The tracking hooks of the tracked forms: the place where memory tracking would record
    // pieces. Nothing is tracked.
    static void NoteAllocation(void*, std::uint32_t, std::uintptr_t, std::uintptr_t) {}
    static void NoteFree(void*, std::uintptr_t, std::uintptr_t) {}
};

// A copy of text in memory from allocator: length + 1 bytes, the last one zero; the view covers
// the copied bytes without the zero. An empty text gives the empty view and allocates nothing.
// Raises Common::BadAllocException when the allocator gives no memory.
StringRef CopyStringToAllocator(BasicAllocator& allocator, StringRef text);

// The functions that general and cache-aligned allocation go to: those of a scalable allocator
// library, or malloc, posix_memalign and free. Allocation reports exhaustion by a null pointer;
// a block goes back to the free function of the binding that gave it.
struct AllocatorBinding {
    void* (*allocate)(std::size_t size);
    void (*free)(void* block);
    void* (*allocate_aligned)(std::size_t size, std::size_t alignment);
    void (*free_aligned)(void* block);
    // The library the functions come from; none for the C library's.
    const char* library;
};

// The name of TBB's scalable allocator library.
constexpr const char* kScalableAllocatorLibrary = "libtbbmalloc.so.2";
// The bytes of a cache line.
constexpr std::size_t kCacheLineSize = 64;

// The binding to the scalable allocator of `library` when it loads (dlopen) and has the
// functions, else to the C library's allocator. A library loaded once stays loaded.
AllocatorBinding BindAllocator(const char* library);
// The process's binding, made once on first use: the scalable allocator of
// kScalableAllocatorLibrary, else the C library's. A build for the address sanitizer always uses
// the C library's, so that the sanitizer sees every block.
const AllocatorBinding& GetAllocatorBinding();

// A block of `size` bytes from the process's binding, or null when there is no memory. Freed
// with FreeBlock.
void* AllocateBlock(std::size_t size);
void FreeBlock(void* block);
// A block of `size` bytes at a multiple of `alignment` (a power of two, at least the size of a
// pointer) from the process's binding, or null when there is no memory. Freed with FreeAligned.
void* AllocateAligned(std::size_t size, std::size_t alignment);
void FreeAligned(void* block);

}  // namespace qel
