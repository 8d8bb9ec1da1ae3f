/*
 * Lets a callback take part in placement as an element of the chain: the element hands its box
 * over, and the footnote callback uses the moment to update the pagination context.
 */
#include "Layout/FlowDocument/Blocks/Private/MutableCallbackElement.h"

#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

ResultBox& FootnoteStartCallback::OnPlace(PlacementContext& context, const iConstElement*,
                                          ResultBox& box) {
    PaginationContext& pc = context.GetPaginationContext();
    ++pc.m_reference_count;
    pc.m_note_counter = m_footnote;
    // Assigned rather than added, so flags already on the box are lost.
    box.m_flags = ResultBox::kPassedOver;
    return box;
}

iMutableElement* MutableCallbackElement::Clone(PlacementContext& context,
                                               iMutableElement* previous) {
    return context.GetPools().Make<MutableCallbackElement>(context, m_callback, previous);
}

ResultBox& MutableCallbackElement::PlaceContentImpl(PlacementContext& context, ResultBox& box) {
    if (m_callback == nullptr) {
        return box;
    }
    // Both links are set before the call, so the callback sees them and may replace them.
    box.m_last_element = this;
    box.m_next_element = Next();
    return m_callback->OnPlace(context, Next(), box);
}

}  // namespace Layout
}  // namespace qel
