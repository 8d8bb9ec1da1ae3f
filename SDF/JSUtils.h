// The script texts of a document: the text of a JavaScript action's "JS" entry and the
// document-level scripts of the "JavaScript" name tree.
#pragma once

#include <vector>

#include "Common/UString.h"

namespace qel {

namespace SDF {
class Obj;
class SDFDoc;
}  // namespace SDF

// The script of a "JS" entry: a string's PDF text, or a stream's decoded bytes taken as PDF
// text (a byte-order mark selects UTF-16 or UTF-8, else PDFDocEncoding); empty for none and
// for any other kind. Decoding errors pass.
UString ExtractJavaScriptText(const SDF::Obj* js);

// The scripts of the JavaScript actions in the catalog's "Names" "JavaScript" name tree, in
// tree order; entries that are no dictionary, have no "S" of JavaScript or no "JS" are passed
// over. An error on the way is reported as a warning and gives the scripts found before it.
std::vector<UString> ExtractJavaScriptNameTreeActions(SDF::SDFDoc& doc);

}  // namespace qel
