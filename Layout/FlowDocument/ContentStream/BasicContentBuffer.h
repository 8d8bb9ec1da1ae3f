// A small recorded drawing that can be measured, moved, mirrored, scaled, rotated and
// transformed in place as a whole, and played into another handler.
#pragma once

#include <cstdint>
#include <memory>

#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
class Matrix2D;

namespace Layout {

class ContentBufferSink;

// The basic content handler that also works on what it has recorded. Coordinates are layout
// units; the fixed point of each operation is given in them.
class iBasicContentBuffer : public iBasicContentHandler {
public:
    // The box of what the drawing draws, as the bounding-box finder measures it.
    virtual IntBox GetBoundingBox() const = 0;
    // Moves the whole drawing.
    virtual void Translate(std::int32_t dx, std::int32_t dy) = 0;
    // Mirrors the drawing about the horizontal line y = a.
    virtual void FlipVertical(std::int32_t a) = 0;
    // Mirrors the drawing about the vertical line x = a.
    virtual void FlipHorizontal(std::int32_t a) = 0;
    // Turns the drawing by the angle (radians; positive turns the x axis towards y) about
    // (cx, cy).
    virtual void Rotate(double angle, std::int32_t cx, std::int32_t cy) = 0;
    // Plays the drawing into the handler, its origin move first.
    virtual void ReplayInto(iBasicContentHandler& handler) const = 0;
    // Scales the y offsets about the line y = y0.
    virtual void ScaleVertical(double factor, std::int32_t y0) = 0;
    // Scales the x offsets about the line x = x0.
    virtual void ScaleHorizontal(double factor, std::int32_t x0) = 0;
    // Scale(s, s, cx, cy).
    virtual void Scale(double s, std::int32_t cx, std::int32_t cy) = 0;
    // Scales about (cx, cy).
    virtual void Scale(double sx, double sy, std::int32_t cx, std::int32_t cy) = 0;
    // Applies the matrix's linear part about (0, 0), then moves by its translation.
    virtual void Transform(const Matrix2D& m) = 0;
};

// Records into a sink of its own. Every position stays relative, and the first element is
// always a move that carries the drawing's origin, so moving the drawing changes that move only;
// the other operations change each element's offsets where it stands, rounding each point once
// from exact positions so that errors do not add up along a path. Rectangles and the elements
// without offsets (state, text, tags) are left as they are: a rectangle keeps its four words
// under every operation, and arc radii are never scaled. An object keeps its data, length and
// flags: the scales multiply its width and height by their absolute factors, and Rotate and
// Transform add their angle (in degrees) to its rotation when it records one; the flips leave it.
// The drawing holds pointers to what the caller passed (glyph records, object data), which must
// outlive every replay.
class BasicContentBuffer : public iBasicContentBuffer {
public:
    // A drawing of nothing but the origin move (0, 0).
    BasicContentBuffer();
    ~BasicContentBuffer() override;
    BasicContentBuffer(const BasicContentBuffer&) = delete;
    BasicContentBuffer& operator=(const BasicContentBuffer&) = delete;

    // Back to the origin move (0, 0) alone, keeping the room.
    void Clear();
    // The recorded units, the origin move first.
    ElementSpan GetElements() const;

    void MoveRelative(std::int32_t dx, std::int32_t dy) override;
    void LineRelative(std::int32_t dx, std::int32_t dy) override;
    void CurveRelative(const std::int32_t (&values)[6]) override;
    void QuadCurveRelative(const std::int32_t (&values)[4]) override;
    void ArcRelative(const ArcSegment& arc) override;
    void RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void ClosePath() override;

    void SetLineWidth(std::int32_t width) override;
    void SetStrokeGradient(const Gradient& gradient) override;
    void SetStrokeColor(std::uint32_t argb) override;
    void SetFillColor(std::uint32_t argb) override;
    void SetFillGradient(const Gradient& gradient) override;
    void SetLineStartCap(std::int32_t cap) override;
    void SetLineEndCap(std::int32_t cap) override;
    void SetLineJoin(std::int32_t join) override;
    void SetMiterLimit(double limit) override;
    void SetDashArray(Int32Span dashes) override;
    void SetFillRule(std::int32_t rule) override;
    void SetBlendMode(std::int32_t mode) override;

    void HandleSignal(StringRef text) override;
    void BeginTag(StringRef tag) override;
    void EndTag(StringRef tag) override;
    void SetTextStyle(const TextStyleRecord& style) override;
    void SetFont(const FontSupport::FontRequest& request, const std::int32_t (&metrics)[3],
                 FT::FreeTypeFace* face) override;
    void AddGlyphs(GlyphSpan glyphs) override;
    void OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t kind) override;
    void OnImage(const ObjectDescription& object) override;
    void SetContentFlag(std::int32_t value) override;

    // Measured with the optional box reports (kind 8) not counted.
    IntBox GetBoundingBox() const override;
    // Raises "m_impl->SavedStream()[0].m_op_and_int.m_element_type == eMoveRelative" when the
    // first element is not the origin move.
    void Translate(std::int32_t dx, std::int32_t dy) override;
    // The geometric operations below raise as Translate, and "num_els > 0" for an element of no
    // units; what they changed before stays changed.
    void FlipVertical(std::int32_t a) override;
    void FlipHorizontal(std::int32_t a) override;
    void Rotate(double angle, std::int32_t cx, std::int32_t cy) override;
    void ReplayInto(iBasicContentHandler& handler) const override;
    void ScaleVertical(double factor, std::int32_t y0) override;
    void ScaleHorizontal(double factor, std::int32_t x0) override;
    void Scale(double s, std::int32_t cx, std::int32_t cy) override;
    void Scale(double sx, double sy, std::int32_t cx, std::int32_t cy) override;
    void Transform(const Matrix2D& m) override;

private:
    // Scales each axis by its factor about (cx, cy); `mirror` exchanges the arc kinds.
    void ScaleAxes(double fx, double fy, bool change_x, bool change_y, bool mirror, std::int32_t cx,
                   std::int32_t cy);
    // Applies the linear part (a, b, c, d) about (cx, cy).
    void TransformLinear(double a, double b, double c, double d, std::int32_t cx, std::int32_t cy);

    std::unique_ptr<ContentBufferSink> m_impl;
};

}  // namespace Layout
}  // namespace qel
