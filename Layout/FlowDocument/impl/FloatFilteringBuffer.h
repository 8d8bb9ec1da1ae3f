// The float content buffer: records the content of a page area (or of one float nesting level)
// until the area is complete, keeps the last rectangle of every reference kind, and marks the
// page for another pass when flow content it is told of meets a float.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/impl/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/impl/ContentStream/PositionTrackingHandler.h"

namespace qel {
namespace Layout {

class FloatManager;

class FloatFilteringBuffer : public PositionTrackingHandler {
public:
    // The number of reference kinds; 1 to 18 are valid.
    static constexpr std::int32_t kRefKinds = 19;

    explicit FloatFilteringBuffer(FloatManager& manager);
    FloatFilteringBuffer(const FloatFilteringBuffer&) = delete;
    FloatFilteringBuffer& operator=(const FloatFilteringBuffer&) = delete;

    // Forgets the recorded content, the pending move, the position and the reference table.
    void Reset();

    // Flow content reported at (x, y, w, h) from the current point: while the page is not yet
    // marked and floats changed on this pass, content meeting a float marks the page for another
    // pass. The report is recorded.
    void OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t kind) override;
    // Keeps the rectangle, moved to the current point, for its reference kind (the low byte of
    // the id); the mark is recorded.
    void MarkRefPosition(std::int32_t id_and_flags, const std::int32_t (&box)[4]) override;

    // The last rectangle of a reference kind; empty for a kind never marked or out of range.
    IntBox ReferenceRect(std::int32_t kind) const;
    void SetReferenceRect(std::int32_t kind, const IntBox& rect);

    const ContentBufferSink& GetRecording() const { return m_recording; }

private:
    FloatManager& m_manager;
    ContentBufferSink m_recording;
    IntBox m_references[kRefKinds];
};

}  // namespace Layout
}  // namespace qel
