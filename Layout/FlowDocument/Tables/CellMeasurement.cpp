#include "Layout/FlowDocument/Tables/Private/CellMeasurement.h"

#include <algorithm>
#include <cmath>

#include "Layout/FlowDocument/ContentStream/ContentBlock.h"
#include "Layout/FlowDocument/Model/SimpleFlowDocument.h"
#include "Layout/FlowDocument/Pagination/PaginationContext.h"
#include "Layout/FlowDocument/Placement/MutableElement.h"
#include "Layout/FlowDocument/Placement/PlacementContext.h"
#include "Layout/FlowDocument/Placement/ResultBox.h"
#include "Layout/FlowDocument/Tables/Private/MutableTableCellWithFloats.h"

namespace qel {
namespace Layout {

namespace {

constexpr std::uint32_t kFirstVariantBits = 0x601004;
constexpr std::uint32_t kSecondVariantBits = 0x40100c;

std::int64_t Nearest(double value) {
    const double rounded = std::nearbyint(value);
    if (!(rounded > -2147483648.0)) {
        return rounded < 0 ? INT32_MIN : 0;
    }
    return rounded >= 2147483647.0 ? INT32_MAX : static_cast<std::int64_t>(rounded);
}

// Puts the pagination's placement state back when the trial ends, also through an exception.
class PlacementStateGuard {
public:
    explicit PlacementStateGuard(PaginationContext& pagination)
        : m_pagination(pagination), m_saved(pagination.m_placement) {}
    PlacementStateGuard(const PlacementStateGuard&) = delete;
    PlacementStateGuard& operator=(const PlacementStateGuard&) = delete;
    ~PlacementStateGuard() { m_pagination.m_placement = m_saved; }

private:
    PaginationContext& m_pagination;
    PlacementContext m_saved;
};

// The trial placement of the content: the width it takes; with `floats`, through the area of
// its own that lays out the floats of a cell.
std::int64_t MeasureContent(iConstElement& content, bool floats, std::uint32_t bits,
                            PlacementContext& context, ResultBox& box) {
    PaginationContext& pagination = context.GetPaginationContext();
    PlacementStateGuard guard(pagination);
    pagination.m_placement.m_recorded_extent = 0;
    ResultBox scratch(box, ResultBox::Detached{});
    PlacementContext trial = context;
    ++trial.m_depth;
    trial.m_bounds.m_left = 0;
    trial.m_bounds.m_right = 0;
    const std::int64_t to_bottom = std::int64_t(pagination.m_area_bottom) - trial.m_position[1];
    trial.m_bounds.m_bottom = static_cast<std::int32_t>(std::clamp<std::int64_t>(
        std::max<std::int64_t>(trial.m_bounds.m_bottom, to_bottom), INT32_MIN, INT32_MAX));
    trial.m_axis_state[0] |= bits;
    trial.m_axis_state[1] |= bits;
    iMutableElement* element = content.AsMutable(nullptr, &trial);
    if (element == nullptr) {
        return 0;
    }
    if (floats) {
        // Measured as it is placed: through the area of its own that lays out its floats, under
        // the trial's marks.
        MutableTableCellWithFloats* area =
            pagination.GetPools().Make<MutableTableCellWithFloats>(trial, element, PaddingX4());
        if (area == nullptr) {
            element->DestroySelf();
            return 0;
        }
        area->m_measuring = true;
        element = area;
    }
    PlaceOrSkip(*element, trial, scratch);
    std::int64_t width = pagination.m_placement.m_recorded_extent;
    if (scratch.HoldsHandle()) {
        const ContentBlock& block = scratch.Block();
        width =
            std::max(width, std::int64_t(block.m_extents.m_left) + block.m_extents.m_right +
                                block.m_padding_extents.m_left + block.m_padding_extents.m_right);
        scratch.DiscardContentBlock();
    }
    element->DestroySelf();
    return width;
}

}  // namespace

std::int32_t MeasureCellContent(const iMeasuredTable& table, const iMeasuredCell& cell, bool first,
                                bool second, PlacementContext& context, ResultBox& box) {
    std::int64_t width = 0;
    if (iConstElement* content = cell.Content()) {
        // Only the older layout measures a cell with floats through their area; the walk of the
        // cell for floats is made only there.
        const bool floats =
            context.GetPaginationContext().GetDocument().GetLayoutMode() == 1 && cell.HoldsFloats();
        width = MeasureContent(*content, floats, first ? kFirstVariantBits : kSecondVariantBits,
                               context, box);
    }
    const double sides = cell.SideValue(eRightDir) + cell.SideValue(eLeftDir);
    double factor = first ? 1.5 : 1.0;
    if (second) {
        factor += 0.5;
    }
    const std::int64_t total = width + Nearest(factor * table.Measure() * 40) + Nearest(sides * 40);
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(total, INT32_MIN, INT32_MAX));
}

}  // namespace Layout
}  // namespace qel
