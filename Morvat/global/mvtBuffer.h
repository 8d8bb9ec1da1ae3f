// The engine's growable byte buffer. Growth gives a capacity of 80 bytes from a capacity of at
// most 40, else twice the capacity, in a zero-filled block; a buffer never shrinks until freed.
// Operations that grow return 0, or the pending error code (4) when the growth failed, leaving
// the buffer as it was.
#pragma once

#include <cstdint>

#include "Morvat/global/ichar.h"

namespace qel {

struct MvtBuffer {
    std::uint8_t* data;  // owned; none while nothing was ever added
    std::int32_t length;
    std::uint32_t capacity;  // at most 2^31: growth beyond raises code 4
};

// A new empty buffer; none after a failed allocation. The arguments name the caller.
MvtBuffer* mvtBufferCreateX(const char* sourceFile, int line);
// Length 0; capacity and data kept. Gives the buffer.
MvtBuffer* mvtBufferReset(MvtBuffer* buffer);
std::int32_t mvtBufferAddByte(MvtBuffer* buffer, std::uint8_t byte);
std::int32_t mvtBufferAddInt(MvtBuffer* buffer, std::int32_t value);
std::int32_t mvtBufferAddDouble(MvtBuffer* buffer, double value);
// Stores the pointer at the 4-byte boundary at or below the length; the length grows by the
// size of a pointer.
std::int32_t mvtBufferAddPtr(MvtBuffer* buffer, const void* pointer);
// Reserves n bytes behind the content (leaving at least one more byte free) and gives their
// address; none for no buffer or a failed growth.
std::uint8_t* mvtBufferReserve(MvtBuffer* buffer, std::uint32_t n);
// Grows until the capacity is at least n; gives the data (none for no buffer or a failure).
std::uint8_t* mvtBufferEnsure(MvtBuffer* buffer, std::uint32_t n);
// Appends the n bytes and writes four zero bytes behind them, not counted in the length, so the
// content is both a NUL-terminated narrow and a NUL-terminated wide string.
std::int32_t mvtBufferAdd(MvtBuffer* buffer, const void* bytes, std::uint32_t n);
// mvtBufferAdd of the text's code units without its terminator.
std::int32_t mvtBufferAddIstr(MvtBuffer* buffer, const ichar* text);
// A new block of the content and two zero bytes (only the two for no buffer); none on failure.
std::uint8_t* mvtBufferCopy(const MvtBuffer* buffer, const char* label);
std::uint8_t* mvtBufferData(const MvtBuffer* buffer);
std::int32_t mvtBufferLength(const MvtBuffer* buffer);
void mvtBufferFree(MvtBuffer* buffer);

}  // namespace qel
