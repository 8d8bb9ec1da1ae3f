#include "Common/StackBackedStorage.h"

#include <limits>

#include "Common/ExceptionKinds.h"

namespace qel {
namespace StackBackedStorageDetail {

void ThrowOverMaximum(std::uint32_t new_size, std::uint32_t item_bytes) {
    // The requested bytes, saturated where they do not fit the 32-bit extra value.
    const std::uint64_t bytes = static_cast<std::uint64_t>(new_size) * item_bytes;
    const std::uint32_t extra = bytes > std::numeric_limits<std::uint32_t>::max()
                                    ? std::numeric_limits<std::uint32_t>::max()
                                    : static_cast<std::uint32_t>(bytes);
    throw Common::BadAllocException(
        "new_size is over the maximum capacity of AlignedBuffer.", 132, "Common/StackBackedStorage",
        "GrowHeapArray(UInt32 old_size, UInt32 new_size)", "Bad Allocation", extra);
}

}  // namespace StackBackedStorageDetail
}  // namespace qel
