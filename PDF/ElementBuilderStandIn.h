// Stand-in for what page import needs of the content-element builder until it exists: turning
// a page of the builder's document into a form XObject, and the page import in front of it.
#pragma once

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

class Page;

class ElementBuilder {
public:
    // A new form XObject of the page's document drawing the page: its content streams decoded
    // and joined, "BBox" the page's visible box, "Resources" the page's (own or inherited).
    SDF::Obj* CreateFormFromPage(const Page& page);
    // Imports `page` of another document into `target` (no outline; its structure is
    // processed) and gives the form XObject of the imported page, which stays out of the
    // target's page tree. Raises "Error during page import" when the import does not give one
    // page.
    SDF::Obj* CreateForm(const Page& page, SDF::SDFDoc& target);
};

}  // namespace PDF
}  // namespace qel
