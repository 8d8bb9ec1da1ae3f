/*
 * Forwards page imports to the shared import routine, giving it an object cloner that maps copies
 * into the target document.
 */
#include <vector>

#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "PDF/Pages/Import.h"
#include "SDF/ImportObjCloner.h"
#include "SDF/SDFDoc.h"

namespace qel {
namespace PDF {

namespace {

constexpr std::int32_t kAtTheEnd = 2147483647;

}  // namespace

std::vector<Page> PDFDoc::ImportPages(SDF::SDFDoc& target, const std::vector<Page>& pages,
                                      std::uint32_t flags, std::int32_t insert_pos) {
    // The cloner lives for this one call, so pages that should share their copied objects belong
    // in the same list, not in separate imports.
    SDF::ImportObjClonerMap cloner(target.GetImpl());
    return IMPL_QEL_PDFDocImportPages(target, pages, cloner, flags, insert_pos);
}

std::vector<Page> PDFDoc::ImportPagesToList(const std::vector<Page>& pages, bool import_bookmarks) {
    return ImportPages(GetSDFDoc(), pages, import_bookmarks ? e_insert_bookmark : e_none,
                       kAtTheEnd);
}

}  // namespace PDF
}  // namespace qel
