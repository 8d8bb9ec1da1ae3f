// The vertical extents of a line in layout units: the metrics of a font without a face, the
// line-height rules of a paragraph (multiple, at least, exactly, grid) with the baseline shift of
// raised and lowered text, the line grid, and a paragraph's first-line indent and its space
// before and after.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/PaddingX4.h"

namespace qel {
namespace Layout {

class iParagraphStyle;
class iTextStyle;
class PaginationContext;
class PlacementContext;

// Ascent, descent and line gap of a font, and the extent pair above and below the baseline
// (each not negative).
struct LineMetrics {
    std::int32_t m_ascent = 0;
    std::int32_t m_descent = 0;
    std::int32_t m_gap = 0;
    std::int32_t m_above = 0;
    std::int32_t m_below = 0;
};

// The metrics of a font size (points) when no face is at hand: ascent 1, descent 0.25 and gap
// 0.1 of the size, the gap counted above.
LineMetrics MetricsWithoutFace(double font_size);

// The metrics of the context's current face at its size (the style's size in emulation mode 1),
// or, without a face, those of the current style's size. Mode 3 takes 0.934735 of the size
// above and the rest of 1.2 sizes below; other modes take the extents of the face's OS/2 and
// header values when it has an OS/2 table.
LineMetrics CurrentLineMetrics(PaginationContext& context);

// The hard extent of a line above and below its baseline, with the spacing beyond each.
struct LineExtents {
    std::int32_t m_above = 0;
    std::int32_t m_extra_above = 0;
    std::int32_t m_below = 0;
    std::int32_t m_extra_below = 0;
};

// The extents of a line whose font gives `above` and `below`, under the paragraph's line-height
// mode (2 at least, 3 exactly, 4 grid, others the multiple) and shifted by a vertical position
// adjustment (points, positive raises); `no_descent` drops the font's part below the baseline.
LineExtents ApplyLineHeightRules(std::int32_t above, std::int32_t below,
                                 const iParagraphStyle& paragraph, double vertical_adjustment,
                                 std::int32_t emulation_mode, bool no_descent);

// Merges the extents into a line's hard and soft extent records, above being the direction
// opposite `block_direction`.
void MergeLineExtents(PaddingX4& hard, PaddingX4& soft, std::uint8_t block_direction,
                      const LineExtents& extents);

// Makes the text style's font current in the context and merges the extents of its metrics
// under the paragraph's line-height rules (ApplyLineHeightRules with the text style's vertical
// position adjustment) into the records.
void ApplyLineMetrics(const iTextStyle& text, const iParagraphStyle& paragraph,
                      PaginationContext& context, PaddingX4& hard, PaddingX4& soft,
                      std::uint8_t block_direction, bool no_descent);

// ApplyLineMetrics for an inline element of the text style in a paragraph of `paragraph` (none:
// nothing): nothing when the style measures both its ascender and descender precisely and
// `precise_failed` is clear, nor in emulation mode 3 for an element with flag 0x8, which drops
// the descent in mode 1; a font size override (points, not 0) measures a copy of the style at that
// size, the style's own font being made current again afterwards.
void ApplyElementLineMetrics(const iTextStyle& text, const iParagraphStyle* paragraph,
                             std::uint32_t element_flags, double size_override,
                             PaginationContext& context, PaddingX4& hard, PaddingX4& soft,
                             std::uint8_t block_direction, bool precise_failed);

// Grows a finished line to whole rows of `pitch` units (at least `multiple` rows), the content
// centred: half the growth goes to the hard extent above, the rest to the soft extent below. A
// pitch that is not positive leaves the line as it is.
void ApplyLineGrid(PaddingX4& hard, PaddingX4& soft, std::uint8_t block_direction,
                   std::int32_t pitch, double multiple);

// The first-line indent in points: the character indent times the font size when not 0, else
// the text indent.
double FirstLineIndent(const iParagraphStyle& paragraph);
// The space before and after a paragraph in units against a reference height (points): the
// automatic value (14 pt before, one reference height after), else hundredths of a line, else a
// percentage, else the length.
std::int32_t ComputeSpaceBefore(const iParagraphStyle& paragraph, double reference);
std::int32_t ComputeSpaceAfter(const iParagraphStyle& paragraph, double reference);
// The space after the previous paragraph, measured against the height of a line in its own
// style (which becomes the context's current font).
std::int32_t PreviousSpaceAfter(const iParagraphStyle& previous, PaginationContext& context);

// What the space before a paragraph's first line reads of the paragraph and of the paragraph
// before it.
struct FirstLineSpaceSource {
    const iParagraphStyle* m_style = nullptr;
    // The previous paragraph's style, none when the element before is no paragraph.
    const iParagraphStyle* m_previous = nullptr;
    // Where the paragraph's own border begins above its content, and where the previous one's
    // ends below it.
    std::int32_t m_border_offset = 0;
    std::int32_t m_previous_border_offset = 0;
    // The space after the previous paragraph against its own line height (PreviousSpaceAfter).
    std::int32_t m_previous_space_after = 0;
    bool m_has_previous_sibling = false;
    bool m_previous_is_blank = false;
    bool m_follows_column_break = false;
    // The largest font size (points) met on the first line.
    double m_largest_font_size = 0;
};

// The space before the first line of a paragraph placed in `lines`, and in `counted` (when
// given) the previous paragraph's space after as it is counted there. Only the own border's
// offset is left at the top of a page where the emulation mode suppresses the space (mode 3: the
// first element of its area; mode 1: a page after the first that has no line yet). Modes 1 and
// 2 collapse the own space with the previous paragraph's space after (the larger wins) and add
// both border offsets; mode 0, and mode 1 under the pagination's spacing flag for a paragraph
// without automatic space before, add the two spaces.
std::int32_t SpaceBeforeFirstLine(const FirstLineSpaceSource& paragraph,
                                  const PlacementContext& lines, std::int32_t* counted);

}  // namespace Layout
}  // namespace qel
