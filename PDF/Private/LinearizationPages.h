// The pages of a document as the linearized save sees them: the page objects in page-tree order.
#pragma once

#include <vector>

namespace qel {
namespace SDF {
class SDFDoc;
class Indirect;
}  // namespace SDF

namespace PDF {

// The indirect page objects in page-tree order, through the repairing page iterator (kids that
// cannot be pages are replaced by blank pages as it walks); page dictionaries given directly in
// a "Kids" array are first made objects of their own in their places.
std::vector<SDF::Indirect*> CollectPages(SDF::SDFDoc& doc);

}  // namespace PDF
}  // namespace qel
