#include "PDF/Private/LinearizationPages.h"

#include "PDF/PageIterator.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

std::vector<SDF::Indirect*> CollectPages(SDF::SDFDoc& doc) {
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
