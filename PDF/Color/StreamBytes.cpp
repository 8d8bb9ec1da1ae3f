#include "PDF/Color/StreamBytes.h"

#include <memory>

#include "Filters/Filter.h"
#include "Filters/FilterReader.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Color {

std::string DecodedStreamBytes(const SDF::Obj& stream) {
    std::unique_ptr<Filters::Filter> decoded = stream.GetDecodedStream();
    Filters::FilterReader reader(decoded.get());
    std::string bytes;
    char buffer[4096];
    for (std::uint32_t count = reader.Read(buffer, sizeof buffer); count > 0;
         count = reader.Read(buffer, sizeof buffer)) {
        bytes.append(buffer, count);
    }
    return bytes;
}

}  // namespace Color
}  // namespace PDF
}  // namespace qel
