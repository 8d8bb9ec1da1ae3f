/*
 * Keeps the sibling chains of layout-time elements consistent and carries the elements through
 * linking, copying, marking and sweeping. A link between two layout-time elements is held on both
 * sides, while a document element is pointed to without a link back, so MutableOf is asked before
 * m_prev is touched. Document elements are converted through AsMutable, one at a time in
 * SourceMutable or a whole row in MakeChildrenInPlace. An element outlives a sweep only if it is
 * marked, which KeepSingleAlive and KeepListAlive do.
 */
#include "Layout/FlowDocument/Placement/MutableElement.h"

#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/Pagination/ObjectPools.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"

namespace qel {
namespace Layout {

namespace {

constexpr const char* kFile = "Layout/FlowDocument/impl/MutableElement";

void Check(bool holds, const char* condition, std::int32_t line, const char* function) {
    if (!holds) {
        RaiseLayoutAssert(condition, line, kFile, function);
    }
}

}  // namespace

iMutableElement* MutableOf(const iConstElement* element) {
    // Document elements are never changed by layout; TryMutable only answers what they are.
    return element != nullptr ? const_cast<iConstElement*>(element)->TryMutable() : nullptr;
}

namespace {

// The counter's value, and the counter moved on (wrapping at the 32-bit limit).
std::int32_t TakeElementId(PaginationContext& pc) {
    // The addition is unsigned because signed overflow would be undefined.
    const std::int32_t id = pc.m_element_counter;
    pc.m_element_counter = static_cast<std::int32_t>(static_cast<std::uint32_t>(id) + 1);
    return id;
}

}  // namespace

iMutableElement::iMutableElement(ObjectPool& pool, PlacementContext& context,
                                 iConstElement* previous)
    : m_id(TakeElementId(context.GetPaginationContext())), m_pool_of_tears(&pool) {
    pool.OnConstruct();
    if (previous != nullptr) {
        iMutableElement* prev = MutableOf(previous);
        Check(prev != nullptr, "!prev || prev->TryMutable()", 41, "iMutableElement");
        prev->SetSibling(this);
    }
}

// Starts out with kDestroyed set, so IsValid is false and DestroySelf does nothing to it.
iMutableElement::iMutableElement(ObjectPool* pool) : m_flags(kDestroyed), m_pool_of_tears(pool) {}

const iConstElement* iMutableElement::HandleNonPlacement(PlacementState&, ResultBox&) {
    RaiseLayoutAssert("!\"This element does not handle non placement\"", 250, kFile,
                      "HandleNonPlacement");
}

const iConstElement* iMutableElement::HandleOOBContent(PlacementState&, ResultBox&, ResultBox&,
                                                       std::int32_t) {
    RaiseLayoutAssert("!\"This element does not handle OOB content\"", 256, kFile,
                      "HandleOOBContent");
}

// Keeps both directions of the link in step. With A followed by B, A.SetSibling(C) clears B's
// m_prev and sets C's to A. A layout-time C must have no previous element yet, so detach it first;
// null simply ends the chain at A.
void iMutableElement::SetSibling(const iConstElement* sibling) {
    Check(IsValid(), "IsValid()", 97, "SetSibling");
    Check(sibling != this, "sibling != this", 98, "SetSibling");
    iMutableElement* sibling_mutable = MutableOf(sibling);
    // Setting the same sibling again changes nothing, but the back link is still verified.
    if (sibling == m_next) {
        Check(sibling_mutable == nullptr || sibling_mutable->m_prev == this,
              "!sibling || !sibling->TryMutable() || sibling->TryMutable()->m_prev == this", 101,
              "SetSibling");
        return;
    }
    if (iMutableElement* next = MutableOf(m_next)) {
        Check(next->m_prev == this, "next->m_prev == this", 106, "SetSibling");
        next->m_prev = nullptr;
    }
    m_next = const_cast<iConstElement*>(sibling);
    if (sibling_mutable != nullptr) {
        Check(sibling_mutable->m_prev == nullptr, "!next->m_prev", 113, "SetSibling");
        sibling_mutable->m_prev = this;
    }
}

// The former neighbours are not joined: breaking B out of A, B, C leaves three separate chains and
// returns A.
iMutableElement* iMutableElement::BreakBonds() {
    Check(IsValid(), "IsValid()", 121, "BreakBonds");
    if (iMutableElement* next = MutableOf(m_next)) {
        Check(next->m_prev == this, "next->m_prev == this", 123, "BreakBonds");
        next->m_prev = nullptr;
    }
    m_next = nullptr;
    iMutableElement* prev = m_prev;
    if (prev != nullptr) {
        Check(prev->m_next == this, "prev->m_next == this", 129, "BreakBonds");
        prev->m_next = nullptr;
    }
    m_prev = nullptr;
    return prev;
}

// Unlike BreakBonds, this keeps the element's own m_next, so the whole tail comes away with it.
iMutableElement* DetachFromPrev(const iConstElement* element) {
    iMutableElement* mut = MutableOf(element);
    if (mut == nullptr || mut->m_prev == nullptr) {
        return nullptr;
    }
    iMutableElement* prev = mut->m_prev;
    Check(MutableOf(prev) != nullptr, "mut->m_prev->TryMutable()", 141, "DetachFromPrev");
    prev->m_next = nullptr;
    mut->m_prev = nullptr;
    return prev;
}

void iMutableElement::DestroySelf() {
    Check(m_pool_of_tears != nullptr, "m_pool_of_tears != 0", 150, "DestroySelf");
    if (!IsValid()) {
        return;
    }
    // Clearing the mark along with setting kDestroyed keeps a dead element from passing as marked
    // in SweepOnce; a second call stops at the test above and frees nothing twice.
    m_flags = (m_flags & ~kKeepAlive) | kDestroyed;
    m_pool_of_tears->Free(this);
}

// A mark lasts for one sweep: an element marked before the first survives it and is destroyed by
// the second unless marked again in between.
bool iMutableElement::SweepOnce() {
    if (IsMarked()) {
        m_flags &= ~kKeepAlive;
        return true;
    }
    Check(IsValid(), "IsValid()", 402, "Release");
    DestroySelf();
    return false;
}

// From layout-time A, B and then document element D, the result is A', B' and the same D; the
// source chain is unchanged.
iMutableElement* iMutableElement::CloneMutablePart(PlacementContext& context) {
    Check(IsValid(), "IsValid()", 165, "CloneMutablePart");
    iMutableElement* head = Clone(context, nullptr);
    iMutableElement* last = head;
    const iMutableElement* copied = this;
    for (iMutableElement* next = MutableOf(copied->m_next); next != nullptr;
         next = MutableOf(copied->m_next)) {
        last = next->Clone(context, last);
        copied = next;
    }
    // Each Clone linked only to its predecessor, so the last copy still needs the shared document
    // tail, or null at the end of the chain.
    last->SetSibling(copied->m_next);
    return head;
}

iMutableElement* iMutableElement::SourceMutable(PlacementContext& context) {
    if (m_next == nullptr) {
        return nullptr;
    }
    if (iMutableElement* next = MutableOf(m_next)) {
        return next;
    }
    // Passing this as the previous element lets the new one replace the document element as
    // m_next.
    return m_next->AsMutable(this, &context);
}

iMutableElement* MakeChildrenInPlace(iConstElement& first, iMutableElement* previous,
                                     PlacementContext& context, const iConstElement* next) {
    iMutableElement* head = first.AsMutable(previous, &context);
    if (head == nullptr) {
        return nullptr;
    }
    iMutableElement* last = head;
    // Converts siblings one by one until the chain ends. If one makes no element, the early return
    // leaves the chain running into that document element, and `next` is not attached.
    while (last->Next() != nullptr) {
        iMutableElement* made = last->SourceMutable(context);
        if (made == nullptr) {
            return head;
        }
        last = made;
    }
    last->SetSibling(next);
    return head;
}

const iConstElement* CloneList(const iConstElement* element, PlacementContext& context) {
    iMutableElement* mut_el = MutableOf(element);
    if (mut_el == nullptr) {
        return element;
    }
    // Only a head may be copied here; starting in the middle would silently leave out the elements
    // before it.
    Check(mut_el->ConstPrev() == nullptr, "mut_el->ConstPrev() == 0", 190, "CloneList");
    return mut_el->CloneMutablePart(context);
}

// Siblings are not marked, and a destroyed element raises, whereas KeepListAlive quietly stops at
// one.
void KeepSingleAlive(iMutableElement* head) {
    if (head == nullptr) {
        return;
    }
    Check(head->IsValid(), "head->IsValid()", 198, "KeepSingleAlive");
    head->Mark();
    head->KeepChildrenAlive();
}

void KeepListAlive(const iConstElement* element) {
    for (iMutableElement* mut = MutableOf(element); mut != nullptr && mut->IsValid();
         mut = MutableOf(mut->Next())) {
        mut->Mark();
        mut->KeepChildrenAlive();
    }
}

ResultBox& PlaceOrSkip(iMutableElement& element, PlacementContext& context, ResultBox& box) {
    if (element.IsSkipped(&context)) {
        // The skipped element still counts as the last one and names its successor, so the caller
        // can go on along the chain. Flags are assigned whole, clearing earlier bits.
        box.m_last_element = &element;
        box.m_flags = ResultBox::kPassedOver;
        box.m_next_element = element.Next();
        return box;
    }
    return element.PlaceContentImpl(context, box);
}

}  // namespace Layout
}  // namespace qel
