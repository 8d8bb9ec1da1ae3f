// The columns a layout-time section lays its content out in, computed from the columns its
// section asks for and its page description.
#pragma once

#include <vector>

#include "Layout/FlowDocument/Model/DocumentSection.h"
#include "Layout/FlowDocument/Model/SectionRecords.h"

namespace qel {
namespace Layout {

class iSectionDescription;

// Fills `columns` (emptied first) from the requested columns: they are taken in order while their
// fixed widths and spaces fit the allowed width (page width less the left and right margins, 0
// when negative); a column whose fixed width does not fit is not taken and adds nothing. Without
// a column taken, one column of share 1. The last column loses its space after; the free width
// is shared out by the shares, each shared column ending with a whole number of layout units
// as its fixed width and share 0.
void BuildColumns(const iSectionDescription& description, ColumnsView requested,
                  std::vector<Column>& columns);

}  // namespace Layout
}  // namespace qel
