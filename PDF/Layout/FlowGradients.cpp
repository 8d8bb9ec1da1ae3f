// Gradient shading patterns of the flow output.
#include "PDF/Layout/FlowGradients.h"

#include <vector>

#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Pushes three components in both modes, as the shading is DeviceRGB either way. 0x80FF4000 gives
// 1, 0.251 and 0 as a colour, and 0.502 three times as alpha.
void PushColour(SDF::Obj& array, std::uint32_t argb, bool alpha) {
    for (std::int32_t shift : {16, 8, 0}) {
        const std::uint32_t value = alpha ? argb >> 24 : (argb >> shift) & 0xFF;
        array.PushBackNumber(value / 255.0);
    }
}

void PushUnitRange(SDF::Obj& array) {
    array.PushBackNumber(0);
    array.PushBackNumber(1);
}

// A type 2 function from one colour to another.
void PushInterpolation(SDF::Obj& functions, std::uint32_t from, std::uint32_t to, bool alpha) {
    SDF::Obj* const function = functions.PushBackDict();
    function->PutNumber("FunctionType", 2);
    // Exponent 1 makes the blend linear. Equal end colours make the function constant, which the
    // caller uses outside the stops.
    function->PutNumber("N", 1);
    PushUnitRange(*function->PutArray("Domain"));
    PushColour(*function->PutArray("C0"), from, alpha);
    PushColour(*function->PutArray("C1"), to, alpha);
}

}  // namespace

// Alpha is the top byte of the colour. A gradient without stops gives false.
bool HasTransparentStop(const Layout::Gradient& gradient) {
    for (std::uint32_t i = 0; i < gradient.m_stops.GetCount(); ++i) {
        if ((gradient.m_stops[i].m_color >> 24) != 0xFF) {
            return true;
        }
    }
    return false;
}

PatternColor MakeGradientPattern(const FlowPoint& origin, SDF::SDFDoc& doc,
                                 const Layout::Gradient& gradient, bool alpha) {
    std::vector<Layout::GradientStop> stops;
    for (std::uint32_t i = 0; i < gradient.m_stops.GetCount(); ++i) {
        stops.push_back(gradient.m_stops[i]);
    }
    // A gradient without stops paints as its recorded form does: two colours 0.
    if (stops.empty()) {
        stops = {{0, 0}, {1, 0}};
    }
    // The pattern is added to the document as an object of its own; the dictionaries and arrays
    // below are built inside it.
    SDF::Obj* const pattern = doc.AddObj(new SDF::Dict());
    pattern->PutName("Type", "Pattern");
    pattern->PutNumber("PatternType", 2);
    SDF::Obj* const shading = pattern->PutDict("Shading");
    shading->PutName("ColorSpace", "DeviceRGB");
    SDF::Obj* const extend = shading->PutArray("Extend");
    // Both ends extend, so the paint goes on beyond the start and end of the axis or circles.
    extend->PushBackBool(true);
    extend->PushBackBool(true);
    SDF::Obj* const function = shading->PutDict("Function");
    function->PutNumber("FunctionType", 3);
    function->PutNumber("N", 1);
    PushUnitRange(*function->PutArray("Domain"));
    SDF::Obj* const bounds = function->PutArray("Bounds");
    // The offsets are written in the order given, without sorting; a stitching function needs its
    // bounds in ascending order.
    for (const Layout::GradientStop& stop : stops) {
        bounds->PushBackNumber(stop.m_offset);
    }
    // A stitching function needs one function more than bounds, and an encode pair for each
    // function. Stops at 0.25 and 0.75 give two bounds and three functions: constant up to 0.25, a
    // blend up to 0.75, and constant after it.
    SDF::Obj* const functions = function->PutArray("Functions");
    PushInterpolation(*functions, stops.front().m_color, stops.front().m_color, alpha);
    for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
        PushInterpolation(*functions, stops[i].m_color, stops[i + 1].m_color, alpha);
    }
    PushInterpolation(*functions, stops.back().m_color, stops.back().m_color, alpha);
    SDF::Obj* const encode = function->PutArray("Encode");
    for (std::size_t i = 0; i <= stops.size(); ++i) {
        PushUnitRange(*encode);
    }
    const double x = origin.x + 0.025 * gradient.m_geometry[0];
    const double y = origin.y - 0.025 * gradient.m_geometry[1];
    SDF::Obj* const coords = shading->PutArray("Coords");
    coords->PushBackNumber(x);
    coords->PushBackNumber(y);
    // The last two geometry values depend on the kind: for kind 1 they are the offset from start
    // to end, otherwise the two radii around one centre. From origin (100, 700), {40, 40, 400, 0}
    // gives an axis from (101, 699) to (111, 699), while {40, 40, 0, 400} gives radii 0 and 10
    // around (101, 699).
    if (gradient.m_kind == 1) {
        shading->PutNumber("ShadingType", 2);
        coords->PushBackNumber(origin.x +
                               0.025 * (gradient.m_geometry[0] + gradient.m_geometry[2]));
        coords->PushBackNumber(origin.y -
                               0.025 * (gradient.m_geometry[1] + gradient.m_geometry[3]));
    } else {
        shading->PutNumber("ShadingType", 3);
        coords->PushBackNumber(0.025 * gradient.m_geometry[2]);
        coords->PushBackNumber(x);
        coords->PushBackNumber(y);
        coords->PushBackNumber(0.025 * gradient.m_geometry[3]);
    }
    return PatternColor(pattern);
}

}  // namespace PDF
}  // namespace qel
