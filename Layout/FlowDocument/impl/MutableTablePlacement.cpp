#include "Layout/FlowDocument/impl/MutableTable.h"
#include "Layout/FlowDocument/impl/ResultBox.h"

namespace qel {
namespace Layout {

ResultBox& MutableTable::PlaceContentImpl(PlacementContext&, ResultBox& box) {
    return box;
}

}  // namespace Layout
}  // namespace qel
