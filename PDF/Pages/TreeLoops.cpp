#include "PDF/Pages/TreeLoops.h"

#include <cstdint>
#include <set>
#include <vector>

#include "Common/Exception.h"
#include "PDF/PageIterator.h"
#include "PDF/PageIteratorImpl.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// A node the walk is in: its "Kids" and the index of the next kid to look at.
struct OpenNode {
    const SDF::Obj* node;
    SDF::Obj* kids;
    std::uint32_t next;
};

// The "Kids" array of an intermediate node, the kind of node the page walks enter; none for a
// page, for anything else and for a kid that cannot be read.
SDF::Obj* KidsOfNode(SDF::Obj* node) {
    try {
        if (node == nullptr || node->IsFree() || !node->IsDict() || ClassifyNode(*node) != 2) {
            return nullptr;
        }
        SDF::Obj* kids = node->FindObj(SDF::Name(SDF::e_Kids));
        return SDF::ObjIsArray(kids) ? kids : nullptr;
    } catch (const Common::Exception&) {
        return nullptr;
    }
}

}  // namespace

void DropPageTreeLoops(SDF::SDFDoc& doc) {
    SDF::Obj* root = GetPagesDict(doc);
    SDF::Obj* root_kids = KidsOfNode(root);
    if (root_kids == nullptr) {
        return;
    }
    // Nodes are the document's own handles, one per object, so equal pointers are one node.
    std::set<const SDF::Obj*> on_path{root};
    std::set<const SDF::Obj*> entered{root};
    std::vector<OpenNode> path{{root, root_kids, 0}};
    while (!path.empty()) {
        OpenNode& open = path.back();
        if (open.next >= open.kids->Size()) {
            on_path.erase(open.node);
            path.pop_back();
            continue;
        }
        SDF::Obj* kid = open.kids->GetAt(open.next);
        if (on_path.count(kid) != 0) {
            open.kids->EraseAt(open.next);
            continue;
        }
        ++open.next;
        SDF::Obj* kid_kids = KidsOfNode(kid);
        if (kid_kids != nullptr && entered.insert(kid).second) {
            on_path.insert(kid);
            path.push_back({kid, kid_kids, 0});
        }
    }
}

}  // namespace PDF
}  // namespace qel
