// A block allocator for tests: records each request, can refuse requests from a given size on,
// can hand out blocks that are not aligned, and serves huge blocks as reserved address space
// that is only backed by memory where it is touched.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>

namespace qel {
namespace test_support {

struct RecordingBlockAllocator {
    // Requests of at least this many bytes return null.
    static inline std::size_t refuse_from = SIZE_MAX;
    // Blocks below kReservedFrom start this many bytes past a malloc result.
    static inline std::size_t shift = 0;
    static inline std::size_t last_request = 0;
    static inline void* last_block = nullptr;
    static inline int live_blocks = 0;

    static constexpr std::size_t kReservedFrom = std::size_t{1} << 24;

    static void Reset() {
        refuse_from = SIZE_MAX;
        shift = 0;
        last_request = 0;
        last_block = nullptr;
    }

    static void* AllocateBlock(std::size_t bytes) {
        last_request = bytes;
        last_block = nullptr;
        if (bytes >= refuse_from) {
            return nullptr;
        }
        Origin origin{bytes, nullptr};
        void* block;
        if (bytes >= kReservedFrom) {
            block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
            if (block == MAP_FAILED) {
                return nullptr;
            }
        } else {
            origin.malloc_block = std::malloc(bytes + shift);
            if (origin.malloc_block == nullptr) {
                return nullptr;
            }
            block = static_cast<char*>(origin.malloc_block) + shift;
        }
        Origins()[block] = origin;
        ++live_blocks;
        last_block = block;
        return block;
    }

    static void FreeBlock(void* block) {
        const auto found = Origins().find(block);
        if (found->second.malloc_block != nullptr) {
            std::free(found->second.malloc_block);
        } else {
            munmap(block, found->second.bytes);
        }
        Origins().erase(found);
        --live_blocks;
    }

private:
    struct Origin {
        std::size_t bytes;
        void* malloc_block;
    };
    static std::map<void*, Origin>& Origins() {
        static std::map<void*, Origin> origins;
        return origins;
    }
};

}  // namespace test_support
}  // namespace qel
