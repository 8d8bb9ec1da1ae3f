#include "PDF/LinearizationPages.h"

#include "PDF/PageIterator.h"
#include "SDF/Indirect.h"
#include "SDF/SDFDocImpl.h"

namespace qel {
namespace PDF {

std::vector<SDF::Indirect*> CollectPages(SDF::DocImpl& doc) {
    std::vector<SDF::Indirect*> pages;
    SDF::SDFDoc& handle = *doc.GetHandle();
    const PageIterator end = PageEnd(handle);
    for (PageIterator it = RepairPageBegin(handle); !it.Equals(end); it.Next()) {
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
