// The drawing of a box border: background, clip, depth level and transformation, edges (one outline
// when all four are equal) and diagonals, in relative coordinates that end where they began.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "Common/ConcatArg.h"
#include "Common/IntegerPart.h"
#include "Common/Random.h"
#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/Floats/Private/FloatFilteringBuffer.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Styles/BorderFills.h"
#include "Layout/FlowDocument/Styles/BoxBorder.h"
#include "Layout/FlowDocument/Styles/Private/BorderLine.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/BoxBorderDrawing";
constexpr const char* kPatternClip = "bg_pattern_clip";

std::int32_t Width(const PaddingX4& r) {
    return std::abs(r.m_left + r.m_right);
}

std::int32_t Height(const PaddingX4& r) {
    return std::abs(r.m_top + r.m_bottom);
}

std::int32_t Rounded(double value) {
    return static_cast<std::int32_t>(std::nearbyint(value));
}

// A name for a clip or transformation of the drawing: the hexadecimal text of the next value of
// a generator seeded once per thread from the clock, and the suffix ("_clip", "_tf"). Seeding
// once keeps names drawn in quick succession apart, which a fresh seed from the same clock
// reading would not.
std::string UniqueDrawingName(const char* suffix) {
    thread_local XorShiftRandom random = [] {
        XorShiftRandom seeded;
        seeded.Seed(0);
        return seeded;
    }();
    return (ConcatArg(ConcatArg::Hex(random.Next())) + suffix).ToString();
}

bool IsDashedOrShaded(std::int32_t style) {
    return (style >= 3 && style <= 9) || style == 16 || style == 17;
}

// The outline of the box, its corners rounded by the arc size as a fraction of the smaller side.
void BuildBoxPath(const PaddingX4& r, double arc_size, iContentHandler& handler) {
    const std::int32_t w = Width(r);
    const std::int32_t h = Height(r);
    if (arc_size == 0) {
        handler.RectRelative(-r.m_left, -r.m_top, w, h);
        return;
    }
    // Truncated to whole units; an arc size far beyond the box (a hostile style) gives the
    // nearest end of the range (above its lowest value, whose negation below has none), and the
    // sides below are worked out in 64 bits and kept inside it.
    const std::int32_t radius =
        std::max(IntegerPart(arc_size * std::min(w, h)), -std::numeric_limits<std::int32_t>::max());
    const std::int64_t twice = 2 * static_cast<std::int64_t>(radius);
    // The arcs back to the left and up end at -radius, so that the path closes where it began.
    const std::int32_t back = -radius;
    handler.MoveRelative(-r.m_left, -r.m_top);
    handler.MoveRelative(radius, 0);
    handler.LineRelative(SaturateUnits(w - twice), 0);
    handler.ArcRelative(ArcSegment{radius, radius, radius, radius, 0.0, 4});
    handler.LineRelative(0, SaturateUnits(h - twice));
    handler.ArcRelative(ArcSegment{radius, radius, back, radius, 0.0, 4});
    handler.LineRelative(SaturateUnits(twice - w), 0);
    handler.ArcRelative(ArcSegment{radius, radius, back, back, 0.0, 4});
    handler.LineRelative(0, SaturateUnits(twice - h));
    handler.ArcRelative(ArcSegment{radius, radius, radius, back, 0.0, 4});
    handler.ClosePath();
    handler.MoveRelative(-radius, 0);
    handler.MoveRelative(r.m_left, r.m_top);
}

// One edge along a unit direction: reaching `d` before its start and `e` past its end (negative
// values stop short); the current point moves by length along the direction.
void DrawEdge(const iBorder& edge, std::int32_t dx, std::int32_t dy, std::int32_t length, double d,
              double e, iContentHandler& handler, std::int32_t pass, std::int32_t side) {
    if (dx * dx + dy * dy <= 0) {
        RaiseLayoutAssert("dir.LengthSq() > 0.0", 210, kFile, "DrawEdge");
    }
    // A pass the edge does not draw is a bare move along the edge.
    const bool drawn = edge.GetThickness() > 0 && pass < edge.GetLineCount();
    const std::int32_t h = drawn ? Rounded(d) : 0;
    const std::int32_t o = drawn ? Rounded(d + e) : 0;
    if (drawn && d != 0) {
        handler.MoveRelative(-h * dx, -h * dy);
    }
    DrawBorderLine(edge, 0, 0, (length + o) * dx, (length + o) * dy, handler, pass, side);
    if (drawn && e != 0) {
        handler.MoveRelative((h - o) * dx, (h - o) * dy);
    }
}

void DrawUniformOutline(PaddingX4 r, double arc_size, iContentHandler& handler, const iBorder& edge,
                        std::int32_t pass) {
    const std::int32_t offset = edge.GetLineOffset(pass);
    r.m_left += offset;
    r.m_top += offset;
    r.m_right += offset;
    r.m_bottom += offset;
    handler.SetLineJoin(2);
    handler.SetLineWidth(edge.GetLineWidth(pass));
    handler.SetStrokeColor(edge.GetColor());
    std::int32_t dashes[6];
    const std::int32_t count = edge.GetDashPattern(dashes, 6, pass);
    handler.SetDashArray(Int32Span(dashes, static_cast<std::uint32_t>(count)));
    if (const GradientFill* gradient = edge.GetGradient()) {
        handler.SetStrokeGradient(ContentGradientOf(*gradient));
    }
    handler.SetFillColor(0);
    BuildBoxPath(r, arc_size, handler);
}

void DrawEdges(const iBoxBorder& border, PaddingX4 r, iContentHandler& handler, std::int32_t pass) {
    const iBorder& left = border.GetBorder(0);
    const iBorder& top = border.GetBorder(1);
    const iBorder& right = border.GetBorder(2);
    const iBorder& bottom = border.GetBorder(3);
    if (top.Equals(right) && right.Equals(bottom) && bottom.Equals(left) && left.Equals(top)) {
        if (top.GetThickness() == 0) {
            return;
        }
        if (!IsDashedOrShaded(top.GetStyle()) && top.GetThickness() > 0 &&
            (top.GetColor() >> 24) != 0) {
            DrawUniformOutline(r, border.GetRelativeArcSize(), handler, top, pass);
            return;
        }
    }
    handler.SetLineEndCap(2);
    r.m_left += left.GetLineOffset(pass);
    r.m_top += top.GetLineOffset(pass);
    r.m_right += right.GetLineOffset(pass);
    r.m_bottom += bottom.GetLineOffset(pass);
    const std::int32_t across = r.m_left + r.m_right;
    const std::int32_t down = r.m_top + r.m_bottom;
    const double half_left = left.GetThickness() * 0.5;
    const double half_top = top.GetThickness() * 0.5;
    const double half_right = right.GetThickness() * 0.5;
    const double half_bottom = bottom.GetThickness() * 0.5;
    handler.MoveRelative(-r.m_left, -r.m_top);
    DrawEdge(top, across < 0 ? -1 : 1, 0, std::abs(across), half_left, half_right, handler, pass,
             1);
    DrawEdge(right, 0, down < 0 ? -1 : 1, std::abs(down), -half_top, -half_bottom, handler, pass,
             2);
    handler.MoveRelative(-across, -down);
    DrawEdge(left, 0, down > 0 ? 1 : -1, std::abs(down), -half_top, -half_bottom, handler, pass, 0);
    DrawEdge(bottom, across > 0 ? 1 : -1, 0, std::abs(across), half_left, half_right, handler, pass,
             3);
    handler.MoveRelative(-r.m_right, -r.m_bottom);
}

void DrawDiagonals(const iBoxBorder& border, const PaddingX4& box, iContentHandler& handler,
                   std::int32_t pass) {
    for (const std::int32_t index : {1, 0}) {
        const iBorder& diagonal = border.GetDiagonal(index);
        // A diagonal without a line in this pass still makes its moves: its absent line moves
        // along it, so they bring the point back where it was.
        if (diagonal.GetThickness() == 0) {
            continue;
        }
        const std::int32_t offset = diagonal.GetLineOffset(pass);
        const bool wider = Width(box) > Height(box);
        PaddingX4 r = box;
        if (offset > 0) {
            (wider ? r.m_top : r.m_left) -= 3 * offset;
        } else if (offset < 0) {
            (wider ? r.m_bottom : r.m_right) += 3 * offset;
        }
        const std::int32_t across = r.m_left + r.m_right;
        const std::int32_t down = r.m_top + r.m_bottom;
        if (index == 1) {
            handler.MoveRelative(-r.m_left, -r.m_top);
            DrawBorderLine(diagonal, 0, 0, across, down, handler, pass, 3);
            handler.MoveRelative(-r.m_right, -r.m_bottom);
        } else {
            handler.MoveRelative(-r.m_left, r.m_bottom);
            DrawBorderLine(diagonal, 0, 0, across, -down, handler, pass, 1);
            handler.MoveRelative(-r.m_right, r.m_top);
        }
    }
}

void DrawBackground(const iBoxBorder& border, const PaddingX4& r, iContentHandler& handler) {
    handler.SetStrokeColor(0);
    handler.SetFillColor(border.GetBackground());
    if (const GradientFill* gradient = border.GetBackgroundGradient()) {
        handler.SetFillGradient(ContentGradientOf(*gradient));
    }
    BuildBoxPath(r, border.GetRelativeArcSize(), handler);
    const ImageFill* image = border.GetBackgroundImage();
    if (image == nullptr) {
        return;
    }
    ObjectDescription object = ContentObjectOf(*image);
    const bool tiled = (image->m_num_tiles_x < -1 || image->m_num_tiles_x > 1) &&
                       image->m_width > 0 && image->m_height > 0;
    if (!tiled) {
        // Placed once, stretched over the box (also a tiled fill without a tile size).
        object.m_width = Width(r);
        object.m_height = Height(r);
        handler.MoveRelative(-r.m_left, -r.m_top);
        handler.OnImage(object);
        handler.MoveRelative(r.m_left, r.m_top);
        return;
    }
    object.m_flags += ObjectDescription::kRepeat;
    object.m_name.Assign(kPatternClip);
    object.m_repeat_x = Width(r) / image->m_width + 1;
    object.m_repeat_y = Height(r) / image->m_height + 1;
    FloatFilteringBuffer::PushPaddingClip(r, handler, kPatternClip);
    handler.MoveRelative(-r.m_left, -r.m_top);
    handler.OnImage(object);
    handler.MoveRelative(r.m_left, r.m_top);
    handler.PopClipPath(kPatternClip);
}

std::int32_t PassCount(const iBoxBorder& border) {
    std::int32_t count = 0;
    for (std::uint8_t d = 0; d < 4; ++d) {
        count = std::max(count, border.GetBorder(d).GetLineCount());
    }
    return count;
}

}  // namespace

void iBoxBorder::Draw(const PaddingX4& box, iContentHandler& foreground,
                      iContentHandler& background) const {
    const PaddingX4 outer(
        box.m_left + GetBorder(0).GetOffset(), box.m_top + GetBorder(1).GetOffset(),
        box.m_right + GetBorder(2).GetOffset(), box.m_bottom + GetBorder(3).GetOffset());
    if (HasBackground()) {
        DrawBackground(*this, outer, background);
    } else if (IsFloatingObstruction()) {
        background.OnBoundingBox(-outer.m_left, -outer.m_top, Width(outer), Height(outer), 1);
    }
    std::string clip;
    if (const PaddingX4* insets = GetClipping()) {
        clip = UniqueDrawingName("_clip");
        FloatFilteringBuffer::PushPaddingClip(
            PaddingX4(box.m_left + insets->m_left, box.m_top + insets->m_top,
                      box.m_right + insets->m_right, box.m_bottom + insets->m_bottom),
            background, clip);
    }
    if (const BoxPlacement* placement = GetPlacement()) {
        const bool depth = placement->m_depth_level != 0 || !placement->m_depth_is_relative;
        if (depth) {
            background.PushDepthLevel(placement->m_depth_level, placement->m_depth_is_relative);
        }
        if (placement->m_has_transformation) {
            const std::string name = UniqueDrawingName("_tf");
            background.PushTransform(name, placement->m_transformation);
            foreground.PopTransform(name);
        }
        if (depth) {
            foreground.PopDepthLevel(placement->m_depth_level, placement->m_depth_is_relative);
        }
    }
    if (!clip.empty()) {
        foreground.PopClipPath(clip);
    }
    foreground.SetFillColor(0);
    const std::int32_t passes = PassCount(*this);
    for (std::int32_t pass = 0; pass < passes; ++pass) {
        DrawEdges(*this, outer, foreground, pass);
    }
    const std::int32_t diagonal_passes =
        std::max(GetDiagonal(0).GetLineCount(), GetDiagonal(1).GetLineCount());
    for (std::int32_t pass = 0; pass < diagonal_passes; ++pass) {
        DrawDiagonals(*this, outer, foreground, pass);
    }
    foreground.SetDashArray(Int32Span());
}

void DrawBoxBorder(const iBoxBorder& border, const PaddingX4& padding, iContentHandler& main,
                   iContentHandler& background) {
    border.Draw(padding, main, background);
}

}  // namespace Layout
}  // namespace qel
