/*
 * Handles the properties of a table style's borders through the virtual calls of the concrete
 * style: a scalar value clears an inside border, while a request for sub-properties creates the
 * border to be filled.
 */
#include "Layout/FlowDocument/impl/BoxBorder.h"

#include "Layout/FlowDocument/impl/PropertyIds.h"
#include "Layout/FlowDocument/impl/SimpleBorder.h"

namespace qel {
namespace Layout {

bool iTableBorderStyle::SetProperty(std::uint16_t id, const PropertyValue&) {
    if (id == kPropInsideHorizontalBorder || id == kPropInsideVerticalBorder) {
        ClearInsideBorder(id == kPropInsideHorizontalBorder ? 0 : 1);
        return true;
    }
    return false;
}

iSettableProperties* iTableBorderStyle::GetSubProperties(std::uint16_t id, std::int32_t) {
    switch (id) {
        case kPropBorders:
            return &GetOrCreateBorders();
        case kPropInsideHorizontalBorder:
            return &GetInsideBorder(0);
        case kPropInsideVerticalBorder:
            return &GetInsideBorder(1);
        default:
            return nullptr;
    }
}

bool iTableBorderStyle::HasAnyBorder() const {
    for (std::uint8_t d = 0; d < 4; ++d) {
        // HasBorder is asked instead of GetOrCreateBorders, which would create the borders just to
        // answer the question.
        if (HasBorder(d)) {
            return true;
        }
    }
    return HasInsideBorder(1) || HasInsideBorder(0);
}

}  // namespace Layout
}  // namespace qel
