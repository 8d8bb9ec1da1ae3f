// The page operations of the document handle and the page-number cache: a map from page to
// number and a list from number to page, filled lazily by one long-lived iterator and thrown
// away when the catalog's cache identifier reports the page tree changed.
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "Common/Exception.h"
#include "Common/ExceptionKinds.h"
#include "Common/FlexVector.h"
#include "Common/IntegerPart.h"
#include "PDF/PDFDoc.h"
#include "SDF/CacheIdentifier.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"
#include "SDF/XRefTable.h"

namespace qel {
namespace PDF {

namespace {

struct PageNumberCache : SDF::SDFDoc::PageCache {
    std::unique_ptr<SDF::SkipPagesCacheIdentifier> mp_identifier;
    std::map<SDF::Obj*, std::int32_t> m_number_of_page;
    FlexVector<SDF::Obj*> m_page_list;
    PageIterator m_walker;
    // Whether it was made while the document's download was incomplete: the pages it walked
    // then were those that had arrived, so it serves only that one lookup.
    bool m_made_while_downloading = false;
};

PageNumberCache& CacheOf(SDF::SDFDoc& doc) {
    std::unique_ptr<SDF::SDFDoc::PageCache>& slot = doc.GetPageCache();
    if (slot == nullptr) {
        slot = std::make_unique<PageNumberCache>();
    }
    return static_cast<PageNumberCache&>(*slot);
}

SDF::Obj* FindCatalog(SDF::SDFDoc& doc) {
    try {
        return doc.GetRoot();
    } catch (const Common::Exception&) {
        return nullptr;
    }
}

// Answers from the filled part of the cache; false when the walk must go on.
bool AnswerFromCache(PageNumberCache& cache, SDF::Obj*& page, std::int32_t& number) {
    if (page == nullptr) {
        const auto n = static_cast<std::uint32_t>(number);
        if (cache.m_page_list.GetCount() >= n && cache.m_page_list[n - 1] != nullptr) {
            page = cache.m_page_list[n - 1];
            return true;
        }
        return false;
    }
    const std::int32_t known = cache.m_number_of_page.emplace(page, 0).first->second;
    if (known != 0) {
        number = known;
        return true;
    }
    return false;
}

}  // namespace

bool PDFDoc::LookupPage(SDF::SDFDoc& doc, SDF::Obj*& page, std::int32_t& number) {
    if (page == nullptr && number <= 0) {
        return false;
    }
    const std::lock_guard<std::mutex> lock(doc.GetPageCacheMutex());
    PageNumberCache& cache = CacheOf(doc);
    const bool rebuild = cache.mp_identifier == nullptr || cache.mp_identifier->IsInvalid() ||
                         cache.m_made_while_downloading;
    if (rebuild) {
        cache.m_number_of_page.clear();
        cache.m_page_list.Resize(0);
        cache.m_walker = PageIterator();
        cache.m_made_while_downloading = doc.IsDownloadIncomplete();
    } else if (AnswerFromCache(cache, page, number)) {
        return true;
    }
    SDF::Obj* catalog = FindCatalog(doc);
    SDF::Obj* root = catalog == nullptr ? nullptr : PDF::GetPagesDict(doc);
    if (root == nullptr) {
        return false;
    }
    if (rebuild) {
        cache.mp_identifier = std::make_unique<SDF::SkipPagesCacheIdentifier>(catalog);
        if (page != root) {
            const SDF::Obj* count_obj = root->FindObj(SDF::Name(SDF::e_Count));
            const std::int32_t count =
                SDF::ObjIsNumber(count_obj) ? IntegerPart(count_obj->GetNumber()) : 0;
            cache.m_walker = MakePageIterator(root, count > 0 ? 1 : 0);
            // Every page is an object of the table, so a larger count is damage: the list is
            // not pre-sized beyond the table.
            const std::uint32_t presize =
                count > 0 ? std::min(static_cast<std::uint32_t>(count), doc.GetXRef().GetSize())
                          : 0;
            if (presize > cache.m_page_list.GetCount()) {
                cache.m_page_list.Resize(presize, nullptr);
            }
        }
    }
    if (page == root) {
        // A one-page document whose tree root is the page.
        cache.m_number_of_page[root] = 1;
        cache.m_page_list.Resize(1);
        cache.m_page_list[0] = root;
        number = 1;
        return true;
    }
    if (cache.m_walker.HasImpl()) {
        const PageIterator end = MakePageEndIterator(root);
        while (!cache.m_walker.Equals(end)) {
            SDF::Obj* current = cache.m_walker.Current().mp_leaf_node;
            const std::int32_t k = cache.m_walker.GetImpl().GetPageNumber();
            cache.m_number_of_page[current] = k;
            if (static_cast<std::uint32_t>(k) > cache.m_page_list.GetCount()) {
                cache.m_page_list.Resize(static_cast<std::uint32_t>(k), nullptr);
            }
            cache.m_page_list[static_cast<std::uint32_t>(k) - 1] = current;
            if (page == nullptr && k == number) {
                page = current;
                return true;
            }
            if (page != nullptr && current == page) {
                number = k;
                return true;
            }
            cache.m_walker.Next();
        }
    }
    return false;
}

Page GetPage(SDF::SDFDoc& doc, std::int32_t n) {
    SDF::Obj* page_obj = nullptr;
    std::int32_t number = n;
    PDFDoc::LookupPage(doc, page_obj, number);
    if (page_obj == nullptr) {
        // The message names the page asked for and the count, so that a caller that went by a
        // count of its own sees which of the two is wrong.
        const std::int32_t count = FindCatalog(doc) != nullptr ? GetPageTreeCount(doc) : 0;
        const std::string message =
            "The page does not exist: page " + std::to_string(n) + " of " + std::to_string(count);
        throw PageNotFoundException("page_obj != 0", 134, "PDF/PDFDocPages", "GetPage",
                                    message.c_str());
    }
    return Page(page_obj);
}

SDF::Obj* PDFDoc::GetPagesDict() const {
    return PDF::GetPagesDict(*mp_sdf_doc);
}

std::int32_t PDFDoc::GetPageTreeCount() const {
    return PDF::GetPageTreeCount(*mp_sdf_doc);
}

std::int32_t PDFDoc::CountPages() const {
    return GetPageTreeCount();
}

PageIterator PDFDoc::PageBegin() const {
    return PDF::PageBegin(*mp_sdf_doc);
}

PageIterator PDFDoc::GetPageIterator(std::int32_t n) const {
    return PDF::GetPageIterator(*mp_sdf_doc, n);
}

PageIterator PDFDoc::PageEnd() const {
    return PDF::PageEnd(*mp_sdf_doc);
}

Page PDFDoc::GetPage(std::int32_t n) const {
    return PDF::GetPage(*mp_sdf_doc, n);
}

Page PDFDoc::GetPageChecked() const {
    return PDF::GetPage(*mp_sdf_doc, 1);
}

}  // namespace PDF
}  // namespace qel
