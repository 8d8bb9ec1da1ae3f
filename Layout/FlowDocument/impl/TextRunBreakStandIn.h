// Stand-in for the paragraph layout: what the breaking of a layout-time text run reads of the
// run (its text, styles, pending hyphenation point, line-filler flag, break-position record and
// the glyphs of the text that continues it) and of the line it is placed on (the reach of the
// line for an extent and the line builder's conditions).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Common/StringRef.h"
#include "FontSupport/ShapedGlyph.h"

namespace qel {
namespace Layout {

class iParagraphStyle;
class iTextStyle;

// The glyph counts that an earlier layout pass placed on each line of the run.
struct BreakPositionRecord {
    bool m_active = false;
    std::vector<std::int32_t> m_counts;
    std::uint32_t m_current_line = 0;
    bool m_continuation = false;
};

// What the line builder answers for the line of a run.
struct LineBreakContext {
    // The space left on the line from the run's position, for an extent of the run.
    std::function<std::int32_t(std::int32_t extent)> m_reach;
    bool m_place_whole = false;
    bool m_overflow = false;
    bool m_hyphenation = false;
    bool m_word_breaking[2] = {false, false};
    bool m_emergency_break[2] = {false, false};
    // 0x80: no hyphenation on this line.
    std::uint32_t m_flags = 0;
};

// The fields of a layout-time text run that its breaking reads and writes.
struct BreakingRun {
    StringRef m_text;
    const iTextStyle* m_text_style = nullptr;
    const iParagraphStyle* m_paragraph_style = nullptr;
    // The run's start along the line (layout units).
    std::int32_t m_origin = 0;
    // The last glyph before a chosen hyphenation point; -1 when none.
    std::int32_t m_pending_break = -1;
    bool m_line_filler = false;
    BreakPositionRecord* m_break_record = nullptr;
    const FontSupport::ShapedGlyph* m_continuation_glyphs = nullptr;
    std::uint32_t m_continuation_count = 0;
};

}  // namespace Layout
}  // namespace qel
