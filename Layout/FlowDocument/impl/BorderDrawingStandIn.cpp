#include "Layout/FlowDocument/impl/BorderDrawingStandIn.h"

#include <atomic>
#include <cstdio>

#include "Layout/FlowDocument/BasicContentBuffer.h"
#include "Layout/FlowDocument/ContentHandler.h"
#include "Layout/FlowDocument/impl/BorderFills.h"
#include "Layout/FlowDocument/impl/SimpleBorder.h"

namespace qel {
namespace Layout {

void PushRectangleClip(iContentHandler& handler, StringRef name, const PaddingX4& extents) {
    BasicContentBuffer path;
    path.RectRelative(-extents.m_left, -extents.m_top, extents.m_left + extents.m_right,
                      extents.m_top + extents.m_bottom);
    handler.PushClipPath(name, path.GetElements());
}

void DrawStyledEdgeLine(const iBorder& edge, std::int32_t dx, std::int32_t dy,
                        iContentHandler& handler, std::int32_t pass, std::int32_t side) {
    if (edge.GetThickness() <= 0 || pass >= edge.GetLineCount()) {
        return;
    }
    handler.SetLineWidth(edge.GetLineWidth(pass));
    handler.SetStrokeColor(edge.GetLineColor(side));
    std::int32_t dashes[6];
    const std::int32_t count = edge.GetDashPattern(dashes, 6, pass);
    handler.SetDashArray(Int32Span(dashes, static_cast<std::uint32_t>(count)));
    if (const GradientFill* gradient = edge.GetGradient()) {
        handler.SetStrokeGradient(ContentGradientOf(*gradient));
    }
    handler.LineRelative(dx, dy);
}

std::string NextDrawingName(const char* suffix) {
    static std::atomic<std::uint32_t> counter{0};
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", counter.fetch_add(1) + 1);
    return std::string(digits) + suffix;
}

}  // namespace Layout
}  // namespace qel
