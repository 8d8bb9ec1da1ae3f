#include "SDF/Reachability.h"

#include "Common/Exception.h"
#include "Common/Warning.h"
#include "SDF/Indirect.h"
#include "SDF/Null.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {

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
        Indirect* const entry = m_work.front();
        m_work.pop_front();
        try {
            entry->GetRefObj()->Accept(*this);
        } catch (const Common::Exception&) {
            // An unreadable object stays unmarked below it; the walk goes on with the next.
        }
    }
}

void MarkReferencedObjects(DocImpl& doc) {
    doc.ClearAllMarks();
    XRefTable& table = doc.GetXRef();
    if (table.IsEmpty() || table.GetEntry(0) == nullptr) {
        return;
    }
    MarkReferencedVst visitor;
    visitor.VisitIndirect(*table.GetEntry(0));
    visitor.Drain();
}

void ReleaseEntryValue(DocImpl& doc, Indirect& entry) {
    if (!entry.IsLoaded()) {
        return;
    }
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
