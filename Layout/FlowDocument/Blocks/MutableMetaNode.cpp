/*
 * Places a piece of text that is sent to the block as a signal, unless the context is in the
 * kNoMetaText state, and takes part in no fit test.
 */
#include "Layout/FlowDocument/Blocks/MutableMetaNode.h"

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

iMutableElement* MutableMetaNode::Clone(PlacementContext& context, iMutableElement* previous) {
    return context.GetPools().Make<MutableMetaNode>(context, m_text, previous);
}

ResultBox& MutableMetaNode::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    if (!context.CheckEitherState(PlacementContext::kNoMetaText)) {
        box.Block().HandleSignal(m_text);
    }
    // Assigned rather than added, so flags already on the box are replaced, whether or not the
    // text was sent.
    box.m_flags = ResultBox::kPassedOver;
    box.m_last_element = this;
    box.m_next_element = Next();
    return box;
}

}  // namespace Layout
}  // namespace qel
