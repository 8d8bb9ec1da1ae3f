/*
 * Both functions ignore their arguments: the import returns an empty vector, and the annotation
 * step returns without touching either page.
 */
#include "PDF/PageImportStandIn.h"

namespace qel {
namespace PDF {

std::vector<Page> IMPL_QEL_PDFDocImportPages(SDF::SDFDoc&, const std::vector<Page>&,
                                             SDF::ImportObjClonerMap&, std::uint32_t,
                                             std::int32_t) {
    return {};
}

void IMPL_QEL_PDFDocFixAnnots(SDF::SDFDoc&, SDF::Obj*, SDF::Obj*) {}

}  // namespace PDF
}  // namespace qel
