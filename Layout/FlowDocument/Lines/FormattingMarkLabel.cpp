// The labels of page and section breaks under formatting marks.
#include "Layout/FlowDocument/Lines/Private/FormattingMarkLabel.h"

#include <algorithm>

#include "FontSupport/FreeTypeFace.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Styles/SimpleParagraphStyle.h"
#include "Layout/FlowDocument/Text/FontState.h"
#include "Layout/FlowDocument/Text/SpanShaping.h"

namespace qel {
namespace Layout {
namespace {

// Room beside the label, in points.
constexpr double kLabelMargin = 4.5;
// The lines lie this far above the baseline.
constexpr std::int32_t kLineRise = 60;
// 30 units are 0.75 point; the dashes and the gaps between them have the same length.
constexpr std::int32_t kLineWidth = 30;
constexpr std::int32_t kDashes[2] = {30, 30};

// The shaped width of the label in the style, in layout units.
std::int32_t LabelWidth(StringRef label, const iTextStyle& style, PaginationContext& context) {
    FontState& fonts = context.GetFontState();
    fonts.LoadFontForStyle(style, false);
    const ShapedGlyphRun glyphs =
        ShapeText(context, label, fonts.CurrentFontFace()->GetShaper(), style, 0, true, false);
    // Advances are summed unrounded, then scaled and rounded once, so rounding errors do not add
    // up glyph by glyph: 100, 120 and 110 at a scaling of 0.5 give 165.
    double advance = 0;
    for (std::uint32_t i = 0; i < glyphs.m_count; ++i) {
        advance += glyphs.m_glyphs[i].advance;
    }
    return RoundUnits(advance * style.GetXScaling());
}

// Places the run with the block's targets and extents kept as they were.
void PlaceRun(ContentBlock& block, const iTextStyle& style, StringRef label,
              const LabelRunPlacer& place_run) {
    // The caller's next moves are measured from the label's start, so what the run does to the
    // targets must be undone, and the label's own extents must not change those of the block.
    const ContentBlock::Target self = block.m_self_target;
    const ContentBlock::Target base = block.m_base_target;
    const ContentBlock::Target max_base = block.m_max_base_target;
    const PaddingX4 extents = block.m_extents;
    const PaddingX4 padding = block.m_padding_extents;
    place_run(style, label);
    block.m_self_target = self;
    block.m_base_target = base;
    block.m_max_base_target = max_base;
    block.m_extents = extents;
    block.m_padding_extents = padding;
}

}  // namespace

// A label of 1200 units is 30 points: in a width of 100 points the total is 4000 units and each
// side 1400. In a width of 20 the total grows to 34.5 points, 1380 units, with 90 on each side.
LabelGeometry FormattingMarkLabelGeometry(std::int32_t label_width, double width) {
    const double label = PointsFromUnits(label_width);
    const double total = std::max(width, label + kLabelMargin);
    // Total and side are rounded separately, so two sides and the label can differ from the total
    // by one unit.
    return LabelGeometry{UnitsFromPoints(total), RoundUnits((total - label) / 2 * kUnitsPerPoint)};
}

// Returns the total width in units, which exceeds the asked width when the label needs more. An
// empty label is neither shaped nor placed; its width of 0 makes the two lines meet in the middle.
std::int32_t PlaceFormattingMarkLabel(StringRef label, double width, PlacementContext& line_context,
                                      ResultBox& box, const LabelRunPlacer& place_run) {
    PaginationContext& context = line_context.GetPaginationContext();
    SimpleParagraphStyle style;
    style.SetFontFace("Arial");
    style.SetFontSize(6);
    // The font state must not take a later style at this address for the label's.
    const struct Forget {
        FontState& m_fonts;
        const iTextStyle& m_style;
        // The guard is declared after the style, so it is destroyed first and the style still
        // exists when it is forgotten, on every way out.
        ~Forget() { m_fonts.ForgetStyle(m_style); }
    } forget{context.GetFontState(), style};
    const std::int32_t label_width = label.IsEmpty() ? 0 : LabelWidth(label, style, context);
    const LabelGeometry geometry = FormattingMarkLabelGeometry(label_width, width);
    const std::int32_t side = geometry.m_side;
    ContentBlock& block = box.Block();
    block.MoveRelative(side, 0);
    if (!label.IsEmpty()) {
        PlaceRun(block, style, label, place_run);
    }
    block.SetLineWidth(kLineWidth);
    block.SetStrokeColor(0xFF000000u);
    block.SetLineEndCap(2);
    block.SetLineJoin(2);
    block.SetDashArray(Int32Span(kDashes, 2));
    // Goes back from the label's start to the left edge and up to the height of the lines. With a
    // side of 1400 and a label of 1200 the lines run from 0 to 1400 and from 2600 to 4000.
    block.MoveRelative(-side, -kLineRise);
    block.LineRelative(side, 0);
    block.ClosePath();
    block.MoveRelative(label_width, 0);
    block.LineRelative(side, 0);
    block.ClosePath();
    // Returns to the baseline at the far end of the second line, undoing the rise so that later
    // content is not shifted.
    block.MoveRelative(0, kLineRise);
    return geometry.m_total;
}

}  // namespace Layout
}  // namespace qel
