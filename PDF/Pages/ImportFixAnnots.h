// Repairing the annotations of a page copied from another document: widgets join the target's
// interactive form under their fully qualified names, and go-to destinations of widgets, links
// and screen annotations that lead to imported pages are rebuilt for the new pages.
#pragma once

#include <cstdint>

#include "PDF/Pages/ImportMaps.h"
#include "PDF/Struct/PageStructProcessor.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

// Fixes the annotations of `new_page`, the copy of `src_page` (entry i of its "Annots" is the
// copy of entry i of the source's). `struct_map` maps copied widgets to their copied structure
// elements; `struct_skip` is the import's switch for structure steps. Without a page map no
// destinations are rebuilt. Widgets that cannot join the form are reported and stay as copied;
// a failure with a link or screen annotation leaves the function. With a page map, `names` are
// the source's named destinations, through which the destinations are looked up.
void IMPL_QEL_PDFDocFixAnnots(SDF::SDFDoc& target, SDF::Obj* new_page, SDF::Obj* src_page,
                              const PDF::ImportPageMap* page_map, PDF::NamedDestinations* names,
                              std::uint32_t flags, const PageStructProcessor::ObjMap& struct_map,
                              bool& struct_skip, PDF::ImportStateNameCounts& state_counts);

}  // namespace qel
