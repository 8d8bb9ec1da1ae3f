/*
 * Lays out a stretch of space within a line, blank or filled with repeated text, and decides
 * whether it fits. Placement first sets the extents across the line, then compares the room left
 * with the space's minimum width, and either returns a refused box or settles a width. The settled
 * width goes to the fill, which copies one shaped unit along it or reports plain whitespace; link
 * signals enclose that step and the tab mark follows it. A clone is made by packing the fields
 * back into a setup and constructing from that.
 */
#include "Layout/FlowDocument/Lines/Private/FlexibleSpace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "FontSupport/FreeTypeFace.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Lines/Private/FormattingMarkOutlines.h"
#include "Layout/FlowDocument/Lines/Private/LineMetrics.h"
#include "Layout/FlowDocument/Lines/Private/MutableTextRun.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/ParagraphStyle.h"
#include "Layout/FlowDocument/Styles/SimpleBorder.h"
#include "Layout/FlowDocument/Text/FontState.h"
#include "Layout/FlowDocument/Text/GlyphShaping.h"
#include "Layout/FlowDocument/Text/SpanShaping.h"

namespace qel {
namespace Layout {

namespace {

// Placement-context and result-box bits.
constexpr std::uint32_t kTakesWhatIsLeft = 0x8;
constexpr std::uint32_t kSpaceBox = 0x200;
// Contains the space bit as well as 0x8, so a test for 0x200 alone also matches a refused box.
constexpr std::uint32_t kRefused = 0x208;
// The element bit of a list symbol's tab, whose fill the output reads as a list's.
constexpr std::uint32_t kListFlag = 0x8;

// The top byte is the alpha: 0x00FFFFFF counts as invisible, 0x01000000 as visible.
bool Visible(std::uint32_t color) {
    return (color >> 24) != 0;
}

bool IsDecorated(const iTextStyle& style) {
    return Visible(style.GetTextBackgroundColor()) || Visible(style.GetTextBorder().GetColor()) ||
           style.GetUnderlineStyle() != 0 || style.GetStrikethrough() ||
           style.GetDoubleStrikethrough();
}

}  // namespace

// The fill and link strings are copied, but the paragraph style is kept by address and must
// outlive the element. The one setup width becomes both the minimum and the wanted width.
FlexibleSpace::FlexibleSpace(ObjectPool& pool, PlacementContext& context,
                             const FlexibleSpaceSetup& setup, iConstElement* previous)
    : iMutableElement(pool, context, previous),
      m_fill(setup.m_fill.ToString()),
      m_style(setup.m_style, 0),
      m_paragraph(&setup.m_paragraph),
      m_minimum_width(setup.m_width),
      m_width(setup.m_width),
      m_stored_extents(setup.m_stored_extents),
      m_tab_mark(setup.m_tab_mark),
      m_link(setup.m_link.ToString()) {}

// The fill and link are views of this element's own strings, so the setup is good only while the
// element lives and those strings stay unchanged.
FlexibleSpaceSetup FlexibleSpace::Setup() const {
    return FlexibleSpaceSetup{StringRef(m_fill), m_style,    *m_paragraph,     m_width,
                              m_stored_extents,  m_tab_mark, StringRef(m_link)};
}

iMutableElement* FlexibleSpace::Clone(PlacementContext& context, iMutableElement* previous) {
    return MakeElementIn<FlexibleSpace>(*GetPool()->GetManager(), context, Setup(), previous);
}

ResultBox& FlexibleSpace::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    box.m_last_element = this;
    box.m_next_element = Next();
    if (IsDecorated(m_style)) {
        box.m_decoration = &m_style;
    }
    PaginationContext& pc = context.GetPaginationContext();
    const std::uint8_t down = context.m_primary_direction;
    const std::uint8_t up = Opposite(down);
    PaddingX4 hard = m_stored_hard;
    PaddingX4 soft = m_stored_soft;
    // Stored extents are used as they are; otherwise they come from the line metrics of the style.
    // A list symbol's tab in layout mode 3 skips the metrics and keeps zero extents.
    if (!m_stored_extents) {
        hard = PaddingX4();
        soft = PaddingX4();
        if (!(pc.GetDocument().GetLayoutMode() == 3 && (GetFlags() & kListFlag) != 0)) {
            ApplyLineMetrics(m_style, *m_paragraph, pc, hard, soft, down, false);
        }
    }
    // These sides are set before the room is checked, so a refused box carries them too, but has
    // no forward extent from here.
    ContentBlock& block = box.Block();
    block.m_extents.At(up) = hard.At(up);
    block.m_extents.At(down) = hard.At(down);
    block.m_padding_extents.At(up) = soft.At(up);
    block.m_padding_extents.At(down) = soft.At(down);
    box.m_flags = kSpaceBox;

    const std::uint8_t forward = context.m_secondary_direction;
    const std::uint8_t back = Opposite(forward);
    // Summed in 64 bits, since four lengths near the 32-bit limits could overflow. Bounds of 4000
    // and 0 with margins of 1000 and 200 leave 2800; margins larger than the bounds give a
    // negative room.
    const std::int64_t room = std::int64_t(context.m_bounds.At(forward)) +
                              context.m_bounds.At(back) - context.m_margins.At(forward) -
                              context.m_margins.At(back);
    const bool takes_what_is_left = (context.m_axis_state[AxisOf(forward)] & kTakesWhatIsLeft) != 0;
    // With a minimum of 400 and a room of 300 the space is refused, unless the context's bit tells
    // it to take what is left. Returning here keeps any link signal or glyph from being emitted
    // for it.
    if (room < m_minimum_width && !takes_what_is_left) {
        box.m_flags = kRefused;
        return box;
    }
    // Under that bit a negative room counts by its size: -300 against a wanted width of 400 gives
    // 300. The wanted width is the upper limit in both cases.
    const std::int64_t width =
        std::min<std::int64_t>(takes_what_is_left ? std::llabs(room) : room, m_width);
    const std::int32_t w = static_cast<std::int32_t>(width);
    block.m_extents.At(forward) = w;

    const std::string tag = "<<Link::" + std::to_string(GetId()) + ">>";
    // A leading '@' selects the reference form and stays in the text sent on: "@intro" becomes
    // "{{REF}}@intro".
    const std::string kind = !m_link.empty() && m_link[0] == '@' ? "REF" : "URL";
    if (!m_link.empty()) {
        block.BeginTag(tag);
        block.HandleSignal("{{" + kind + "}}" + m_link);
    }
    Fill(context, box, w);
    // Every early return in Fill comes back here, so the tag begun above is ended with the same id
    // even when nothing was drawn.
    if (!m_link.empty()) {
        block.HandleSignal("{{" + kind + "_END}}" + m_link);
        block.EndTag(tag);
    }
    // Drawn after the link has ended, so the mark stays outside it. The width is passed in points
    // because the outline is worked out in points.
    if (m_tab_mark && pc.GetPaginationOptions().GetShowFormattingMarks()) {
        DrawTabMark(block, kMarkUnitPerPoint * m_paragraph->GetFontSize(), PointsFromUnits(w));
    }
    return box;
}

void FlexibleSpace::Fill(PlacementContext& context, ResultBox& box, std::int32_t width) const {
    ContentBlock& block = box.Block();
    const std::uint32_t list = (GetFlags() & kListFlag) != 0 ? 1 : 0;
    if (m_fill.empty() || width < 1) {
        // A blank space is reported rather than drawn: 600 units in a list symbol's tab give
        // "{{WhitespaceFill}}600,1".
        block.HandleSignal("{{WhitespaceFill}}" + std::to_string(width) + "," +
                           std::to_string(list));
        return;
    }
    PaginationContext& pc = context.GetPaginationContext();
    FontState& fonts = pc.GetFontState();
    fonts.LoadFontForStyle(m_style, false);
    const std::shared_ptr<FT::FreeTypeFace> face = fonts.CurrentFontFace();
    if (face == nullptr) {
        return;
    }
    // The unit is shaped once and copied across the width; the rest stays empty at the end.
    const ShapedGlyphRun unit =
        ShapeText(pc, StringRef(m_fill), face->GetShaper(), m_style, 0, true, false);
    if (unit.m_count == 0) {
        return;
    }
    const DirectionVector along = DirectionOf(context.m_secondary_direction);
    const FontSupport::ShapedGlyph& last = unit.m_glyphs[unit.m_count - 1];
    // The step from one copy to the next: the last glyph's position projected on the line's
    // direction, plus its advance. A last glyph at x 400 with advance 200, on a line running along
    // (1, 0), gives 600.
    const std::int64_t h =
        std::int64_t(last.x) * along.m_x + std::int64_t(last.y) * along.m_y + last.advance;
    // Keeps the division below from meeting zero and the copies from running backwards.
    if (h <= 0) {
        return;
    }
    // A width of 1300 and a step of 300 give 4 copies, with 100 units left blank. The second limit
    // caps the glyphs of all copies together, and so the allocation; a unit longer than the width
    // gives 0.
    const std::int64_t copies =
        std::min<std::int64_t>(width / h, kMaxFillGlyphs / std::int64_t(unit.m_count));
    if (copies == 0) {
        return;
    }
    // The font size goes over in layout units: 9.5 points become 380.
    block.SetTextStyle(TextStateOf(
        m_style, static_cast<std::int32_t>(std::lround(m_style.GetFontSize() * 40)), false));
    const LineMetrics metrics = CurrentLineMetrics(pc);
    const std::int32_t face_metrics[3] = {metrics.m_ascent, metrics.m_descent, metrics.m_gap};
    block.SetFont(fonts.GetCurrentRequest(), face_metrics, face.get());
    // The glyphs live with the page: a block that waits for its position keeps only their span.
    const std::uint32_t count = static_cast<std::uint32_t>(copies) * unit.m_count;
    auto* glyphs = static_cast<PositionedGlyph*>(
        pc.m_page_allocator.Allocate(static_cast<std::uint32_t>(count * sizeof(PositionedGlyph))));
    PositionedGlyph* out = glyphs;
    // Copy j is the shaped unit moved by j steps along the line, so with a step of 300 the third
    // copy starts 600 units on. Each glyph keeps its code point and byte count, so the text
    // repeats along with the shapes.
    for (std::int64_t j = 0; j < copies; ++j) {
        for (std::uint32_t i = 0; i < unit.m_count; ++i) {
            const FontSupport::ShapedGlyph& g = unit.m_glyphs[i];
            *out++ = PositionedGlyph{static_cast<std::int32_t>(g.x + j * h * along.m_x),
                                     static_cast<std::int32_t>(g.y + j * h * along.m_y),
                                     static_cast<std::int32_t>(g.glyph),
                                     g.advance,
                                     static_cast<std::int32_t>(g.code_point),
                                     g.count};
        }
    }
    // The pair of signals must enclose AddGlyphs, as it marks these glyphs as fill text.
    block.HandleSignal("{{ExpectFillText}}1");
    block.AddGlyphs(GlyphSpan(glyphs, count));
    block.HandleSignal("{{ExpectFillText}}0");
}

FlexibleSpace* MakeFlexibleSpace(PlacementContext& context, const FlexibleSpaceSetup& setup,
                                 const iConstElement* next) {
    FlexibleSpace* space = context.GetPools().Make<FlexibleSpace>(context, setup);
    // The following element is detached from its former predecessor before it is linked behind the
    // new space.
    DetachFromPrev(next);
    space->SetSibling(next);
    return space;
}

}  // namespace Layout
}  // namespace qel
