// The exponential function from one colour to another that appearances and the layout output's
// shaded objects use.
#pragma once

#include <array>
#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// A colour of four bytes as the callers keep it: blue, green, red at indices 0 to 2, and a gray
// level at index 3.
using ColourBytes = std::array<std::uint8_t, 4>;

// Puts under `key` of the dictionary `owner` a new linear function dictionary from c0 to c1:
// "FunctionType" 2, "N" 1, "Domain" [0 1], and "C0" and "C1" of three numbers each, a byte
// divided by 255: with `gray`, byte 3 three times; otherwise bytes 2, 1 and 0 (red, green,
// blue). Gives the new dictionary.
SDF::Obj* PutTwoColourFunction(SDF::Obj& owner, const char* key, const ColourBytes& c0,
                               const ColourBytes& c1, bool gray);

}  // namespace PDF
}  // namespace qel
