/*
 * Wraps the page iterator and page tree calls of PDF::PDFDoc for the commands. The walks run from
 * PageBegin to PageEnd, and page numbers become iterators through GetPageIterator. Pages from
 * ImportPages join the tree only when AppendPage or InsertPage places them.
 */
#include "Apps/Quillkit/DocumentPages.h"

#include "PDF/PageIterator.h"
#include "PDF/Pages/TreeMend.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {

void MendPageTree(PDF::PDFDoc& doc) {
    PDF::MendPageTree(doc.GetSDFDoc());
}

std::int32_t CountPages(PDF::PDFDoc& doc) {
    // The walk ends at the tree's count, so the number stays within 32 bits.
    std::int32_t pages = 0;
    const PDF::PageIterator end = doc.PageEnd();
    for (PDF::PageIterator it = doc.PageBegin(); !it.Equals(end); it.Next()) {
        ++pages;
    }
    return pages;
}

bool HasNoReachablePage(PDF::PDFDoc& doc) {
    return doc.PageBegin().Equals(doc.PageEnd());
}

bool PagesReadWithoutRepair(PDF::PDFDoc& doc) {
    // Tested first because a rebuilt cross-reference table settles the answer without walking the
    // pages.
    if (doc.GetSDFDoc().HasRepairedXRef()) {
        return false;
    }
    const PDF::PageIterator end = doc.PageEnd();
    for (PDF::PageIterator it = doc.PageBegin(); !it.Equals(end); it.Next()) {
        const SDF::Obj* page = it.Current().GetSDFObj();
        if (page == nullptr || page->IsDummyPage()) {
            return false;
        }
    }
    return true;
}

std::vector<PDF::Page> CollectPages(PDF::PDFDoc& doc) {
    std::vector<PDF::Page> pages;
    const PDF::PageIterator end = doc.PageEnd();
    for (PDF::PageIterator it = doc.PageBegin(); !it.Equals(end); it.Next()) {
        pages.push_back(it.Current());
    }
    return pages;
}

std::vector<PDF::Page> ImportPages(PDF::PDFDoc& target, const std::vector<PDF::Page>& pages,
                                   bool bookmarks) {
    return target.ImportPagesToList(pages, bookmarks);
}

void AppendPage(PDF::PDFDoc& doc, const PDF::Page& page) {
    doc.PagePushBack(page);
}

void InsertPage(PDF::PDFDoc& doc, std::int32_t number, bool after, const PDF::Page& page) {
    PDF::PageIterator where = doc.GetPageIterator(number);
    // PageInsert places the page before the iterator: for number 3 with after set, it moves to
    // page 4 and the new page lands between them.
    if (after) {
        where.Next();
    }
    doc.PageInsert(where, page);
}

// Later pages move down by one: after page 2 goes, the old page 3 is page 2, so removing several
// by their old numbers must start from the highest.
void RemovePage(PDF::PDFDoc& doc, std::int32_t number) {
    doc.PageRemove(doc.GetPageIterator(number));
}

}  // namespace qel
