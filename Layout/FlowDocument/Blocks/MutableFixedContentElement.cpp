/*
 * Places a recorded drawing as a block of fixed size, with optional child content laid out in the
 * same room. SimpleFixedContentElement::AsMutable takes or measures the drawing's bounds, turns
 * them into a size and a shift to the origin, and builds the figure, wrapped in a MutableBox when
 * margins or alignment need one. Placement then tests the fit, replays the recording under the
 * shift, and adds the child content through a detached result that is either merged or dropped.
 */
#include "Layout/FlowDocument/Blocks/Private/MutableFixedContentElement.h"

#include <string>

#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/ContentStream/Private/BBoxFindingStream.h"
#include "Layout/FlowDocument/Model/SimpleFixedContentElement.h"
#include "Layout/FlowDocument/Placement/NullElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

namespace {

// Refusal allowed along both axes.
constexpr std::uint16_t kRefuseBoth = 0x0101;

}  // namespace

MutableFixedContentElement::MutableFixedContentElement(ObjectPool& pool, PlacementContext& context,
                                                       ElementSpan recorded,
                                                       const PaddingX4& extent,
                                                       std::int32_t offset_x, std::int32_t offset_y,
                                                       iMutableElement* content,
                                                       iConstElement* previous, StringRef marker)
    : iMutableElement(pool, context, previous),
      m_content(content),
      m_recorded(recorded),
      m_extent(extent),
      m_offset{offset_x, offset_y},
      m_marker(marker) {}

// The copy is built from the same recorded span and figures; only the child content is cloned, and
// a figure without content stays without it.
iMutableElement* MutableFixedContentElement::Clone(PlacementContext& context,
                                                   iMutableElement* previous) {
    iMutableElement* content =
        m_content != nullptr ? m_content->CloneMutablePart(context) : nullptr;
    return context.GetPools().Make<MutableFixedContentElement>(
        context, m_recorded, m_extent, m_offset[0], m_offset[1], content, previous, m_marker);
}

void MutableFixedContentElement::KeepChildrenAlive() {
    KeepListAlive(m_content);
}

// The size tested is the drawing's extent with empty padding. It doesn't include the child
// content, which is placed separately and so can't make the figure fail the test.
bool MutableFixedContentElement::FitTest(PlacementContext& context, std::uint16_t refusal,
                                         ResultBox& box) {
    const FixedExtent extent{m_extent, PaddingX4()};
    return CheckFit(*this, context, &extent, refusal, box);
}

// A failed fit leaves out only the drawing. The tag pair, the child content and the links to the
// next element are handled in either case, so the tags stay balanced and the caller can go on from
// Next().
ResultBox& MutableFixedContentElement::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    const std::string tag = "<<Figure::" + m_marker.ToString() + ">>";
    box.Block().BeginTag(tag);
    if (FitTest(context, kRefuseBoth, box)) {
        // The drawing alone is shifted: the origin comes back for what follows it.
        box.Block().MoveRelative(m_offset[0], m_offset[1]);
        box.Block().AddElements(m_recorded);
        box.Block().MoveRelative(-m_offset[0], -m_offset[1]);
    }
    if (m_content != nullptr) {
        ResultBox child(box, ResultBox::Detached{});
        // The child gets a copy of the context, so the no-break bits and the greater depth end
        // with it and don't reach the elements placed after the figure.
        PlacementContext child_context = context;
        child_context.m_axis_state[0] |= PlacementContext::kNoBreakBefore;
        child_context.m_axis_state[1] |= PlacementContext::kNoBreakBefore;
        ++child_context.m_depth;
        PlaceOrSkip(*m_content, child_context, child);
        // Content that can't be placed or may be discarded is dropped without changing the
        // figure's result. Otherwise it is finalized before it is merged, and a handle still held
        // after the merge is released here.
        if ((child.m_flags & (ResultBox::kCannotPlace | ResultBox::kDiscardable)) != 0) {
            child.DiscardContentBlock();
        } else {
            child.FinalizeContent();
            box.AddChildContent(child);
            if (child.HoldsHandle()) {
                child.ReleaseBlock();
            }
        }
    }
    box.Block().EndTag(tag);
    box.m_last_element = this;
    box.m_next_element = Next();
    return box;
}

iMutableElement* SimpleFixedContentElement::AsMutable(iMutableElement* previous,
                                                      PlacementContext* context) {
    if (context == nullptr) {
        return nullptr;
    }
    if (IsSkipped(context)) {
        return NullElement::Make(*context, previous, Next());
    }
    const ElementSpan recorded =
        static_cast<const ContentBufferSink&>(m_content).SavedStream(false);
    PaddingX4 drawing = m_bounds;
    // Bounds are kept as distances outwards from the origin. A measured box at (-10, -20), 50 wide
    // and 60 high, gives left 10, top 20, right 40 and bottom 40. The extent below is then 50 by
    // 60, and the figure receives the shift (10, 20), which brings the corner at (-10, -20) to (0,
    // 0).
    if (!m_has_bounds) {
        BBoxFindingStream measure(false);
        measure.AddElements(recorded);
        const IntBox& box = measure.GetBox();
        drawing = PaddingX4{-box.x, -box.y, box.x + box.width, box.y + box.height};
    }
    // The drawing moves so that its lower corner is the origin.
    const std::int32_t x = -drawing.m_left;
    const std::int32_t y = -drawing.m_top;
    const PaddingX4 extent{0, 0, drawing.m_left + drawing.m_right,
                           drawing.m_top + drawing.m_bottom};
    iMutableElement* content = FirstChildAsMutable(context);
    // Margins on both axes or an alignment put the figure in a box, which keeps the margins and
    // aligns the figure; a figure on its own stands at the start of its room, and margins on one
    // axis only are not kept.
    const bool both_margins = std::int64_t(m_margin.m_left) + m_margin.m_right != 0 &&
                              std::int64_t(m_margin.m_top) + m_margin.m_bottom != 0;
    // The margin test uses sums, so margins of 100 and -100 on one axis count as none there. The
    // 64-bit sum keeps two large margins from overflowing.
    const bool boxed = both_margins || m_horizontal != 1 || m_vertical != 1;
    // Only the outermost element joins the sibling chain: a boxed figure gets no previous element,
    // and the box below takes both the previous and the next link.
    MutableFixedContentElement* figure = context->GetPools().Make<MutableFixedContentElement>(
        *context, recorded, extent, -x, -y, content, boxed ? nullptr : previous,
        StringRef(m_alias));
    if (!boxed) {
        figure->SetSibling(Next());
        return figure;
    }
    MutableBox* box = context->GetPools().Make<MutableBox>(*context, previous);
    box->m_declared = extent;
    box->m_margin = m_margin;
    box->m_justification[0] = m_horizontal;
    box->m_justification[1] = m_vertical;
    // A box of the figure's own size has no room to align it in: aligned on an axis, it takes
    // its room's extent on that axis.
    if (m_horizontal != 1) {
        box->m_scalability[0] = eBoxExpandToFill;
    }
    if (m_vertical != 1) {
        box->m_scalability[1] = eBoxExpandToFill;
    }
    box->m_child = figure;
    box->SetSibling(Next());
    return box;
}

}  // namespace Layout
}  // namespace qel
