// The document's page labels (the catalog's "PageLabels" number tree, keyed by the 0-based
// index of the first page of each label range) when a page leaves the document.
#pragma once

#include <cstdint>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

// Shifts the label ranges after the one holding page `removed_index` down by one page and
// drops that range when it held only the removed page; "Limits" follow the keys. Nothing
// changes when the page is in the last range.
void ShiftPageLabelsForRemovedPage(SDF::Obj& labels, std::int32_t removed_index);

}  // namespace PDF
}  // namespace qel
