/*
 * Merges runs of relative moves into one before they go downstream, and keeps an absolute position
 * from the moves forwarded. A move is only added to a pending sum; the drawing, clip, marker and
 * other operations defined here flush that sum first and then forward themselves through the base
 * class. The downstream handler therefore has the right current point when such a call arrives.
 * The tracked position changes in the flush alone, so it lags behind while a move is pending, and
 * lines or curves do not advance it.
 */
#include "Layout/FlowDocument/ContentStream/Private/PositionTrackingHandler.h"

#include "Layout/FlowDocument/ContentStream/Private/ElementDispatch.h"

namespace qel {
namespace Layout {

namespace {

// The reference-position ids of a placed box, marked with its box and then with an empty one.
constexpr std::int32_t kBoxRefIds[] = {2, 16, 5, 3, 4, 7};
constexpr std::int32_t kEmptyRefIds[] = {11, 12, 13, 14, 9, 10};

}  // namespace

// The starting position is not sent downstream. Forwarded moves are relative, so it shifts only
// the tracked position.
PositionTrackingHandler::PositionTrackingHandler(iContentHandler& downstream, IntPoint position)
    : PassThroughContentHandler(downstream), m_position(position) {}

// With a position of (100, 200), moves of (10, 0) and (5, -3) go out as one MoveRelative(15, -3)
// and leave (115, 197). The base class counts that as one operation, not two.
void PositionTrackingHandler::FlushPendingMove() {
    // The count matters when moves cancel out: after (5, 0) and (-5, 0) the sum is zero but the
    // count is 2, so a MoveRelative(0, 0) is still forwarded.
    if (m_pending_count == 0 && m_pending.x == 0 && m_pending.y == 0) {
        return;
    }
    // Copied first, because the pending move is discarded before it is forwarded.
    const IntPoint move = m_pending;
    DiscardPendingMove();
    // The qualified call goes to the base class; an unqualified one would land in this class's
    // override and make the move pending again.
    PassThroughContentHandler::MoveRelative(move.x, move.y);
    m_position.x += move.x;
    m_position.y += move.y;
}

// Goes through this class's MarkRefPosition, so a pending move is flushed ahead of the first mark.
void PositionTrackingHandler::MarkBoxRefPositions(std::int32_t x, std::int32_t y, std::int32_t w,
                                                  std::int32_t h) {
    const std::int32_t box[4] = {x, y, w, h};
    for (const std::int32_t id : kBoxRefIds) {
        MarkRefPosition(id, box);
    }
    const std::int32_t empty[4] = {0, 0, 0, 0};
    for (const std::int32_t id : kEmptyRefIds) {
        MarkRefPosition(id, empty);
    }
}

void PositionTrackingHandler::MoveRelative(std::int32_t dx, std::int32_t dy) {
    m_pending.x += dx;
    m_pending.y += dy;
    ++m_pending_count;
}

// Replays into this handler, so recorded moves are merged too. The closing flush sends a trailing
// move that no later element would push out, leaving the downstream point and the tracked position
// up to date on return.
void PositionTrackingHandler::AddElements(ElementSpan els) {
    ReplayElements(*this, els);
    FlushPendingMove();
}

void PositionTrackingHandler::LineRelative(std::int32_t dx, std::int32_t dy) {
    FlushPendingMove();
    PassThroughContentHandler::LineRelative(dx, dy);
}

void PositionTrackingHandler::CurveRelative(const std::int32_t (&values)[6]) {
    FlushPendingMove();
    PassThroughContentHandler::CurveRelative(values);
}

void PositionTrackingHandler::QuadCurveRelative(const std::int32_t (&values)[4]) {
    FlushPendingMove();
    PassThroughContentHandler::QuadCurveRelative(values);
}

void PositionTrackingHandler::ArcRelative(const ArcSegment& arc) {
    FlushPendingMove();
    PassThroughContentHandler::ArcRelative(arc);
}

void PositionTrackingHandler::RectRelative(std::int32_t x, std::int32_t y, std::int32_t w,
                                           std::int32_t h) {
    FlushPendingMove();
    PassThroughContentHandler::RectRelative(x, y, w, h);
}

void PositionTrackingHandler::ClosePath() {
    FlushPendingMove();
    PassThroughContentHandler::ClosePath();
}

void PositionTrackingHandler::SetStrokeGradient(const Gradient& gradient) {
    FlushPendingMove();
    PassThroughContentHandler::SetStrokeGradient(gradient);
}

void PositionTrackingHandler::SetFillGradient(const Gradient& gradient) {
    FlushPendingMove();
    PassThroughContentHandler::SetFillGradient(gradient);
}

void PositionTrackingHandler::HandleSignal(StringRef text) {
    FlushPendingMove();
    PassThroughContentHandler::HandleSignal(text);
}

void PositionTrackingHandler::AddGlyphs(GlyphSpan glyphs) {
    FlushPendingMove();
    PassThroughContentHandler::AddGlyphs(glyphs);
}

void PositionTrackingHandler::OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w,
                                            std::int32_t h, std::int32_t kind) {
    FlushPendingMove();
    PassThroughContentHandler::OnBoundingBox(x, y, w, h, kind);
}

void PositionTrackingHandler::OnImage(const ObjectDescription& object) {
    FlushPendingMove();
    PassThroughContentHandler::OnImage(object);
}

void PositionTrackingHandler::SetContentFlag(std::int32_t value) {
    FlushPendingMove();
    PassThroughContentHandler::SetContentFlag(value);
}

// The flush comes first so that a trailing move still belongs to the page being ended.
void PositionTrackingHandler::EndPage() {
    FlushPendingMove();
    PassThroughContentHandler::EndPage();
}

void PositionTrackingHandler::AddLink(const LinkDescription& link) {
    FlushPendingMove();
    PassThroughContentHandler::AddLink(link);
}

// The path is handed on whole rather than replayed here, so moves inside it affect neither the
// pending sum nor the tracked position.
void PositionTrackingHandler::SetClipPath(ElementSpan path) {
    FlushPendingMove();
    PassThroughContentHandler::SetClipPath(path);
}

void PositionTrackingHandler::PushClipPath(StringRef label, ElementSpan path) {
    FlushPendingMove();
    PassThroughContentHandler::PushClipPath(label, path);
}

void PositionTrackingHandler::PushReferenceClip(StringRef label, std::int32_t a, std::int32_t b,
                                                std::int32_t c, std::int32_t d) {
    FlushPendingMove();
    PassThroughContentHandler::PushReferenceClip(label, a, b, c, d);
}

void PositionTrackingHandler::PopClipPath(StringRef label) {
    FlushPendingMove();
    PassThroughContentHandler::PopClipPath(label);
}

// A move made before the push must arrive before it; sent afterwards, it would fall under the new
// matrix.
void PositionTrackingHandler::PushTransform(StringRef label, const Matrix2D& matrix) {
    FlushPendingMove();
    PassThroughContentHandler::PushTransform(label, matrix);
}

void PositionTrackingHandler::HandleMarker(StringRef text) {
    FlushPendingMove();
    PassThroughContentHandler::HandleMarker(text);
}

// The mark itself does not add to the pass-through count, but a move flushed ahead of it does.
void PositionTrackingHandler::MarkRefPosition(std::int32_t id_and_flags,
                                              const std::int32_t (&box)[4]) {
    FlushPendingMove();
    PassThroughContentHandler::MarkRefPosition(id_and_flags, box);
}

void PositionTrackingHandler::AddInternalData(const InternalStreamData& data) {
    FlushPendingMove();
    PassThroughContentHandler::AddInternalData(data);
}

}  // namespace Layout
}  // namespace qel
