// Stand-in for the layout engine's content handlers until the layout engine exists: the
// drawing-state and path operations, in integer layout units (1/40 point) relative to the
// current point, through which appearance drawing is replayed as layout content.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iPathContentHandler {
public:
    virtual ~iPathContentHandler() = default;

    virtual void MoveRel(std::int32_t dx, std::int32_t dy) = 0;
    virtual void LineRel(std::int32_t dx, std::int32_t dy) = 0;
    // A cubic curve with its two control points and end point, each relative to the current
    // point.
    virtual void CubicRel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                          std::int32_t x3, std::int32_t y3) = 0;
    // A quadratic curve with its control point and end point relative to the current point.
    virtual void QuadRel(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) = 0;
    virtual void ClosePath() = 0;
};

class iContentHandler : public iPathContentHandler {
public:
    // The line cap codes: butt, round, projecting square.
    static constexpr std::int32_t kCapButt = 2;
    static constexpr std::int32_t kCapRound = 1;
    static constexpr std::int32_t kCapSquare = 3;
    // The line join codes: miter, round, bevel.
    static constexpr std::int32_t kJoinMiter = 2;
    static constexpr std::int32_t kJoinRound = 1;
    static constexpr std::int32_t kJoinBevel = 3;
    // The fill rules: non-zero winding, even-odd.
    static constexpr std::int32_t kFillNonZero = 1;
    static constexpr std::int32_t kFillEvenOdd = 2;

    // Colours are 0xAARRGGBB.
    virtual void SetFillColor(std::uint32_t argb) = 0;
    virtual void SetStrokeColor(std::uint32_t argb) = 0;
    virtual void SetLineWidth(std::int32_t width) = 0;
    virtual void SetLineCap(std::int32_t cap) = 0;
    virtual void SetLineJoin(std::int32_t join) = 0;
    virtual void SetMiterLimit(double limit) = 0;
    virtual void SetFillRule(std::int32_t rule) = 0;
};

}  // namespace Layout
}  // namespace qel
