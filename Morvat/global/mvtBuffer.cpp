/*
 * Collects bytes in one growing block, with a length for the content and a capacity for the block.
 * The appending calls, mvtBufferReserve and mvtBufferEnsure get their room through GrowForFree,
 * which may move the block, so addresses taken earlier from the buffer end with the next growth. A
 * new buffer has no block until something needs room. Values are stored as their raw bytes in the
 * machine's own order.
 */
#include "Morvat/global/mvtBuffer.h"

#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtMalloc.h"

namespace qel {
namespace {

constexpr std::uint64_t kMaxCapacity = std::uint64_t(1) << 31;

// Grows the buffer until at least `free_bytes` bytes are free behind its content. Gives 0, or 4
// when the capacity would pass 2^31 bytes or the block cannot be had; the buffer then stays.
std::int32_t GrowForFree(MvtBuffer* buffer, std::uint64_t free_bytes) {
    // The sum is taken in 64 bits so that a large request cannot wrap and seem to fit.
    const std::uint64_t needed = std::uint64_t(buffer->length) + free_bytes;
    std::uint64_t capacity = buffer->capacity;
    if (capacity >= needed) {
        return 0;
    }
    while (capacity < needed) {
        // Doubling keeps repeated appends cheap. An empty buffer starts at 80 bytes; with length
        // 100, capacity 160 and 100 bytes wanted, 200 are needed and the capacity becomes 320.
        capacity = capacity <= 40 ? 80 : capacity * 2;
        if (capacity > kMaxCapacity) {
            mvtSetError("mvtBuffer", 37, MVT_ERR_MEMORY, "MVTBuff memory");
            return MVT_ERR_MEMORY;
        }
    }
    auto* data = static_cast<std::uint8_t*>(mvtMalloc(capacity, "MVTBuff memory"));
    if (!data) {
        return mvtGetError();
    }
    std::memset(data, 0, capacity);
    if (buffer->data) {
        // Copies the full old capacity, not just the content, so bytes written behind the length
        // survive the move.
        std::memcpy(data, buffer->data, buffer->capacity);
        std::free(buffer->data);
    }
    buffer->data = data;
    buffer->capacity = static_cast<std::uint32_t>(capacity);
    return 0;
}

// Appends a value of `size` bytes, growing when fewer than that are free.
std::int32_t AppendValue(MvtBuffer* buffer, const void* value, std::uint32_t size) {
    // Without a buffer the value is dropped and the result is still 0, so success alone does not
    // prove that something was stored.
    if (!buffer) {
        return 0;
    }
    if (const std::int32_t failed = GrowForFree(buffer, size)) {
        return failed;
    }
    std::memcpy(buffer->data + buffer->length, value, size);
    buffer->length += static_cast<std::int32_t>(size);
    return 0;
}

}  // namespace

MvtBuffer* mvtBufferCreateX(const char*, int) {
    auto* buffer = static_cast<MvtBuffer*>(mvtMalloc(sizeof(MvtBuffer), "mvtBufferCreateX"));
    if (buffer) {
        *buffer = MvtBuffer{};
    }
    return buffer;
}

// Keeps the block and its capacity for reuse. The old bytes remain, so after a reset the space
// behind the length is not zero.
MvtBuffer* mvtBufferReset(MvtBuffer* buffer) {
    if (buffer) {
        buffer->length = 0;
    }
    return buffer;
}

std::int32_t mvtBufferAddByte(MvtBuffer* buffer, std::uint8_t byte) {
    return AppendValue(buffer, &byte, 1);
}

std::int32_t mvtBufferAddInt(MvtBuffer* buffer, std::int32_t value) {
    return AppendValue(buffer, &value, sizeof(value));
}

std::int32_t mvtBufferAddDouble(MvtBuffer* buffer, double value) {
    return AppendValue(buffer, &value, sizeof(value));
}

std::int32_t mvtBufferAddPtr(MvtBuffer* buffer, const void* pointer) {
    if (!buffer) {
        return 0;
    }
    if (GrowForFree(buffer, sizeof(pointer)) != 0) {
        // Whatever code the growth gave, the caller sees MVT_ERR_MEMORY here.
        mvtSetError("mvtBuffer", 131, MVT_ERR_MEMORY, "MVTBuffer expand");
        return MVT_ERR_MEMORY;
    }
    const std::uint32_t at = static_cast<std::uint32_t>(buffer->length) & ~3u;
    std::memcpy(buffer->data + at, &pointer, sizeof(pointer));
    buffer->length += static_cast<std::int32_t>(sizeof(pointer));
    return 0;
}

// The n bytes count as content at once, so the caller must fill them. One more byte is kept free
// behind them, enough for a NUL.
std::uint8_t* mvtBufferReserve(MvtBuffer* buffer, std::uint32_t n) {
    if (!buffer || GrowForFree(buffer, std::uint64_t(n) + 1) != 0) {
        return nullptr;
    }
    std::uint8_t* reserved = buffer->data + buffer->length;
    buffer->length += static_cast<std::int32_t>(n);
    return reserved;
}

std::uint8_t* mvtBufferEnsure(MvtBuffer* buffer, std::uint32_t n) {
    if (!buffer) {
        return nullptr;
    }
    // Here n is the size of the whole block, not the free part, and the length does not change.
    // With length 10, capacity 80 and n = 100, room for 90 more is asked and the capacity becomes
    // 160. The subtraction cannot wrap, because the length is at most the capacity and that is
    // below n.
    if (n > buffer->capacity &&
        GrowForFree(buffer, n - static_cast<std::uint32_t>(buffer->length)) != 0) {
        return nullptr;
    }
    return buffer->data;
}

std::int32_t mvtBufferAdd(MvtBuffer* buffer, const void* bytes, std::uint32_t n) {
    if (!buffer) {
        return 0;
    }
    // The spare bytes hold the four zeros written below. `bytes` must not point into this buffer,
    // since growing frees the old block before the copy.
    if (const std::int32_t failed = GrowForFree(buffer, std::uint64_t(n) + 6)) {
        return failed;
    }
    if (n > 0) {
        std::memcpy(buffer->data + buffer->length, bytes, n);
    }
    buffer->length += static_cast<std::int32_t>(n);
    // These zeros are not part of the length: they end the content as narrow or wide text, and the
    // next append overwrites them.
    std::memset(buffer->data + buffer->length, 0, 4);
    return 0;
}

std::int32_t mvtBufferAddIstr(MvtBuffer* buffer, const ichar* text) {
    // The buffer counts bytes, so "abc" adds 6. A null text adds none but still gets the zeros
    // behind the content. The size is checked in 64 bits before it is narrowed.
    const std::uint64_t bytes = std::uint64_t(istrlen(text)) * sizeof(ichar);
    if (bytes > kMaxCapacity) {
        mvtSetError("mvtBuffer", 173, MVT_ERR_MEMORY, "MVTBuff memory");
        return MVT_ERR_MEMORY;
    }
    return mvtBufferAdd(buffer, text, static_cast<std::uint32_t>(bytes));
}

std::uint8_t* mvtBufferCopy(const MvtBuffer* buffer, const char* label) {
    const std::size_t length = buffer ? static_cast<std::size_t>(buffer->length) : 0;
    // The two extra bytes end the copy as narrow or wide text. A null or empty buffer gives a
    // block with just these zeros, so null means that the allocation failed. The caller owns the
    // copy.
    auto* copy = static_cast<std::uint8_t*>(mvtMalloc(length + 2, label));
    if (!copy) {
        return nullptr;
    }
    if (length > 0) {
        std::memcpy(copy, buffer->data, length);
    }
    copy[length] = 0;
    copy[length + 1] = 0;
    return copy;
}

std::uint8_t* mvtBufferData(const MvtBuffer* buffer) {
    return buffer ? buffer->data : nullptr;
}

std::int32_t mvtBufferLength(const MvtBuffer* buffer) {
    return buffer ? buffer->length : 0;
}

void mvtBufferFree(MvtBuffer* buffer) {
    if (buffer) {
        std::free(buffer->data);
        std::free(buffer);
    }
}

}  // namespace qel
