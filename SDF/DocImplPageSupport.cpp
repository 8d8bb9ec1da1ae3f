// The document's dummy page: the blank page that stands for unusable page-tree kids.
#include <cstring>
#include <memory>

#include "SDF/Array.h"
#include "SDF/Dict.h"
#include "SDF/Indirect.h"
#include "SDF/Private/DocImpl.h"
#include "SDF/Private/LoadingLock.h"

namespace qel {
namespace SDF {

Indirect& DocImpl::GetDummyPage() {
    const LoadingLock lock(m_loading_mutex);
    if (m_dummy_page == nullptr) {
        auto page = std::make_unique<DummyPage>(*this);
        auto value = std::make_unique<Dict>();
        value->PutName("Type", "Page");
        value->PutRect("MediaBox", 0, 0, 612, 792);
        Obj* proc_set = value->PutDict("Resources")->PutArray("ProcSet");
        for (const char* name : {"PDF", "Text", "ImageB", "ImageC", "ImageI"}) {
            proc_set->PushBackName(name, static_cast<std::uint32_t>(std::strlen(name)));
        }
        AssocObjWithEntry(*page, value.release());
        // With its value given, it reads as an ordinary page.
        page->SetState(Indirect::e_in_use);
        m_dummy_page = std::move(page);
    }
    return *m_dummy_page;
}

}  // namespace SDF
}  // namespace qel
