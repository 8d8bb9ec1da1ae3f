/*
 * Walks the object graph through indirect references, either to mark and collect what is in use or
 * to free it, and keeps the table's free list. Each walker records an object before its value is
 * read, so cycles end and a shared object is handled once. Accept on a value calls back into
 * VisitIndirect, which only queues the references it meets while a loop outside takes them up.
 * Library exceptions from one unreadable value do not stop a walk.
 */
#include "SDF/Reachability.h"

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "SDF/Indirect.h"
#include "SDF/Null.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/TransientValues.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {

// Object 0 is exempt from the free check because the walk starts from it. A free object turned
// into a null is marked there and not queued, as a null refers to nothing.
void MarkReferencedVst::VisitIndirect(Indirect& obj) {
    if (obj.IsFree() && obj.GetObjNum() != 0) {
        Common::ReportWarning("false", 0, "SDF/SDFDocImpl", "SetObjectAsNull",
                              "Corrupt file: a reference to a free object encountered.");
        if (obj.GetDocImpl() != nullptr) {
            MakeInUseNull(*obj.GetDocImpl(), obj);
        }
        return;
    }
    if (obj.IsMarked()) {
        return;
    }
    obj.SetMark(true);
    m_work.push_back(&obj);
}

void MarkReferencedVst::Drain() {
    while (!m_work.empty()) {
        // Taking from the front while VisitIndirect appends at the back walks the graph breadth
        // first.
        Indirect* const entry = m_work.front();
        m_work.pop_front();
        try {
            entry->GetRefObj()->Accept(*this);
            m_transient.ReleaseStream(*entry);
        } catch (const Common::Exception&) {
            // An unreadable object stays unmarked below it; the walk goes on with the next.
        }
    }
}

void ReachableObjects::VisitIndirect(Indirect& obj) {
    if (obj.IsFree() || !m_seen.insert(&obj).second) {
        return;
    }
    m_pending.push_back(&obj);
    // Only the outermost call runs the loop; calls made from inside Accept leave their object in
    // m_pending and return. For A to B to C, the call for A pops A, B and C in turn, at a constant
    // call depth.
    if (m_walking) {
        return;
    }
    m_walking = true;
    while (!m_pending.empty()) {
        Indirect* const entry = m_pending.back();
        m_pending.pop_back();
        try {
            Obj* const value = entry->GetRefObj();
            if (value != nullptr) {
                value->Accept(*this);
            }
        } catch (const Common::Exception&) {
            // An unreadable value has no children to collect.
        }
    }
    m_walking = false;
}

void DeletingDirtCleaner::VisitIndirect(Indirect& obj) {
    // The insertion into m_seen comes last, so an object turned away by the earlier tests is not
    // recorded. Objects of other documents stop the walk here.
    if (obj.GetObjNum() == 0 || obj.IsFree() || obj.IsSharedObj() || obj.GetDocImpl() != &m_doc ||
        !m_seen.insert(&obj).second) {
        return;
    }
    m_met.push_back(&obj);
    if (m_walking) {
        return;
    }
    // Depth first: an entry is freed once the entries its value refers to are.
    m_walking = true;
    // The flag tells whether an entry's references were already stacked. If A refers to B and C,
    // the stack goes from A to A, B, C; C is retired first, then B, and A when it surfaces again
    // with its flag set.
    std::vector<std::pair<Indirect*, bool>> stack;
    stack.emplace_back(m_met.back(), false);
    m_met.clear();
    while (!stack.empty()) {
        Indirect* const entry = stack.back().first;
        if (stack.back().second) {
            stack.pop_back();
            RetireObject(m_doc, *entry);
            // This must follow RetireObject, which marks the entry through SetDirty.
            entry->ClearChanged();
            continue;
        }
        stack.back().second = true;
        try {
            Obj* const value = entry->GetRefObj();
            if (value != nullptr) {
                value->Accept(*this);
            }
        } catch (const Common::Exception&) {
            // An unreadable value has no children to free.
        }
        for (Indirect* const child : m_met) {
            stack.emplace_back(child, false);
        }
        m_met.clear();
    }
    m_walking = false;
}

void MarkReferencedObjects(DocImpl& doc, const TransientValues& transient) {
    doc.ClearAllMarks();
    XRefTable& table = doc.GetXRef();
    if (table.IsEmpty() || table.GetEntry(0) == nullptr) {
        return;
    }
    MarkReferencedVst visitor(transient);
    // Everything an object walked by the object-stream walk refers to was met by that walk:
    // walked there in turn, or walked here. (Nothing is recorded when there was no such walk.)
    for (std::uint32_t n = 1; n < table.GetSize(); ++n) {
        // These marks are in place before Drain runs, so the walk stops at objects that were
        // walked already.
        Indirect* const entry = table.GetEntry(n);
        if (entry != nullptr && transient.WasWalked(n)) {
            entry->SetMark(true);
        }
    }
    for (std::uint32_t n = 1; n < table.GetSize(); ++n) {
        Indirect* const entry = table.GetEntry(n);
        if (entry != nullptr && transient.WasMet(n) && !transient.WasWalked(n)) {
            visitor.VisitIndirect(*entry);
        }
    }
    visitor.VisitIndirect(*table.GetEntry(0));
    visitor.Drain();
}

void ReleaseEntryValue(DocImpl& doc, Indirect& entry) {
    if (!entry.IsLoaded()) {
        return;
    }
    // The pointer is fetched before the detaching, after which the entry no longer gives it;
    // deleting comes last so that the entry never holds a deleted value.
    Obj* const value = entry.GetRefObj();
    doc.DetachEntryValue(entry);
    DeleteDirectObj(value);
}

void FreeObject(DocImpl& doc, Indirect& entry) {
    XRefTable& table = doc.GetXRef();
    table.FlushPending();
    ReleaseEntryValue(doc, entry);
    entry.SetDirty(true, nullptr);
    entry.SetState(Indirect::e_free);
    // A free entry's offset holds the number of the next free one. With the head at 0, freeing 7
    // and then 4 gives 0 to 4 to 7 to 0. The old file offset is overwritten, so the object can no
    // longer be read from its place.
    Indirect& head = *table.GetEntry(0);
    entry.SetOffset(head.GetOffset());
    head.SetOffset(entry.GetObjNum());
}

void RetireObject(DocImpl& doc, Indirect& entry) {
    XRefTable& table = doc.GetXRef();
    table.FlushPending();
    if (entry.IsLoaded()) {
        Obj* const value = entry.GetRefObj();
        doc.DetachEntryValue(entry);
        // Ownership passes to the document here; apart from this the steps are those of
        // FreeObject.
        doc.KeepRetiredValue(value);
    }
    entry.SetDirty(true, nullptr);
    entry.SetState(Indirect::e_free);
    Indirect& head = *table.GetEntry(0);
    entry.SetOffset(head.GetOffset());
    head.SetOffset(entry.GetObjNum());
}

void MakeInUseNull(DocImpl& doc, Indirect& entry) {
    doc.AssocObjWithEntry(entry, new Null());
    entry.SetState(Indirect::e_in_use);
    entry.SetDirty(true, nullptr);
    entry.SetMark(true);
}

}  // namespace SDF
}  // namespace qel
