// The visual runs of a layout paragraph, with the explicit embedding controls that stay open
// from one paragraph (or line) to the next.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "Common/FlexVector.h"
#include "Common/UString.h"

struct UBiDi;

namespace qel {
namespace BIDI {

// A run of one direction in visual order, in UTF-16 units of the caller's text.
struct VisualRun {
    bool right_to_left;
    std::int32_t start;
    std::int32_t length;
};

// Spaces of a segment that ICU sees as one: the first one's index from the segment start, and
// their number.
struct SpaceRun {
    std::int32_t index;
    std::int32_t count;
};

// A piece of a paragraph at one ICU paragraph level, from `start` (UTF-16 index in the caller's
// text) to the next segment's start or the end of the text.
struct LevelSegment {
    std::uint8_t level;
    std::int32_t start;
};

// One per layout paragraph context, used from one thread; it keeps its ICU handle and buffers
// from one Compute to the next.
class VisualRunBuilder {
public:
    VisualRunBuilder() = default;
    ~VisualRunBuilder();
    VisualRunBuilder(const VisualRunBuilder&) = delete;
    VisualRunBuilder& operator=(const VisualRunBuilder&) = delete;

    // Replaces the open embedding and override controls.
    void SetEmbeddingStack(const Unicode* units, std::uint32_t count);
    // The open controls and their number; no pointer when none is open.
    std::pair<const Unicode*, std::uint32_t> GetEmbeddingStack() const;

    // Replaces the visual runs with those of the paragraph: its segments one after another (the
    // last first with reverse_order), each reordered by ICU at its level behind the controls
    // still open, a run of spaces counting as one space for ICU. Controls that a segment opens
    // (U+202A, U+202B, U+202D, U+202E) stay open, U+202C closes the last. Left-to-right runs
    // that touch are merged. Gives the run count ICU found for the last segment taken (0 without
    // segments). Segments are cut to the text. A paragraph ICU refuses raises ICU::ICUException
    // with ICU's error name; the runs appended before it stay.
    std::int32_t Compute(const UString& text, const LevelSegment* segments,
                         std::uint32_t segment_count, bool reverse_order);

    std::uint32_t GetRunCount() const { return m_runs.GetCount(); }
    // The run at index, which is below the run count.
    VisualRun GetRun(std::uint32_t index) const { return m_runs[index]; }

private:
    void Prepare(const UString& text, std::uint32_t start, std::uint32_t length);
    std::int32_t CalculateAndAppendVisualRuns(std::int32_t offset, std::uint8_t level);
    VisualRun GetVisualRunOfPrepared(std::int32_t index) const;

    UBiDi* m_bidi = nullptr;
    UString m_prepared;
    FlexVector<SpaceRun, 16> m_spaces;
    FlexVector<VisualRun, 16> m_runs;
    std::int32_t m_prefix_length = 0;
    FlexVector<Unicode, 4> m_stack;
};

// Puts a new, empty builder into the holder, destroying the one it held.
void CreateVisualRunBuilder(std::unique_ptr<VisualRunBuilder>& holder);
// Destroys the builder and empties the holder.
void DestroyVisualRunBuilder(std::unique_ptr<VisualRunBuilder>& holder);

}  // namespace BIDI
}  // namespace qel
