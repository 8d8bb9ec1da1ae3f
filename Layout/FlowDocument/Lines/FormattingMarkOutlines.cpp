#include "Layout/FlowDocument/Lines/Private/FormattingMarkOutlines.h"

#include <cmath>
#include <cstdint>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"

namespace qel {
namespace Layout {

namespace {

// A length of `points` in units.
std::int32_t Units(double points) {
    return static_cast<std::int32_t>(std::nearbyint(40 * points));
}

// The pen of the marks: one unit wide, opaque black, round caps and joins.
void SetMarkPen(ContentBlock& block, double unit) {
    block.SetLineWidth(Units(unit));
    block.SetStrokeColor(0xFF000000u);
    block.SetFillColor(0xFF000000u);
    block.SetLineStartCap(iDrawingContentHandler::kCapRound);
    block.SetLineEndCap(iDrawingContentHandler::kCapRound);
    block.SetLineJoin(iDrawingContentHandler::kJoinRound);
}

// The closed outline of `lines` (in units of `unit`), started by a move of (x, y) points and
// ended by the move back.
template <std::size_t N>
void DrawOutline(ContentBlock& block, double unit, double x, double y,
                 const double (&lines)[N][2]) {
    block.MoveRelative(Units(x), Units(y));
    for (const auto& line : lines) {
        block.LineRelative(Units(line[0] * unit), Units(line[1] * unit));
    }
    block.ClosePath();
    block.MoveRelative(Units(-x), Units(-y));
}

}  // namespace

void DrawLineBreakMark(ContentBlock& block, double unit) {
    SetMarkPen(block, unit);
    const double lines[][2] = {{0, 7}, {-11, 0}, {0, 3},  {-4, -4}, {4, -4},
                               {0, 3}, {9, 0},   {0, -5}, {2, 0}};
    DrawOutline(block, unit, 15 * unit, -11 * unit, lines);
}

void DrawTabMark(ContentBlock& block, double unit, double width) {
    SetMarkPen(block, unit);
    const double lines[][2] = {{11, 0}, {0, 3}, {4, -4}, {-4, -4}, {0, 3}, {-11, 0}, {0, 2}};
    DrawOutline(block, unit, (width - 15 * unit) / 2, -5 * unit, lines);
}

}  // namespace Layout
}  // namespace qel
