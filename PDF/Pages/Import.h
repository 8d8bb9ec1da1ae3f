// Copying pages of one document into another: the page objects with what they need (allowed
// page keys, inherited attributes, annotations without their links into the source), then the
// repairs a plain copy cannot make: structure, form fields, destinations, optional content and
// the document-level parts the pages depend on.
#pragma once

#include <cstdint>
#include <vector>

#include "PDF/Page.h"
#include "SDF/ImportObjCloner.h"

namespace qel {
namespace SDF {
class ImportObjClonerMap;
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// Adds to `actions` the widget's "A" when it leads into the widget's own document: present, no
// reference to a free object, and a go-to (a bare destination too) or a rendition. An "A" that
// is neither an action dictionary nor a destination counts as a go-to (warning "Bad Action").
void CollectRemappableAction(SDF::Obj* widget, SDF::ObjSet& actions);

}  // namespace PDF

// Copies `pages` (all of one source document other than `target`) into `target` through
// `cloner` (both its skip pointers null) and gives the new page objects in input order, not
// yet in the target's page tree. `flags` are `PDF::PDFDoc::InsertFlag` bits; `insert_pos` is
// the 1-based page number the pages will be inserted before (a large value: at the end).
std::vector<PDF::Page> IMPL_QEL_PDFDocImportPages(SDF::SDFDoc& target,
                                                  const std::vector<PDF::Page>& pages,
                                                  SDF::ImportObjClonerMap& cloner,
                                                  std::uint32_t flags, std::int32_t insert_pos);

}  // namespace qel
