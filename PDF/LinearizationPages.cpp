#include "PDF/LinearizationPages.h"

#include <cstring>
#include <set>

#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDocImpl.h"

namespace qel {
namespace PDF {

namespace {

constexpr int kMaxDepth = 64;

bool HasType(SDF::Obj& dict, const char* type) {
    SDF::Obj* const value = dict.FindObj(SDF::Name("Type"));
    return value != nullptr && value->IsName() && std::strcmp(value->GetName(), type) == 0;
}

void CollectKids(SDF::Obj& node, int depth, std::set<SDF::Indirect*>& seen,
                 std::vector<SDF::Indirect*>& pages) {
    SDF::Obj* const kids = node.FindObj(SDF::Name("Kids"));
    if (kids == nullptr || !kids->IsArray() || depth > kMaxDepth) {
        return;
    }
    for (std::uint32_t i = 0; i < kids->Size(); ++i) {
        SDF::Obj* const kid = kids->GetAt(i);
        SDF::Indirect* const entry = kid != nullptr ? kid->GetIndirectObj() : nullptr;
        if (entry == nullptr || entry->IsFree() || !entry->IsDict() || !seen.insert(entry).second) {
            continue;
        }
        if (HasType(*entry, "Page") || entry->FindObj(SDF::Name("Kids")) == nullptr) {
            pages.push_back(entry);
        } else {
            CollectKids(*entry, depth + 1, seen, pages);
        }
    }
}

}  // namespace

std::vector<SDF::Indirect*> CollectPages(SDF::DocImpl& doc) {
    std::vector<SDF::Indirect*> pages;
    SDF::Obj* const trailer = doc.GetXRef().GetEntry(0)->GetRefObj();
    SDF::Obj* const root = trailer->FindObj(SDF::Name("Root"));
    SDF::Obj* const tree =
        root != nullptr && root->IsDict() ? root->FindObj(SDF::Name("Pages")) : nullptr;
    if (tree == nullptr || !tree->IsDict()) {
        return pages;
    }
    std::set<SDF::Indirect*> seen;
    if (tree->GetIndirectObj() != nullptr) {
        seen.insert(tree->GetIndirectObj());
    }
    CollectKids(*tree, 0, seen, pages);
    return pages;
}

SDF::Obj* FindInheritedAttribute(SDF::Obj& page, const char* key) {
    SDF::Obj* node = &page;
    std::set<SDF::Obj*> seen;
    for (int depth = 0; node != nullptr && node->IsDict() && depth <= kMaxDepth; ++depth) {
        if (!seen.insert(node->GetDirectObj(true)).second) {
            break;
        }
        SDF::Obj* const value = node->FindObj(SDF::Name(key));
        if (value != nullptr) {
            return value;
        }
        node = node->FindObj(SDF::Name("Parent"));
    }
    return nullptr;
}

}  // namespace PDF
}  // namespace qel
