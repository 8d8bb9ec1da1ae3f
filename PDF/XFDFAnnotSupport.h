// Document-side operations of the XFDF annotation merge: removing an annotation (and a popup
// that only it uses) from a page, and the text of a record's value.
#pragma once

#include <string>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// Takes the annotation out of the page's /Annots (erasing its /P and /Rotate when it stands
// there), then its /Popup the same way unless another annotation of the page shares that popup
// or the popup has a /Popup of its own. Nothing for a page without /Annots or no annotation.
void RemoveAnnotFromPage(SDF::Obj* page, SDF::Obj* annot);

// A string's text as UTF-8, a name's characters, and the empty string for anything else
// (none included).
std::string ObjToStdString(const SDF::Obj* obj);

}  // namespace PDF
}  // namespace qel
