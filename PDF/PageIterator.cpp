#include "PDF/PageIterator.h"

#include <utility>

#include "Common/IntegerPart.h"
#include "PDF/Linearized/DownloadPageIterator.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

// An implementation positioned on page n of the tree under `root`, past the end when there
// is no such page.
template <class tImpl>
PageIterator MakePositioned(SDF::Obj* root, std::int32_t n) {
    auto impl = std::make_unique<tImpl>();
    impl->SetPastEnd(root);
    if (root != nullptr) {
        if (SDF::Obj* page = impl->Find(root, n)) {
            impl->SetPage(page, n);
        }
    }
    return PageIterator(std::move(impl));
}

}  // namespace

PageIterator::PageIterator(std::unique_ptr<iPageIteratorImpl> impl) : mp_impl(std::move(impl)) {}

PageIterator::PageIterator(const PageIterator& other)
    : mp_impl(other.mp_impl == nullptr ? nullptr : other.mp_impl->Clone()) {}

PageIterator& PageIterator::operator=(const PageIterator& other) {
    Assign(other);
    return *this;
}

PageIterator::~PageIterator() = default;

void PageIterator::Assign(const PageIterator& other) {
    if (this != &other) {
        mp_impl = other.mp_impl == nullptr ? nullptr : other.mp_impl->Clone();
    }
}

void PageIterator::Next() {
    mp_impl->increment();
}

bool PageIterator::Equals(const PageIterator& other) const {
    return mp_impl->IsEqual(*other.mp_impl);
}

const Page& PageIterator::Current() const {
    return mp_impl->Current();
}

namespace {

// The document of the tree under `root` while its download is incomplete, else none.
SDF::SDFDoc* IncompleteDownloadOf(SDF::Obj* root) {
    SDF::SDFDoc* doc = root != nullptr ? root->GetDoc() : nullptr;
    return doc != nullptr && doc->IsDownloadIncomplete() ? doc : nullptr;
}

// While a download is incomplete the pages are taken by number from the linearization data,
// without the page tree, which may not have arrived or may lead to pages that have not. A page
// not there yet is the end (n = 0).
PageIterator MakeDownloadIterator(SDF::SDFDoc& doc, std::int32_t n) {
    SDF::Obj* page = n > 0 ? Download::GetPageObjByNum(doc, n) : nullptr;
    if (!Page::IsValidDict(page)) {
        page = nullptr;
    }
    return PageIterator(
        std::make_unique<Download::DownloadPageIterator>(doc, page != nullptr ? n : 0, page));
}

}  // namespace

PageIterator MakePageIterator(SDF::Obj* root, std::int32_t n) {
    if (SDF::SDFDoc* doc = IncompleteDownloadOf(root)) {
        return MakeDownloadIterator(*doc, n);
    }
    return MakePositioned<PageIteratorImpl>(root, n);
}

PageIterator MakePageEndIterator(SDF::Obj* root) {
    if (SDF::SDFDoc* doc = IncompleteDownloadOf(root)) {
        return MakeDownloadIterator(*doc, 0);
    }
    auto impl = PageIteratorImpl::Create();
    impl->SetPastEnd(root);
    return PageIterator(std::move(impl));
}

SDF::Obj* GetPagesDict(SDF::SDFDoc& doc) {
    SDF::Obj* pages = doc.GetRoot()->FindObj(SDF::Name(SDF::e_Pages));
    return SDF::ObjIsDict(pages) ? pages : nullptr;
}

std::int32_t GetPageTreeCount(SDF::SDFDoc& doc) {
    const SDF::Obj* pages = GetPagesDict(doc);
    if (pages == nullptr) {
        return 0;
    }
    const SDF::Obj* count = pages->FindObj(SDF::Name(SDF::e_Count));
    if (count == nullptr) {
        return 1;
    }
    return SDF::ObjIsNumber(count) ? IntegerPart(count->GetNumber()) : 0;
}

PageIterator PageBegin(SDF::SDFDoc& doc) {
    if (doc.IsDownloadIncomplete()) {
        return MakeDownloadIterator(doc, 1);
    }
    return MakePageIterator(GetPagesDict(doc), GetPageTreeCount(doc) != 0 ? 1 : 0);
}

PageIterator GetPageIterator(SDF::SDFDoc& doc, std::int32_t n) {
    if (doc.IsDownloadIncomplete()) {
        return MakeDownloadIterator(doc, n);
    }
    return MakePageIterator(GetPagesDict(doc), n);
}

PageIterator PageEnd(SDF::SDFDoc& doc) {
    if (doc.IsDownloadIncomplete()) {
        return MakeDownloadIterator(doc, 0);
    }
    return MakePageEndIterator(GetPagesDict(doc));
}

PageIterator RepairPageBegin(SDF::SDFDoc& doc) {
    return MakePositioned<RepairPageIteratorImpl>(GetPagesDict(doc),
                                                  GetPageTreeCount(doc) != 0 ? 1 : 0);
}

}  // namespace PDF
}  // namespace qel
