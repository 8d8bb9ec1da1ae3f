// The decoded data of a stream object as bytes, for the colour spaces that read whole streams
// (profiles, palettes).
#pragma once

#include <string>

namespace qel {

namespace SDF {
class Obj;
}  // namespace SDF

namespace PDF {
namespace Color {

// The stream's data through its filters; the filters' errors pass.
std::string DecodedStreamBytes(const SDF::Obj& stream);

}  // namespace Color
}  // namespace PDF
}  // namespace qel
