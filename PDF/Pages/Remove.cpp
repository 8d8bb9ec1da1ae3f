/*
 * Detaches one page from the page tree so that it still carries its own attributes. The iterator
 * is checked first, then inherited values are copied, the page is erased and unlinked, and the
 * labels are shifted last. The copying must precede the unlinking, since the values sit on
 * ancestors reached through "Parent".
 */
#include "PDF/Pages/Remove.h"

#include "Common/Exception.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/PageIterator.h"
#include "PDF/Pages/Labels.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr const char* kFile = "PDF/PageRemove";

// The inheritable attributes a page takes along when it leaves the tree, in this order.
constexpr const char* kInheritedKeys[] = {"Resources", "MediaBox", "CropBox", "Rotate"};

}  // namespace

void CopyInheritedAttributes(const PageIterator& where) {
    SDF::Obj* page = where.Current().GetSDFObj();
    for (const char* key : kInheritedKeys) {
        const SDF::Obj* value = FindInheritedAttribute(page, key);
        // The lookup may return the page's own value, so only a key absent from the page itself is
        // written.
        if (value != nullptr && page->FindObj(SDF::Name(key)) == nullptr) {
            page->PutCopy(key, *value);
        }
    }
}

void IMPL_QEL_PDFDocPageRemove(const PageIterator& where) {
    SDF::Obj* page_dict = where.HasImpl() ? where.Current().GetSDFObj() : nullptr;
    const std::int32_t page_num = where.HasImpl() ? where.GetImpl().GetPageNumber() : 0;
    // Page numbers count from 1 here, so 0 also stands for an iterator without an implementation.
    if (!(page_dict != nullptr && page_num > 0)) {
        throw Common::FormatException(
            "page_dict && page_num != 0", 37, kFile, "IMPL_QEL_PDFDocPageRemove",
            "Page can't be removed. PageIterator does not point to an existing page");
    }
    SDF::SDFDoc* doc = page_dict->GetDoc();
    CopyInheritedAttributes(where);
    PageIterator eraser(where);
    if (SDF::Obj* erased = eraser.GetImpl().ErasePage()) {
        erased->Erase(SDF::Name("Parent"));
    }
    if (doc == nullptr) {
        return;
    }
    // The page is gone whatever state the labels are in: damaged labels stay as they are.
    try {
        if (SDF::Obj* labels = doc->GetRoot()->FindObj(SDF::Name("PageLabels"))) {
            // Labels count from 0: removing page 5 passes 4, and with ranges starting at 0, 4 and
            // 5 the last moves to 4 and replaces the emptied one.
            ShiftPageLabelsForRemovedPage(*labels, page_num - 1);
        }
    } catch (...) {
    }
}

void PDFDoc::PageRemove(const PageIterator& where) {
    IMPL_QEL_PDFDocPageRemove(where);
}

}  // namespace PDF
}  // namespace qel
