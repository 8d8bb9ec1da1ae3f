// Widow and orphan control: which break marks a committed line of a paragraph leaves, so that
// the page break finder may break after the line only where the paragraph's limits allow it.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iParagraphStyle;

// The marks after a line: "{{PopPotentialParaBreak}}" `m_retracted` times (each takes back the
// most recent break), then "{{PotentialParaBreak}}" when `m_break_allowed`.
struct ParagraphBreakMarks {
    std::uint32_t m_retracted = 0;
    bool m_break_allowed = false;
};

// The marks after the `lines`-th line committed in this placement of the paragraph (counting the
// line itself); `more_content` tells whether the paragraph goes on after it. Lines kept
// together allow a break only after the paragraph; otherwise a break follows every line from
// the orphan limit on, and the last line retracts the breaks that would leave fewer lines than
// the widow limit on the next page. KeepWithNext allows no break after the paragraph. The
// limits are compared as unsigned counts, so that a negative limit means no limit is reached.
ParagraphBreakMarks BreakMarksAfterLine(const iParagraphStyle& paragraph, bool more_content,
                                        std::uint32_t lines);

}  // namespace Layout
}  // namespace qel
