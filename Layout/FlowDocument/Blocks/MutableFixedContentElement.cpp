#include "Layout/FlowDocument/Blocks/Private/MutableFixedContentElement.h"

#include <string>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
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

bool MutableFixedContentElement::FitTest(PlacementContext& context, std::uint16_t refusal,
                                         ResultBox& box) {
    const FixedExtent extent{m_extent, PaddingX4()};
    return CheckFit(*this, context, &extent, refusal, box);
}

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
        PlacementContext child_context = context;
        child_context.m_axis_state[0] |= PlacementContext::kNoBreakBefore;
        child_context.m_axis_state[1] |= PlacementContext::kNoBreakBefore;
        ++child_context.m_depth;
        PlaceOrSkip(*m_content, child_context, child);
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

}  // namespace Layout
}  // namespace qel
