#include "Morvat/mvd/Private/iptextdrawn.h"

#include <algorithm>

#include "Morvat/mvd/ipfpath.h"
#include "Morvat/mvd/ippage.h"
#include "Morvat/mvd/ipvis.h"

namespace qel {
namespace {

// A path drawn with a piece of text: at most this thick, this far below and above its baseline
// (in sizes), and at most a point wider than it on either side.
constexpr float kDrawnThickness = 0.2f;
constexpr float kDrawnBelow = 0.4f;
constexpr float kDrawnAbove = 0.8f;
constexpr float kDrawnSpare = 1.0f;

// Where a path's box lies along the page's lines (`low` to `high`) and up them.
struct PathExtent {
    float low;
    float high;
    float bottom;
    float top;
};

PathExtent ExtentOf(const IPVis* o, const MvtPoint& up) {
    const MvtPoint across{up.y, -up.x};
    PathExtent e{0, 0, 0, 0};
    for (std::size_t k = 0; k < 4; ++k) {
        const float a = ipAlong(o->quad.p[k], across);
        const float b = ipAlong(o->quad.p[k], up);
        e.low = k == 0 ? a : std::min(e.low, a);
        e.high = k == 0 ? a : std::max(e.high, a);
        e.bottom = k == 0 ? b : std::min(e.bottom, b);
        e.top = k == 0 ? b : std::max(e.top, b);
    }
    return e;
}

bool DrawnWith(const PathExtent& e, const IPLineSpan& span, const MvtPoint& up) {
    const float baseline = ipAlong(span.baseline, up);
    return e.top - e.bottom <= kDrawnThickness * span.size &&
           e.bottom >= baseline - kDrawnBelow * span.size &&
           e.top <= baseline + kDrawnAbove * span.size && e.low >= span.low - kDrawnSpare &&
           e.high <= span.high + kDrawnSpare;
}

}  // namespace

void ipMoveDrawnWith(IPPage* page, const std::vector<IPSpanMove>& moves, const MvtPoint& up) {
    if (!page || moves.empty()) {
        return;
    }
    for (IPVis* o = page->root.firstChild; o; o = ipVisNextInOrder(o)) {
        if (o->kind != IPVIS_PATH || ipVisIsClipPath(o)) {
            continue;
        }
        auto* path = reinterpret_cast<IPVisPath*>(o);
        if (!ipPathMovable(path)) {
            continue;
        }
        // The path's box is measured once, not for every piece it is tried with.
        const PathExtent extent = ExtentOf(o, up);
        for (const IPSpanMove& m : moves) {
            if (m.span.upright && DrawnWith(extent, m.span, up)) {
                ipPathMoveBy(path, m.by);
                break;
            }
        }
    }
}

bool ipPathMovable(const IPVisPath* path) {
    for (const IPPathSegment* s = path->segments; s; s = s->next) {
        const std::uint8_t op = ipPathSegOp(s);
        if (op != IPPATH_MOVE && op != IPPATH_LINE && op != IPPATH_CURVE && op != IPPATH_CLOSE) {
            return false;
        }
    }
    return path->segments != nullptr;
}

void ipPathMoveBy(IPVisPath* path, const MvtPoint& by) {
    for (IPPathSegment* s = path->segments; s; s = s->next) {
        float* f = ipPathSegFloats(s);
        for (std::uint32_t i = 0; i + 1 < ipPathSegCount(s); i += 2) {
            f[i] += by.x;
            f[i + 1] += by.y;
        }
    }
    for (MvtPoint& p : path->vis.quad.p) {
        p.x += by.x;
        p.y += by.y;
    }
    quadBounds(&path->vis.bounds, &path->vis.quad);
    path->pathChanged = 1;
}

}  // namespace qel
