// Stand-in for the flow output's pattern maker: a shading pattern whose function runs through
// the gradient's stops.
#include "PDF/Layout/FlowStatesStandIn.h"

#include <cstring>

#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

void PushColour(SDF::Obj& array, const FlowGradient& gradient, std::size_t stop, bool alpha) {
    const std::uint8_t* const bytes = &gradient.m_stops[stop * FlowGradient::kStopSize];
    for (std::size_t i = 0; i < 3; ++i) {
        array.PushBackNumber((alpha ? bytes[11] : bytes[8 + i]) / 255.0);
    }
}

double OffsetOf(const FlowGradient& gradient, std::size_t stop) {
    double offset = 0;
    std::memcpy(&offset, &gradient.m_stops[stop * FlowGradient::kStopSize], sizeof(offset));
    return offset;
}

}  // namespace

PatternColor MakeGradientPattern(FlowPathState&, FlowGradientCache*, SDF::SDFDoc& doc,
                                 const FlowGradient& gradient, bool alpha) {
    SDF::Obj* const pattern = doc.AddObj(new SDF::Dict());
    pattern->PutName("Type", "Pattern");
    pattern->PutNumber("PatternType", 2);
    SDF::Obj* const shading = pattern->PutDict("Shading");
    shading->PutNumber("ShadingType", gradient.m_radial ? 3 : 2);
    shading->PutName("ColorSpace", "DeviceRGB");
    SDF::Obj* const coords = shading->PutArray("Coords");
    for (std::size_t i = 0; i < (gradient.m_radial ? 6u : 4u); ++i) {
        coords->PushBackNumber(gradient.m_coords[i]);
    }
    SDF::Obj* const extend = shading->PutArray("Extend");
    extend->PushBackBool(true);
    extend->PushBackBool(true);
    SDF::Obj* const function = shading->PutDict("Function");
    function->PutNumber("FunctionType", 3);
    SDF::Obj* const domain = function->PutArray("Domain");
    domain->PushBackNumber(0);
    domain->PushBackNumber(1);
    SDF::Obj* const pieces = function->PutArray("Functions");
    SDF::Obj* const bounds = function->PutArray("Bounds");
    SDF::Obj* const encode = function->PutArray("Encode");
    const std::size_t count = gradient.GetStopCount();
    for (std::size_t i = 0; i + 1 < count || (i == 0 && count == 1); ++i) {
        const std::size_t next = count == 1 ? 0 : i + 1;
        SDF::Obj* const piece = pieces->PushBackDict();
        piece->PutNumber("FunctionType", 2);
        SDF::Obj* const piece_domain = piece->PutArray("Domain");
        piece_domain->PushBackNumber(0);
        piece_domain->PushBackNumber(1);
        piece->PutNumber("N", 1);
        PushColour(*piece->PutArray("C0"), gradient, i, alpha);
        PushColour(*piece->PutArray("C1"), gradient, next, alpha);
        encode->PushBackNumber(0);
        encode->PushBackNumber(1);
        if (i > 0) {
            bounds->PushBackNumber(OffsetOf(gradient, i));
        }
    }
    return PatternColor(pattern);
}

}  // namespace PDF
}  // namespace qel
