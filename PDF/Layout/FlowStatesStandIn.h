// Stand-in for the gradients of the flow output: the gradient records that the path state keeps,
// their pattern maker and its cache, until the drawn-object output brings them.
#pragma once

#include <cstdint>
#include <vector>

#include "Layout/FlowDocument/ContentStreamTypes.h"
#include "PDF/Content/PatternColor.h"

namespace qel {

namespace SDF {
class SDFDoc;
}

namespace PDF {

struct FlowPathState;

// A gradient: its stops of 12 bytes each (the offset as a double, then red, green, blue and
// alpha, 255 opaque) and its geometry: x0 y0 x1 y1 for an axial one, x0 y0 r0 x1 y1 r1 for a
// radial one.
struct FlowGradient {
    static constexpr std::size_t kStopSize = 12;
    bool m_radial = false;
    double m_coords[6] = {0, 0, 0, 0, 0, 0};
    std::vector<std::uint8_t> m_stops;

    std::size_t GetStopCount() const { return m_stops.size() / kStopSize; }
    std::uint8_t GetAlpha(std::size_t stop) const { return m_stops[stop * kStopSize + 11]; }
};

// What the pattern maker keeps between gradients; nothing yet.
struct FlowGradientCache {};

// The record of a layout gradient set with the pen at (x, y) points: kind 1 axial from (x, y)
// to (x + dx, y + dy), any other radial about (x, y) with the inner and outer radii; lengths
// in layout units, y downward.
FlowGradient MakeFlowGradient(const Layout::Gradient& gradient, double x, double y);

// A shading pattern (PatternType 2) of the gradient in `doc`: its colours the stops' RGB values,
// or with `alpha` the stops' alpha values as three equal components.
PatternColor MakeGradientPattern(FlowPathState& state, FlowGradientCache* cache, SDF::SDFDoc& doc,
                                 const FlowGradient& gradient, bool alpha);

}  // namespace PDF
}  // namespace qel
