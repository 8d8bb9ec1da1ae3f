/*
 * Turns the edge distances around the current point into a clip path, and numbers drawing names
 * from one counter shared by the process.
 */
#include "Layout/FlowDocument/impl/BorderDrawingStandIn.h"

#include <atomic>
#include <cstdio>

#include "Layout/FlowDocument/BasicContentBuffer.h"
#include "Layout/FlowDocument/ContentHandler.h"

namespace qel {
namespace Layout {

void PushRectangleClip(iContentHandler& handler, StringRef name, const PaddingX4& extents) {
    BasicContentBuffer path;
    // Distances 10 left and 30 right give a rectangle that starts at -10 and is 40 wide.
    path.RectRelative(-extents.m_left, -extents.m_top, extents.m_left + extents.m_right,
                      extents.m_top + extents.m_bottom);
    handler.PushClipPath(name, path.GetElements());
}

std::string NextDrawingName(const char* suffix) {
    static std::atomic<std::uint32_t> counter{0};
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", counter.fetch_add(1) + 1);
    return std::string(digits) + suffix;
}

}  // namespace Layout
}  // namespace qel
