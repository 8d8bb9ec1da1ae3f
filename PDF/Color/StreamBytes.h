// The decoded data of a stream object as bytes, for the colour spaces that read whole streams
// (profiles, palettes).
#pragma once

#include <cstddef>
#include <limits>
#include <string>

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {
namespace Color {

// The stream's data through its filters, at most `limit` bytes of it; the filters' errors pass.
std::string DecodedStreamBytes(const SDF::Obj& stream,
                               std::size_t limit = std::numeric_limits<std::size_t>::max());

}  // namespace Color
}  // namespace PDF
}  // namespace qel
