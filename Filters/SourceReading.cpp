/*
 * Copies bytes out of a source filter's current window and consumes them, so that the next Size()
 * call can offer more, and makes iterators placed where their source stands.
 */
#include "Filters/SourceReading.h"

#include "Common/MemCopy.h"

namespace qel {
namespace Filters {

std::uint32_t ReadFromSource(Filter* source, std::uint8_t* destination, std::uint32_t room) {
    if (source == nullptr) {
        return 0;
    }
    std::uint32_t copied = 0;
    while (copied < room) {
        const std::uint32_t available = source->Size();
        if (available == 0) {
            break;
        }
        // With room for 10 bytes and windows of 6, the pieces are 6 and 4, and 2 bytes stay in the
        // source.
        const std::uint32_t piece = available < room - copied ? available : room - copied;
        mem_copy(destination + copied, source->Begin(), piece);
        source->Consume(piece);
        copied += piece;
    }
    return copied;
}

std::unique_ptr<Filter> CreateIteratorAtSourcePosition(Filter& source) {
    std::unique_ptr<Filter> iterator = source.CreateInputIterator();
    // Seeking may reset the count, so the count is given afterwards.
    iterator->Seek(source.Tell(), Filter::e_begin);
    iterator->SetCount(source.Count());
    return iterator;
}

}  // namespace Filters
}  // namespace qel
