// The page iterator handle that callers hold (it owns one iterator implementation), the ways
// to make one on a page tree, and the page-tree root and count of a low-level document.
#pragma once

#include <cstdint>
#include <memory>

#include "PDF/Page.h"
#include "PDF/PageIteratorImpl.h"

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class PageIterator {
public:
    // Takes over `impl`; none makes an iterator that must be assigned before use.
    explicit PageIterator(std::unique_ptr<iPageIteratorImpl> impl = nullptr);
    // Copies clone the implementation.
    PageIterator(const PageIterator& other);
    PageIterator& operator=(const PageIterator& other);
    PageIterator(PageIterator&& other) noexcept = default;
    PageIterator& operator=(PageIterator&& other) noexcept = default;
    ~PageIterator();

    // Clones the implementation of `other` in place of this one's.
    void Assign(const PageIterator& other);
    // The next page (increment).
    void Next();
    // Whether both iterators stand at the same page (IsEqual); past the end included.
    bool Equals(const PageIterator& other) const;
    // The page at the iterator; past the end, the tree root.
    const Page& Current() const;
    // The implementation, for the operations the handle does not name (numbers, the parent
    // chain, decrement, erasing).
    iPageIteratorImpl& GetImpl() const { return *mp_impl; }
    // False for an iterator made without an implementation.
    bool HasImpl() const { return mp_impl != nullptr; }

private:
    std::unique_ptr<iPageIteratorImpl> mp_impl;
};

// An iterator on page n of the tree under `root`; past the end when there is no such page
// (and for no root).
PageIterator MakePageIterator(SDF::Obj* root, std::int32_t n);
// An iterator past the end of the tree under `root`.
PageIterator MakePageEndIterator(SDF::Obj* root);

// The catalog's "Pages" dictionary, or none; raises "Doc root not found" without a catalog.
SDF::Obj* GetPagesDict(SDF::SDFDoc& doc);
// The integer part of the page-tree root's "Count"; 1 when "Count" is missing; 0 without a
// page tree.
std::int32_t GetPageTreeCount(SDF::SDFDoc& doc);

// Iterators of a low-level document: the first page (past the end when the count is 0), page
// n, and past the end.
PageIterator PageBegin(SDF::SDFDoc& doc);
PageIterator GetPageIterator(SDF::SDFDoc& doc, std::int32_t n);
PageIterator PageEnd(SDF::SDFDoc& doc);
// A repairing iterator on the first page: unusable kids are replaced by new blank pages as it
// walks.
PageIterator RepairPageBegin(SDF::SDFDoc& doc);

}  // namespace PDF
}  // namespace qel
