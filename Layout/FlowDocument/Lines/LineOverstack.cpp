// The overstack chain of a line: the pieces whose content goes on out of band, which become the
// first content of the paragraph's next line.
#include "Layout/FlowDocument/Blocks/Private/MutableBox.h"
#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/Lines/LineBuilder.h"

namespace qel {
namespace Layout {

std::int32_t LineBuilder::PlaceOverstackNode(PlacementContext& context, ResultBox& box) {
    iMutableElement* element = nullptr;
    if (box.m_overstack_next != nullptr) {
        const iConstElement* node = box.m_overstack_next;
        box.m_overstack_next = nullptr;
        DetachFromPrev(node);
        element = MutableOf(node);
        if (element == nullptr) {
            element = const_cast<iConstElement*>(node)->AsMutable(nullptr, &context);
            if (element == nullptr) {
                return 0;
            }
        }
    } else if ((box.m_flags & (ResultBox::kCannotPlace | ResultBox::kDiscardable)) == 0) {
        element = MakeOverstackBox(context, box);
    } else {
        // A piece that was not placed opens the next line itself, after the chain.
        return 0;
    }
    KeepListAlive(element);
    if (m_overstack_tail != nullptr) {
        m_overstack_tail->SetSibling(element);
    } else {
        m_overstack_head = element;
    }
    m_overstack_tail = element;
    return 0;
}

MutableBox* LineBuilder::MakeOverstackBox(PlacementContext& context, const ResultBox& box) {
    if (!box.IsValid()) {
        RaiseLayoutAssert("box.IsValid()", 2440, kFile, "PlaceOverstackNode");
    }
    // A piece that comes while out-of-band content waits keeps its room on the next line: a box
    // as wide as the piece, with its spacing, whose height follows the line.
    const ContentBlock& block = box.Block();
    const std::uint8_t forward = context.m_secondary_direction;
    const std::uint8_t axis = AxisOf(forward);
    MutableBox* substitute = context.GetPools().Make<MutableBox>(context);
    substitute->m_margin = block.m_padding_extents;
    substitute->m_scalability[axis] = eBoxSizeFixed;
    substitute->m_scalability[1 - axis] = eBoxDistribute;
    substitute->m_declared.At(forward) = SaturateUnits(std::int64_t(block.m_extents.At(forward)) +
                                                       block.m_extents.At(Opposite(forward)));
    return substitute;
}

void LineBuilder::FinalizeOverstackLine() {
    if (!HasOverstack()) {
        RaiseLayoutAssert("HasOverstack()", 2478, kFile, "FinalizeOverstackLine");
    }
    DetachFromPrev(m_current_el);
    m_overstack_tail->SetSibling(m_current_el);
    m_current_el = nullptr;
}

void LineBuilder::TakeOverstack() {
    // The rest of the content follows the chain already once the line ended with it.
    if (m_current_el != nullptr) {
        DetachFromPrev(m_current_el);
        m_overstack_tail->SetSibling(m_current_el);
    }
    m_current_el = m_overstack_head;
    ClearOverstack();
}

void LineBuilder::ClearOverstack() {
    m_overstack_head = nullptr;
    m_overstack_tail = nullptr;
}

}  // namespace Layout
}  // namespace qel
