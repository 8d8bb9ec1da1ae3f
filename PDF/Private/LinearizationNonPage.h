// Objects that the document reaches other than through its pages (the catalog's entries, the
// trailer's): a checker of linearized files counts such an object as no single page's own, even
// when only one page uses it besides.
#pragma once

#include <cstdint>
#include <vector>

#include "PDF/Private/LinearizationInfo.h"

namespace qel {
namespace SDF {
class Indirect;
class Obj;
namespace lindetail {
struct WalkContext;
}
}  // namespace SDF

namespace PDF {

// The objects that both a page after the first and the values of the trailer or the catalog
// reach (never through a page-tree node), in the order the trailer and catalog reach them. Only
// objects still without a number (at or after the context's counter), not marked and not in
// `first_page_set` count. The objects given are left marked, so that no page walk takes them.
std::vector<SDF::Indirect*> CollectNonPageObjects(SDF::lindetail::WalkContext& context,
                                                  const std::vector<SDF::Indirect*>& pages,
                                                  SDF::Obj& trailer, SDF::Obj& catalog,
                                                  const ObjSet& first_page_set);

// The objects that `value` reaches (never through a page-tree node) that have no number yet and
// are not marked, each once, in the order reached.
std::vector<SDF::Indirect*> CollectUnplacedObjects(SDF::lindetail::WalkContext& context,
                                                   SDF::Obj* value);

}  // namespace PDF
}  // namespace qel
