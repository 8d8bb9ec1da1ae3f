// The outlines of the formatting marks drawn with marks shown: the return arrow of a line break
// and the arrow across a tab's space, drawn in mark units of 0.035 x the font size.
#pragma once

namespace qel {
namespace Layout {

class ContentBlock;

// The unit of mark outlines per point of font size.
constexpr double kMarkUnitPerPoint = 0.035;

// The return arrow of a line break above the baseline, in mark units of `unit` points: the
// pen's line width one unit, opaque black, round caps and joins; the current point ends where it
// began.
void DrawLineBreakMark(ContentBlock& block, double unit);

// The arrow along the line centred in a tab's space `width` points wide, with the pen of the
// line-break mark; the current point ends where it began.
void DrawTabMark(ContentBlock& block, double unit, double width);

}  // namespace Layout
}  // namespace qel
