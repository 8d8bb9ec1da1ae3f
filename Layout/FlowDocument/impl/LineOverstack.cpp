// The overstack chain of a line: the pieces whose content goes on out of band, which become the
// first content of the paragraph's next line.
#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/impl/LineBuilder.h"

namespace qel {
namespace Layout {

std::int32_t LineBuilder::PlaceOverstackNode(PlacementContext& context, ResultBox& box) {
    if (box.m_overstack_next == nullptr) {
        // A piece that comes while out-of-band content waits stays on its line: the element
        // that would stand for it in the chain, a box of its size, comes with the box elements.
        return 0;
    }
    const iConstElement* node = box.m_overstack_next;
    box.m_overstack_next = nullptr;
    DetachFromPrev(node);
    iMutableElement* element = MutableOf(node);
    if (element == nullptr) {
        element = const_cast<iConstElement*>(node)->AsMutable(nullptr, &context);
        if (element == nullptr) {
            return 0;
        }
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
