#include "SDF/OutlineLoopGuard.h"

#include <set>
#include <vector>

#include "Common/Warning.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace SDF {

namespace {

constexpr const char* kFile = "SDF/OutlineLoopGuard";

// Whether the item is in one of the cut sets of its document (an item of no document has none).
bool IsCut(const Obj& item, std::set<const Obj*>& (DocImpl::*cuts)()) {
    SDFDoc* doc = item.GetDoc();
    if (doc == nullptr) {
        return false;
    }
    std::set<const Obj*>& set = (doc->GetImpl()->*cuts)();
    return !set.empty() && set.count(OutlineItemIdentity(item)) != 0;
}

bool IsWalkable(const Obj* item) {
    return item != nullptr && !item->IsFree() && item->IsDict();
}

}  // namespace

const Obj* OutlineItemIdentity(const Obj& item) {
    if (item.IsIndirect()) {
        return &item;
    }
    const Indirect* owner = item.GetIndirectObj();
    if (owner != nullptr && owner->IsLoaded() && owner->GetDirectObj(false) == &item) {
        return owner;
    }
    return &item;
}

bool OutlineHasChildren(const Obj& item) {
    return !IsCut(item, &DocImpl::GetOutlineFirstCuts) && item.FindObj(Name(e_First)) != nullptr;
}

Obj* OutlineFirstChild(const Obj& item) {
    return IsCut(item, &DocImpl::GetOutlineFirstCuts) ? nullptr : item.FindObj(Name(e_First));
}

Obj* OutlineNext(const Obj& item) {
    return IsCut(item, &DocImpl::GetOutlineNextCuts) ? nullptr : item.FindObj(Name(e_Next));
}

void WasSeenBefore(DocImpl& doc, Obj& first_item, Obj& parent) {
    doc.GetOutlineFirstCuts().clear();
    doc.GetOutlineNextCuts().clear();
    std::set<const Obj*> seen;

    // One level per sibling chain being walked: the item to check next, the item whose "First"
    // started the chain, and the sibling before the item (none for the first of the chain).
    struct Chain {
        Obj* item;
        Obj* parent;
        Obj* previous;
    };
    std::vector<Chain> chains{{&first_item, &parent, nullptr}};
    while (!chains.empty()) {
        Chain& chain = chains.back();
        Obj* item = chain.item;
        if (!IsWalkable(item)) {
            chains.pop_back();
            continue;
        }
        if (!seen.insert(OutlineItemIdentity(*item)).second) {
            Common::ReportWarning("false", 62, kFile, "WasSeenBefore", "Bad bookmarks");
            if (chain.previous == nullptr) {
                doc.GetOutlineFirstCuts().insert(OutlineItemIdentity(*chain.parent));
            } else {
                doc.GetOutlineNextCuts().insert(OutlineItemIdentity(*chain.previous));
            }
            chains.pop_back();
            continue;
        }
        // The chain goes on with the next sibling once the item's children are walked.
        chain.previous = item;
        chain.item = OutlineNext(*item);
        if (OutlineHasChildren(*item)) {
            Obj* child = OutlineFirstChild(*item);
            chains.push_back({child, item, nullptr});
        }
    }
}

}  // namespace SDF
}  // namespace qel
