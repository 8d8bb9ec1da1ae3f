// The engine's chain buffer: a list of large blocks from which small long-lived pieces are taken
// by bump allocation, released only as a whole (mvtChainFree), emptied (mvtChainReset) or rewound
// to a mark. Requests are rounded up to a multiple of the size of a pointer (4 bytes on 32-bit
// x86, 8 on x86-64), so that every piece can hold pointers.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel {

// A pointer variable that a chain sets to none when it is reset or freed.
struct MvtChainSlot {
    void** variable;
    MvtChainSlot* next;
};

// One block's header, followed by its data area; the first block is the chain itself.
struct MvtChain {
    MvtChain* current;       // first block: the block allocations are taken from
    std::uint8_t* freePtr;   // the first unused byte of this block's data area
    std::uint8_t* mark;      // first block: the rewind position, or none
    MvtChainSlot* slots;     // first block: the registered pointer variables
    std::uint32_t dataSize;  // bytes of this block's data area
    std::uint32_t freeBytes;
    MvtChain* next;
};

// The data area of a block.
inline std::uint8_t* mvtChainData(MvtChain* block) {
    return reinterpret_cast<std::uint8_t*>(block + 1);
}

// A new chain whose first block holds blockSize bytes (rounded up); none after raising code 4
// "Chain block".
MvtChain* mvtChainCreate(std::uint32_t blockSize);
// A piece of `size` bytes (mvtMalloc for no chain); a size of 0 gives the free pointer without
// reserving anything. None after raising code 4 "Chain block", or code 19 "data not in chain"
// for a mark outside the chain.
void* mvtChainAllocr(MvtChain* chain, std::size_t size);
// mvtChainAllocr; the source position names the caller.
void* mvtChainAlloc(MvtChain* chain, std::size_t size, const char* sourceFile, int line);
// A copy of the text and its NUL in the chain; none for no chain or no text.
char* mvtChainStrdup(MvtChain* chain, const char* text);
// Sets the rewind mark; the mark only moves towards the start of the chain.
void mvtChainMark(MvtChain* chain, void* position);
// 1 when the address lies in the part of the chain that stays allocated, else 0.
std::int32_t mvtChainIsLive(MvtChain* chain, const void* address);
// Registers a pointer variable that the chain's reset and release set to none. Gives 0, or 4
// after a failed allocation.
std::int32_t mvtChainRegister(MvtChain* chain, void** variable);
// Empties the chain and keeps only its first block.
void mvtChainReset(MvtChain* chain);
void mvtChainFree(MvtChain* chain);

}  // namespace qel
