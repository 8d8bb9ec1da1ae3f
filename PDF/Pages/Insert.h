// Putting a page into a document's page tree before a given page or after the last one. The
// page may come from another document (it is imported), be a page of the same document that is
// already in the tree (it is duplicated), or be a new page of the same document. Inherited
// attributes are pushed down to the pages first, counts and parents are kept right, and a
// "Kids" array that grows beyond 10 entries is split.
#pragma once

#include <cstdint>

namespace qel {

namespace SDF {
class ImportObjClonerMap;
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Page;
class PageIterator;

// The page key of pages whose annotations and fields are already fixed for the document.
constexpr const char* kImportedPageTag = "__vortiq_tag";

// Inserts `page` before the page `where` points at, or after the last page when `where` is
// past the end (then `where` ends on the former last page). Objects copied from another
// document are collected in `cloner`. Raises "NULL page can't be added to the document",
// "invalid iterator" and "An error occurred during Page import".
void IMPL_QEL_PDFDocPageInsert(SDF::SDFDoc& doc, PageIterator& where, SDF::Obj* page,
                               SDF::ImportObjClonerMap& cloner);

// The same with a fresh cloner, and at the end.
void PageInsert(SDF::SDFDoc& doc, PageIterator& where, const Page& page);
void PagePushBack(SDF::SDFDoc& doc, const Page& page);

// Page n, except that the document's dummy page at n is replaced by a new blank Letter page;
// none past the end.
SDF::Obj* ReplaceDummyPage(SDF::SDFDoc& doc, std::int32_t n);

}  // namespace PDF
}  // namespace qel
