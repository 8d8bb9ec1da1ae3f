// The pages of a document as the linearized save sees them: the page objects in page-tree order
// and their inheritable attributes.
#pragma once

#include <vector>

namespace qel {
namespace SDF {
class DocImpl;
class Indirect;
class Obj;
}  // namespace SDF

namespace PDF {

// The indirect page objects under the catalog's /Pages, depth first through /Kids. A kid of type
// /Page, or one without /Kids, is a page; nodes met a second time (a cycle, a shared kid) and
// levels beyond 64 are passed over.
std::vector<SDF::Indirect*> CollectPages(SDF::DocImpl& doc);

// The value of `key` on the page or on its nearest ancestor through /Parent, or none.
SDF::Obj* FindInheritedAttribute(SDF::Obj& page, const char* key);

}  // namespace PDF
}  // namespace qel
