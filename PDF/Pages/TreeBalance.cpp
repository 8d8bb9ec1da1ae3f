#include "PDF/Pages/TreeBalance.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include "Common/Exception.h"
#include "PDF/PageIterator.h"
#include "PDF/PageIteratorImpl.h"
#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/DictIterator.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// The attributes a page inherits from the nodes above it, in this order.
constexpr std::array<const char*, 4> kInheritedKeys = {"Resources", "MediaBox", "CropBox",
                                                       "Rotate"};
using Inherited = std::array<const SDF::Obj*, kInheritedKeys.size()>;

// A node the walk is in: its "Kids", the index of the next kid, and the attribute values (as
// written: a reference stays one) that its kids inherit.
struct OpenNode {
    SDF::Obj* kids;
    std::uint32_t next;
    Inherited inherited;
};

// A leaf of the tree and the attribute values it inherits.
struct Leaf {
    SDF::Obj* kid;
    Inherited inherited;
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

// The value of the key in the dictionary as it is written (a reference, not what it names), or
// none.
const SDF::Obj* WrittenValue(const SDF::Obj* dict, const char* key) {
    if (!SDF::ObjIsDict(dict)) {
        return nullptr;
    }
    const SDF::DictIterator found = dict->Find(SDF::Name(key));
    return found.HasNext() ? found.Value() : nullptr;
}

// What the kids of `node` inherit: the node's own values, else what the node inherits.
Inherited InheritedBelow(const SDF::Obj* node, const Inherited& above) {
    Inherited inherited = above;
    for (std::size_t i = 0; i < kInheritedKeys.size(); ++i) {
        if (const SDF::Obj* value = WrittenValue(node, kInheritedKeys[i])) {
            inherited[i] = value;
        }
    }
    return inherited;
}

// Whether intermediate nodes lie more than `limit` levels deep, the root being level 1; the walk
// stops at the first such node.
bool IsDeeperThan(SDF::Obj* root, SDF::Obj* root_kids, std::uint32_t limit) {
    std::set<const SDF::Obj*> entered{root};
    std::vector<std::pair<SDF::Obj*, std::uint32_t>> path{{root_kids, 0}};
    while (!path.empty()) {
        if (path.size() > limit) {
            return true;
        }
        auto& [kids, next] = path.back();
        if (next >= kids->Size()) {
            path.pop_back();
            continue;
        }
        SDF::Obj* kid = kids->GetAt(next++);
        SDF::Obj* kid_kids = KidsOfNode(kid);
        if (kid_kids != nullptr && entered.insert(kid).second) {
            path.emplace_back(kid_kids, 0);
        }
    }
    return false;
}

// The leaves below the root in the order of the walk, each with what it inherits; a node is
// entered once.
std::vector<Leaf> CollectLeaves(SDF::Obj* root, SDF::Obj* root_kids) {
    std::vector<Leaf> leaves;
    std::set<const SDF::Obj*> entered{root};
    std::set<const SDF::Obj*> taken;
    std::vector<OpenNode> path{{root_kids, 0, InheritedBelow(root, Inherited{})}};
    while (!path.empty()) {
        OpenNode& open = path.back();
        if (open.next >= open.kids->Size()) {
            path.pop_back();
            continue;
        }
        SDF::Obj* kid = open.kids->GetAt(open.next++);
        if (SDF::Obj* kid_kids = KidsOfNode(kid)) {
            if (entered.insert(kid).second) {
                const Inherited inherited = InheritedBelow(kid, open.inherited);
                path.push_back({kid_kids, 0, inherited});
            }
            continue;
        }
        // A page has one place in the tree: a second reference to it is dropped.
        if (kid != nullptr && kid->IsIndirect() && !taken.insert(kid).second) {
            continue;
        }
        leaves.push_back({kid, open.inherited});
    }
    return leaves;
}

// Gives the page its own copy of each attribute it inherits.
void PushDownAttributes(const Leaf& leaf) {
    SDF::Obj* page = leaf.kid;
    if (!SDF::ObjIsDict(page) || ClassifyNode(*page) != 1) {
        return;
    }
    for (std::size_t i = 0; i < kInheritedKeys.size(); ++i) {
        const SDF::Obj* value = leaf.inherited[i];
        if (value != nullptr && WrittenValue(page, kInheritedKeys[i]) == nullptr) {
            page->PutCopy(kInheritedKeys[i], *value);
        }
    }
}

// Puts `kids` into `node` ("Kids", "Count" from the counts given, each kid's "Parent").
void FillNode(SDF::Obj* node, const std::vector<SDF::Obj*>& kids,
              const std::vector<std::uint64_t>& counts, std::uint64_t& total) {
    SDF::Obj* array = node->PutArray("Kids");
    total = 0;
    for (std::size_t i = 0; i < kids.size(); ++i) {
        array->PushBack(kids[i]);
        total += counts[i];
        if (SDF::ObjIsDict(kids[i]) && kids[i]->IsIndirect()) {
            kids[i]->Put(SDF::Name(SDF::e_Parent), node);
        }
    }
    node->PutNumber("Count", static_cast<double>(total));
}

}  // namespace

void BalanceDeepPageTree(SDF::SDFDoc& doc) {
    SDF::Obj* root = GetPagesDict(doc);
    SDF::Obj* root_kids = KidsOfNode(root);
    if (root_kids == nullptr || !root->IsIndirect() ||
        !IsDeeperThan(root, root_kids, kMaxSavedPageTreeDepth)) {
        return;
    }
    const std::vector<Leaf> leaves = CollectLeaves(root, root_kids);
    for (const Leaf& leaf : leaves) {
        PushDownAttributes(leaf);
    }
    // Level by level from the leaves up: groups of at most the fan-out under new nodes, until
    // the root can hold what is left.
    std::vector<SDF::Obj*> level;
    std::vector<std::uint64_t> counts;
    for (const Leaf& leaf : leaves) {
        level.push_back(leaf.kid);
        counts.push_back(1);
    }
    while (level.size() > kBalancedPageTreeFanOut) {
        std::vector<SDF::Obj*> upper;
        std::vector<std::uint64_t> upper_counts;
        for (std::size_t first = 0; first < level.size(); first += kBalancedPageTreeFanOut) {
            const std::size_t last =
                std::min<std::size_t>(level.size(), first + kBalancedPageTreeFanOut);
            SDF::Obj* node = doc.AddObj(new SDF::Dict());
            node->PutName("Type", "Pages");
            std::uint64_t total = 0;
            FillNode(node,
                     std::vector<SDF::Obj*>(level.begin() + static_cast<std::ptrdiff_t>(first),
                                            level.begin() + static_cast<std::ptrdiff_t>(last)),
                     std::vector<std::uint64_t>(counts.begin() + static_cast<std::ptrdiff_t>(first),
                                                counts.begin() + static_cast<std::ptrdiff_t>(last)),
                     total);
            upper.push_back(node);
            upper_counts.push_back(total);
        }
        level = std::move(upper);
        counts = std::move(upper_counts);
    }
    std::uint64_t total = 0;
    FillNode(root, level, counts, total);
    // Page numbers found before belong to the old tree.
    const std::lock_guard<std::mutex> lock(doc.GetPageCacheMutex());
    doc.GetPageCache().reset();
}

}  // namespace PDF
}  // namespace qel
