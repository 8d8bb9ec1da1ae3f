/*
 * Supplies memory at two levels. The allocator classes hand out pieces through virtual calls with
 * 32-bit sizes, the tracked forms wrapping the plain ones, and the string copy draws on whichever
 * allocator it is given. The free functions at the end go instead through a table of four function
 * pointers, filled once from a dynamically loaded library or from the C library and then kept for
 * the whole process.
 */
#include "Common/Allocator.h"

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <limits>

#include "Common/ExceptionKinds.h"

namespace qel {

void* BasicAllocator::AllocateTracked(std::uint32_t size, std::uintptr_t, std::uintptr_t) {
    return Allocate(size);
}

void BasicAllocator::FreeTracked(void* pointer, std::uintptr_t, std::uintptr_t) {
    Free(pointer);
}

void* BasicAllocator::ReallocateTracked(void* pointer, std::uint32_t old_size,
                                        std::uint32_t new_size, std::uintptr_t, std::uintptr_t) {
    return Reallocate(pointer, old_size, new_size);
}

void* BasicAllocator::Reallocate(void* pointer, std::uint32_t old_size, std::uint32_t new_size) {
    void* const grown = Allocate(new_size);
    // Null for a request of zero bytes is no failure: nothing is copied, the old piece is still
    // freed and the null is returned.
    if (grown == nullptr && new_size != 0) {
        return nullptr;
    }
    const std::uint32_t kept = old_size < new_size ? old_size : new_size;
    if (kept != 0) {
        std::memcpy(grown, pointer, kept);
    }
    Free(pointer);
    return grown;
}

Mallocator& Mallocator::Instance() {
    // A function-local static, so concurrent first calls still build a single instance.
    static Mallocator instance;
    return instance;
}

void* Mallocator::AllocateTracked(std::uint32_t size, std::uintptr_t tracking1,
                                  std::uintptr_t tracking2) {
    void* const pointer = Allocate(size);
    NoteAllocation(pointer, size, tracking1, tracking2);
    return pointer;
}

void Mallocator::FreeTracked(void* pointer, std::uintptr_t tracking1, std::uintptr_t tracking2) {
    // Noted before the free, while the pointer still names a live piece.
    NoteFree(pointer, tracking1, tracking2);
    Free(pointer);
}

void* Mallocator::ReallocateTracked(void* pointer, std::uint32_t old_size, std::uint32_t new_size,
                                    std::uintptr_t tracking1, std::uintptr_t tracking2) {
    void* const moved = Reallocate(pointer, old_size, new_size);
    // A refused reallocation leaves the old piece in place: nothing changed hands.
    if (moved != nullptr) {
        NoteFree(pointer, tracking1, tracking2);
        NoteAllocation(moved, new_size, tracking1, tracking2);
    }
    return moved;
}

void* Mallocator::Allocate(std::uint32_t size) {
    return std::malloc(size);
}

void Mallocator::Free(void* pointer) {
    std::free(pointer);
}

void* Mallocator::Reallocate(void* pointer, std::uint32_t, std::uint32_t new_size) {
    return std::realloc(pointer, new_size);
}

StringRef CopyStringToAllocator(BasicAllocator& allocator, StringRef text) {
    const std::uint32_t length = text.Length();
    if (length == 0) {
        return StringRef();
    }
    // A text of the largest length has no room for its terminator in a 32-bit size.
    const bool fits = length < std::numeric_limits<std::uint32_t>::max();
    char* const copy = fits ? static_cast<char*>(allocator.Allocate(length + 1)) : nullptr;
    if (copy == nullptr) {
        // The size reported is the one asked for, terminator included, or the bare length when
        // adding one would wrap to 0.
        throw Common::BadAllocException("copy != 0", 86, "Common/Allocator",
                                        "CopyStringToAllocator", "Bad Allocation",
                                        fits ? length + 1 : length);
    }
    std::memcpy(copy, text.Data(), length);
    copy[length] = '\0';
    return StringRef(copy, length);
}

namespace {

void* PosixAlignedAllocate(std::size_t size, std::size_t alignment) {
    void* block = nullptr;
    // posix_memalign reports failure by its return code and not through the pointer, so the code
    // is what decides between block and null. An alignment it rejects therefore also ends as null.
    return posix_memalign(&block, alignment, size) == 0 ? block : nullptr;
}

AllocatorBinding CLibraryBinding() {
    // Memory from posix_memalign is released by plain free, so both free slots hold the same
    // function. The null library marks this binding.
    return AllocatorBinding{&std::malloc, &std::free, &PosixAlignedAllocate, &std::free, nullptr};
}

// The process's binding as the build asks for it.
AllocatorBinding MakeProcessBinding() {
#if defined(SHEAFMILL_PLAIN_MALLOC)
    return CLibraryBinding();
#else
    return BindAllocator(kScalableAllocatorLibrary);
#endif
}

}  // namespace

AllocatorBinding BindAllocator(const char* library) {
    // RTLD_NOW makes unresolved symbols fail here and not at a later call; RTLD_LOCAL keeps the
    // library's symbols from resolving references in libraries loaded afterwards.
    void* const handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        return CLibraryBinding();
    }
    AllocatorBinding binding{};
    binding.allocate = reinterpret_cast<void* (*)(std::size_t)>(dlsym(handle, "scalable_malloc"));
    binding.free = reinterpret_cast<void (*)(void*)>(dlsym(handle, "scalable_free"));
    binding.allocate_aligned = reinterpret_cast<void* (*)(std::size_t, std::size_t)>(
        dlsym(handle, "scalable_aligned_malloc"));
    binding.free_aligned =
        reinterpret_cast<void (*)(void*)>(dlsym(handle, "scalable_aligned_free"));
    // Only the pointer is stored, so the name must live as long as the binding; the process's own
    // binding passes a string literal.
    binding.library = library;
    // All four functions or none: a mixed table could send a block to the free function of a
    // different allocator. No block has been taken yet, so the library can be closed again.
    if (binding.allocate == nullptr || binding.free == nullptr ||
        binding.allocate_aligned == nullptr || binding.free_aligned == nullptr) {
        dlclose(handle);
        return CLibraryBinding();
    }
    // The handle is kept: blocks of the library may live until the process ends.
    return binding;
}

const AllocatorBinding& GetAllocatorBinding() {
    // Set once and constant from then on, which lets FreeBlock and FreeAligned find the same
    // allocator that gave the block.
    static const AllocatorBinding binding = MakeProcessBinding();
    return binding;
}

void* AllocateBlock(std::size_t size) {
    return GetAllocatorBinding().allocate(size);
}

void FreeBlock(void* block) {
    GetAllocatorBinding().free(block);
}

void* AllocateAligned(std::size_t size, std::size_t alignment) {
    return GetAllocatorBinding().allocate_aligned(size, alignment);
}

void FreeAligned(void* block) {
    GetAllocatorBinding().free_aligned(block);
}

}  // namespace qel
