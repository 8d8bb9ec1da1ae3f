/*
 * Turns the raw bit-packed samples of a mesh stream into coordinates and colours, using the bit
 * counts, Decode array, colour space and functions of the shading dictionary. The bit counts have
 * to be read first, because Read divides the Decode ranges by the largest raw value they allow.
 * DecodeColour then works from what Read stored and can be called for one vertex after another.
 */
#include "PDF/Shading/Private/MeshDecode.h"

#include <algorithm>
#include <cmath>

#include "Common/Exception.h"
#include "Common/IntegerPart.h"
#include "Filters/BitStreamReader.h"
#include "PDF/Shading/ShadingImpl.h"
#include "SDF/DictIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {
namespace Shd {
namespace {

// The largest raw value of a bit count, as a double (2^bits - 1).
double LargestRaw(std::uint32_t bits) {
    // Computed as a double, because shifting a 32-bit integer by 32 is undefined: 8 bits give 255,
    // 32 bits give 4294967295.
    return std::ldexp(1.0, static_cast<int>(bits)) - 1;
}

}  // namespace

std::uint32_t MeshDecode::ReadBits(SDF::Obj& dict, const char* key) {
    const std::int32_t bits = IntegerPart(dict.Get(SDF::Name(key)).Value()->GetNumber());
    // Zero and negative counts become 0 here, so that -1 does not turn into a huge unsigned width
    // before CheckWidth sees it.
    const std::uint32_t width = bits > 0 ? static_cast<std::uint32_t>(bits) : 0;
    Filters::BitStreamReader::CheckWidth(width);
    return width;
}

void MeshDecode::ReadBitCounts(SDF::Obj& dict) {
    coordinate_bits = ReadBits(dict, "BitsPerCoordinate");
    component_bits = ReadBits(dict, "BitsPerComponent");
}

void MeshDecode::Read(const ShadingImpl& shading, const MeshErrors& errors) {
    SDF::Obj& dict = *shading.GetSDFObj();
    const SDF::Obj* const decode = dict.Get(SDF::Name("Decode")).Value();
    const std::uint32_t size = decode->IsArray() ? decode->Size() : 0;
    if (size < 6) {
        throw Common::FormatException("dec->IsArray() && dec_sz>=6", 60, errors.file, "Parse",
                                      "Bad Decode %s",
                                      errors.shading_type == 6 ? "Array" : "array");
    }
    const auto number = [&](std::uint32_t i) { return decode->GetAt(i)->GetNumber(); };
    x_min = number(0);
    x_scale = (number(1) - x_min) / LargestRaw(coordinate_bits);
    y_min = number(2);
    y_scale = (number(3) - y_min) / LargestRaw(coordinate_bits);
    // Four numbers are for x and y, the rest are pairs for the values: 6 numbers give 1 value, 10
    // give 3. The cap matches the kMaxValues slots that ParsePatches keeps per corner.
    values = std::min((size - 6) / 2 + 1, kMaxValues);
    for (std::uint32_t i = 0; i < values; ++i) {
        c_min[i] = number(4 + 2 * i);
        // With the pair 0 and 1 at 8 bits the scale is 1/255, so a raw 51 decodes to 0.2.
        c_scale[i] = (number(5 + 2 * i) - c_min[i]) / LargestRaw(component_bits);
    }

    space = shading.GetColorSpace();
    indexed = space.GetType() == ColorSpace::e_indexed;
    // An Indexed space takes one value per vertex from the stream but yields colours of its base:
    // over a base of three components, components is 3 while values must be 1.
    const std::int32_t count =
        indexed ? space.GetBaseColorSpace().GetComponentNum() : space.GetComponentNum();
    components = static_cast<std::uint32_t>(std::max(count, 0));

    functions.clear();
    SDF::Obj* const function = dict.FindObj(SDF::Name("Function"));
    if (function == nullptr) {
        return;
    }
    if (indexed) {
        throw Common::FormatException(
            "!indexed_color", 88, errors.file, "Parse",
            "Indexed color space is not allowed if evaluation function is present");
    }
    const auto check = [&](const Function& made, std::int32_t outputs, const char* condition) {
        if (made.GetInputCardinality() != 1 || made.GetOutputCardinality() != outputs) {
            throw Common::FormatException(condition, 96, errors.file, "Parse",
                                          "Bad Function entry in Type %d shading",
                                          errors.shading_type);
        }
    };
    if (!function->IsArray()) {
        functions.emplace_back(function);
        check(functions.back(), space.GetComponentNum(),
              "funct.GetInputCardinality() == 1 && funct.GetOutputCardinality() == "
              "cs.GetComponentNum()");
        return;
    }
    // An empty array leaves functions empty, and DecodeColour then takes the values as components.
    functions.reserve(function->Size());
    for (std::uint32_t i = 0; i < function->Size(); ++i) {
        functions.emplace_back(function->GetAt(i));
        check(functions.back(), 1,
              "funct.GetInputCardinality() == 1 && funct.GetOutputCardinality() == 1");
    }
}

void MeshDecode::CheckValues(const MeshErrors& errors, bool single_with_functions) const {
    if (values != 1 && (indexed || (single_with_functions && !functions.empty()))) {
        throw Common::FormatException("comps==1", 150, errors.file, "Parse",
                                      "Invalid parameter in type %d shading", errors.shading_type);
    }
}

void MeshDecode::DecodeColour(const std::uint32_t* raw, ColorComponents& out,
                              const MeshErrors& errors, bool single_with_functions) const {
    out.SetCount(components);
    // Every slot of the colour: the four inline ones, or the heap array of more components.
    for (std::uint32_t k = 0; k < std::max(components, 4u); ++k) {
        // Components beyond the values in the stream keep this 0.
        out.SetAt(k, 0);
    }
    CheckValues(errors, single_with_functions);
    if (indexed) {
        // The mask wraps the index into 0 to 255, so 257 looks up entry 1.
        space.GetBaseColor(IntegerPart(raw[0] * c_scale[0] + c_min[0]) & 0xFF, out);
        return;
    }
    for (std::uint32_t k = 0; k < std::min(values, components); ++k) {
        out.SetAt(k, raw[k] * c_scale[k] + c_min[k]);
    }
    if (functions.empty()) {
        return;
    }
    // With functions the first decoded value is their parameter, and the results overwrite the
    // components stored above.
    const double t = raw[0] * c_scale[0] + c_min[0];
    std::vector<double> results;
    for (std::uint32_t j = 0; j < functions.size(); ++j) {
        const Function& function = functions[j];
        // Eval writes one number per output, so the buffer has to hold them all; the minimum of 1
        // keeps results[0] valid.
        results.assign(static_cast<std::size_t>(std::max(function.GetOutputCardinality(), 1)), 0);
        function.Eval(&t, results.data());
        // A lone function fills the components in order with its outputs; several give one
        // component each, and those past the last component are evaluated but dropped.
        if (functions.size() == 1) {
            for (std::uint32_t k = 0; k < std::min<std::size_t>(results.size(), components); ++k) {
                out.SetAt(k, results[k]);
            }
        } else if (j < components) {
            out.SetAt(j, results[0]);
        }
    }
}

}  // namespace Shd
}  // namespace PDF
}  // namespace qel
