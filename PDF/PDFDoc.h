// The document handle of the page and document API: one counted reference to a low-level
// document, with saving under the right file header and the document's security handler.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "Common/RefCountedPtr.h"
#include "PDF/Navigation/Bookmark.h"
#include "PDF/PDFDocInfo.h"
#include "PDF/Page.h"
#include "PDF/PageIterator.h"
#include "PDF/Pages/ImportMaps.h"
#include "SDF/SDFDoc.h"
#include "SDF/SaveFlags.h"

namespace qel {

class UString;

class PageStructProcessor;

namespace SDF {
class ImportObjClonerBase;
class Obj;
class SecurityHandler;
}  // namespace SDF

namespace PDF {

class NamedDestinations;

class PDFDoc {
public:
    // A new document with a catalog and an empty page tree.
    PDFDoc();
    // Opens the file at `path` (a mapped-file input); the document belongs to that path. A page
    // tree whose counts do not match its pages is mended in memory (MendOpenedPageTree) when
    // the document can be read, else at its unlock.
    explicit PDFDoc(const UString& path);
    // Another reference on `doc`; raises "cannot create an empty PDFDoc" for none. The first
    // handle made on a document mends its page tree as a handle opened from a path does.
    explicit PDFDoc(SDF::SDFDoc* doc);
    explicit PDFDoc(const RefCountedPtr<SDF::SDFDoc>& doc);
    PDFDoc(const PDFDoc&) = delete;
    PDFDoc& operator=(const PDFDoc&) = delete;
    ~PDFDoc();

    // The held low-level document (no new reference).
    SDF::SDFDoc& GetSDFDoc() const { return *mp_sdf_doc; }

    // The current security handler (none: not encrypted); the document keeps owning it.
    SDF::SecurityHandler* GetSecurityHandler() const;
    // Makes `handler` the document's handler, marked modified, and deletes the previous one;
    // none removes the encryption. Setting the installed handler again changes nothing.
    void SetSecurityHandler(std::unique_ptr<SDF::SecurityHandler> handler);
    // Unlocks the document with the handler its encryption dictionary names (`custom_data` for
    // custom handlers), or with a standard handler and `password`: as text, or as bytes used
    // unchanged (`length` below 1: up to the first zero byte). On success the page tree is
    // mended (MendOpenedPageTree), the XFA data are loaded and the field appearances refreshed
    // when the form asks for it. A refused open
    // answers false and changes nothing.
    bool InitSecurityHandler(void* custom_data = nullptr);
    bool InitStdSecurityHandler(const UString& password);
    bool InitStdSecurityHandler(const char* password, std::int32_t length);

    // The catalog's interactive form when it is a dictionary, else none; raises "Doc root not
    // found" for a document without catalog.
    static SDF::Obj* GetAcroForm(PDFDoc& doc);

    // Catalog accessors of the form code (PDF/PDFDocCatalog.cpp). The form of a low-level
    // document as above; the form only when the document's bytes are all there; the catalog's
    // "StructTreeRoot" or none.
    static SDF::Obj* GetAcroForm(SDF::SDFDoc& doc);
    static SDF::Obj* GetAcroFormIfComplete(SDF::SDFDoc& doc);
    static SDF::Obj* GetStructTreeRoot(SDF::SDFDoc& doc);
    // The document information entries on the trailer (PDF/PDFDocInfo.cpp).
    PDFDocInfo GetDocInfo();
    // Detaches a widget annotation from the form's field tree, one level deep.
    static void RemoveWidgetFromForm(SDF::SDFDoc& doc, SDF::Obj* annot);

    // Saves to a path, or into a memory buffer that the document keeps (valid until the next
    // save), under "%PDF-1.4" when `flags` asks for PDF 1.4 syntax, else "%PDF-1.7". Kids
    // that close a loop in the page tree are dropped first (DropPageTreeLoops), and a tree
    // deeper than readers follow is rebuilt balanced (BalanceDeepPageTree).
    void Save(const UString& path, std::uint32_t flags, SDF::SaveProgressMonitor* progress);
    void Save(const std::uint8_t*& out_buf, std::size_t& out_size, std::uint32_t flags,
              SDF::SaveProgressMonitor* progress);

    // A new empty dictionary added to the document as an indirect object.
    SDF::Obj* CreateIndirectDict();

    // Pages (definitions in PDFDocPages.cpp). The page-tree root (the catalog's "Pages"
    // dictionary, or none) and its "Count" (1 when missing; 0 without a tree); CountPages is
    // the page count the commands use.
    SDF::Obj* GetPagesDict() const;
    std::int32_t GetPageTreeCount() const;
    std::int32_t CountPages() const;
    // Iterators on the first page (past the end when the count is 0), on page n (past the end
    // when there is none) and past the last page.
    PageIterator PageBegin() const;
    PageIterator GetPageIterator(std::int32_t n) const;
    PageIterator PageEnd() const;
    // Page n (from 1) through the page-number cache; raises "The page does not exist".
    // GetPageChecked is page 1.
    Page GetPage(std::int32_t n) const;
    Page GetPageChecked() const;
    // The page-number cache of a document: given a number above 0 and no page, finds the page;
    // given a page, finds its number. True when the other half was found and written.
    static bool LookupPage(SDF::SDFDoc& doc, SDF::Obj*& page, std::int32_t& number);
    // Page insertion and removal (PDF/PageInsert.cpp, PDF/PageRemove.cpp): before the page
    // `where` points at, or at the end when it is past the end; removal of the page `where`
    // points at.
    void PageInsert(PageIterator& where, const Page& page);
    void PagePushBack(const Page& page);
    void PageRemove(const PageIterator& where);
    // The outline and the named destinations (PDF/PDFDocOutline.cpp).
    // The first top-level outline item, or the empty handle when the catalog's "Outlines" has
    // no live dictionary under "First". Each call checks the outline for loops again
    // (SDF/OutlineLoopGuard.h), so that walks through the handles end.
    Bookmark GetFirstBookmark();
    // Registers a named destination in `catalog`: a name key in the "Dests" dictionary, a
    // string key in the "Dests" name tree under "Names" (each made when missing); a key of any
    // other kind is ignored.
    static void AddNamedDest(SDF::Obj& catalog, SDF::Obj* key, SDF::Obj* value);
    // Page import: joins the structure that `processor` collected and `copies` copied to the
    // target's structure tree (PDF/Struct/StructTreeImport.h). `insert_pos` is the page
    // number the pages go to (2147483647 appends); `class_copies` are the copies of the
    // processor's used-class values in its key order.
    static void ImportStructTree(PDFDoc& target, PageStructProcessor& processor,
                                 const SDF::ImportObjClonerBase& copies, std::int32_t insert_pos,
                                 const std::vector<SDF::Obj*>& class_copies);

    // Page import (PDF/PDFDocImport.cpp, PDF/PageImport.h, PDF/ImportFixAnnots.cpp,
    // PDF/ImportDocumentMerges.cpp). The flags of an import: copy the outline items that lead
    // to the imported pages (e_insert_goto_bookmark: only go-to items), keep the names of
    // named destinations, leave the logical structure alone.
    enum InsertFlag : std::uint32_t {
        e_none = 0,
        e_insert_bookmark = 1,
        e_insert_goto_bookmark = 2,
        e_keep_dest_names = 4,
        e_no_struct_tree = 8,
    };
    // Copies `pages` (all of one other document) into this document, with the outline items
    // that lead to them when `import_bookmarks` is set; gives the new pages in list order, not
    // yet in the page tree.
    std::vector<Page> ImportPagesToList(const std::vector<Page>& pages, bool import_bookmarks);
    // The same into `target` with the given flags, for pages that go before page
    // `insert_pos` (2147483647: at the end).
    static std::vector<Page> ImportPages(SDF::SDFDoc& target, const std::vector<Page>& pages,
                                         std::uint32_t flags, std::int32_t insert_pos);
    // Puts a copy of each of the `key_count` field attributes found on `source` or inherited
    // into the first node from `target_node` up its "Parent" chain that has "T", erasing the
    // key from the nodes passed on the way. Keys the source lacks are left alone.
    static void ImportFieldValue(const char* const* keys, std::uint32_t key_count, SDF::Obj* source,
                                 SDF::Obj* target_node, SDF::SDFDoc& target);
    // The destination of an imported page: a new indirect array of `new_page` and the fit
    // type and numbers of `explicit_dest`; registered and given by a new name (with
    // e_keep_dest_names) or string when `raw_dest` is one. The import's `names`, when given,
    // also answer the lookups of the target's names.
    static SDF::Obj* RebuildDestination(SDF::SDFDoc& target, SDF::Obj* raw_dest,
                                        SDF::Obj* explicit_dest, SDF::Obj* new_page,
                                        std::uint32_t flags, NamedDestinations* names);
    // The copy of an outline item and its subtree limited to what leads to imported pages, or
    // none; and the link of a new top-level item in front of or after the target's outline.
    static SDF::Obj* ImportBookmarks(SDF::Obj* item, const ImportPageMap& page_map,
                                     SDF::SDFDoc& target, std::uint32_t flags);
    static void AppendOutlineRoot(SDF::SDFDoc& target, SDF::Obj* item, bool as_first);
    // The name tree `name` under the catalog's "Names", made (indirect) when missing.
    static SDF::Obj* GetOrCreateNameTree(SDF::SDFDoc& doc, const char* name);

private:
    // The steps after a successful unlock: the page-tree mend, the XFA data, then the
    // NeedAppearances refresh.
    void FinishUnlock();

    RefCountedPtr<SDF::SDFDoc> mp_sdf_doc;
};

// Page n (from 1) of a low-level document through its page-number cache; raises "The page
// does not exist".
Page GetPage(SDF::SDFDoc& doc, std::int32_t n);

// Runs one optional step of page import unless `skip` is set. When the step throws, `skip` is
// set, the failure and "Structure copying will be disabled going forward" go to the warning
// hook, and the call returns normally.
void TryIfNotSkipAndSetSkipOnCatch(bool& skip, const std::function<void()>& step);

}  // namespace PDF
}  // namespace qel
