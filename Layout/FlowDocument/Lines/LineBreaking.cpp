// Breaks inside a text run: the check before placing and the choice of the break.
#include "Layout/FlowDocument/Lines/LineBreaking.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Common/IntegerPart.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/Hyphenation.h"
#include "Layout/FlowDocument/Text/TextSpans.h"

namespace qel {
namespace Layout {
namespace {

// The glyph index of a record that has nothing to draw.
constexpr std::uint32_t kNoGlyph = 0xFFFFFFFF;
// The paragraph's line-breaking rule that never breaks inside a run.
constexpr std::int32_t kNoBreakRule = 6;
// The break mode whose run is taken whole when only its last glyph does not fit.
constexpr std::int32_t kModeAllButLast = 7;
constexpr std::uint32_t kNoHyphenationFlag = 0x80;

std::int32_t Scaled(double units, const iTextStyle& style) {
    return IntegerPart(std::nearbyint(units * style.GetXScaling()));
}

// The scaled sum of the glyph advances.
std::int32_t AdvanceExtent(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                           const iTextStyle& style) {
    double sum = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        sum += glyphs[i].advance;
    }
    return Scaled(sum, style);
}

// The index of the last glyph that draws something, or -1.
std::int32_t LastDrawnGlyph(const FontSupport::ShapedGlyph* glyphs, std::uint32_t count) {
    for (std::uint32_t i = count; i-- > 0;) {
        if (glyphs[i].glyph != kNoGlyph) {
            return static_cast<std::int32_t>(i);
        }
    }
    return -1;
}

// The scaled distance from the run's origin to the end of its last drawn glyph.
std::int32_t PositionExtent(const RunBreakState& run, const FontSupport::ShapedGlyph* glyphs,
                            std::uint32_t count) {
    const std::int32_t last = LastDrawnGlyph(glyphs, count);
    if (last < 0) {
        return 0;
    }
    const FontSupport::ShapedGlyph& glyph = glyphs[last];
    return Scaled(static_cast<double>(glyph.x) + glyph.advance - run.m_origin, *run.m_text_style);
}

// The bytes of text that glyphs 0 to n - 1 stand for.
std::uint32_t BytesOf(const FontSupport::ShapedGlyph* glyphs, std::uint32_t n) {
    std::uint32_t bytes = 0;
    for (std::uint32_t i = 0; i < n; ++i) {
        bytes += static_cast<std::uint32_t>(std::max(glyphs[i].count, 0));
    }
    return bytes;
}

bool BreaksBetween(const FontSupport::ShapedGlyph* glyphs, std::uint32_t n) {
    return CanBreakBetween(glyphs[n - 1].code_point, glyphs[n].code_point);
}

bool AutoHyphenation(PaginationContext& context, const RunBreakState& run) {
    return context.GetPaginationOptions().GetAutoHyphenation() &&
           !run.m_paragraph_style->GetSuppressAutoHyphens();
}

std::vector<std::int32_t> MarksOf(PaginationContext& context, const RunBreakState& run,
                                  StringRef word) {
    return FindHyphenationPoints(context.m_hyphenators, word, run.m_text_style->GetLocale(),
                                 AutoHyphenation(context, run));
}

bool AllowsBreak(const std::vector<std::int32_t>& marks, std::uint32_t index) {
    return index < marks.size() && (marks[index] & 1) != 0;
}

// Both neighbours decide: one of them is CJK, the second may not start a line and the first
// may not end one.
bool ForbidsBreak(std::uint32_t before, std::uint32_t after) {
    return (IsCjk(before) || IsCjk(after)) && !MayStartLine(after) && !MayEndLine(before);
}

}  // namespace

HyphenationCheck CheckHyphenationBreak(PaginationContext& context, RunBreakState& run,
                                       const LineBreakContext& line,
                                       const FontSupport::ShapedGlyph* glyphs, std::uint32_t count,
                                       std::int32_t placed, bool keep) {
    HyphenationCheck check;
    const std::int32_t extent = std::min(AdvanceExtent(glyphs, count, *run.m_text_style),
                                         PositionExtent(run, glyphs, count));
    const auto needed = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(std::int64_t(placed) + extent, INT32_MIN, INT32_MAX));
    const std::int32_t reach = line.m_reach(needed);
    if (reach >= needed) {
        if (run.m_break_record != nullptr && placed > 0 && !keep) {
            run.m_break_record->m_continuation = true;
        }
        return check;
    }
    for (std::uint32_t i = 1; i < count; ++i) {
        if (ForbidsBreak(glyphs[i - 1].code_point, glyphs[i].code_point)) {
            check.m_cannot_break = true;
            return check;
        }
    }
    const std::int32_t zone = context.GetPaginationOptions().GetHyphenationZone();
    if (run.m_pending_break < 0 && !run.m_text.IsEmpty() && line.m_word_breaking[0] &&
        line.m_word_breaking[1] && zone < reach) {
        const std::vector<std::int32_t> marks = MarksOf(context, run, run.m_text);
        const std::uint32_t total = count + run.m_continuation_count;
        std::int64_t sum = 0;
        for (std::uint32_t i = 0; i < total; ++i) {
            const FontSupport::ShapedGlyph& glyph =
                i < count ? glyphs[i] : run.m_continuation_glyphs[i - count];
            sum += glyph.advance;
            if (sum >= reach) {
                break;
            }
            if (AllowsBreak(marks, i)) {
                run.m_pending_break = static_cast<std::int32_t>(i);
            }
        }
        // A run that fits alone, while the word it ends goes on in the next runs and has no
        // point before the reach, would split the word where its style changes: the word is
        // decided as one that cannot be hyphenated. Any other run breaks inside itself.
        if (run.m_pending_break >= 0 || run.m_continuation_count == 0 || reach < extent) {
            return check;
        }
    }
    if (line.m_overflow) {
        if (!(line.m_hyphenation && AutoHyphenation(context, run))) {
            check.m_placed_overflowing = true;
        }
    } else {
        check.m_move_to_next_line = true;
    }
    return check;
}

LineBreak FindLineBreak(PaginationContext& context, RunBreakState& run,
                        const LineBreakContext& line, std::uint32_t offset, std::uint32_t length,
                        std::int32_t mode, const FontSupport::ShapedGlyph* glyphs,
                        std::uint32_t count, std::uint32_t min_bytes, bool drop_last_glyph,
                        bool cannot_break) {
    LineBreak result;
    if (count == 0 || LastDrawnGlyph(glyphs, count) < 0) {
        return result;
    }
    const LineBreak whole{count, length, false};
    const std::int32_t extent = PositionExtent(run, glyphs, count);
    std::int32_t reach = line.m_reach(extent);
    if (run.m_line_filler || run.m_paragraph_style->GetLineBreakingRule() == kNoBreakRule) {
        reach = 0;
    }
    const bool fits = extent == 0 ? reach >= 0 : reach > 0 && reach >= extent;
    const auto last = static_cast<std::int32_t>(count - 1);

    // A hyphenation point chosen inside the run, for a word that goes on past it, is taken
    // although the run alone fits: placed whole, the word would break where the run ends.
    const bool point_inside = run.m_pending_break >= 0 && run.m_pending_break < last;
    if (line.m_place_whole || (fits && !cannot_break && !point_inside)) {
        LineBreak placed = whole;
        if (run.m_pending_break >= 0) {
            if (run.m_pending_break == last) {
                placed.m_broken = true;
                run.m_pending_break = -1;
            } else {
                run.m_pending_break -= last;
            }
        }
        return placed;
    }
    if (reach > 0) {
        if (run.m_pending_break >= 0 && run.m_pending_break < static_cast<std::int32_t>(count)) {
            // The glyphs up to and including the one before the hyphenation point, so that
            // glyphs and text agree.
            const auto n = static_cast<std::uint32_t>(run.m_pending_break) + 1;
            run.m_pending_break = -1;
            return {n, BytesOf(glyphs, n), true};
        }
        BreakPositionRecord* record = run.m_break_record;
        if (record != nullptr && record->m_active &&
            record->m_current_line < record->m_counts.size()) {
            const auto n = static_cast<std::uint32_t>(
                std::clamp<std::int32_t>(record->m_counts[record->m_current_line], 0, last + 1));
            return {n, BytesOf(glyphs, n), true};
        }

        // The glyphs whose scaled advances fit the reach.
        std::uint32_t k = 0;
        double prefix = 0;
        while (k < count) {
            prefix += glyphs[k].advance;
            if (Scaled(prefix, *run.m_text_style) > reach) {
                break;
            }
            ++k;
        }
        if (k == count && drop_last_glyph) {
            --k;
        }
        if (k == count || (mode == kModeAllButLast && k + 1 == count)) {
            return whole;
        }
        for (std::uint32_t n = std::min(k, count - 1); n >= 1; --n) {
            if (BreaksBetween(glyphs, n)) {
                return {n, BytesOf(glyphs, n), false};
            }
        }
        const std::uint32_t fitted_bytes = BytesOf(glyphs, k);
        if (k >= 1 && fitted_bytes != 0 && fitted_bytes >= min_bytes) {
            return {k, fitted_bytes, false};
        }
        if (context.GetPaginationOptions().GetHyphenationZone() < reach &&
            (line.m_flags & kNoHyphenationFlag) == 0 && line.m_word_breaking[0]) {
            const std::vector<std::int32_t> marks =
                MarksOf(context, run, run.m_text.Substr(static_cast<std::int32_t>(offset), length));
            // A point that would leave one glyph before it is never taken, and the last fitted
            // glyph stays free.
            for (std::uint32_t n = k - 1; n >= 2 && k >= 3; --n) {
                if (AllowsBreak(marks, n - 1)) {
                    if (record != nullptr) {
                        if (record->m_counts.size() <= record->m_current_line) {
                            record->m_counts.resize(record->m_current_line + 1, 0);
                        }
                        record->m_counts[record->m_current_line] = static_cast<std::int32_t>(n);
                    }
                    return {n, BytesOf(glyphs, n), true};
                }
            }
        }
    }
    if (line.m_emergency_break[0] && line.m_emergency_break[1] && mode != 0) {
        for (std::uint32_t n = 1; n < count; ++n) {
            if (BreaksBetween(glyphs, n) || (mode == 1 && n + 1 == count)) {
                return {n, BytesOf(glyphs, n), false};
            }
        }
        return whole;
    }
    if (drop_last_glyph || run.m_line_filler) {
        for (std::uint32_t n = 1; n <= count; ++n) {
            if (glyphs[n - 1].count > 0 || n == count) {
                return {n, BytesOf(glyphs, n), false};
            }
        }
    }
    return result;
}

}  // namespace Layout
}  // namespace qel
