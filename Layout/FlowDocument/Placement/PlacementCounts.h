// What placing content counts: lines, paragraphs, references and the number of the current
// note, which placement that is undone puts back.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

// Four counters of placed lines, references counting like lines, and four counters of finished
// paragraphs.
struct RunningCounters {
    std::int32_t m_lines[4] = {0, 0, 0, 0};
    std::int32_t m_paragraphs[4] = {0, 0, 0, 0};
};

// What placing content counts: the references met, the number of the current note and the
// running counters. Placement that is undone (a line that does not stay, a trial) puts them back.
struct PlacementCounts {
    std::int32_t m_references = 0;
    std::int32_t m_notes = 0;
    RunningCounters m_counters;
};

}  // namespace Layout
}  // namespace qel
