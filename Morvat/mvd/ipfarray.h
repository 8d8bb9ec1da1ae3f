// The engine's arrays of IPFObject values: made in a document's object pool, grown from their
// pool (4 items, then twice the capacity), read with bounds checks.
#pragma once

#include <cstdint>

#include "Morvat/global/mvtChainBuff.h"
#include "Morvat/mvd/ipfobject.h"

namespace qel {

struct IPDoc;

struct IPFArray {
    IPDoc* document;
    MvtChain* pool;  // where the items come from; none for the heap
    IPFRef* ref;
    std::int32_t count;
    std::int32_t capacity;
    IPFObject* items;
};

// An array of n null items from the document's object pool (the heap for no document); none
// when the pool is exhausted or n is negative.
IPFArray* ipArrayCreate(IPDoc* document, std::int32_t n);
// Appends the value (none leaves the new slot as it was). Gives 0, the allocation's code, or 19
// "Array index '%d'" with the slot index.
std::int32_t ipArrayAppend(IPFArray* array, const IPFObject* value);
// The item at the index; none after raising 19 "Array index '%d'" for a negative index, no
// array or an index at or past the count. A reference item reads as none.
IPFObject* ipArrayGet(IPFArray* array, std::int32_t index);
std::int32_t ipArrayCount(const IPFArray* array);
// Makes the count n: a count above the capacity grows the array with null items first. Gives 0,
// 19 "Array index '%d'" for a negative count, or 4 when the growth fails (nothing changes then).
std::int32_t ipArraySetCount(IPFArray* array, std::int32_t n);
IPFRef* ipArrayRefRecord(const IPFArray* array);

}  // namespace qel
