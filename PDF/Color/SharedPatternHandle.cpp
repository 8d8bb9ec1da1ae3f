#include "PDF/Color/ColorSpace.h"
#include "PDF/Color/SharedPatternStandIn.h"

namespace qel {
namespace PDF {

ColorSpace ColorSpace::SharedPatternHandle() {
    // A copy of the table's non-weak handle is linked into the resource's handle list.
    return Color::SharedPatternSpace();
}

}  // namespace PDF
}  // namespace qel
