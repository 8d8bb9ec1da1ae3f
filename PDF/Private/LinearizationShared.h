// The pass of the linearized save that decides which objects several pages share (they go into
// the shared section, and the hint tables list them for every page that uses them) and which
// objects make up the pages' thumbnail images (they get a section of their own and are made
// self-contained).
#pragma once

#include <cstdint>
#include <vector>

#include "PDF/Private/LinearizationInfo.h"

namespace qel {
namespace SDF {
class Indirect;
namespace lindetail {
struct WalkContext;
}
}  // namespace SDF

namespace PDF {

// Runs over the pages in order. `first_number` is the first object number after the first
// page's section; `first_page_set` holds the objects of that section (and the members of its
// object-stream groups). Fills the shared objects, the per-page references and the thumbnail
// objects of the plan; shared and thumbnail objects are left marked. An object counts as shared
// once a second page reaches it.
void ClassifySharedObjects(SDF::lindetail::WalkContext& context,
                           const std::vector<SDF::Indirect*>& pages, std::uint32_t first_number,
                           const ObjSet& first_page_set, LinearizationInfo& plan);

}  // namespace PDF
}  // namespace qel
