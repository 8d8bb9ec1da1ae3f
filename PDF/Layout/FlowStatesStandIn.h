// Stand-in for what the flow-output writer PDF::FlowToPDFStream gives the path and span writers:
// its path, text and page states, the gradient records and their pattern maker, the
// marked-content id source and the structure tag of the output. The layout-output issue
// replaces it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PDF/Color/ColorSpace.h"
#include "PDF/Content/PatternColor.h"
#include "PDF/Font/Font.h"

namespace qel {

namespace SDF {
class SDFDoc;
}

namespace PDF {

class Element;
class ElementBuilder;
class ElementWriter;

// Gives consecutive marked-content ids.
struct FlowIdSource {
    std::int32_t m_next = 0;
    std::int32_t Next() { return m_next++; }
};

// A structure element of the output: its tag and the marked-content ids of its content.
struct StructTag {
    std::string m_tag;
    std::vector<std::int32_t> m_mcids;

    bool IsTable() const { return m_tag == "Table"; }
    bool IsTableRow() const { return m_tag == "TR"; }
};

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

struct FlowPathState {
    bool m_pending = false;
    ElementBuilder* mp_path_builder = nullptr;
    ElementBuilder* mp_tag_builder = nullptr;
    // None for untagged output.
    StructTag* mp_tag = nullptr;
    SDF::SDFDoc* mp_doc = nullptr;
    FlowIdSource* mp_ids = nullptr;
    ElementWriter* mp_writer = nullptr;
    // In points.
    double m_line_width = 0;
    ColorSpace m_color_space;
    // 0xAARRGGBB; alpha 0 is not painted.
    std::uint32_t m_stroke_argb = 0;
    std::uint32_t m_fill_argb = 0;
    // 0: not set.
    double m_miter_limit = 0;
    std::int32_t m_blend_code = 0;
    // 0 not set, 1 round, 2 butt (cap) or miter (join), 3 square (cap) or bevel (join).
    std::int32_t m_cap_code = 0;
    std::int32_t m_join_code = 0;
    std::vector<double> m_dashes;
    bool m_close = false;
    FlowGradientCache* mp_gradient_cache = nullptr;
    const FlowGradient* mp_fill_gradient = nullptr;
    const FlowGradient* mp_stroke_gradient = nullptr;
};

struct FlowTextState {
    FlowPathState* mp_path = nullptr;
    ElementBuilder* mp_text_builder = nullptr;
    ElementWriter* mp_writer = nullptr;
    Font m_font;
    double m_font_size = 0;
    std::uint32_t m_fill_argb = 0;
    std::uint32_t m_stroke_argb = 0;
    // 0: no outline.
    double m_outline_width = 0;
    ColorSpace m_color_space;
    FlowIdSource* mp_ids = nullptr;
    // Where the current text element is kept.
    Element** mp_current_text = nullptr;
    bool m_span_open = false;
};

// The pen of the output page: its colour (0xAARRGGBB) and width, and the builder it applies to
// (none: nothing is applied).
struct FlowPageState {
    ElementBuilder* mp_builder = nullptr;
    ColorSpace m_color_space;
    std::uint32_t m_pen_argb = 0;
    double m_pen_width = 0;
};

// A shading pattern (PatternType 2) of the gradient in `doc`: its colours the stops' RGB values,
// or with `alpha` the stops' alpha values as three equal components.
PatternColor MakeGradientPattern(FlowPathState& state, FlowGradientCache* cache, SDF::SDFDoc& doc,
                                 const FlowGradient& gradient, bool alpha);

}  // namespace PDF
}  // namespace qel
