/*
 * Passes content reports on to the recording while watching them for the float manager. Rectangles
 * arrive relative to the current point and are turned into positions by adding the point and the
 * move still pending. Content that meets a float only sets the manager's retry flag; the recording
 * goes on, and the manager resets this buffer when it starts the next pass.
 */
#include "Layout/FlowDocument/impl/FloatFilteringBuffer.h"

#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/impl/FloatManager.h"

namespace qel {
namespace Layout {

FloatFilteringBuffer::FloatFilteringBuffer(FloatManager& manager)
    : PositionTrackingHandler(m_recording), m_manager(manager) {}

void FloatFilteringBuffer::Reset() {
    m_recording.Clear();
    DiscardPendingMove();
    SetPosition(IntPoint());
    for (IntBox& rect : m_references) {
        rect = IntBox();
    }
}

void FloatFilteringBuffer::OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w,
                                         std::int32_t h, std::int32_t kind) {
    if ((m_manager.m_flags & FloatManager::kRetryPage) == 0 && m_manager.m_num_changes > 0) {
        if ((m_manager.m_flags & FloatManager::kResetDue) != 0) {
            // The rasters may still show a float at its old place, and HasFloatRasterIntersection
            // does not redraw them itself.
            m_manager.ResetPage();
        }
        const IntPoint at = GetPosition();
        const IntPoint pending = GetPendingMove();
        // A point at 100 with a pending move of 20 and x = 5 gives 125; leaving out the pending
        // move would test the wrong place.
        const FloatRect rect{SaturateUnits(std::int64_t(at.x) + pending.x + x),
                             SaturateUnits(std::int64_t(at.y) + pending.y + y), w, h};
        // The intersection test raises an assertion for some rectangles of negative width, so
        // these are kept away from it.
        if (w >= 0 && h > 0 && m_manager.HasFloatRasterIntersection(rect)) {
            m_manager.m_flags |= FloatManager::kRetryPage;
        }
    }
    PositionTrackingHandler::OnBoundingBox(x, y, w, h, kind);
}

void FloatFilteringBuffer::MarkRefPosition(std::int32_t id_and_flags,
                                           const std::int32_t (&box)[4]) {
    const IntPoint at = GetPosition();
    const IntPoint pending = GetPendingMove();
    SetReferenceRect(
        id_and_flags & 0xff,
        IntBox{SaturateUnits(std::int64_t(at.x) + pending.x + box[0]),
               SaturateUnits(std::int64_t(at.y) + pending.y + box[1]), box[2], box[3]});
    PositionTrackingHandler::MarkRefPosition(id_and_flags, box);
}

IntBox FloatFilteringBuffer::ReferenceRect(std::int32_t kind) const {
    return kind > 0 && kind < kRefKinds ? m_references[kind] : IntBox();
}

void FloatFilteringBuffer::SetReferenceRect(std::int32_t kind, const IntBox& rect) {
    if (kind > 0 && kind < kRefKinds) {
        m_references[kind] = rect;
    }
}

}  // namespace Layout
}  // namespace qel
