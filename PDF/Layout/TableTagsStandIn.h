// Stand-in for what the structure-tree output needs of the layout tables: the reader of a tag's
// attribute text and the completion of a table row's structure tag (spacer cells, cells in
// column order).
#pragma once

#include <utility>
#include <vector>

#include "Common/StringRef.h"

namespace qel {
namespace Layout {

class iStructTagRecord;

// The key-value pairs of an attribute text ("{" key ":" value ("," key ":" value)* "}"), in
// order: the text between the first "{" and the next "}", trimmed of blanks, split at ",",
// each piece trimmed and split at its first ":". The list ends at the first piece without ":".
// Empty for a text without "{".
std::vector<std::pair<StringRef, StringRef>> ReadStructAttributes(StringRef text);

// For a "TR" record: a "TD" child "[" column "," row "]" for each column of its "spacer_cols"
// attribute ("[" (column ";")* "]"), then its children ordered stably by the column of their
// "[" column id (children without one first). Nothing for another type.
void CompleteTableRow(iStructTagRecord& record);

}  // namespace Layout
}  // namespace qel
