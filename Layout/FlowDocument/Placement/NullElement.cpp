/*
 * Provides the element that stands where the layout leaves something out. Placing it marks the box
 * as passed over and points it at the next sibling, so the parent's walk continues behind it.
 */
#include "Layout/FlowDocument/Placement/NullElement.h"

#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/TreeSerializer.h"

namespace qel {
namespace Layout {

NullElement* NullElement::Make(PlacementContext& context, iMutableElement* previous,
                               const iConstElement* next) {
    NullElement* element = context.GetPools().Make<NullElement>(context, previous);
    element->SetSibling(next);
    return element;
}

iMutableElement* NullElement::Clone(PlacementContext& context, iMutableElement* previous) {
    // The copy gets no next sibling here, unlike an element from Make.
    return context.GetPools().Make<NullElement>(context, previous);
}

ResultBox& NullElement::PlaceContentImpl(PlacementContext&, ResultBox& box) {
    box.m_last_element = this;
    // Assigned, not added: flags the box already had are dropped.
    box.m_flags = ResultBox::kPassedOver;
    box.m_next_element = Next();
    return box;
}

void NullElement::SerializeProperties(iTreeSerializer& serializer, std::uint32_t) const {
    serializer.PutString("Type", "NullElement");
}

}  // namespace Layout
}  // namespace qel
