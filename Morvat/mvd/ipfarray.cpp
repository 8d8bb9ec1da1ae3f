/*
 * Keeps growable arrays of IPFObject values, with the count and the capacity tracked apart.
 * Creating with items, appending and raising the count share one growth step, which swaps in a
 * larger zeroed block from the array's pool or, without a pool, from the heap. Reads are checked
 * against the count, and failures go into the engine's error record.
 */
#include "Morvat/mvd/ipfarray.h"

#include <cstdlib>
#include <cstring>

#include "Morvat/global/mvtError.h"
#include "Morvat/global/mvtTrace.h"
#include "Morvat/mvd/ipdoc.h"

namespace qel {
namespace {

// The largest capacity: twice it still counts in 32 bits, and its bytes in a size.
constexpr std::int32_t kMaxCapacity = 0x10000000;

MvtChain* DocPool(IPDoc* document) {
    return document ? document->objectPool : nullptr;
}

// Grows the items to `capacity` null items (the old ones copied). Gives 0 or the code of the
// failed allocation; the array is unchanged then.
std::int32_t Grow(IPFArray* array, std::int32_t capacity) {
    // Doubling from 4 reaches the limit exactly, at 268435456 items; the next append asks for
    // 536870912 and is refused here, before any byte size is formed.
    if (capacity > kMaxCapacity) {
        mvtSetError("ipfarray", 41, MVT_ERR_MEMORY, "ipArrayAppend");
        return MVT_ERR_MEMORY;
    }
    auto* items = static_cast<IPFObject*>(
        mvtChainAlloc(array->pool, std::size_t(capacity) * sizeof(IPFObject), "ipfarray", 46));
    if (!items) {
        return mvtGetError();
    }
    // Zero bytes read as kind 0, IPF_NULL, so the slots past the copied items are valid null
    // values.
    std::memset(items, 0, std::size_t(capacity) * sizeof(IPFObject));
    if (array->count > 0) {
        std::memcpy(items, array->items, std::size_t(array->count) * sizeof(IPFObject));
    }
    // Only a heap block is freed, and only after the copy; a block from a pool is left to the
    // pool. Item pointers taken before the growth must not be used after it.
    if (!array->pool) {
        std::free(array->items);
    }
    array->items = items;
    array->capacity = capacity;
    return 0;
}

}  // namespace

IPFArray* ipArrayCreate(IPDoc* document, std::int32_t n) {
    if (n < 0 || n > kMaxCapacity) {
        mvtSetError("ipfarray", 64, MVT_ERR_RANGE, "Array index '%d'", n);
        return nullptr;
    }
    MvtChain* pool = DocPool(document);
    auto* array = static_cast<IPFArray*>(mvtChainAlloc(pool, sizeof(IPFArray), "ipfarray", 68));
    if (!array) {
        return nullptr;
    }
    *array = IPFArray{document, pool, nullptr, 0, 0, nullptr};
    if (n > 0 && Grow(array, n) != 0) {
        if (!pool) {
            std::free(array);
        }
        return nullptr;
    }
    // Set after Grow, which copies `count` old items and must find none here.
    array->count = n;
    return array;
}

std::int32_t ipArrayAppend(IPFArray* array, const IPFObject* value) {
    if (!array) {
        mvtSetError("ipfarray", 84, MVT_ERR_RANGE, "Array index '%d'", 0);
        return MVT_ERR_RANGE;
    }
    if (array->count == array->capacity) {
        // An empty array grows to 4, 8, 16 and so on; one created with 3 items goes to 6 and then
        // 12.
        const std::int32_t capacity = array->capacity == 0 ? 4 : array->capacity * 2;
        const std::int32_t status = Grow(array, capacity);
        if (status != 0) {
            return status;
        }
    }
    const std::int32_t slot = array->count++;
    if (slot >= array->capacity) {
        mvtSetError("ipfarray", 96, MVT_ERR_RANGE, "Array index '%d'", slot);
        return MVT_ERR_RANGE;
    }
    if (value) {
        const bool shared = value->kind == IPF_STRING || value->kind == IPF_DICT ||
                            (value->kind & 0x7F) == IPF_ARRAY;
        // A value whose record may live in another pool is only reported in the trace; it is
        // stored all the same.
        if (shared && array->pool != DocPool(array->document) &&
            !mvtChainIsLive(array->pool, reinterpret_cast<const void*>(value->payload))) {
            mvtTrace("ipfarray", 104, "ipArrayAppend",
                     "Recording doc mem object in page mem array\n");
        }
        array->items[slot] = *value;
    }
    return mvtClearError();
}

IPFObject* ipArrayGet(IPFArray* array, std::int32_t index) {
    if (!array || index < 0 || index >= array->count) {
        mvtSetError("ipfarray", 113, MVT_ERR_RANGE, "Array index '%d'", index);
        return nullptr;
    }
    IPFObject* item = &array->items[index];
    // ipObjResolve gives none, so a reference item returns null without an error being raised.
    if (item->kind == IPF_REF) {
        return ipObjResolve(item);
    }
    return item;
}

std::int32_t ipArrayCount(const IPFArray* array) {
    return array ? array->count : 0;
}

std::int32_t ipArraySetCount(IPFArray* array, std::int32_t n) {
    if (!array) {
        return 0;
    }
    if (n < 0) {
        mvtSetError("ipfarray", 132, MVT_ERR_RANGE, "Array index '%d'", n);
        return MVT_ERR_RANGE;
    }
    if (n > array->capacity) {
        const std::int32_t status = Grow(array, n);
        if (status != 0) {
            return status;
        }
    }
    // Lowering the count leaves the old items in memory. Raising it again within the capacity
    // passes over them, so they are set to null here.
    for (std::int32_t i = array->count; i < n; ++i) {
        array->items[i] = IPFObject{IPF_NULL, 0};
    }
    array->count = n;
    return 0;
}

IPFRef* ipArrayRefRecord(const IPFArray* array) {
    return array ? array->ref : nullptr;
}

}  // namespace qel
