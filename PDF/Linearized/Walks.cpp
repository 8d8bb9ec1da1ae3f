/*
 * Walks the objects reachable from a value and settles their numbers for a linearized layout.
 * WalkQueued sends a visitor through the value; references arrive at VisitIndirect, which numbers
 * the object or puts it in a deferred group, then queues it so that its own contents are visited
 * later. ObjLinVisitor stops at page tree nodes and remembers visits in the states of WalkContext,
 * while RemainingObjLinearizer relies on object marks alone. Both draw on the counter in the
 * shared context, so the order of the walks affects the numbers.
 */
#include "PDF/Private/LinearizationWalks.h"

#include <cstring>

#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Null.h"
#include "SDF/SDFDoc.h"
#include "SDF/Stream.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {
namespace lindetail {

namespace {

bool NameIs(Obj* value, const char* text) {
    return value != nullptr && value->IsName() && std::strcmp(value->GetName(), text) == 0;
}

// Images and font programs: the heavy streams of a page.
bool IsHeavyStream(Indirect& obj) {
    if (!obj.IsStream()) {
        return false;
    }
    // "Length1" counts only when "Subtype" is absent: a stream with another subtype, such as
    // "Form", is not heavy even if it has "Length1".
    Obj* const subtype = obj.FindObj(Name("Subtype"));
    if (subtype == nullptr) {
        return obj.FindObj(Name("Length1")) != nullptr;
    }
    for (const char* name : {"Image", "Type1C", "CIDFontType0C", "OpenType"}) {
        if (NameIs(subtype, name)) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool IsAbsentValue(Obj* value) {
    return value == nullptr || value->IsNull();
}

Obj* FindPresentValue(Obj& dict, const char* key) {
    Obj* const value = dict.FindObj(Name(key));
    return IsAbsentValue(value) ? nullptr : value;
}

void PresentEntriesVisitor::VisitDict(Dict& obj) {
    VisitContainer(obj);
    VisitPresentEntries(obj);
}

void PresentEntriesVisitor::VisitStream(Stream& obj) {
    VisitContainer(obj);
    VisitPresentEntries(obj.GetStreamDict());
}

void PresentEntriesVisitor::VisitPresentEntries(Dict& dict) {
    for (DictIterator pos = dict.DictBegin(); pos.HasNext(); pos.Next()) {
        // The key is visited even when its value is absent; just the null value is skipped.
        pos.Key()->Accept(*this);
        if (!IsAbsentValue(pos.Value())) {
            pos.Value()->Accept(*this);
        }
    }
}

bool IsPageTreeNode(Obj& obj) {
    if (!obj.IsDict()) {
        return false;
    }
    Obj* const type = obj.FindObj(Name("Type"));
    return NameIs(type, "Page") || NameIs(type, "Pages");
}

// An object that already carries the counter's number joins a group and yields false, with the
// counter left as it is. Streams, signature widgets and pending signatures never take that path
// and go to PlaceOrDefer, as does everything when `groups` is null.
bool NumberOrGroup(WalkContext& context, Indirect& obj, DeferredList* groups) {
    if (groups != nullptr && obj.GetObjNum() == context.counter && !obj.IsStream() &&
        !IsSignatureWidget(obj) && !IsPendingSignature(obj, *context.doc.GetImpl())) {
        // The empty test must come first, since back() needs an element. A new group starts once
        // the last one has kDeferredBlockSize objects.
        if (groups->empty() || groups->back().size() >= kDeferredBlockSize) {
            groups->emplace_back();
        }
        groups->back().push_back(&obj);
        obj.SetMark(true);
        return false;
    }
    return context.PlaceOrDefer(obj, groups);
}

WalkContext::WalkContext(SDFDoc& document)
    : doc(document), states(document.GetXRef().GetSize() + 20, e_unseen) {}

// Only the entries recorded since the last reset are cleared, not the whole table. Page nodes keep
// their state, so later walks still stop at them.
void WalkContext::ResetStates() {
    for (const std::uint32_t obj_num : touched) {
        std::uint8_t& state = states[obj_num];
        if (state != e_page_node) {
            state = e_unseen;
        }
    }
    touched.clear();
}

// Grows the table on demand: with 120 states, number 130 resizes it to 150. The returned reference
// is good only until the next call, which may resize again.
std::uint8_t& WalkContext::State(std::uint32_t obj_num) {
    if (obj_num >= states.size()) {
        states.resize(obj_num + 20, e_unseen);
    }
    touched.push_back(obj_num);
    return states[obj_num];
}

bool WalkContext::PlaceOrDefer(Obj& obj, DeferredList* groups) {
    // Placing swaps the states of the object's number and the counter.
    State(counter);
    // These two calls are made for their side effects: both numbers get a slot in `states` and are
    // recorded for ResetStates before the swap.
    State(obj.GetObjNum());
    // The qualified name is needed because the member of the same name hides the free function.
    return SDF::lindetail::PlaceOrDefer(counter, obj, *doc.GetImpl(), groups, states);
}

// The range test guards GetEntry, and the pointer comparison rejects an object whose number now
// belongs to another entry.
bool WalkContext::IsTableEntry(const Indirect& obj) const {
    XRefTable& table = doc.GetXRef();
    return obj.GetObjNum() < table.GetSize() && table.GetEntry(obj.GetObjNum()) == &obj;
}

void WalkContext::MakeNull(Indirect& obj) {
    doc.AssocObjWithEntry(obj, new Null());
    obj.SetState(Indirect::e_in_use);
    obj.SetDirty(true, nullptr);
}

ObjLinVisitor::ObjLinVisitor(WalkContext& context, DeferredList* groups)
    : m_context(context), m_groups(groups) {}

bool ObjLinVisitor::HoldsBack(Indirect&) {
    return false;
}

// The state is tested before anything else is done to the object, so a cycle of references ends
// here. A page tree node is recorded but not queued, which keeps the walk from spreading to other
// pages.
void ObjLinVisitor::VisitIndirect(Indirect& obj) {
    const std::uint32_t n = obj.GetObjNum();
    if (n == 0 || !m_context.IsTableEntry(obj) || m_context.State(n) != e_unseen) {
        return;
    }
    if (obj.IsFree()) {
        m_context.MakeNull(obj);
    }
    if (IsPageTreeNode(obj)) {
        m_context.State(n) = e_page_node;
        return;
    }
    if (obj.IsMarked() || HoldsBack(obj)) {
        return;
    }
    // An object numbered below the counter keeps its number but is still queued for its contents.
    if (n >= m_context.counter) {
        NumberOrGroup(m_context, obj, m_groups);
    }
    // The number is read again because placing may have changed it: if object 30 became 12, the
    // state to set is that of 12, not of `n`.
    m_context.State(obj.GetObjNum()) = e_seen;
    m_work.push_back(&obj);
}

void ObjLinVisitor::Walk(Obj* value) {
    WalkQueued(*this, value, m_work);
}

// `work` must be the queue that the visitor's VisitIndirect fills. Taking objects from it, rather
// than descending at once, keeps long reference chains off the call stack and gives first-in,
// first-out order.
void WalkQueued(ContainerVisitor& visitor, Obj* value, std::deque<Indirect*>& work) {
    if (value == nullptr) {
        return;
    }
    value->Accept(visitor);
    while (!work.empty()) {
        Indirect* const next = work.front();
        work.pop_front();
        // The referenced object is visited, not the Indirect, which would only lead back to
        // VisitIndirect.
        next->GetRefObj()->Accept(visitor);
    }
}

ResourceLinVisitor::ResourceLinVisitor(WalkContext& context, DeferredList* groups,
                                       std::vector<Indirect*>& held_back)
    : ObjLinVisitor(context, groups), m_held_back(held_back) {}

// A stream held back is neither numbered nor queued here, and its state stays e_unseen, so the
// list can receive it more than once.
bool ResourceLinVisitor::HoldsBack(Indirect& obj) {
    if (!IsHeavyStream(obj)) {
        return false;
    }
    m_held_back.push_back(&obj);
    return true;
}

RemainingObjLinearizer::RemainingObjLinearizer(WalkContext& context, DeferredList* groups,
                                               const std::set<Obj*>& grouped)
    : m_context(context), m_groups(groups), m_grouped(grouped) {}

void RemainingObjLinearizer::VisitIndirect(Indirect& obj) {
    if (obj.GetObjNum() == 0 || !m_context.IsTableEntry(obj)) {
        return;
    }
    if (obj.IsFree()) {
        m_context.MakeNull(obj);
    }
    if (obj.IsMarked()) {
        return;
    }
    // Objects in `m_grouped` are not numbered again, but they are still marked and queued so that
    // what they refer to is reached.
    if (m_grouped.count(&obj) == 0) {
        NumberOrGroup(m_context, obj, m_groups);
    }
    obj.SetMark(true);
    m_work.push_back(&obj);
}

void RemainingObjLinearizer::Walk(Obj* value) {
    WalkQueued(*this, value, m_work);
}

}  // namespace lindetail
}  // namespace SDF
}  // namespace qel
