/*
 * Derives from a paragraph's keep, orphan and widow settings whether a break may follow a line,
 * and how many lines count as retracted at its end.
 */
#include "Layout/FlowDocument/Lines/Private/ParagraphBreakMarks.h"

#include <algorithm>

#include "Layout/FlowDocument/Styles/ParagraphStyle.h"

namespace qel {
namespace Layout {

ParagraphBreakMarks BreakMarksAfterLine(const iParagraphStyle& paragraph, bool more_content,
                                        std::uint32_t lines) {
    ParagraphBreakMarks marks;
    const bool keep_with_next = paragraph.GetKeepWithNext();
    // Orphan and widow limits are not consulted here, as no break is allowed inside the paragraph.
    if (paragraph.GetKeepLinesTogether()) {
        marks.m_break_allowed = !more_content && !keep_with_next;
        return marks;
    }
    const auto orphans = static_cast<std::uint32_t>(paragraph.GetOrphanLineLimit());
    if (more_content) {
        marks.m_break_allowed = lines >= orphans;
        return marks;
    }
    // A widow limit of 0 wraps to the largest count and so limits nothing.
    const auto widows = static_cast<std::uint32_t>(paragraph.GetWidowLineLimit());
    // The comparison keeps the unsigned subtraction from wrapping. With 5 lines, orphans 2 and
    // widows 3 this is min(3, 2) = 2; with 2 lines it is 0.
    marks.m_retracted = std::min(lines > orphans ? lines - orphans : 0u, widows - 1u);
    marks.m_break_allowed = !keep_with_next;
    return marks;
}

}  // namespace Layout
}  // namespace qel
