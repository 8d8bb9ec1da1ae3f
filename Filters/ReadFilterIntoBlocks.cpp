/*
 * Grows the caller's vector one block at a time, reads straight into the new tail, and trims the
 * unused rest once the data ends.
 */
#include "Filters/ReadFilterIntoBlocks.h"

#include "Common/Exception.h"

namespace qel {
namespace Filters {

namespace {

constexpr std::uint32_t kBlockSize = 2048;

}  // namespace

std::uint32_t ReadFilterIntoBlocks(FilterReader& reader, std::vector<std::uint8_t>& bytes) {
    std::uint32_t count = 0;
    for (;;) {
        if (count > UINT32_MAX - kBlockSize) {
            // The count is 32 bits wide: a filter of 4 GiB or more cannot be held.
            throw Common::FormatException("count <= UINT32_MAX - 2048", 31,
                                          "Filters/ReadFilterIntoBlocks", "ReadFilterIntoBlocks",
                                          "The data is too large to read into memory");
        }
        bytes.resize(static_cast<std::size_t>(count) + kBlockSize);
        const std::uint32_t read = reader.Read(bytes.data() + count, kBlockSize);
        count += read;
        // The data can end exactly on a block boundary, so a further window is asked for before
        // the vector grows again: 4096 bytes take two passes.
        if (read != kBlockSize || reader.FillBuffer() == 0) {
            break;
        }
    }
    bytes.resize(count);
    return count;
}

}  // namespace Filters
}  // namespace qel
