// Stand-ins for what page insertion needs of page import until it exists: importing pages of
// another document, and fixing the annotations and form fields of a page for its document.
#pragma once

#include <cstdint>
#include <vector>

#include "PDF/Page.h"

namespace qel {

namespace SDF {
class ImportObjClonerMap;
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// The new pages of `target` copied from `pages`. Nothing can copy pages between documents
// yet: it gives no page, which callers report as a failed import.
std::vector<Page> IMPL_QEL_PDFDocImportPages(SDF::SDFDoc& target, const std::vector<Page>& pages,
                                             SDF::ImportObjClonerMap& cloner, std::uint32_t flags,
                                             std::int32_t insert_pos);

// Fixes the annotations and form fields of `new_page`, a copy of `source_page`, for `target`.
// Nothing is fixed yet: the page keeps its annotations as they are.
void IMPL_QEL_PDFDocFixAnnots(SDF::SDFDoc& target, SDF::Obj* new_page, SDF::Obj* source_page);

}  // namespace PDF
}  // namespace qel
