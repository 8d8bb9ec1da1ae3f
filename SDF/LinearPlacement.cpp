#include "SDF/LinearPlacement.h"

#include <cstring>
#include <utility>

#include "Common/Exception.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/PredefinedNameId.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Reachability.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace SDF {

namespace {

// Whether the dictionary's entry is a name that begins with `prefix`.
bool NameBeginsWith(Obj& dict, PredefinedNameId key, const char* prefix) {
    Obj* const value = dict.FindObj(Name(key));
    return value != nullptr && value->IsName() &&
           std::strncmp(value->GetName(), prefix, std::strlen(prefix)) == 0;
}

void SwapTags(lindetail::SectionTags& tags, std::uint32_t a, std::uint32_t b) {
    const std::uint32_t needed = (a > b ? a : b) + 1;
    if (tags.size() < needed) {
        tags.resize(needed, 0);
    }
    std::swap(tags[a], tags[b]);
}

}  // namespace

void SwapEntries(DocImpl& doc, std::uint32_t a, std::uint32_t b) {
    XRefTable& table = doc.GetXRef();
    table.FlushPending();
    const std::uint32_t needed = (a > b ? a : b) + 1;
    if (table.GetSize() < needed) {
        table.Resize(needed);
    }
    Indirect** const slot_a = table.GetEntrySlot(a);
    Indirect** const slot_b = table.GetEntrySlot(b);
    for (Indirect* entry : {*slot_a, *slot_b}) {
        if (entry != nullptr && !entry->IsFree()) {
            entry->GetRefObj();
        }
    }
    std::swap(*slot_a, *slot_b);
    for (const std::uint32_t n : {a, b}) {
        Indirect* const entry = *table.GetEntrySlot(n);
        if (entry != nullptr) {
            entry->SetObjNum(n);
            entry->SetDirty(true, nullptr);
        }
    }
}

void DropEntry(DocImpl& doc, Indirect& entry) {
    ReleaseEntryValue(doc, entry);
    doc.KeepDroppedEntry(&entry);
}

bool IsObjInUse(std::uint32_t obj_num, DocImpl& doc) {
    return !doc.GetObj(obj_num)->IsFree();
}

namespace lindetail {

bool IsSignatureWidget(Obj& obj) {
    return obj.IsDict() && NameBeginsWith(obj, e_Subtype, "Widget") &&
           NameBeginsWith(obj, e_FT, "Sig");
}

bool IsPendingSignature(Obj& obj, DocImpl& doc) {
    const Indirect* const signature = doc.GetSaveState().m_signatures.GetPendingSignatureEntry();
    return signature != nullptr && obj.GetIndirectObj() == signature;
}

void PlaceAtCursor(std::uint32_t& cursor, std::uint32_t obj_num, DocImpl& doc, SectionTags& tags) {
    if (obj_num != cursor) {
        SwapEntries(doc, cursor, obj_num);
        SwapTags(tags, cursor, obj_num);
    }
    ++cursor;
}

bool PlaceObject(std::uint32_t& cursor, Obj& obj, DocImpl& doc, SectionTags& tags) {
    return PlaceOrDefer(cursor, obj, doc, nullptr, tags);
}

bool PlaceOrDefer(std::uint32_t& cursor, Obj& obj, DocImpl& doc, DeferredList* deferred,
                  SectionTags& tags) {
    const std::uint32_t n = obj.GetObjNum();
    if (n < cursor) {
        return false;
    }
    if (n == cursor) {
        ++cursor;
        return true;
    }
    // The pending signature dictionary and signature widgets take their number at once and are
    // marked, so that no later walk places or enters them again.
    if (IsPendingSignature(obj, doc) || IsSignatureWidget(obj)) {
        PlaceAtCursor(cursor, n, doc, tags);
        obj.SetMark(true);
        return true;
    }
    if (deferred == nullptr || obj.IsStream()) {
        PlaceAtCursor(cursor, n, doc, tags);
        return true;
    }
    if (deferred->empty() || deferred->back().size() >= kDeferredBlockSize) {
        deferred->emplace_back();
    }
    deferred->back().push_back(&obj);
    obj.SetMark(true);
    return false;
}

}  // namespace lindetail
}  // namespace SDF
}  // namespace qel
