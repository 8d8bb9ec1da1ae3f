// What the mesh shadings (Gouraud triangle meshes, Coons and tensor-product patch meshes) read
// from their dictionary before the bit-packed stream: the bit counts, the Decode ranges, the
// colour space and the functions, and how one stored colour becomes a vertex colour.
#pragma once

#include <cstdint>
#include <vector>

#include "Common/ColorComponents.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Function/Function.h"

namespace qel {

namespace SDF {
class Obj;
}

namespace PDF {
namespace Shd {

class ShadingImpl;

// The identity of a shading kind's errors: its source file, the function raising them, and the
// type number its messages name.
struct MeshErrors {
    const char* file;
    // The type its messages name (Gouraud shadings of both kinds name 4); type 6 calls a bad
    // Decode "Bad Decode Array", the others "Bad Decode array".
    std::int32_t shading_type;
};

struct MeshDecode {
    // The most colour values of one vertex or corner.
    static constexpr std::uint32_t kMaxValues = 32;

    std::uint32_t coordinate_bits = 0;
    std::uint32_t component_bits = 0;
    double x_min = 0;
    double x_scale = 0;
    double y_min = 0;
    double y_scale = 0;
    // The colour values stored per vertex (Decode pairs after the coordinates, at most 32).
    std::uint32_t values = 0;
    double c_min[kMaxValues] = {};
    double c_scale[kMaxValues] = {};
    ColorSpace space;
    bool indexed = false;
    // The components of a vertex colour: the space's, or its base's when it is Indexed.
    std::uint32_t components = 0;
    std::vector<Function> functions;

    // Reads BitsPerCoordinate and BitsPerComponent of the shading, refused as ReadBits does.
    void ReadBitCounts(SDF::Obj& dict);
    // Reads Decode, the colour space and Function of the shading (after ReadBitCounts and the
    // kind's own entries). A Decode of fewer than six numbers raises the kind's bad-decode
    // message; a Function with an
    // Indexed space, or a function that does not take one input and give the space's
    // components (one function) or one component (an array), the kind's message.
    void Read(const ShadingImpl& shading, const MeshErrors& errors);

    // The bit count read from the required key, refused as above.
    static std::uint32_t ReadBits(SDF::Obj& dict, const char* key);

    double X(std::uint32_t raw) const { return x_min + raw * x_scale; }
    double Y(std::uint32_t raw) const { return y_min + raw * y_scale; }
    // The vertex colour of the raw stored values (`values` of them), sized `components`:
    // the palette entry of an Indexed space, else the decoded values and then the functions'
    // outputs at the first value. Missing components are 0; values and outputs beyond the colour
    // are dropped. Raises as CheckValues first. Raises "Invalid parameter in type <n> shading"
    // unless one value is stored where an Indexed space (or, with `single_with_functions`, a
    // function) needs one.
    void CheckValues(const MeshErrors& errors, bool single_with_functions) const;
    void DecodeColour(const std::uint32_t* raw, ColorComponents& out, const MeshErrors& errors,
                      bool single_with_functions) const;
};

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
