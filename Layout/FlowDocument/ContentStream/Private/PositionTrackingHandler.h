// The pass-through handler that knows the absolute current point and merges runs of moves.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/ContentStream/PassThroughContentHandler.h"
#include "Layout/FlowDocument/IntGeometry.h"

namespace qel {
namespace Layout {

// Moves are summed and held back; the sum is sent downstream as one MoveRelative (also a sum
// of zero, so that a zero move that starts a subpath is kept) right before the next operation
// that depends on the current point: the path, gradient, signal, glyph, box, image, flag, page
// end, link, clip, PushTransform, marker, reference-position and internal-data operations. The
// state setters, tags, text style and font, page and document starts, the document end,
// PopTransform, key values, callbacks, footnote references and depth levels pass without it.
// The position is the sum of the moves sent downstream from where the owner started it; the
// current point is the position plus the pending move.
class PositionTrackingHandler : public PassThroughContentHandler {
public:
    explicit PositionTrackingHandler(iContentHandler& downstream = SharedNullContentStream(),
                                     IntPoint position = IntPoint());

    // Sends the pending move downstream when a move is pending, and adds it to the position.
    void FlushPendingMove();
    // Marks the box relative to the current point as the reference positions of a placed box
    // (ids 2, 16, 5, 3, 4 and 7 with the box, then 11, 12, 13, 14, 9 and 10 with an empty box),
    // through this handler's own MarkRefPosition.
    void MarkBoxRefPositions(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h);

    IntPoint GetPosition() const { return m_position; }
    void SetPosition(IntPoint position) { m_position = position; }
    IntPoint GetPendingMove() const { return m_pending; }
    // How many moves the pending move sums.
    std::int32_t GetPendingCount() const { return m_pending_count; }
    // Forgets the pending move without sending it.
    void DiscardPendingMove() {
        m_pending = IntPoint();
        m_pending_count = 0;
    }

    // Held back: adds to the pending move.
    void MoveRelative(std::int32_t dx, std::int32_t dy) override;
    void LineRelative(std::int32_t dx, std::int32_t dy) override;
    void CurveRelative(const std::int32_t (&values)[6]) override;
    void QuadCurveRelative(const std::int32_t (&values)[4]) override;
    void ArcRelative(const ArcSegment& arc) override;
    void RectRelative(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) override;
    void ClosePath() override;
    void SetStrokeGradient(const Gradient& gradient) override;
    void SetFillGradient(const Gradient& gradient) override;
    void HandleSignal(StringRef text) override;
    void AddGlyphs(GlyphSpan glyphs) override;
    void OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t kind) override;
    void OnImage(const ObjectDescription& object) override;
    void SetContentFlag(std::int32_t value) override;
    void EndPage() override;
    void AddLink(const LinkDescription& link) override;
    void SetClipPath(ElementSpan path) override;
    void PushClipPath(StringRef label, ElementSpan path) override;
    void PushReferenceClip(StringRef label, std::int32_t a, std::int32_t b, std::int32_t c,
                           std::int32_t d) override;
    void PopClipPath(StringRef label) override;
    void PushTransform(StringRef label, const Matrix2D& matrix) override;
    // The dispatch of every element, then the pending move is sent: no move of the span stays
    // pending (the other replay operations leave a final move pending).
    void AddElements(ElementSpan els) override;
    void HandleMarker(StringRef text) override;
    void MarkRefPosition(std::int32_t id_and_flags, const std::int32_t (&box)[4]) override;
    void AddInternalData(const InternalStreamData& data) override;

private:
    IntPoint m_position;
    IntPoint m_pending;
    std::int32_t m_pending_count = 0;
};

}  // namespace Layout
}  // namespace qel
