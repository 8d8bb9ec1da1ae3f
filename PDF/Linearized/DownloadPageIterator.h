// The page iterator of a document whose download is incomplete: it steps by page number,
// taking each page from the page table, and refuses the operations on the parent chain.
#pragma once

#include <cstdint>
#include <memory>

#include "PDF/Page.h"
#include "PDF/PageIteratorImpl.h"

namespace qel {

namespace SDF {
class SDFDoc;
}

namespace PDF {
namespace Download {

class DownloadPageIterator : public iPageIteratorImpl {
public:
    // On page max(n, 0) (0: past the end) with its page object (none past the end).
    DownloadPageIterator(SDF::SDFDoc& doc, std::int32_t n, SDF::Obj* page);

    std::int32_t GetPageNumber() const override { return m_page_number; }
    // These three raise "This operation is not permitted when downloader is running".
    std::int32_t GetDepth() const override;
    std::int32_t GetKidsIndex(std::int32_t stack_idx) const override;
    SDF::Obj* ErasePage() override;
    // Nothing to mend: the iterator keeps no parent chain.
    void FixParents() override {}
    const Page& Current() const override { return m_page; }
    // The next page; past the last known page the iterator is past the end (0). Whether the
    // new page is a valid page dictionary. Raises "Invalid Increment Operation" past the end.
    bool increment() override;
    // The previous page; from past the end, the last page of the tree's "Count". Raises
    // "Invalid Decrement Operation" on page 1.
    void decrement() override;
    void Advance(std::int32_t n) override;
    // Different page numbers differ; two iterators past the end are equal; otherwise whether
    // they hold the same page object.
    bool IsEqual(const iPageIteratorImpl& other) const override;
    std::unique_ptr<iPageIteratorImpl> Clone() const override;

private:
    Page m_page;
    SDF::SDFDoc* m_doc;
    std::int32_t m_page_number;
};

// The page object of page n (from 1) of a document opened over a downloader, by the object
// number that the file's linearization data give it; none without a downloader, for 0, for a
// number beyond the known pages and while the page's bytes have not all arrived.
SDF::Obj* GetPageObjByNum(SDF::SDFDoc& doc, std::int32_t n);

}  // namespace Download
}  // namespace PDF
}  // namespace qel
