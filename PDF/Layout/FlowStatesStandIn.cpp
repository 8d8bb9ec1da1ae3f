// Stand-in for the flow output's gradients: the record of a layout gradient and a shading pattern
// whose function runs through its stops.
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

// Appends three components from 0 to 1. With `alpha` the stop's alpha byte is repeated, so both
// variants fit the same DeviceRGB shading: alpha 51 gives 0.2 0.2 0.2.
void PushColour(SDF::Obj& array, const FlowGradient& gradient, std::size_t stop, bool alpha) {
    const std::uint8_t* const bytes = &gradient.m_stops[stop * FlowGradient::kStopSize];
    for (std::size_t i = 0; i < 3; ++i) {
        array.PushBackNumber((alpha ? bytes[11] : bytes[8 + i]) / 255.0);
    }
}

double OffsetOf(const FlowGradient& gradient, std::size_t stop) {
    double offset = 0;
    // Copied bytewise because stops are packed at 12 bytes: the second one's offset begins at byte
    // 12, where a double need not be aligned.
    std::memcpy(&offset, &gradient.m_stops[stop * FlowGradient::kStopSize], sizeof(offset));
    return offset;
}

}  // namespace

FlowGradient MakeFlowGradient(const Layout::Gradient& gradient, double x, double y) {
    FlowGradient record;
    // A layout unit is 0.025 points and y changes direction. With the pen at (100, 700) and a
    // geometry beginning 400, 200, the origin is (110, 695).
    const double x0 = x + 0.025 * gradient.m_geometry[0];
    const double y0 = y - 0.025 * gradient.m_geometry[1];
    record.m_radial = gradient.m_kind != 1;
    if (record.m_radial) {
        // Both circles share one centre; the radii are lengths, so they are scaled but not
        // flipped.
        const double coords[6] = {x0, y0, 0.025 * gradient.m_geometry[2],
                                  x0, y0, 0.025 * gradient.m_geometry[3]};
        std::memcpy(record.m_coords, coords, sizeof coords);
    } else {
        // The end point is relative to the start, not to the pen. The last two places are filler:
        // the pattern maker reads only four for an axial gradient.
        const double coords[6] = {
            x0, y0, x0 + 0.025 * gradient.m_geometry[2], y0 - 0.025 * gradient.m_geometry[3], 0, 0};
        std::memcpy(record.m_coords, coords, sizeof coords);
    }
    // Fewer than two stops play as the recorded form does: one colour at both ends, or two
    // colours 0.
    std::vector<Layout::GradientStop> stops;
    // Copied into a vector so that a short list can be filled up; the record then has at least two
    // stops, enough for one piece of the pattern's function.
    for (std::uint32_t i = 0; i < gradient.m_stops.GetCount(); ++i) {
        stops.push_back(gradient.m_stops[i]);
    }
    if (stops.empty()) {
        stops = {{0, 0}, {1, 0}};
    } else if (stops.size() == 1) {
        stops = {{0, stops[0].m_color}, {1, stops[0].m_color}};
    }
    for (const Layout::GradientStop& stop : stops) {
        std::uint8_t bytes[FlowGradient::kStopSize];
        std::memcpy(bytes, &stop.m_offset, sizeof stop.m_offset);
        // The colour is 0xAARRGGBB, but the record keeps alpha last: 0x80FF4000 is stored as 255,
        // 64, 0, 128. The offset takes the first 8 bytes.
        bytes[8] = static_cast<std::uint8_t>(stop.m_color >> 16);
        bytes[9] = static_cast<std::uint8_t>(stop.m_color >> 8);
        bytes[10] = static_cast<std::uint8_t>(stop.m_color);
        bytes[11] = static_cast<std::uint8_t>(stop.m_color >> 24);
        record.m_stops.insert(record.m_stops.end(), bytes, bytes + sizeof bytes);
    }
    return record;
}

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
    // Both ends extend, so the area before the first stop and past the last one is painted with
    // the end colours.
    extend->PushBackBool(true);
    extend->PushBackBool(true);
    SDF::Obj* const function = shading->PutDict("Function");
    // A stitching function: each pair of neighbouring stops becomes one piece, and the bounds say
    // where one piece hands over to the next.
    function->PutNumber("FunctionType", 3);
    SDF::Obj* const domain = function->PutArray("Domain");
    domain->PushBackNumber(0);
    domain->PushBackNumber(1);
    SDF::Obj* const pieces = function->PutArray("Functions");
    SDF::Obj* const bounds = function->PutArray("Bounds");
    SDF::Obj* const encode = function->PutArray("Encode");
    const std::size_t count = gradient.GetStopCount();
    // The second condition gives a record with a single stop one piece, which runs from that stop
    // to itself.
    for (std::size_t i = 0; i + 1 < count || (i == 0 && count == 1); ++i) {
        const std::size_t next = count == 1 ? 0 : i + 1;
        SDF::Obj* const piece = pieces->PushBackDict();
        piece->PutNumber("FunctionType", 2);
        SDF::Obj* const piece_domain = piece->PutArray("Domain");
        piece_domain->PushBackNumber(0);
        piece_domain->PushBackNumber(1);
        // Exponent 1 makes the blend between the two stops linear.
        piece->PutNumber("N", 1);
        PushColour(*piece->PutArray("C0"), gradient, i, alpha);
        PushColour(*piece->PutArray("C1"), gradient, next, alpha);
        // Maps each piece's part of the domain onto the full 0 to 1 its own function expects.
        encode->PushBackNumber(0);
        encode->PushBackNumber(1);
        // Only inner stops are bounds, one fewer than the pieces: stops at 0, 0.3 and 1 give two
        // pieces and the single bound 0.3. The outer limits come from the domain.
        if (i > 0) {
            bounds->PushBackNumber(OffsetOf(gradient, i));
        }
    }
    return PatternColor(pattern);
}

}  // namespace PDF
}  // namespace qel
