#include "PDF/Private/LinearizationPages.h"

#include <cstdint>
#include <set>

#include "PDF/PageIterator.h"
#include "PDF/PageIteratorImpl.h"
#include "SDF/Indirect.h"
#include "SDF/Name.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// Every page dictionary given directly in a "Kids" array becomes an object of its own, in the
// same place: a page of a linearized file is numbered, its number starts its section, and a
// reader takes a direct kid for damage. Each node is entered once.
void MakeDirectPagesIndirect(SDF::SDFDoc& doc) {
    SDF::Obj* const root = GetPagesDict(doc);
    if (root == nullptr) {
        return;
    }
    std::vector<SDF::Obj*> nodes{root};
    std::set<SDF::Obj*> entered{root->GetDirectObj(true)};
    while (!nodes.empty()) {
        SDF::Obj* const node = nodes.back();
        nodes.pop_back();
        SDF::Obj* const kids = node->FindObj(SDF::Name("Kids"));
        if (kids == nullptr || !kids->IsArray()) {
            continue;
        }
        for (std::uint32_t i = 0; i < kids->Size(); ++i) {
            SDF::Obj* const kid = kids->GetAt(i);
            if (kid == nullptr || kid->IsFree() || !kid->IsDict()) {
                continue;
            }
            const std::int32_t kind = ClassifyNode(*kid);
            if (kind == 1 && !kid->IsIndirect()) {
                kids->Replace(i, doc.AddObj(kid->Clone()));
            } else if (kind == 2 && entered.insert(kid->GetDirectObj(true)).second) {
                nodes.push_back(kid);
            }
        }
    }
}

}  // namespace

std::vector<SDF::Indirect*> CollectPages(SDF::SDFDoc& doc) {
    MakeDirectPagesIndirect(doc);
    std::vector<SDF::Indirect*> pages;
    const PageIterator end = PageEnd(doc);
    for (PageIterator it = RepairPageBegin(doc); !it.Equals(end); it.Next()) {
        SDF::Obj* const page = it.Current().GetSDFObj();
        SDF::Indirect* const entry = page != nullptr ? page->GetIndirectObj() : nullptr;
        if (entry != nullptr) {
            pages.push_back(entry);
        }
    }
    return pages;
}

}  // namespace PDF
}  // namespace qel
