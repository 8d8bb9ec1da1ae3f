/*
 * Turns a refused block request into the library's exception, outside the template so that its
 * header need not include the exception types.
 */
#include "Common/AlignedBuffer.h"

#include "Common/ExceptionKinds.h"

namespace qel {
namespace AlignedBufferDetail {

void ThrowAllocationFailure(std::uint64_t requested) {
    // The exception carries 32 bits, so larger requests are reported as 0xFFFFFFFF: kMaxBlockBytes
    // with A = 4096 asks for 0x100000000.
    const std::uint32_t extra = requested > std::numeric_limits<std::uint32_t>::max()
                                    ? std::numeric_limits<std::uint32_t>::max()
                                    : static_cast<std::uint32_t>(requested);
    throw Common::BadAllocException("allocated_array == 0", 223, "Common/AlignedBuffer",
                                    "Allocate(UInt32 num_bytes)", "Bad Allocation", extra);
}

}  // namespace AlignedBufferDetail
}  // namespace qel
