// The labels that page and section breaks show when formatting marks are shown: a short text in
// Arial 6 pt centred between two dashed lines.
#pragma once

#include <cstdint>
#include <functional>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

class iTextStyle;
class PlacementContext;
class ResultBox;

// The lengths of a label of `label_width` units over `width` points, in units: the label's
// total T x 40, T being the larger of `width` and the label width + 4.5 pt, and the side
// s = (T - label width) / 2 on each side of it, both rounded halves to even.
struct LabelGeometry {
    std::int32_t m_total = 0;
    std::int32_t m_side = 0;
};
LabelGeometry FormattingMarkLabelGeometry(std::int32_t label_width, double width);

// Places the label's text run in the style into the line's result box: the line builder's
// placement of a layout-time run, with the copy of its line context that labels use.
using LabelRunPlacer = std::function<void(const iTextStyle& style, StringRef label)>;

// The width in layout units the label takes, the total of FormattingMarkLabelGeometry for the
// label's shaped width. The label style (Arial 6 pt) becomes the pagination
// context's current style and the label is shaped with it; on the box's content block the run
// is placed the side s from the start (the block's targets and extents restored afterwards),
// and two dashed lines 1.5 pt above the baseline run from 0 to s and from s + label width to the
// total; the current point ends at the end of the second line. An empty label is not
// shaped nor placed and still draws both lines. Raises as the context's face lookup does when
// no face can be had.
std::int32_t PlaceFormattingMarkLabel(StringRef label, double width, PlacementContext& line_context,
                                      ResultBox& box, const LabelRunPlacer& place_run);

}  // namespace Layout
}  // namespace qel
