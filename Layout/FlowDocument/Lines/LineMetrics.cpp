/*
 * Turns font and paragraph settings into the layout units a line takes above and below its
 * baseline, and into the indent and space before and after a paragraph. A style's font is first
 * loaded into the shared font state, the current face is then measured, the line height rules
 * reshape the result, and the outcome is merged into the caller's hard and soft extents. The grid
 * step works on extents that are already merged. The document's layout mode selects different
 * rules along the way, and measuring a style leaves its font loaded.
 */
#include "Layout/FlowDocument/Lines/Private/LineMetrics.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "Common/IntegerPart.h"
#include "FontSupport/FreeTypeFace.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleTextStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"

namespace qel {
namespace Layout {

namespace {

constexpr std::int32_t kLineHeightAtLeast = 2;
constexpr std::int32_t kLineHeightExactly = 3;
constexpr std::int32_t kLineHeightGrid = 4;
// The automatic space before a paragraph, 14 pt.
constexpr std::int32_t kAutoSpaceBefore = 560;

// The first setting that applies wins: automatic, then lines, then percent, then points. Lines
// count hundredths of the reference size, so 50 lines at 12 pt give 480 * 50 / 100 = 240 units, or
// 6 pt. A percent of 1000 gives 1.2 times the reference.
std::int32_t SpaceFromValues(bool automatic, std::int32_t automatic_value, std::int32_t lines,
                             double percent, double points, double reference) {
    if (automatic) {
        return automatic_value;
    }
    if (lines != 0) {
        return SaturateUnits(std::int64_t(lines) * UnitsFromPoints(reference) / 100);
    }
    if (percent != 0) {
        return RoundUnits(percent * 0.0012 * reference * kUnitsPerPoint);
    }
    return UnitsFromPoints(points);
}

}  // namespace

// Estimates the metrics from the size alone: 10 pt gives ascent 400, descent 100 and gap 40, hence
// 440 above and 100 below.
LineMetrics MetricsWithoutFace(double font_size) {
    LineMetrics metrics;
    metrics.m_ascent = UnitsFromPoints(font_size);
    metrics.m_descent = UnitsFromPoints(0.25 * font_size);
    metrics.m_gap = UnitsFromPoints(0.1 * font_size);
    metrics.m_above = std::max(0, SaturateUnits(std::int64_t(metrics.m_gap) + metrics.m_ascent));
    metrics.m_below = std::max(0, metrics.m_descent);
    return metrics;
}

// Measures whatever face the font state holds now, so the style's font must be loaded before the
// call.
LineMetrics CurrentLineMetrics(PaginationContext& context) {
    FontState& fonts = context.GetFontState();
    const std::shared_ptr<FT::FreeTypeFace>& face = fonts.GetCurrentFace();
    const double style_size = fonts.GetCurrentStyle().GetFontSize() * fonts.GetScaleFactor();
    const FT_Face ft = face ? face->GetFTFace() : nullptr;
    if (ft == nullptr) {
        return MetricsWithoutFace(style_size);
    }
    const std::int32_t mode = context.GetDocument().GetLayoutMode();
    // The size in units: the style's in mode 1, else the face's 26.6 size.
    const double size = mode == 1 ? style_size * kUnitsPerPoint
                                  : face->GetCharSize().second / 64.0 * kUnitsPerPoint;
    // A face without an em size (outside input) is read as having 1000 units.
    const double units_per_em = ft->units_per_EM != 0 ? ft->units_per_EM : 1000;
    const double scale = size / units_per_em;
    const TT_HoriHeader* hhea = face->GetHheaTable();
    // Without the table, the gap is what the face's height leaves beyond ascender and descender;
    // the descender is negative below the baseline, so adding it subtracts its depth.
    const double gap =
        hhea != nullptr ? hhea->Line_Gap : double(ft->height) - ft->ascender + ft->descender;
    LineMetrics metrics;
    metrics.m_ascent = RoundUnits(ft->ascender * scale);
    metrics.m_descent = -RoundUnits(ft->descender * scale);
    metrics.m_gap = RoundUnits(gap * scale);
    std::int64_t above = std::int64_t(metrics.m_ascent) + metrics.m_gap;
    std::int64_t below = metrics.m_descent;
    const TT_OS2* os2 = face->GetOS2Table();
    if (mode == 3) {
        // Mode 3 ignores the face's own proportions. The part below is the rounded total less the
        // rounded ascent, so both add up to the total: size 400 gives 374 above and 480 - 374 =
        // 106 below.
        const std::int32_t ascent = RoundUnits(0.934735 * size);
        above = ascent;
        below = std::int64_t(RoundUnits(1.2 * size)) - ascent;
        metrics.m_ascent = ascent;
        metrics.m_descent = SaturateUnits(below);
        metrics.m_gap = 0;
    } else if (os2 != nullptr) {
        std::int32_t table_ascent = 0;
        std::int32_t table_descent = 0;
        fonts.FaceVerticalMetrics(os2, table_ascent, table_descent);
        // Only the line extents come from the table; ascent, descent and gap keep the face's
        // values. Rounding the sum and subtracting the part above keeps the total from drifting by
        // a unit.
        above = RoundUnits(table_ascent * size / units_per_em);
        below =
            std::int64_t(RoundUnits((double(table_ascent) + table_descent) * size / units_per_em)) -
            above;
    }
    metrics.m_above = SaturateUnits(std::max<std::int64_t>(0, above));
    metrics.m_below = SaturateUnits(std::max<std::int64_t>(0, below));
    return metrics;
}

// Fixes the line's own extents first and the raise or lowering last, so a multiple never scales
// the shift.
LineExtents ApplyLineHeightRules(std::int32_t above, std::int32_t below,
                                 const iParagraphStyle& paragraph, double vertical_adjustment,
                                 std::int32_t emulation_mode, bool no_descent) {
    const std::int32_t mode = paragraph.GetLineHeightMode();
    const std::int32_t line_height = UnitsFromPoints(paragraph.GetLineHeight());
    const double multiple = paragraph.GetLineHeightMultiple();
    LineExtents extents;
    std::int64_t a = above;
    // Dropping the descent affects the natural height only: an exact or at-least height still puts
    // a fifth of its result below the baseline.
    std::int64_t d = no_descent ? 0 : below;
    if (mode == kLineHeightExactly) {
        a = RoundUnits(0.8 * line_height);
        d = RoundUnits(0.2 * line_height);
    } else if (mode == kLineHeightAtLeast) {
        // The height is split 80/20 even when the text is taller than the minimum: 500 above and
        // 100 below with a minimum of 480 become 480 and 120.
        const double height = double(std::max<std::int64_t>(a + d, line_height));
        a = RoundUnits(0.8 * height);
        d = RoundUnits(0.2 * height);
    } else if (mode != kLineHeightGrid) {
        // A multiple under 1 shrinks the extents themselves, while a larger one leaves them and
        // reports the growth as extra. For 400 above, 100 below and 1.5, mode 3 adds 200 above and
        // 50 below; other modes add all 250 below.
        if (multiple < 1) {
            a = RoundUnits(double(a) * multiple);
            d = RoundUnits(double(d) * multiple);
        } else if (multiple > 1 && emulation_mode == 3) {
            extents.m_extra_above = RoundUnits(double(a) * (multiple - 1));
            extents.m_extra_below = RoundUnits(double(d) * (multiple - 1));
        } else if (multiple > 1) {
            extents.m_extra_below = RoundUnits(double(a + d) * (multiple - 1));
        }
    }
    // Raised text needs room above and less below, lowered text the reverse; an exact line
    // height keeps its extents.
    const std::int32_t shift = UnitsFromPoints(vertical_adjustment);
    // The side that shrinks stops at zero while the other takes the full shift: raising 400 above
    // and 60 below by 100 gives 500 and 0.
    if (mode != kLineHeightExactly && shift > 0) {
        d = std::max<std::int64_t>(0, d - shift);
        a += shift;
    } else if (mode != kLineHeightExactly && shift < 0) {
        a = std::max<std::int64_t>(0, a + shift);
        d -= shift;
    }
    extents.m_above = SaturateUnits(a);
    extents.m_below = SaturateUnits(d);
    return extents;
}

void MergeLineExtents(PaddingX4& hard, PaddingX4& soft, std::uint8_t block_direction,
                      const LineExtents& extents) {
    // Directions run from 0 to 3 with opposites two apart, so this is the side facing away from
    // the block direction.
    const std::uint8_t up = (block_direction + 2) % 4;
    MergeExtentPair(hard, soft, up, extents.m_above, extents.m_extra_above);
    MergeExtentPair(hard, soft, block_direction, extents.m_below, extents.m_extra_below);
}

void ApplyLineMetrics(const iTextStyle& text, const iParagraphStyle& paragraph,
                      PaginationContext& context, PaddingX4& hard, PaddingX4& soft,
                      std::uint8_t block_direction, bool no_descent) {
    // The load must come first, because the metrics are read from the font state's current face.
    context.GetFontState().LoadFontForStyle(text, false);
    const LineMetrics metrics = CurrentLineMetrics(context);
    MergeLineExtents(hard, soft, block_direction,
                     ApplyLineHeightRules(metrics.m_above, metrics.m_below, paragraph,
                                          text.GetVerticalPositionAdjustment(),
                                          context.GetDocument().GetLayoutMode(), no_descent));
}

// Adds nothing when the text uses both precise extents and they did not fail, or when there is no
// paragraph. A flagged element adds nothing in mode 3 and loses its descent in mode 1.
void ApplyElementLineMetrics(const iTextStyle& text, const iParagraphStyle* paragraph,
                             std::uint32_t element_flags, double size_override,
                             PaginationContext& context, PaddingX4& hard, PaddingX4& soft,
                             std::uint8_t block_direction, bool precise_failed) {
    constexpr std::uint32_t kFlaggedPiece = 0x8;
    if ((text.GetUsePreciseAscender() && text.GetUsePreciseDescender() && !precise_failed) ||
        paragraph == nullptr) {
        return;
    }
    const std::int32_t mode = context.GetDocument().GetLayoutMode();
    const bool flagged = (element_flags & kFlaggedPiece) != 0;
    if (mode == 3 && flagged) {
        return;
    }
    const bool no_descent = mode == 1 && flagged;
    if (size_override != 0) {
        // The override is in points and is passed on in fortieths, so 10.5 becomes 420.
        const SimpleTextStyle sized(text, IntegerPart(std::nearbyint(size_override * 40)));
        ApplyLineMetrics(sized, *paragraph, context, hard, soft, block_direction, no_descent);
        // Measuring left the resized font loaded; this puts the text's own font back for whatever
        // uses the font state next.
        context.GetFontState().LoadFontForStyle(text, false);
        return;
    }
    ApplyLineMetrics(text, *paragraph, context, hard, soft, block_direction, no_descent);
}

// Grows the line to whole grid rows, or to the multiple if that is larger. With pitch 360, height
// 500 and multiple 1, two rows make 720, and the growth of 220 is halved: 110 to the hard extent
// above, 110 to the soft extent below. A pitch of zero or less leaves the extents alone.
void ApplyLineGrid(PaddingX4& hard, PaddingX4& soft, std::uint8_t block_direction,
                   std::int32_t pitch, double multiple) {
    if (pitch <= 0) {
        return;
    }
    const std::uint8_t up = (block_direction + 2) % 4;
    const std::int64_t height = std::int64_t(hard.At(up)) + soft.At(up) + hard.At(block_direction) +
                                soft.At(block_direction);
    const double rows = std::max(std::ceil(double(height) / pitch), multiple);
    const std::int64_t growth = std::int64_t(RoundUnits(pitch * rows)) - height;
    const std::int64_t half = (growth + (growth < 0 ? 1 : 0)) / 2;
    hard.At(up) = SaturateUnits(hard.At(up) + half);
    soft.At(block_direction) = SaturateUnits(soft.At(block_direction) + (growth - half));
}

// An indent in characters takes precedence over one in points: 2 characters at 12 pt give 24.
double FirstLineIndent(const iParagraphStyle& paragraph) {
    const double by_characters = paragraph.GetTextIndentChar() * paragraph.GetFontSize();
    return by_characters != 0 ? by_characters : paragraph.GetTextIndent();
}

std::int32_t ComputeSpaceBefore(const iParagraphStyle& paragraph, double reference) {
    return SpaceFromValues(paragraph.GetSpaceBeforeAuto(), kAutoSpaceBefore,
                           paragraph.GetSpaceBeforeLines(), paragraph.GetSpaceBeforePercent(),
                           paragraph.GetSpaceBefore(), reference);
}

std::int32_t ComputeSpaceAfter(const iParagraphStyle& paragraph, double reference) {
    // Automatic space after is one reference size, unlike the fixed amount used before a
    // paragraph.
    return SpaceFromValues(paragraph.GetSpaceAfterAuto(), UnitsFromPoints(reference),
                           paragraph.GetSpaceAfterLines(), paragraph.GetSpaceAfterPercent(),
                           paragraph.GetSpaceAfter(), reference);
}

// Takes the hard height of a line in the previous paragraph's own style as the reference, turned
// into points by 0.025. The previous paragraph's font stays loaded afterwards.
std::int32_t PreviousSpaceAfter(const iParagraphStyle& previous, PaginationContext& context) {
    PaddingX4 hard;
    PaddingX4 soft;
    ApplyLineMetrics(previous, previous, context, hard, soft, eDownDir, false);
    const std::int64_t height = std::int64_t(hard.At(eUpDir)) + hard.At(eDownDir);
    return ComputeSpaceAfter(previous, double(height) * 0.025);
}

// Returns the space in units and, if counted is given, stores there how much of the previous
// paragraph's space after is accounted for.
std::int32_t SpaceBeforeFirstLine(const FirstLineSpaceSource& paragraph,
                                  const PlacementContext& lines, std::int32_t* counted) {
    PaginationContext& pc = lines.GetPaginationContext();
    const SimpleFlowDocument& document = pc.GetDocument();
    const std::int32_t mode = document.GetLayoutMode();
    const double version = document.GetEmulationVersion();
    const std::int32_t border = paragraph.m_border_offset;
    bool suppressed = false;
    if (mode == 3) {
        suppressed = !paragraph.m_has_previous_sibling;
    } else if (mode == 1) {
        // Page top requires that no line is counted yet and that the page counter has reached 2.
        // From version 15 the space is then always dropped; earlier versions keep it after a
        // column break.
        const bool page_top = !lines.CheckEitherState(0x424) && pc.m_page_counter >= 2 &&
                              pc.GetCounters().m_lines[1] == 0 && pc.m_page_start != 0;
        suppressed = page_top && (version >= 15 || !paragraph.m_follows_column_break);
    }
    if (suppressed) {
        if (counted != nullptr) {
            *counted = 0;
        }
        return border;
    }
    const iParagraphStyle& style = *paragraph.m_style;
    std::int32_t own = ComputeSpaceBefore(style, paragraph.m_largest_font_size);
    // Automatic space vanishes for a first sibling or after a blank paragraph.
    if (style.GetSpaceBeforeAuto() &&
        (!paragraph.m_has_previous_sibling || paragraph.m_previous_is_blank)) {
        own = 0;
    }
    const std::int32_t previous = paragraph.m_previous_space_after;
    const std::int32_t previous_own = paragraph.m_previous != nullptr
                                          ? UnitsFromPoints(paragraph.m_previous->GetSpaceAfter())
                                          : 0;
    std::int32_t collapsed = own;
    // With a border, the larger previous space replaces the own space instead of adding to it: own
    // 200 and previous 400 give 400. Equality is tested against the previous style's plain point
    // value, not its computed space.
    if (previous_own != own && own < previous && border != 0) {
        collapsed = previous;
    }
    const std::int32_t both =
        SaturateUnits(std::int64_t(collapsed) + border + paragraph.m_previous_border_offset);
    if (counted != nullptr) {
        *counted = std::min(previous, both);
    }
    const bool spacing = pc.GetPaginationOptions().GetSpacing();
    // Mode 2 takes the collapsed sum, as does mode 1 unless the spacing option is on and the space
    // is not automatic.
    if (mode == 2 || (mode == 1 && !(spacing && !style.GetSpaceBeforeAuto()))) {
        return both;
    }
    if (counted != nullptr && spacing) {
        *counted = previous;
    }
    // Here both spaces add up: previous 400, own 200 and border 20 give 620. The clamp applies
    // before the border is added, so negative spacing cannot eat into it.
    return SaturateUnits(std::max<std::int64_t>(0, std::int64_t(previous) + own) + border);
}

}  // namespace Layout
}  // namespace qel
