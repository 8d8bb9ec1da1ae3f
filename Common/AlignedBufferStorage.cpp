/*
 * Raises the one capacity exception that both growth paths of the storage template share, outside
 * the template, so no instantiation repeats its construction.
 */
#include "Common/AlignedBufferStorage.h"

#include "Common/ExceptionKinds.h"

namespace qel {
namespace AlignedBufferStorageDetail {

void ThrowCapacityExceeded() {
    throw StorageCapacityException("HaveEnoughBytes(new_cap, tItemMover::kItemBytes)", 71,
                                   "Common/AlignedBufferStorage", "GrowHeapArray",
                                   "required buffer exceeds maximum size", 0);
}

}  // namespace AlignedBufferStorageDetail
}  // namespace qel
