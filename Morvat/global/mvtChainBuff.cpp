/*
 * Serves small pieces by moving a free pointer through a linked list of blocks, where the first
 * block is both the chain handle and the holder of the shared state (current, mark, slots). An
 * allocation first carries out a pending mark, then searches from the current block onwards and
 * appends a block when nothing fits. Setting a mark therefore releases nothing by itself; the
 * rewind happens at the next allocation. Reset and release first set the registered variables to
 * null, so that these do not keep pointers into memory that is emptied or freed.
 */
#include "Morvat/global/mvtChainBuff.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"

namespace qel {
namespace {

constexpr std::size_t kAlign = sizeof(void*);
// The largest multiple of the alignment that fits 32 bits, 0xFFFFFFF8 for 8-byte pointers, so
// rounding up a size within this limit cannot overflow the 32-bit result.
constexpr std::size_t kMaxDataSize = 0xFFFFFFFFu - (0xFFFFFFFFu % kAlign);

// The data area begins directly behind the header, so a header size off the alignment would
// misalign every piece.
static_assert(sizeof(MvtChain) % kAlign == 0, "data areas start aligned");

// The size rounded up to the piece alignment; false when it does not fit a block.
bool RoundSize(std::size_t size, std::uint32_t& rounded) {
    if (size > kMaxDataSize) {
        return false;
    }
    // With 8-byte pointers a size of 13 gives 13 + 7 = 20, and clearing the low three bits leaves
    // 16; a size of 0 stays 0.
    rounded = static_cast<std::uint32_t>((size + kAlign - 1) & ~(kAlign - 1));
    return true;
}

// A new block of `data_size` bytes with its header cleared and empty; none after raising.
MvtChain* NewBlock(std::uint32_t data_size) {
    MvtChain* block = nullptr;
    // Matters where size_t has 32 bits: there the sum with the header could wrap round to a small
    // allocation.
    if (data_size <= SIZE_MAX - sizeof(MvtChain)) {
        block = static_cast<MvtChain*>(mvtMalloc(sizeof(MvtChain) + data_size, "MVTChain"));
    }
    if (!block) {
        mvtSetError("mvtChainBuff", 64, MVT_ERR_MEMORY, "Chain block");
        return nullptr;
    }
    *block = MvtChain{};
    block->freePtr = mvtChainData(block);
    block->dataSize = data_size;
    block->freeBytes = data_size;
    return block;
}

void Empty(MvtChain* block) {
    block->freePtr = mvtChainData(block);
    block->freeBytes = block->dataSize;
}

bool Holds(MvtChain* block, const void* address) {
    const auto* at = static_cast<const std::uint8_t*>(address);
    const std::uint8_t* start = mvtChainData(block);
    // The end counts as inside because the free pointer of a full block stands exactly there, and
    // such a position may be used as a mark.
    return at >= start && at <= start + block->dataSize;
}

// The index of the block whose data area holds the address (both ends included), or -1.
std::int32_t BlockIndex(MvtChain* chain, const void* address, MvtChain** found) {
    std::int32_t index = 0;
    for (MvtChain* block = chain; block; block = block->next, ++index) {
        if (Holds(block, address)) {
            if (found) {
                *found = block;
            }
            return index;
        }
    }
    return -1;
}

// Rewinds the chain to its mark and clears the mark; false when the mark lies in no block.
bool Rewind(MvtChain* chain) {
    std::uint8_t* mark = chain->mark;
    // The mark is cleared before it is looked up, so a mark outside the chain fails one allocation
    // and not all later ones.
    chain->mark = nullptr;
    MvtChain* block = nullptr;
    if (BlockIndex(chain, mark, &block) < 0) {
        mvtSetError("mvtChainBuff", 121, MVT_ERR_RANGE, "data not in chain");
        return false;
    }
    // A mark beyond the free pointer has nothing behind it to release, so the blocks stay as they
    // are. Otherwise, in a block of 64 bytes with the mark at offset 24, the free count becomes
    // 40.
    if (block->freePtr >= mark) {
        block->freePtr = mark;
        block->freeBytes = block->dataSize - static_cast<std::uint32_t>(mark - mvtChainData(block));
        // Later blocks are emptied but stay linked, and the search in mvtChainAllocr fills them
        // again before it asks for new memory.
        for (MvtChain* later = block->next; later; later = later->next) {
            Empty(later);
        }
        chain->current = block;
    }
    return true;
}

// Writes through the registered addresses, so each variable must still exist when the chain is
// reset or freed.
void ClearRegisteredVariables(MvtChain* chain) {
    for (MvtChainSlot* slot = chain->slots; slot; slot = slot->next) {
        *slot->variable = nullptr;
    }
}

}  // namespace

MvtChain* mvtChainCreate(std::uint32_t blockSize) {
    std::uint32_t data_size = 0;
    if (!RoundSize(blockSize, data_size)) {
        mvtSetError("mvtChainBuff", 153, MVT_ERR_MEMORY, "Chain block");
        return nullptr;
    }
    MvtChain* chain = NewBlock(data_size);
    if (chain) {
        chain->current = chain;
    }
    return chain;
}

void* mvtChainAllocr(MvtChain* chain, std::size_t size) {
    if (!chain) {
        // This block belongs to no chain: the caller has to release it with free.
        return mvtMalloc(size, "mvtChainAllocr(NULL)");
    }
    if (chain->mark && !Rewind(chain)) {
        return nullptr;
    }
    std::uint32_t rounded = 0;
    if (!RoundSize(size, rounded)) {
        mvtSetError("mvtChainBuff", 176, MVT_ERR_MEMORY, "Chain block");
        return nullptr;
    }
    if (rounded == 0) {
        // Gives a position without using space, suitable for a later mvtChainMark; it is not
        // memory to write to.
        return chain->current->freePtr;
    }
    MvtChain* last = chain->current;
    // Blocks before the current one are not searched again, so space left at their ends stays
    // unused until a rewind or reset.
    for (MvtChain* block = chain->current; block; block = block->next) {
        if (block->freeBytes >= rounded) {
            void* piece = block->freePtr;
            block->freePtr += rounded;
            block->freeBytes -= rounded;
            chain->current = block;
            return piece;
        }
        last = block;
    }
    // A new block is at least as large as the last one. After a last block of 1024 bytes, a
    // request for 3000 makes a block of 3000, and the block appended after that holds at least
    // 3000 too.
    MvtChain* block = NewBlock(rounded > last->dataSize ? rounded : last->dataSize);
    if (!block) {
        return nullptr;
    }
    // The search ran to the end of the list, so last is its tail and linking here loses no block.
    last->next = block;
    block->freePtr += rounded;
    block->freeBytes -= rounded;
    chain->current = block;
    return mvtChainData(block);
}

void* mvtChainAlloc(MvtChain* chain, std::size_t size, const char*, int) {
    return mvtChainAllocr(chain, size);
}

char* mvtChainStrdup(MvtChain* chain, const char* text) {
    if (!chain || !text) {
        return nullptr;
    }
    const std::size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(mvtChainAllocr(chain, size));
    if (copy) {
        std::memcpy(copy, text, size);
    }
    return copy;
}

void mvtChainMark(MvtChain* chain, void* position) {
    if (!chain || !position) {
        return;
    }
    auto* at = static_cast<std::uint8_t*>(position);
    if (!chain->mark) {
        chain->mark = at;
        return;
    }
    const std::int32_t old_index = BlockIndex(chain, chain->mark, nullptr);
    const std::int32_t new_index = BlockIndex(chain, at, nullptr);
    // Addresses are compared only within one block. Blocks come from separate allocations, so
    // their order in the chain is given by the index and not by the address.
    if (old_index == new_index) {
        if (at < chain->mark) {
            chain->mark = at;
        }
    } else if (old_index > new_index) {
        chain->mark = at;
    }
}

std::int32_t mvtChainIsLive(MvtChain* chain, const void* address) {
    if (!chain || !address) {
        return 0;
    }
    MvtChain* block = nullptr;
    const std::int32_t index = BlockIndex(chain, address, &block);
    if (index < 0) {
        return 0;
    }
    if (chain->mark) {
        const std::int32_t mark_index = BlockIndex(chain, chain->mark, nullptr);
        // An address behind the mark is due to be released by the next allocation, so it already
        // counts as dead; the mark position itself does not.
        if (mark_index >= 0 &&
            (mark_index < index ||
             (mark_index == index && chain->mark < static_cast<const std::uint8_t*>(address)))) {
            return 0;
        }
    }
    return block->freePtr >= static_cast<const std::uint8_t*>(address) ? 1 : 0;
}

std::int32_t mvtChainRegister(MvtChain* chain, void** variable) {
    if (!chain || !variable) {
        return 0;
    }
    auto* slot = static_cast<MvtChainSlot*>(mvtMalloc(sizeof(MvtChainSlot), "MVTChain slot"));
    if (!slot) {
        // The failed mvtMalloc has just recorded its error, so this gives that code.
        return mvtGetError();
    }
    slot->variable = variable;
    // New slots go to the front, and a variable registered twice gets two slots, which only sets
    // it to null twice.
    slot->next = chain->slots;
    chain->slots = slot;
    return 0;
}

void mvtChainReset(MvtChain* chain) {
    if (!chain) {
        return;
    }
    chain->mark = nullptr;
    chain->current = chain;
    // The slots themselves are kept, so the variables stay registered for the next reset.
    ClearRegisteredVariables(chain);
    Empty(chain);
    MvtChain* block = chain->next;
    chain->next = nullptr;
    while (block) {
        MvtChain* next = block->next;
        std::free(block);
        block = next;
    }
}

void mvtChainFree(MvtChain* chain) {
    if (!chain) {
        return;
    }
    ClearRegisteredVariables(chain);
    // The slot list hangs on the first block, so it has to be released before the blocks.
    MvtChainSlot* slot = chain->slots;
    while (slot) {
        MvtChainSlot* next = slot->next;
        std::free(slot);
        slot = next;
    }
    while (chain) {
        MvtChain* next = chain->next;
        std::free(chain);
        chain = next;
    }
}

}  // namespace qel
