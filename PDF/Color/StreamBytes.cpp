/*
 * Drains a stream's decoding filter into a string, one buffer at a time, until the data or the
 * limit ends.
 */
#include "PDF/Color/StreamBytes.h"

#include <algorithm>
#include <memory>

#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Color {

std::string DecodedStreamBytes(const SDF::Obj& stream, std::size_t limit) {
    std::unique_ptr<Filters::Filter> decoded = stream.GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    std::string bytes;
    char buffer[4096];
    while (bytes.size() < limit) {
        // Shortens the last request so the limit is never passed: for 5000, a full 4096 is
        // followed by a request for 904.
        const std::size_t wanted = std::min(sizeof buffer, limit - bytes.size());
        const std::uint32_t count = reader.Read(buffer, static_cast<std::uint32_t>(wanted));
        if (count == 0) {
            break;
        }
        bytes.append(buffer, count);
    }
    return bytes;
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
