// Document-side operations of the XFDF annotation merge: the empty FDF document, removing an
// annotation (and a popup that only it uses) from a page, and the text of a record's value.
#pragma once

#include <string>

#include "Common/RefCountedPtr.h"

namespace qel {
namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

namespace PDF {

// A new empty document for FDF data: its trailer has no /Info (the new document's
// information dictionary is emptied and left unreferenced) and a /Root holding an empty /FDF
// dictionary.
RefCountedPtr<SDF::SDFDoc> CreateFDFDocument();

// Takes the annotation out of the page's /Annots (erasing its /P and /Rotate when it stands
// there), then its /Popup the same way unless another annotation of the page shares that popup
// or the popup has a /Popup of its own. Nothing for a page without /Annots or no annotation.
void RemoveAnnotFromPage(SDF::Obj* page, SDF::Obj* annot);

// A string's text as UTF-8, a name's characters, and the empty string for anything else
// (none included).
std::string ObjToStdString(const SDF::Obj* obj);

}  // namespace PDF
}  // namespace qel
