// Where a layout-time text run that does not fit its line breaks: an earlier chosen hyphenation
// point, a break opportunity between characters, the glyphs that fit, a hyphenation point of the
// word's language, or a forced break.
#pragma once

#include <cstdint>

#include "FontSupport/ShapedGlyph.h"
#include "Layout/FlowDocument/impl/TextRunBreakStandIn.h"

namespace qel {
namespace Layout {

class PaginationContext;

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
HyphenationCheck CheckHyphenationBreak(PaginationContext& context, BreakingRun& run,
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
LineBreak FindLineBreak(PaginationContext& context, BreakingRun& run, const LineBreakContext& line,
                        std::uint32_t offset, std::uint32_t length, std::int32_t mode,
                        const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                        std::uint32_t min_bytes, bool drop_last_glyph, bool cannot_break);

}  // namespace Layout
}  // namespace qel
