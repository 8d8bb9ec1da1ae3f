// Where a layout-time text run that does not fit its line breaks: an earlier chosen hyphenation
// point, a break opportunity between characters, the glyphs that fit, a hyphenation point of the
// word's language, or a forced break.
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
class PaginationContext;

// The glyph counts that an earlier layout pass placed on each line of the run.
struct BreakPositionRecord {
    bool m_active = false;
    std::vector<std::int32_t> m_counts;
    std::uint32_t m_current_line = 0;
    bool m_continuation = false;
};

// What the line answers for a run placed on it.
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

// What the breaking of a layout-time text run reads and writes of the run.
struct RunBreakState {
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

// What the check before the break choice decides.
struct HyphenationCheck {
    // The run starts a new line.
    bool m_move_to_next_line = false;
    // Two neighbouring characters forbid a break between them.
    bool m_cannot_break = false;
    // The run is placed although it overflows the line.
    bool m_placed_overflowing = false;
};

// The check of a run that is about to be placed after `placed` units of the line: nothing when
// it fits; else a forbidden CJK break, or a hyphenation point chosen as the run's pending break,
// or the overflow decision.
HyphenationCheck CheckHyphenationBreak(PaginationContext& context, RunBreakState& run,
                                       const LineBreakContext& line,
                                       const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                                       std::int32_t placed, bool keep);

// The glyphs of a run placed on this line and the bytes of text they stand for; (0, 0) when
// nothing fits.
struct LineBreak {
    std::uint32_t m_glyphs = 0;
    std::uint32_t m_bytes = 0;
    // The run is broken at a hyphenation point.
    bool m_broken = false;
};

// The break of the run's text from `offset` for `length` bytes, shaped as `glyphs`, in the line
// builder's break mode; `min_bytes` is the least byte count that the fitted glyphs are taken
// with (0xFFFFFFFF: never).
LineBreak FindLineBreak(PaginationContext& context, RunBreakState& run,
                        const LineBreakContext& line, std::uint32_t offset, std::uint32_t length,
                        std::int32_t mode, const FontSupport::ShapedGlyph* glyphs,
                        std::uint32_t count, std::uint32_t min_bytes, bool drop_last_glyph,
                        bool cannot_break);

}  // namespace Layout
}  // namespace qel
