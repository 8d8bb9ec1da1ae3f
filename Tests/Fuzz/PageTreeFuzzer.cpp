// Opens the input as a document the way the program does (page tree checked) and walks its
// pages: forward through the iterator and by number through the page cache, reading every
// page's inherited attributes, boxes, matrices, contents and annotations. Then opens it again,
// mends its page tree as the program does for an input, and checks that the counts agree with
// the pages: the tree's count is the number of pages the walk yields, and page n found by
// number is the walk's page n; a disagreement aborts.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Common/Exception.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/PageIterator.h"
#include "PDF/Pages/TreeMend.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "Tests/Fuzz/FuzzSupport.h"

namespace {

// Pages read at most, by each of the two walks.
constexpr std::int32_t kMaxPages = 2000;

void ReadPage(const qel::PDF::Page& page) {
    try {
        static_cast<void>(page.GetRotation());
        for (std::int32_t box = qel::PDF::Page::e_media; box <= qel::PDF::Page::e_user_crop;
             ++box) {
            static_cast<void>(page.GetBoxRect(box));
            static_cast<void>(page.GetDefaultMatrix(box));
        }
        static_cast<void>(page.GetVisibleBox());
        static_cast<void>(page.GetPageWidth());
        static_cast<void>(page.GetPageHeight());
        static_cast<void>(page.FindContents());
        const std::uint32_t annots = page.GetNumAnnots();
        for (std::uint32_t i = 0; i < annots && i < 1000; ++i) {
            static_cast<void>(page.GetAnnot(i));
        }
        static_cast<void>(page.GetIndex());
        static_cast<void>(page.GetResourceDict());
    } catch (const qel::Common::Exception&) {
    }
}

// Kids of the tree root above which a lookup by number indexes the root's kids directly,
// trusting a count equal to their number: that shortcut is not checked against the walk.
constexpr std::uint32_t kDirectIndexKids = 1000;

void CheckMendedCounts(const std::uint8_t* data, std::size_t size) {
    qel::RefCountedPtr<qel::SDF::SDFDoc> sdf = qel::Fuzz::OpenDocument(data, size, true);
    if (!sdf) {
        return;
    }
    try {
        qel::PDF::PDFDoc doc(sdf);
        qel::PDF::MendPageTree(doc.GetSDFDoc());
        const qel::SDF::Obj* root = doc.GetPagesDict();
        const qel::SDF::Obj* kids =
            root == nullptr ? nullptr : root->FindObj(qel::SDF::Name("Kids"));
        if (kids == nullptr || !kids->IsArray() || kids->Size() > kDirectIndexKids) {
            return;
        }
        std::vector<const qel::SDF::Obj*> walk;
        const qel::PDF::PageIterator end = doc.PageEnd();
        for (qel::PDF::PageIterator it = doc.PageBegin();
             !it.Equals(end) && walk.size() <= static_cast<std::size_t>(kMaxPages); it.Next()) {
            walk.push_back(it.Current().GetSDFObj());
        }
        if (walk.size() > static_cast<std::size_t>(kMaxPages)) {
            return;
        }
        if (static_cast<std::size_t>(doc.CountPages()) != walk.size()) {
            std::abort();
        }
        for (std::size_t n = 1; n <= walk.size(); ++n) {
            if (doc.GetPageIterator(static_cast<std::int32_t>(n)).Current().GetSDFObj() !=
                walk[n - 1]) {
                std::abort();
            }
        }
    } catch (const qel::Common::Exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckMendedCounts(data, size);
    qel::RefCountedPtr<qel::SDF::SDFDoc> sdf = qel::Fuzz::OpenDocument(data, size, true);
    if (!sdf) {
        return 0;
    }
    try {
        qel::PDF::PDFDoc doc(sdf);
        const std::int32_t count = doc.CountPages();
        std::int32_t walked = 0;
        for (qel::PDF::PageIterator it = doc.PageBegin();
             !it.Equals(doc.PageEnd()) && walked < kMaxPages; it.Next(), ++walked) {
            ReadPage(it.Current());
        }
        for (std::int32_t n = 1; n <= count && n <= kMaxPages; ++n) {
            ReadPage(doc.GetPage(n));
        }
    } catch (const qel::Common::Exception&) {
    }
    return 0;
}
