// The handler that measures what a content stream draws: one box grown by every drawing call.
#pragma once

#include <cstdint>

#include "Common/Matrix2D.h"
#include "Layout/FlowDocument/ContentStream/PassThroughContentHandler.h"
#include "Layout/FlowDocument/ContentStream/Private/TransformStack.h"
#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
namespace Layout {

// Made on the stack, played into (AddElements and the other replay operations) and read with
// GetBox. Its drawing operations grow the box instead of drawing and forward nothing; every
// other operation goes on to the shared null content stream. Lines count with no width,
// curves by their start, the midpoint of their control points and their end, text by the glyph
// origins; arcs by their exact extent. Clips, strokes and ClosePath are not measured. The first
// drawing call puts the box's corner on its first point, so moves alone leave it {0, 0, 0, 0}.
class BBoxFindingStream : public PassThroughContentHandler {
public:
    // The kind of OnBoundingBox report that counts only when asked for.
    static constexpr std::int32_t kOptionalBoxKind = 8;

    // `count_optional_boxes`: whether OnBoundingBox reports of kind 8 count as drawn area.
    explicit BBoxFindingStream(bool count_optional_boxes);

    void MoveRelative(std::int32_t dx, std::int32_t dy) override;
    void LineRelative(std::int32_t dx, std::int32_t dy) override;
    void CurveRelative(const std::int32_t (&values)[6]) override;
    void QuadCurveRelative(const std::int32_t (&values)[4]) override;
    void ArcRelative(const ArcSegment& arc) override;
    // The rectangle at the current point + (x, y); the current point stays.
    void RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    // The width factor of the style scales the x offsets of the glyphs that follow.
    void SetTextStyle(const TextStyleRecord& style) override;
    void AddGlyphs(GlyphSpan glyphs) override;
    // Kinds 1 and 2 (and 8 when asked for) count as the rectangle; any other kind only starts
    // the box at the current point when nothing has started it.
    void OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t kind) override;
    // The object's width and height times the absolute values of its repeats, unrotated.
    void OnImage(const ObjectDescription& object) override;
    // The matrix applies about the current point to everything measured until the matching
    // PopTransform; a PopTransform without a push changes nothing.
    void PushTransform(StringRef label, const Matrix2D& matrix) override;
    void PopTransform(StringRef label) override;

    // The box found so far.
    const IntBox& GetBox() const { return m_bb; }
    // Whether a drawing call has started the box.
    bool IsStarted() const { return m_started; }
    // The current point, untransformed, relative to the start of the stream.
    IntPoint GetPosition() const { return m_pos; }

private:
    // Starts the box at the transformed current point.
    void FirstMove();
    void StartIfNeeded() {
        if (!m_started) {
            FirstMove();
        }
    }
    // The point through the innermost transform, rounded.
    IntPoint Transformed(std::int32_t x, std::int32_t y) const { return m_transforms.Map({x, y}); }
    IntPoint Transformed(IntPoint p) const { return m_transforms.Map(p); }
    // The smallest box that holds the transformed corners of the box.
    IntBox Transformed(const IntBox& box) const;
    void Include(IntPoint p) { m_bb.IncludePoint(Transformed(p)); }
    // Includes the transformed rectangle at the current point + (x, y), starting the box at its
    // corner when nothing has started it.
    void IncludeRectAt(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

    IntBox m_bb;
    IntPoint m_pos;
    bool m_started = false;
    double m_text_scale = 1.0;
    bool m_count_optional_boxes;
    // Each entry maps the stream's coordinates to the measured ones.
    TransformStack m_transforms;
};

}  // namespace Layout
}  // namespace qel
