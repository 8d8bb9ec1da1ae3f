// The float content buffer: records the content of a page area (or of one float nesting level)
// until the area is complete, keeps a table of reference rectangles and turns clips that name
// their edges into rectangle clips, splits what it records into runs by depth level, and marks
// the page for another pass when flow content it is told of meets a float.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "Layout/FlowDocument/ContentStream/ContentBufferSink.h"
#include "Layout/FlowDocument/ContentStream/Private/PositionTrackingHandler.h"
#include "Layout/FlowDocument/ContentStream/Private/TransformStack.h"
#include "Layout/FlowDocument/IntGeometry.h"
#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class FloatManager;

// A stretch of recorded content of one depth level: its key and the order in which its level
// was opened, and its units in the recording.
struct DepthRun {
    double m_key = 0;
    std::int32_t m_order = 0;
    ElementSpan m_units;
};

class FloatFilteringBuffer : public PositionTrackingHandler {
public:
    // The size of the reference table: ids 0 to 18.
    static constexpr std::int32_t kRefKinds = 19;
    // The table entry that a table's content may overwrite; it is restored after the table.
    static constexpr std::int32_t kTableRef = 16;
    // Bits of a reference id: the rectangle's x and width, or its y and height, are not taken.
    static constexpr std::int32_t kNoHorizontal = 0x400;
    static constexpr std::int32_t kNoVertical = 0x800;
    // The words of the internal-data records around the first content box of a page that meets
    // a float.
    static constexpr std::uint64_t kConflictStart = 0x44FFA52560DF8501ull;
    static constexpr std::uint64_t kConflictEnd = 0x111CD4C54295C12Full;

    explicit FloatFilteringBuffer(FloatManager& manager);
    FloatFilteringBuffer(const FloatFilteringBuffer&) = delete;
    FloatFilteringBuffer& operator=(const FloatFilteringBuffer&) = delete;

    // Ready for a new page: no recorded content, position and pending move zero, no transform
    // or depth level open, one run marker {0, 0} at the start, the reference table zero. The
    // saved table references stay.
    void Reset();
    // Appends the runs of the recording, in recording order (empty ones too); the spans stay
    // valid until the recording changes.
    void CollectRuns(std::vector<DepthRun>& runs);

    // With floats enabled: a box in page coordinates that is empty is dropped; any other is
    // given to the manager's content rectangles, and the first one of a page that meets a float
    // while floats changed marks the page for another pass and is recorded between the two
    // conflict records. Without: recorded unchanged.
    void OnBoundingBox(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h,
                       std::int32_t kind) override;
    // Stores the rectangle, moved to the position, as reference entry id (the id with the two
    // flag bits cleared; kNoHorizontal and kNoVertical take x and width, or y and height, as 0
    // before the move). Id 1 and ids outside the table are dropped; nothing is recorded.
    void MarkRefPosition(std::int32_t id_and_flags, const std::int32_t (&box)[4]) override;
    // Records a rectangle clip of x from entry a, y from b, width from c and height from d of
    // the reference table of the manager's base buffer; ids outside the table read as zero.
    void PushReferenceClip(StringRef label, std::int32_t a, std::int32_t b, std::int32_t c,
                           std::int32_t d) override;
    // Recorded, and tracked so that a depth level knows the transform it starts under. A pop
    // with none open is dropped.
    void PushTransform(StringRef label, const Matrix2D& matrix) override;
    void PopTransform(StringRef label) override;
    // A table's tag pair restores reference entry kTableRef to its value before the table.
    void BeginTag(StringRef tag) override;
    void EndTag(StringRef tag) override;
    // A level of another key starts a run: its content begins with a "DLT" transform of the
    // transform in force and a move to where the level opened, from a position of (0, 0). A
    // pop restores all that; a pop with no level open is dropped. In cell mode
    // both are recorded as they come and no run starts.
    void PushDepthLevel(double value, bool relative) override;
    void PopDepthLevel(double value, bool relative) override;

    // The reference entry of an id; empty outside the table.
    IntBox ReferenceRect(std::int32_t id) const;
    void SetReferenceRect(std::int32_t id, const IntBox& rect);
    // The whole reference table, to be put back later.
    using ReferenceTable = std::array<IntBox, kRefKinds>;
    ReferenceTable SaveReferenceTable() const;
    void RestoreReferenceTable(const ReferenceTable& table);
    // Moves every entry of the reference table by (dx, dy).
    void MoveReferenceOrigin(std::int32_t dx, std::int32_t dy);

    // Pushes on `handler` a clip labelled `label` of the one rectangle that the box (padding
    // form, around the handler's current point) gives.
    static void PushPaddingClip(const PaddingX4& padding, iContentHandler& handler,
                                StringRef label);

    const ContentBufferSink& GetRecording() const { return m_recording; }

private:
    struct DepthLevel {
        double m_key = 0;
        std::int32_t m_order = 0;
        IntPoint m_saved;
        // The transforms open where the level started; none when the level shares its run.
        std::unique_ptr<TransformStack> m_saved_transforms;
    };
    struct RunMarker {
        double m_key = 0;
        std::int32_t m_order = 0;
        std::uint32_t m_first_unit = 0;
    };

    void AppendMarker(double key, std::int32_t order);

    FloatManager& m_manager;
    ContentBufferSink m_recording;
    IntBox m_references[kRefKinds];
    std::vector<IntBox> m_saved_table_refs;
    std::unique_ptr<TransformStack> m_transforms;
    std::vector<DepthLevel> m_levels;
    std::vector<RunMarker> m_markers;
};

}  // namespace Layout
}  // namespace qel
