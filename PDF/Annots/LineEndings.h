// The ending shapes drawn at the ends of lines, polylines and callout lines (squares, circles,
// diamonds, arrows, butts, slashes), and the single rectangle element of redaction areas.
#pragma once

#include "PDF/Annots/Annots.h"
#include "PDF/Rect.h"

namespace qel {
namespace PDF {

class ElementBuilderImpl;
class ElementWriter;
class PathShapeWriter;

namespace Annots {

// Draws the ending of the style at the end point (x2, y2) of the segment from (x1, y1), with
// the colours, line width and dash already set in the builder's graphics state; with
// `draw_segment` the segment itself is written first as a stroked path element of its own. The
// closed shapes are filled when `fill` is set. Gives the box of the two points grown by how far
// the ending and its stroke reach (border width `width`); a style past None draws nothing and
// gives the box of the points.
Rect WriteLineEnding(double width, double x1, double y1, double x2, double y2, bool draw_segment,
                     Line::EndingStyle style, PathShapeWriter& shapes, ElementWriter& writer,
                     bool fill);
// The segment from the knee (x1, y1) to the end (x2, y2) and its ending; the end is first
// pulled back by the border width for the styles Square to ClosedArrow when the segment is at
// least twice as long as the width. Gives the box of WriteLineEnding.
Rect WriteCalloutEnding(double x1, double y1, double x2, double y2, double width,
                        Line::EndingStyle style, PathShapeWriter& shapes, ElementWriter& writer,
                        bool fill);
// A closed rectangle element, filled (not stroked) when `fill` is set, else stroked; gives its
// box on the page.
Rect WriteRectElement(const Rect& rect, bool fill, ElementWriter& writer,
                      ElementBuilderImpl& builder);

}  // namespace Annots
}  // namespace PDF
}  // namespace qel
