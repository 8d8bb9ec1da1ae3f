// The decorations a line draws over its text: the stretches whose text style asks for an
// underline, a strike-through line, a background or a border are recorded while the line is
// filled, adjacent stretches of one look are merged, and each merged stretch is drawn once the
// line is final. The trailing spaces of a segment are given back to its room and left undecorated.
#include <algorithm>
#include <cmath>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/ContentHandler.h"
#include "Layout/FlowDocument/ContentStream/NullContentStream.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"
#include "Layout/FlowDocument/Lines/Private/FlexibleSpace.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Placement/Private/PlacementUtilities.h"
#include "Layout/FlowDocument/SimplePaginationOptions.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Styles/SimpleBoxBorder.h"
#include "Layout/FlowDocument/Styles/TextStyle.h"
#include "Layout/FlowDocument/Text/GlyphShaping.h"

namespace qel {
namespace Layout {

namespace {

// Underline styles with two lines, with a wave, and those that sit at a third of the size.
constexpr std::int32_t kUnderlineSingleAccounting = 4;
constexpr std::int32_t kUnderlineDouble = 8;
constexpr std::int32_t kUnderlineDoubleAccounting = 16;
constexpr std::int32_t kUnderlineWavy = 0x10000;
constexpr std::int32_t kUnderlineDoubleWavy = 0x40000;

// How an underline style is drawn: its thickness, its dash kind (0 solid) with the divisor of the
// dash unit, and its lines.
enum class UnderlineLines { eOne, eTwo, eWave };
struct UnderlineForm {
    std::int32_t m_thickness;
    std::int32_t m_dash_kind;
    std::int32_t m_unit_divisor;
    UnderlineLines m_lines;
};

// The form of an underline style at font size `f` (layout units); a style of no known form is
// drawn as a single underline.
UnderlineForm FormOf(std::int32_t style, std::int32_t f) {
    const std::int32_t normal = f / 16;
    const std::int32_t heavy = f / 10;
    const std::int32_t thin = f / 32;
    switch (style) {
        case kUnderlineDouble:
        case kUnderlineDoubleWavy:
            return {thin, 0, 1, UnderlineLines::eTwo};
        case kUnderlineDoubleAccounting:
            return {normal, 0, 1, UnderlineLines::eTwo};
        case 32:
            return {3 * normal / 2, 0, 1, UnderlineLines::eOne};
        case 64:
            return {normal, 3, 1, UnderlineLines::eOne};
        case 128:
            return {heavy, 3, 1, UnderlineLines::eOne};
        case 256:
            return {normal, 4, 1, UnderlineLines::eOne};
        case 512:
            return {heavy, 4, 1, UnderlineLines::eOne};
        case 1024:
            return {normal, 9, 1, UnderlineLines::eOne};
        case 2048:
            return {heavy, 9, 1, UnderlineLines::eOne};
        case 4096:
            return {normal, 6, 2, UnderlineLines::eOne};
        case 8192:
            return {heavy, 6, 2, UnderlineLines::eOne};
        case 0x4000:
            return {normal, 7, 3, UnderlineLines::eOne};
        case 0x8000:
            return {heavy, 7, 3, UnderlineLines::eOne};
        case kUnderlineWavy:
            return {normal, 4, 4, UnderlineLines::eWave};
        case 0x20000:
            return {heavy, 0, 1, UnderlineLines::eOne};
        default:
            return {normal, 0, 1, UnderlineLines::eOne};
    }
}

std::int32_t Rounded(double value) {
    return static_cast<std::int32_t>(
        std::clamp<double>(std::nearbyint(value), INT32_MIN, INT32_MAX));
}

bool DrawsBorder(const iTextStyle& style) {
    const iBorder& border = style.GetTextBorder();
    return border.GetStyle() != 0 && border.GetThickness() > 0;
}

bool IsDecorated(const iTextStyle& style) {
    return style.GetUnderlineStyle() != 0 || style.GetStrikethrough() ||
           style.GetDoubleStrikethrough() || (style.GetTextBackgroundColor() >> 24) != 0 ||
           DrawsBorder(style);
}

// The colour of a style's underline: its own underline colour, else the text colour; 0 without
// an underline.
std::uint32_t UnderlineColorOf(const iTextStyle& style) {
    if (style.GetUnderlineStyle() == 0) {
        return 0;
    }
    return style.GetUnderlineColor() != 0 ? style.GetUnderlineColor() : style.GetColor().m_color;
}

bool LookAlike(const iTextStyle& a, const iTextStyle& b) {
    return a.GetTextBackgroundColor() == b.GetTextBackgroundColor() &&
           a.GetFlags() == b.GetFlags() && a.GetUnderlineStyle() == b.GetUnderlineStyle() &&
           a.GetVerticalPositionAdjustment() == b.GetVerticalPositionAdjustment() &&
           UnderlineColorOf(a) == UnderlineColorOf(b);
}

// A line `length` long along the inline direction `i`, from `start` along it and `offset` along
// the block direction `b`; the current point ends where it began.
void StrokeAlong(iContentHandler& handler, std::uint8_t i, std::uint8_t b, std::int32_t start,
                 std::int32_t offset, std::int32_t length, std::int32_t width, std::uint32_t color,
                 Int32Span dashes) {
    const DirectionVector along = DirectionOf(i);
    const DirectionVector across = DirectionOf(b);
    const std::int32_t x =
        SaturateUnits(std::int64_t(start) * along.m_x + std::int64_t(offset) * across.m_x);
    const std::int32_t y =
        SaturateUnits(std::int64_t(start) * along.m_y + std::int64_t(offset) * across.m_y);
    const std::int32_t dx = SaturateUnits(std::int64_t(length) * along.m_x);
    const std::int32_t dy = SaturateUnits(std::int64_t(length) * along.m_y);
    handler.SetLineWidth(width);
    handler.SetStrokeColor(color);
    handler.SetDashArray(dashes);
    handler.MoveRelative(x, y);
    handler.LineRelative(dx, dy);
    handler.MoveRelative(SaturateUnits(-std::int64_t(x) - dx),
                         SaturateUnits(-std::int64_t(y) - dy));
}

}  // namespace

void LineBuilder::RecordDecoration(const iMutableElement& element, std::int64_t start,
                                   std::int32_t length) {
    const iTextStyle* style = element.GetTextStyle();
    if (style != nullptr && IsDecorated(*style)) {
        m_decorations.push_back(DecorationRange{SaturateUnits(start), length, &element});
    }
}

void LineBuilder::PlaceSegmentDecorations(std::int32_t segment_start) {
    for (std::size_t i = m_segment_decorations; i < m_decorations.size(); ++i) {
        m_decorations[i].m_start =
            SaturateUnits(std::int64_t(m_decorations[i].m_start) + segment_start);
    }
    m_segment_decorations = m_decorations.size();
}

void LineBuilder::CutTrailingSpaces(PlacementContext& context) {
    std::int32_t& room = context.m_bounds.At(context.m_secondary_direction);
    // What a segment laid out again for justification was widened by goes back first.
    room = SaturateUnits(std::int64_t(room) - HangingSpaces());
    // The pieces of a reordered right-to-left line were cut without their trailing spaces.
    if (m_last_placed == nullptr || (m_right_to_left && m_reordered)) {
        return;
    }
    const MutableTextRun* run = m_last_placed->As<MutableTextRun>();
    const FlexibleSpace* space = m_last_placed->As<FlexibleSpace>();
    std::int32_t cut = 0;
    if (run != nullptr) {
        cut = TrailingSpaceWidth(run->GetPlacedGlyphs(), *run->GetTextStyle());
    } else if (space != nullptr && m_pagination.GetDocument().GetLayoutMode() == 3 &&
               space->GetTextStyle()->GetUnderlineStyle() == 0) {
        // Under emulation mode 3 a space that ends the segment is given back whole.
        cut = space->GetMinimumWidth();
    }
    if (cut == 0) {
        return;
    }
    room = SaturateUnits(std::int64_t(room) + cut);
    if (m_justify && run != nullptr) {
        // The spaces lie past the justified segment's end: they take no extra width, and the
        // segment laid out again with the extra widths lets them hang past its room.
        m_justification.m_positions =
            std::max(m_justification.m_positions - m_justification.m_trailing_positions, 0);
        if (!m_justifying) {
            if (m_hanging_spaces.size() <= m_interval_index) {
                m_hanging_spaces.resize(m_interval_index + 1, 0);
            }
            m_hanging_spaces[m_interval_index] = cut;
        }
    }
    if (!m_decorations.empty() && m_decorations.back().m_element == m_last_placed &&
        !m_pagination.GetPaginationOptions().GetTrailingSpaceDecoration()) {
        DecorationRange& last = m_decorations.back();
        last.m_length = std::max(SaturateUnits(std::int64_t(last.m_length) - cut), 0);
    }
}

std::int32_t LineBuilder::HangingSpaces() const {
    return m_justifying && m_interval_index < m_hanging_spaces.size()
               ? m_hanging_spaces[m_interval_index]
               : 0;
}

void LineBuilder::DrawDecorations() {
    ContentBlock& block = m_line_bb.Block();
    // Backgrounds go into the header, which is replayed before the line's glyphs in the pre
    // buffer: drawn after them, a fill would hide the words it lies under.
    iContentHandler& background = block.m_pre_buffer.IsValid()
                                      ? static_cast<iContentHandler&>(block.HeaderBuffer())
                                      : static_cast<iContentHandler&>(SharedNullContentStream());
    Draw(block.m_extents, block, background);
}

void LineBuilder::Draw(const PaddingX4& box, iContentHandler& foreground,
                       iContentHandler& background) const {
    if (m_decorations.empty() || m_parent_context == nullptr) {
        return;
    }
    bool pending = false;
    DecorationRange merged{0, 0, nullptr};
    for (const DecorationRange& range : m_decorations) {
        const iTextStyle& style = *range.m_element->GetTextStyle();
        const std::int64_t border = DrawsBorder(style) ? style.GetTextBorder().GetThickness() : 0;
        if (range.m_length <= 2 * border) {
            continue;
        }
        if (!pending) {
            merged = range;
            pending = true;
            continue;
        }
        const std::int64_t end = std::int64_t(merged.m_start) + merged.m_length;
        if (end == range.m_start && LookAlike(style, *merged.m_element->GetTextStyle())) {
            if (range.m_start > end) {
                RaiseLayoutAssert("(range.m_start_offset <= temp.End())", 2777, kFile, "DrawBox");
            }
            merged.m_length = SaturateUnits(std::int64_t(merged.m_length) + range.m_length);
            continue;
        }
        DrawRange(merged, box, foreground, background);
        merged = range;
    }
    if (pending) {
        DrawRange(merged, box, foreground, background);
    }
}

void LineBuilder::DrawRange(const DecorationRange& range, const PaddingX4& box,
                            iContentHandler& foreground, iContentHandler& background) const {
    const iTextStyle& style = *range.m_element->GetTextStyle();
    const std::uint8_t i = m_parent_context->m_secondary_direction;
    const std::uint8_t b = m_parent_context->m_primary_direction;
    const double size = style.GetFontSize();
    const std::int32_t f = Rounded(40 * size);
    const std::int32_t normal = f / 16;

    const std::int32_t underline = style.GetUnderlineStyle();
    if (underline != 0) {
        const UnderlineForm form = FormOf(underline, f);
        const bool accounting =
            underline == kUnderlineSingleAccounting || underline == kUnderlineDoubleAccounting;
        const std::int32_t offset =
            SaturateUnits(std::int64_t(Rounded(40 * size / (accounting ? 3 : 5))) -
                          Rounded(40 * style.GetVerticalPositionAdjustment()));
        const std::int32_t t = form.m_thickness;
        const std::int32_t unit = (normal != 0 ? 2 * normal : 60) / form.m_unit_divisor;
        std::int32_t dashes[6];
        const std::int32_t count = DashPatternOfKind(form.m_dash_kind, unit, false, dashes, 6);
        const Int32Span pattern(dashes, static_cast<std::uint32_t>(count));
        const std::uint32_t color = UnderlineColorOf(style);
        switch (form.m_lines) {
            case UnderlineLines::eOne:
                StrokeAlong(foreground, i, b, range.m_start, offset, range.m_length, t, color,
                            pattern);
                break;
            case UnderlineLines::eTwo:
                StrokeAlong(foreground, i, b, range.m_start,
                            SaturateUnits(std::int64_t(offset) - t), range.m_length, t, color,
                            pattern);
                StrokeAlong(foreground, i, b, range.m_start,
                            SaturateUnits(std::int64_t(offset) + normal), range.m_length, t, color,
                            pattern);
                break;
            case UnderlineLines::eWave: {
                StrokeAlong(foreground, i, b, range.m_start,
                            SaturateUnits(std::int64_t(offset) - t), range.m_length, t, color,
                            pattern);
                const std::int64_t shift = 3 * std::int64_t(unit);
                StrokeAlong(foreground, i, b, SaturateUnits(range.m_start + shift), offset,
                            SaturateUnits(std::max<std::int64_t>(range.m_length - shift, 0)), t,
                            color, pattern);
                break;
            }
        }
    }

    if (style.GetStrikethrough() || style.GetDoubleStrikethrough()) {
        const std::int32_t offset = -Rounded(40 * size / 5);
        const std::uint32_t color = style.GetColor().m_color;
        if (style.GetDoubleStrikethrough()) {
            StrokeAlong(foreground, i, b, range.m_start,
                        SaturateUnits(std::int64_t(offset) - normal), range.m_length, normal, color,
                        Int32Span());
            StrokeAlong(foreground, i, b, range.m_start,
                        SaturateUnits(std::int64_t(offset) + normal), range.m_length, normal, color,
                        Int32Span());
        } else {
            StrokeAlong(foreground, i, b, range.m_start, offset, range.m_length, normal, color,
                        Int32Span());
        }
    }

    const bool bordered = DrawsBorder(style);
    if ((style.GetTextBackgroundColor() >> 24) == 0 && !bordered) {
        return;
    }
    SimpleBoxBorder border;
    border.SetAllColor(0);
    border.SetBackground(style.GetTextBackgroundColor());
    if (bordered) {
        const iBorder& edge = style.GetTextBorder();
        border.SetAllColor(edge.GetColor());
        border.SetAllThickness(edge.GetThickness());
        border.SetAllStyle(edge.GetStyle());
    }
    // The box spans the stretch along the line and the line's content across it.
    PaddingX4 around;
    around.At(Opposite(i)) = SaturateUnits(-std::int64_t(range.m_start));
    around.At(i) = SaturateUnits(std::int64_t(range.m_start) + range.m_length);
    around.At(Opposite(b)) = box.At(Opposite(b));
    around.At(b) = box.At(b);
    DrawBoxBorder(border, around, foreground, background);
}

}  // namespace Layout
}  // namespace qel
