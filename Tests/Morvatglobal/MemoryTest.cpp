// The labelled allocator, growable buffers and chain buffers.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Morvat/global/mvtBuffer.h"
#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"

namespace qel {
namespace {

// Lets a unique_ptr return the buffer through mvtBufferFree, also when an ASSERT leaves the test
// early.
struct BufferDeleter {
    void operator()(MvtBuffer* buffer) const { mvtBufferFree(buffer); }
};
using Buffer = std::unique_ptr<MvtBuffer, BufferDeleter>;

Buffer NewBuffer() {
    return Buffer(mvtBufferCreateX(__FILE__, __LINE__));
}

TEST(EngineMemory, ASizeOfZeroGivesNoneAndRaisesNothing) {
    mvtClearError();
    // A null result alone is therefore no sign of failure; the error code tells an empty request
    // from a failed one.
    EXPECT_EQ(nullptr, mvtMalloc(0, "label"));
    EXPECT_EQ(0, mvtGetError());
    EXPECT_EQ(nullptr, mvtStrdup(nullptr));
    char* copy = mvtStrdup("text");
    EXPECT_STREQ("text", copy);
    // The copy belongs to the caller and is released with the plain free.
    std::free(copy);
}

TEST(EngineBuffer, GrowsTo80ThenDoubles) {
    Buffer buffer = NewBuffer();
    // The first byte already brings the capacity to 80, and it stays there until all 80 are used.
    for (int i = 0; i < 80; ++i) {
        ASSERT_EQ(0, mvtBufferAddByte(buffer.get(), static_cast<std::uint8_t>(i)));
        EXPECT_EQ(80u, buffer->capacity) << i;
    }
    // The 81st byte no longer fits and doubles the capacity. The loop below checks that the move
    // kept the old content.
    ASSERT_EQ(0, mvtBufferAddByte(buffer.get(), 80));
    EXPECT_EQ(160u, buffer->capacity);
    EXPECT_EQ(81, mvtBufferLength(buffer.get()));
    for (int i = 0; i < 81; ++i) {
        EXPECT_EQ(i, mvtBufferData(buffer.get())[i]);
    }
}

TEST(EngineBuffer, AddLeavesFourZeroBytesBehindTheContent) {
    Buffer buffer = NewBuffer();
    // The 0xFF fill makes sure that the zero bytes found later were written by the add. Ensure
    // leaves the length at 0, so the text starts at the front.
    std::memset(mvtBufferEnsure(buffer.get(), 80), 0xFF, 80);
    ASSERT_EQ(0, mvtBufferAdd(buffer.get(), "abc", 3));
    EXPECT_EQ(3, mvtBufferLength(buffer.get()));
    EXPECT_EQ(0, std::memcmp(mvtBufferData(buffer.get()), "abc\0\0\0\0", 7));
    // Two 16-bit units add four bytes, 3 + 4 = 7; the terminating zero is not counted in the
    // length.
    ASSERT_EQ(0, mvtBufferAddIstr(buffer.get(), u"de"));
    EXPECT_EQ(7, mvtBufferLength(buffer.get()));

    std::uint8_t* copy = mvtBufferCopy(buffer.get(), "copy");
    // Seven bytes of content, low byte first in each unit, and two zero bytes behind them, enough
    // to end a 16-bit string.
    EXPECT_EQ(0, std::memcmp(copy, "abcd\0e\0\0\0", 9));
    std::free(copy);
    // Without a buffer the copy is still a block of its own, an empty 16-bit string that the
    // caller has to free.
    copy = mvtBufferCopy(nullptr, "copy");
    EXPECT_EQ(0, copy[0] | copy[1]);
    std::free(copy);
}

TEST(EngineBuffer, StoresAPointerAtTheFourByteBoundaryBelowTheLength) {
    Buffer buffer = NewBuffer();
    ASSERT_EQ(0, mvtBufferAdd(buffer.get(), "123456", 6));
    int target = 0;
    // The length 6 rounds down to offset 4, so the pointer takes the place of "5" and "6", while
    // the length grows by a whole pointer from 6. A reader has to round in the same way.
    ASSERT_EQ(0, mvtBufferAddPtr(buffer.get(), &target));
    EXPECT_EQ(static_cast<std::int32_t>(6 + sizeof(void*)), mvtBufferLength(buffer.get()));
    void* stored = nullptr;
    // Offset 4 need not be aligned for a pointer, so it is copied out and not read through a cast.
    std::memcpy(&stored, mvtBufferData(buffer.get()) + 4, sizeof(stored));
    EXPECT_EQ(&target, stored);

    // At the end of the capacity the buffer grows first, so the whole pointer fits.
    Buffer full = NewBuffer();
    // 78 of 80 bytes are taken and a pointer does not fit in the remaining two, so the capacity
    // doubles to 160.
    ASSERT_NE(nullptr, mvtBufferReserve(full.get(), 78));
    ASSERT_EQ(0, mvtBufferAddPtr(full.get(), &target));
    EXPECT_EQ(160u, full->capacity);
    EXPECT_EQ(static_cast<std::int32_t>(78 + sizeof(void*)), mvtBufferLength(full.get()));
}

TEST(EngineBuffer, ValuesReserveAndEnsure) {
    Buffer buffer = NewBuffer();
    ASSERT_EQ(0, mvtBufferAddInt(buffer.get(), -7));
    ASSERT_EQ(0, mvtBufferAddDouble(buffer.get(), 2.5));
    std::int32_t i = 0;
    double d = 0;
    // The values lie back to back without padding: the int in bytes 0 to 3, the double from byte 4
    // on.
    std::memcpy(&i, mvtBufferData(buffer.get()), 4);
    std::memcpy(&d, mvtBufferData(buffer.get()) + 4, 8);
    EXPECT_EQ(-7, i);
    EXPECT_EQ(2.5, d);

    // Reserve counts its bytes as content at once: it returns the old end, offset 12, and moves
    // the length to 12 + 100. The caller must fill them.
    std::uint8_t* reserved = mvtBufferReserve(buffer.get(), 100);
    ASSERT_NE(nullptr, reserved);
    EXPECT_EQ(mvtBufferData(buffer.get()) + 12, reserved);
    EXPECT_EQ(112, mvtBufferLength(buffer.get()));
    EXPECT_EQ(160u, buffer->capacity);
    // Ensure provides room without touching the length. The capacity doubles from 160 through 320
    // to 640.
    ASSERT_NE(nullptr, mvtBufferEnsure(buffer.get(), 500));
    EXPECT_EQ(640u, buffer->capacity);
    EXPECT_EQ(112, mvtBufferLength(buffer.get()));
    // A reset drops the content but keeps the storage for the next use.
    EXPECT_EQ(buffer.get(), mvtBufferReset(buffer.get()));
    EXPECT_EQ(0, mvtBufferLength(buffer.get()));
    EXPECT_EQ(640u, buffer->capacity);

    EXPECT_EQ(nullptr, mvtBufferReserve(nullptr, 1));
    EXPECT_EQ(nullptr, mvtBufferData(nullptr));
    EXPECT_EQ(0, mvtBufferLength(nullptr));
}

TEST(EngineBuffer, GrowthPastTwoGigabytesFailsWithoutWrapping) {
    Buffer buffer = NewBuffer();
    mvtClearError();
    // A little over 2^31 bytes: the call fails with code 4 and the capacity stays 0.
    EXPECT_EQ(nullptr, mvtBufferEnsure(buffer.get(), 0x80000001u));
    EXPECT_EQ(4, mvtGetError());
    EXPECT_STREQ("MVTBuff memory", mvtCurrentErrorRecord()->message);
    EXPECT_EQ(0u, buffer->capacity);
    // The source is far shorter than the length given, so the add has to fail before it copies
    // anything.
    EXPECT_EQ(4, mvtBufferAdd(buffer.get(), "x", 0x7FFFFFFFu));
    EXPECT_EQ(0, mvtBufferLength(buffer.get()));
    mvtClearError();
}

struct ChainDeleter {
    void operator()(MvtChain* chain) const { mvtChainFree(chain); }
};
using Chain = std::unique_ptr<MvtChain, ChainDeleter>;

// Counts from the block given onwards, so it has to be the head of the chain to count them all.
std::int32_t BlockCount(MvtChain* chain) {
    std::int32_t count = 0;
    for (MvtChain* block = chain; block; block = block->next) {
        ++count;
    }
    return count;
}

TEST(EngineChain, RoundsRequestsAndServesFromTheCurrentBlockOn) {
    Chain chain(mvtChainCreate(4096));
    ASSERT_NE(nullptr, chain);
    std::uint8_t* start = chain->freePtr;
    // Five bytes are rounded up to eight, which keeps the next address aligned.
    EXPECT_EQ(start, mvtChainAllocr(chain.get(), 5));
    EXPECT_EQ(start + 8, chain->freePtr);
    // A request of zero bytes returns the free position without moving it, so the next allocation
    // gets the same address.
    EXPECT_EQ(start + 8, mvtChainAllocr(chain.get(), 0));
    EXPECT_EQ(start + 8, chain->freePtr);

    Chain blocks(mvtChainCreate(4096));
    void* first = mvtChainAllocr(blocks.get(), 4000);
    EXPECT_EQ(mvtChainData(blocks.get()), first);
    EXPECT_EQ(96u, blocks->freeBytes);
    // 8000 bytes exceed both the 96 left and the usual 4096, so a block of exactly this size is
    // added and becomes the current one.
    void* large = mvtChainAllocr(blocks.get(), 8000);
    ASSERT_EQ(2, BlockCount(blocks.get()));
    EXPECT_EQ(8000u, blocks->next->dataSize);
    EXPECT_EQ(blocks->next, blocks->current);
    EXPECT_EQ(mvtChainData(blocks->next), large);
    // The 96 bytes free in the first block would do, but the search starts at the current block,
    // which is full. The new block is again 8000 bytes, not 4096.
    void* small = mvtChainAllocr(blocks.get(), 16);
    ASSERT_EQ(3, BlockCount(blocks.get()));
    EXPECT_EQ(8000u, blocks->next->next->dataSize);
    EXPECT_EQ(mvtChainData(blocks->next->next), small);
    EXPECT_EQ(96u, blocks->freeBytes);
}

TEST(EngineChain, AMarkRewindsTheNextAllocation) {
    Chain chain(mvtChainCreate(4096));
    auto* p = static_cast<std::uint8_t*>(mvtChainAllocr(chain.get(), 64));
    auto* q = static_cast<std::uint8_t*>(mvtChainAllocr(chain.get(), 64));
    EXPECT_EQ(1, mvtChainIsLive(chain.get(), q));
    // A mark releases nothing yet. What lies behind it counts as dead, and the memory is taken
    // back by the next allocation.
    mvtChainMark(chain.get(), q + 16);
    mvtChainMark(chain.get(), q + 32);  // a mark only moves towards the start
    EXPECT_EQ(q + 16, chain->mark);
    mvtChainMark(chain.get(), p);
    EXPECT_EQ(0, mvtChainIsLive(chain.get(), q));
    // The marked address itself still counts as live.
    EXPECT_EQ(1, mvtChainIsLive(chain.get(), p));
    // The allocation starts at the mark and clears it. Its 200 bytes run over the place of q,
    // which must no longer be used.
    EXPECT_EQ(p, mvtChainAllocr(chain.get(), 200));
    EXPECT_EQ(nullptr, chain->mark);

    // A later block is emptied by a rewind into an earlier one.
    mvtChainAllocr(chain.get(), 8000);
    ASSERT_EQ(2, BlockCount(chain.get()));
    mvtChainMark(chain.get(), p);
    EXPECT_EQ(p, mvtChainAllocr(chain.get(), 8));
    // The later block is emptied but stays in the chain, and the first one becomes current again.
    EXPECT_EQ(chain->next->dataSize, chain->next->freeBytes);
    EXPECT_EQ(chain.get(), chain->current);
    // The address of a local variable lies in no block and so is not live.
    EXPECT_EQ(0, mvtChainIsLive(chain.get(), &chain));
}

TEST(EngineChain, AMarkOutsideTheChainFailsTheAllocation) {
    Chain chain(mvtChainCreate(64));
    int elsewhere = 0;
    // The mark is accepted unchecked; the next allocation finds the mistake, fails with code 19
    // and drops the mark, so the one after it works again.
    mvtChainMark(chain.get(), &elsewhere);
    EXPECT_EQ(nullptr, mvtChainAllocr(chain.get(), 8));
    EXPECT_EQ(19, mvtGetError());
    EXPECT_STREQ("data not in chain", mvtCurrentErrorRecord()->message);
    EXPECT_EQ(nullptr, chain->mark);
    EXPECT_NE(nullptr, mvtChainAllocr(chain.get(), 8));
    mvtClearError();
}

TEST(EngineChain, ResetAndFreeClearTheRegisteredVariables) {
    Chain chain(mvtChainCreate(64));
    void* kept = mvtChainAllocr(chain.get(), 32);
    void* in_second = mvtChainAllocr(chain.get(), 100);
    // The chain keeps the address of the pointer variable, so the variable must live until the
    // chain is freed.
    ASSERT_EQ(0, mvtChainRegister(chain.get(), &kept));
    ASSERT_EQ(0, mvtChainRegister(chain.get(), &in_second));
    // The reset clears both variables, gives up the second block and leaves the first with all its
    // 64 bytes free.
    mvtChainReset(chain.get());
    EXPECT_EQ(nullptr, kept);
    EXPECT_EQ(nullptr, in_second);
    EXPECT_EQ(1, BlockCount(chain.get()));
    EXPECT_EQ(64u, chain->freeBytes);

    // The registration outlasts the reset: kept is set again without a new one, and the free below
    // still clears it.
    kept = mvtChainStrdup(chain.get(), "text");
    EXPECT_STREQ("text", static_cast<char*>(kept));
    // release() comes first, so that the deleter does not free the chain a second time.
    mvtChainFree(chain.release());
    EXPECT_EQ(nullptr, kept);
    EXPECT_EQ(nullptr, mvtChainStrdup(nullptr, "text"));
}

TEST(EngineChain, WithoutAChainAllocatesFromTheHeap) {
    // Without a chain the block comes from the heap and the caller frees it, whereas
    // mvtChainStrdup gives null in that case.
    void* block = mvtChainAlloc(nullptr, 12, __FILE__, __LINE__);
    ASSERT_NE(nullptr, block);
    std::free(block);
}

}  // namespace
}  // namespace qel
