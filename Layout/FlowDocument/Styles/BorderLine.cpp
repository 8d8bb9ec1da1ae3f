// One segment of one border line, or the bare move of a line the border lacks.
#include "Layout/FlowDocument/Styles/Private/BorderLine.h"

#include <cstdint>
#include <limits>

#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/Styles/BorderFills.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"

namespace qel {
namespace Layout {

namespace {

// b - a, kept within the 32-bit range.
std::int32_t Difference(std::int32_t a, std::int32_t b) {
    // The subtraction runs in 64 bits because it could overflow in 32: from -2000000000 to
    // 2000000000 the distance is 4000000000, which is returned as 2147483647.
    const std::int64_t d = std::int64_t{b} - a;
    if (d > std::numeric_limits<std::int32_t>::max()) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (d < std::numeric_limits<std::int32_t>::min()) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(d);
}

}  // namespace

// The end points serve only to work out a distance. Drawing is relative, so the handler's current
// point must already be at the start of the segment.
void DrawBorderLine(const iBorder& border, std::int32_t x0, std::int32_t y0, std::int32_t x1,
                    std::int32_t y1, iContentHandler& handler, std::int32_t line,
                    std::int32_t side) {
    const std::int32_t dx = Difference(x0, x1);
    const std::int32_t dy = Difference(y0, y1);
    // A missing line still moves the full distance, so that the segment after it starts in the
    // right place; the stroke settings stay untouched.
    if (border.GetThickness() <= 0 || line >= border.GetLineCount()) {
        handler.MoveRelative(dx, dy);
        return;
    }
    handler.SetLineWidth(border.GetLineWidth(line));
    handler.SetStrokeColor(border.GetEffectiveColor(side));
    std::int32_t dashes[6] = {};
    const std::int32_t count = border.GetDashPattern(dashes, 6, line);
    // The dash array is set even when the count is 0, so that it replaces the pattern of a line
    // drawn before.
    handler.SetDashArray(Int32Span(dashes, static_cast<std::uint32_t>(count)));
    if (const GradientFill* gradient = border.GetGradient()) {
        handler.SetStrokeGradient(ContentGradientOf(*gradient));
    }
    handler.LineRelative(dx, dy);
}

}  // namespace Layout
}  // namespace qel
