// Writing the flow output's pending path with its paint attributes and structure tags, the
// luminosity soft mask of gradients with transparent stops, tagged text spans, the begin of a
// tag's marked content (with its id, or as an artifact), and the page pen.
#pragma once

#include <cstdint>
#include <memory>

#include "PDF/Content/SoftMask.h"
#include "PDF/Layout/FlowStates.h"

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Element;
class ElementBuilder;
class GState;
class StructTag;
class StructTagTree;

// Writes the pending path of `state` with its colours, gradients, line attributes and blend
// mode: tagged output between the begin of the tag's content (an "Artifact" begin, without id,
// inside a table or row) and an end. Without a pending path only a soft mask of the path
// element's state is removed.
void FlushPath(FlowPathState& state);

// The luminosity soft mask that paints `path`'s outline with the gradients' alpha values as
// gray levels (white for a side without gradient), stroked too with `stroke` at `width`.
SoftMask MakeGradientSoftMask(FlowPathState& state, SDF::SDFDoc& doc, const Layout::Gradient* fill,
                              const Layout::Gradient* stroke_gradient, bool stroke, double width,
                              Element& path);

// Flushes the pending path, opens a "Span" with the next marked-content id under `tag` (none:
// untagged) and begins a text object in the state's font, size, colours and outline, writing it.
void BeginTextSpan(FlowTextState& state, StructTag* tag);

// Ends the open text object ("ET") and then an open "Span" ("EMC"); nothing outside one.
void EndTextObject(FlowTextState& state);

// The begin of marked content for what is drawn in `tag`: `type` ("Div", "Span") with the
// tree's next marked-content id, which joins the tag's ids; for an artifact tag an "Artifact" of
// type "Pagination", without id.
Element* BeginTagContent(ElementBuilder& builder, StructTag& tag, StructTagTree& tags,
                         const char* type);

// Sets the blend mode of a layout blend code: 2 Multiply, 3 Screen, 4 Overlay, 5 Darken,
// 6 Lighten, 7 ColorDodge, 8 ColorBurn, 9 HardLight; any other code sets nothing.
void SetBlendModeFromLayoutCode(GState& gs, std::int32_t code);

// Applies the page's pen to its builder's graphics state: the stroke colour, the width, cap 0,
// join 0 and text render mode 2 (0 for a width of 0 or a transparent pen). Nothing without a
// builder.
void ApplyFlowPen(const FlowPageState& page);

}  // namespace PDF
}  // namespace qel
