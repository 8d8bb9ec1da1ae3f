// What the layout writer's structure-tree output needs of the structure elements: appending
// marked-content identifiers to an element, and finding the table, row or cell element that a
// table structure tag of the laid-out content names.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Common/StringRef.h"
#include "PDF/Struct/SElement.h"

namespace qel {
namespace PDF {
namespace Struct {

// The table elements the layout writer has made, by the identifier of their "Table" tag.
using TableStructMap = std::map<std::string, SElement>;

// Appends one number per identifier, in order, at the end of the element's "K" array: the
// existing array, or a new one that starts with the single kid there was (none without "K").
// Nothing for no identifiers or an empty handle; the handle then sees the new "K".
void AppendMarkedContentIds(SElement& element, const std::vector<std::uint32_t>& ids);

// The structure element made earlier for a table structure tag of name `tag_name` and text
// `tag_text`, or an empty handle:
// - "Table": the element of `tables` under the text;
// - "TR": the text is a row number n (decimal digits); kid n of `parent` when the parent has
//   exactly n + 1 kids, so only the latest row is found;
// - "TD" or "TH": the text is "[" i "," j with decimal numbers i and j; kid i of `parent`
//   when i is below its kid count.
// A text that does not read so, another tag name, or a kid that is no structure element gives
// the empty handle.
SElement FindTableStructElement(const TableStructMap& tables, StringRef tag_name,
                                StringRef tag_text, const SElement& parent);

}  // namespace Struct
}  // namespace PDF
}  // namespace qel
