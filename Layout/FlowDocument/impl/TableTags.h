// The structure tag texts of a table and of its cells, which tagged output and the layout trace
// announce them with.
#pragma once

#include "Common/StringRef.h"

namespace qel {

class iStringStream;

namespace Layout {

class SimpleTable;
class SimpleTableCell;

// Clears the stream and gives its new content: "<<Table::", the table's id and ">>".
StringRef TableStructureTag(const SimpleTable& table, iStringStream& stream);

// Clears the stream and gives its new content: "<<", the prefix, the type, "::[", the cell's
// column, ",", its row and "]>>", then "{cs:" columns ",rs:" rows "}" when the cell spans more
// than one column or row. The type is "TH" in a header row (row flag 6) and in the first column
// of a table whose first column is a header, "TD" otherwise.
StringRef CellStructureTag(const SimpleTableCell& cell, iStringStream& stream, StringRef prefix);

}  // namespace Layout
}  // namespace qel
