/*
 * Tests the allocator layer from the abstract interface up to the process-wide block functions.
 * RecordingAllocator supplies only Allocate and Free, so the BasicAllocator tests see what the
 * base class builds from those two, and its request and free lists show which calls were made.
 * CopyStringToAllocator is checked against the same recorder, including its failures. The binding
 * tests then check which set of functions gets chosen, and run real blocks through it.
 */
#include "Common/Allocator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Common/ExceptionKinds.h"

namespace qel {
namespace {

// Serves pieces from malloc filled with 0xEE, records each request and free, and can refuse.
class RecordingAllocator final : public BasicAllocator {
public:
    // Frees what a test left allocated; Free takes its piece out of the live list, so nothing is
    // released twice here.
    ~RecordingAllocator() override {
        for (void* piece : live) {
            std::free(piece);
        }
    }
    void* Allocate(std::uint32_t size) override {
        // Recorded before the refusal, so a refused request still counts.
        requests.push_back(size);
        if (refuse) {
            return nullptr;
        }
        // malloc(0) may return null, which a caller would take for a failure, so a zero size gets
        // one byte.
        void* piece = std::malloc(size == 0 ? 1 : size);
        std::memset(piece, 0xEE, size);
        live.push_back(piece);
        return piece;
    }
    void Free(void* pointer) override {
        // The pointer is noted even when it is null or not in the live list; only a live piece is
        // really freed.
        freed.push_back(pointer);
        for (auto it = live.begin(); it != live.end(); ++it) {
            if (*it == pointer) {
                std::free(pointer);
                live.erase(it);
                return;
            }
        }
    }

    bool refuse = false;
    std::vector<std::uint32_t> requests;
    std::vector<void*> freed;
    std::vector<void*> live;
};

TEST(BasicAllocatorReallocate, CopiesTheSmallerSizeAndFreesTheOldPiece) {
    struct Case {
        std::uint32_t old_size;
        std::uint32_t new_size;
        std::uint32_t copied;
    };
    // Shrinking 100 to 40 copies 40 bytes. Growing 40 to 100 also copies 40, and the other 60 keep
    // the 0xEE fill, which shows that nothing was read past the old piece. The last case starts
    // from a null piece of size 0 and copies nothing.
    for (const Case c : {Case{100, 40, 40}, Case{40, 100, 40}, Case{0, 100, 0}}) {
        RecordingAllocator allocator;
        unsigned char* old_piece = nullptr;
        if (c.old_size != 0) {
            old_piece = static_cast<unsigned char*>(allocator.Allocate(c.old_size));
            std::memset(old_piece, 0x11, c.old_size);
        }
        auto* grown =
            static_cast<unsigned char*>(allocator.Reallocate(old_piece, c.old_size, c.new_size));
        ASSERT_NE(nullptr, grown);
        EXPECT_EQ(c.new_size, allocator.requests.back());
        for (std::uint32_t i = 0; i < c.new_size; ++i) {
            ASSERT_EQ(i < c.copied ? 0x11 : 0xEE, grown[i]) << c.old_size << " -> " << c.new_size;
        }
        // Free is called once in each case, even for the null old piece, which is recorded as a
        // null pointer.
        ASSERT_EQ(1u, allocator.freed.size());
        EXPECT_EQ(old_piece, allocator.freed[0]);
    }
}

TEST(BasicAllocatorReallocate, RefusedAllocationKeepsTheOldPiece) {
    RecordingAllocator allocator;
    void* old_piece = allocator.Allocate(16);
    allocator.refuse = true;
    // On failure the old piece still belongs to the caller, so Reallocate must ask for the new one
    // before it frees anything.
    EXPECT_EQ(nullptr, allocator.Reallocate(old_piece, 16, 32));
    EXPECT_TRUE(allocator.freed.empty());
}

TEST(BasicAllocatorTracked, BaseFormsForwardToThePlainForms) {
    RecordingAllocator allocator;
    // The two extra arguments are dropped on the way: the recorder sees a plain request for 8
    // bytes.
    void* piece = allocator.AllocateTracked(8, 1, 2);
    EXPECT_EQ(8u, allocator.requests.back());
    piece = allocator.ReallocateTracked(piece, 8, 24, 1, 2);
    EXPECT_EQ(24u, allocator.requests.back());
    allocator.FreeTracked(piece, 1, 2);
    EXPECT_EQ(piece, allocator.freed.back());
}

TEST(Mallocator, OneInstanceServesMallocMemory) {
    Mallocator& allocator = Mallocator::Instance();
    EXPECT_EQ(&allocator, &Mallocator::Instance());
    auto* piece = static_cast<char*>(allocator.AllocateTracked(4, 7, 8));
    ASSERT_NE(nullptr, piece);
    // Four bytes include the terminator, so the text can be compared as a C string after the block
    // has grown.
    std::memcpy(piece, "abc", 4);
    piece = static_cast<char*>(allocator.ReallocateTracked(piece, 4, 4096, 7, 8));
    ASSERT_NE(nullptr, piece);
    EXPECT_STREQ("abc", piece);
    allocator.FreeTracked(piece, 7, 8);
}

TEST(CopyStringToAllocator, CopiesWithTerminator) {
    RecordingAllocator allocator;
    const StringRef copy = CopyStringToAllocator(allocator, "abc");
    // One request of 3 + 1 bytes is made; the returned length stays 3 because the terminator is
    // not part of the view.
    ASSERT_EQ(std::vector<std::uint32_t>{4}, allocator.requests);
    EXPECT_EQ(allocator.live[0], copy.Data());
    EXPECT_EQ(3u, copy.Length());
    EXPECT_EQ(0, std::memcmp(copy.Data(), "abc", 4));
}

TEST(CopyStringToAllocator, EmptyTextAllocatesNothing) {
    RecordingAllocator allocator;
    EXPECT_TRUE(CopyStringToAllocator(allocator, StringRef()).IsEmpty());
    EXPECT_TRUE(allocator.requests.empty());
}

TEST(CopyStringToAllocator, MissingMemoryRaisesBadAlloc) {
    RecordingAllocator allocator;
    allocator.refuse = true;
    try {
        CopyStringToAllocator(allocator, "abc");
        FAIL() << "no exception";
    } catch (const Common::BadAllocException& e) {
        EXPECT_STREQ("Bad Allocation", e.GetMessage());
        // The extra value is the byte count that was refused, terminator included.
        EXPECT_EQ(4u, e.GetExtraValue());
    }
    // A length with no room for the terminator is refused before the allocator is asked (the
    // view's bytes are never read).
    allocator.refuse = false;
    const char byte = 'x';
    // Adding one byte to 0xFFFFFFFF would wrap to 0 in 32 bits and turn the request into a tiny
    // one.
    EXPECT_THROW(CopyStringToAllocator(allocator, StringRef(&byte, 0xFFFFFFFFu)),
                 Common::BadAllocException);
    // The single request is the refused one from the first call; the oversized text added none.
    EXPECT_EQ(1u, allocator.requests.size());
}

// Allocates through every function of a binding and checks the alignment the aligned form
// promises; the blocks are written to so that a sanitizer sees bad ones.
void ExerciseBinding(const AllocatorBinding& binding) {
    void* block = binding.allocate(100);
    ASSERT_NE(nullptr, block);
    std::memset(block, 0x5A, 100);
    // Each block goes back through the function paired with the one that made it, since the two
    // kinds need not be interchangeable.
    binding.free(block);
    void* aligned = binding.allocate_aligned(200, kCacheLineSize);
    ASSERT_NE(nullptr, aligned);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(aligned) % kCacheLineSize);
    std::memset(aligned, 0xA5, 200);
    binding.free_aligned(aligned);
}

TEST(BindAllocator, FallsBackToTheCLibraryWhenTheLibraryGivesNoAllocator) {
    // A library that does not load, and one that loads without the scalable functions.
    for (const char* library : {"libsheafmill-no-such-allocator.so.2", "libz.so.1"}) {
        SCOPED_TRACE(library);
        const AllocatorBinding binding = BindAllocator(library);
        // A null library name marks the fallback. Plain free then serves both kinds of block, so
        // the aligned ones must come from a function whose result free accepts.
        EXPECT_EQ(nullptr, binding.library);
        EXPECT_EQ(&std::malloc, binding.allocate);
        EXPECT_EQ(&std::free, binding.free);
        EXPECT_EQ(&std::free, binding.free_aligned);
        ExerciseBinding(binding);
    }
}

TEST(BindAllocator, BindsTheScalableAllocatorWhenItLoads) {
    // scripts/install-deps.sh installs the library.
    const AllocatorBinding binding = BindAllocator(kScalableAllocatorLibrary);
    EXPECT_STREQ(kScalableAllocatorLibrary, binding.library);
    EXPECT_NE(&std::malloc, binding.allocate);
    ExerciseBinding(binding);
}

TEST(AllocatorBinding, ProcessBindingServesBlocks) {
#if defined(SHEAFMILL_PLAIN_MALLOC)
    // Builds with this macro must not pick up the scalable library, even where it is installed.
    EXPECT_EQ(nullptr, GetAllocatorBinding().library);
#else
    EXPECT_STREQ(kScalableAllocatorLibrary, GetAllocatorBinding().library);
#endif
    void* block = AllocateBlock(24);
    ASSERT_NE(nullptr, block);
    std::memset(block, 1, 24);
    FreeBlock(block);
    // A cache line, and a block aligned to its own size (as object memory takes its slabs).
    for (const std::size_t alignment : {kCacheLineSize, std::size_t{256 * 1024}}) {
        SCOPED_TRACE(alignment);
        // The size is far below the second alignment, so the alignment must hold without the size
        // being a multiple of it.
        void* aligned = AllocateAligned(3 * kCacheLineSize, alignment);
        ASSERT_NE(nullptr, aligned);
        EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(aligned) % alignment);
        std::memset(aligned, 2, 3 * kCacheLineSize);
        FreeAligned(aligned);
    }
}

}  // namespace
}  // namespace qel
