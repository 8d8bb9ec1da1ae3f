// A page of another document made a form XObject of the target document: the page is
// imported first and stays out of the target's page tree.
#include <vector>

#include "Common/Exception.h"
#include "PDF/Content/ElementBuilder.h"
#include "PDF/PDFDoc.h"
#include "PDF/Page.h"
#include "SDF/Name.h"
#include "SDF/Obj.h"

namespace qel {
namespace PDF {

Element* ElementBuilder::CreateForm(const Page& page, SDF::SDFDoc& target) {
    const std::vector<Page> imported =
        PDFDoc::ImportPages(target, {page}, PDFDoc::e_none, 2147483647);
    if (imported.size() != 1) {
        throw Common::FormatException("imported_page.size() == 1", 0, "PDF/ElementBuilder",
                                      "CreateForm", "Error during page import");
    }
    // The page stays out of the page tree, so no insertion takes the import's marker away.
    imported.front().GetSDFObj()->Erase(SDF::Name("__vortiq_tag"));
    return CreateForm(imported.front());
}

}  // namespace PDF
}  // namespace qel
