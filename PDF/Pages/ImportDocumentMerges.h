// The parts of a source document that imported pages depend on although they belong to the
// document: the form's default resources, calculation order and request for new field
// appearances, the document JavaScript and the outline items that lead to the imported pages.
#pragma once

#include <cstdint>
#include <vector>

#include "PDF/Pages/ImportMaps.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// Copies every resource of the source form's "DR" into the target form's "DR" under its key,
// replacing what the target had there. Nothing unless both documents have a form.
void MergeImportedFormResources(SDF::SDFDoc& target, SDF::SDFDoc& source);
// Appends to the target form's "CO" the target fields named like the source's calculated fields
// (indirect, with a calculate action). Failures are reported and end the step.
void MergeImportedCalculationOrder(SDF::SDFDoc& target, SDF::SDFDoc& source);
// Copies the entries of the source's "JavaScript" name tree into the target's. Failures are
// reported and end the step.
void MergeImportedJavaScript(SDF::SDFDoc& target, SDF::SDFDoc& source);
// Sets the target form's "NeedAppearances" true when the source form has it true and one of the
// new pages has a widget: the source's field appearances were not regenerated, so the copied
// widgets carry appearances that readers must rebuild.
void MergeImportedNeedAppearances(SDF::SDFDoc& target, SDF::SDFDoc& source,
                                  const std::vector<SDF::Obj*>& new_pages);
// Copies the source's top-level outline items that lead to imported pages (or have descendants
// that do) into the target's outline: in front of it when pages go before page 1
// (`insert_pos` < 2), else after it; `names` are the source's named destinations.
void MergeImportedOutline(SDF::SDFDoc& target, SDF::SDFDoc& source, const ImportPageMap& page_map,
                          NamedDestinations& names, std::uint32_t flags, std::int32_t insert_pos);

}  // namespace PDF
}  // namespace qel
