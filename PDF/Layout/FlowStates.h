// The states of the flow output that its writers share: the pending path with its paint state,
// the text state with its open text object, the page pen, and the entries of the group stack of
// pushed clips and transforms.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "Common/Matrix2D.h"
#include "Common/SmallString.h"
#include "Layout/FlowDocument/ContentStream/ContentStreamTypes.h"
#include "PDF/Color/ColorSpace.h"
#include "PDF/Font/Font.h"

namespace qel {

namespace SDF {
class SDFDoc;
}

namespace PDF {

class Element;
class ElementBuilder;
class ElementWriter;
class StructTag;
class StructTagTree;
struct FlowTextState;

// A point of the PDF side, in points with y upward.
struct FlowPoint {
    double x = 0;
    double y = 0;
};

// A pushed clip or transform: its label, 1 for a clip, and the transform in force (points).
struct GroupEntry {
    SmallString<16> m_label;
    std::uint8_t m_is_clip = 0;
    Matrix2D m_cumulative;
};

using GroupStack = std::vector<GroupEntry>;

// The path being collected and the paint it is written with.
struct FlowPathState {
    // Its open text object is ended before a path begins.
    FlowTextState* mp_text = nullptr;
    ElementBuilder* mp_path_builder = nullptr;
    // Builds the marked-content begin of a tagged path.
    ElementBuilder* mp_tag_builder = nullptr;
    // The innermost open tag; none for untagged output.
    StructTag* mp_tag = nullptr;
    SDF::SDFDoc* mp_doc = nullptr;
    // The source of marked-content ids.
    StructTagTree* mp_tags = nullptr;
    GroupStack* mp_groups = nullptr;
    ElementWriter* mp_writer = nullptr;
    // In points.
    double m_line_width = 0;
    FlowPoint* mp_pen = nullptr;
    // The pen when the pending path began.
    FlowPoint m_subpath_start;
    ColorSpace m_color_space;
    // 0xAARRGGBB; alpha 0 is not painted.
    std::uint32_t m_stroke_argb = 0x77777777;
    std::uint32_t m_fill_argb = 0;
    // 0: not set.
    double m_miter_limit = 0;
    std::int32_t m_blend_code = 1;
    bool m_pending = false;
    // 0 not set, 1 round, 2 butt (cap) or miter (join), 3 square (cap) or bevel (join).
    std::int32_t m_cap_code = 0;
    std::int32_t m_join_code = 1;
    // In points; empty: solid.
    std::vector<double> m_dashes;
    bool m_close = false;
    // The pen when a gradient was set.
    FlowPoint m_gradient_origin;
    // Override the colours while present.
    std::unique_ptr<Layout::Gradient> m_fill_gradient;
    std::unique_ptr<Layout::Gradient> m_stroke_gradient;
};

// The paint and font of text, and the text object being written.
struct FlowTextState {
    // Its pending path is written before text begins.
    FlowPathState* mp_path = nullptr;
    ElementBuilder* mp_text_builder = nullptr;
    ElementBuilder* mp_aux_builder = nullptr;
    ElementWriter* mp_writer = nullptr;
    FlowPoint* mp_pen = nullptr;
    SDF::SDFDoc* mp_doc = nullptr;
    StructTagTree* mp_tags = nullptr;
    GroupStack* mp_groups = nullptr;
    Font m_font;
    double m_font_size = 12.0;
    double m_char_spacing = 0;
    double m_width_factor = 1.0;
    double m_h_scale = 1.0;
    double m_v_scale = 1.0;
    // The shear of synthetic italic; 0 upright.
    double m_skew = 0;
    // 0, 1 or 3 for turned text, 2 upright.
    std::int32_t m_rotation_code = 2;
    // 0: glyph indices are written (fonts whose codes are glyph indices); 1: code points.
    std::int32_t m_output_mode = 0;
    std::uint32_t m_fill_argb = 0xff000000;
    std::uint32_t m_stroke_argb = 0xff000000;
    // 0: no outline.
    double m_outline_width = 0;
    ColorSpace m_color_space;
    // The open text object; none outside one.
    Element* mp_text = nullptr;
    // A "Span" marked-content sequence is open around the text object.
    bool m_span_open = false;
    // The widths of the glyphs that glyph-index runs placed, by font dictionary (NaN: not
    // looked up yet): a font's width of a glyph is looked up once, not once a glyph written.
    std::unordered_map<const SDF::Obj*, std::vector<double>> m_glyph_widths;
};

// The pen of the output page: its colour (0xAARRGGBB) and width, and the builder it applies to
// (none: nothing is applied).
struct FlowPageState {
    ElementBuilder* mp_builder = nullptr;
    ColorSpace m_color_space;
    std::uint32_t m_pen_argb = 0;
    double m_pen_width = 0;
};

}  // namespace PDF
}  // namespace qel
