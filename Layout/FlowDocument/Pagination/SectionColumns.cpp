/*
 * Turns requested columns into final widths in two passes: the first takes columns and adds up
 * their fixed widths and spaces in layout units, the second divides what is left among the columns
 * with shares.
 */
#include "Layout/FlowDocument/Pagination/Private/SectionColumns.h"

#include <cmath>
#include <cstdint>

#include "Layout/FlowDocument/LayoutAssert.h"
#include "Layout/FlowDocument/LayoutUnits.h"
#include "Layout/FlowDocument/SectionDescription.h"

namespace qel {
namespace Layout {

namespace {
constexpr const char* kFile = "Layout/FlowDocument/impl/SectionColumns";
}  // namespace

void BuildColumns(const iSectionDescription& description, ColumnsView requested,
                  std::vector<Column>& columns) {
    columns.clear();
    // In 64 bits: the units of a page and its margins are 32-bit, their differences and the
    // sums of many columns are not.
    std::int64_t allowed = static_cast<std::int64_t>(UnitsFromPoints(description.GetPageWidth())) -
                           description.Margins().m_left - description.Margins().m_right;
    if (allowed < 0) {
        allowed = 0;
    }
    std::int64_t total = 0;
    if (allowed > 0) {
        for (std::size_t i = 0; i < requested.m_count && total < allowed; ++i) {
            const Column& wanted = requested.m_first[i];
            const std::int64_t width =
                wanted.GetPercentageWidth() == 0 ? UnitsFromPoints(wanted.GetWidth()) : 0;
            // An exact fit is taken. The first misfit ends the loop, so narrower columns after it
            // are dropped too.
            if (allowed < total + width) {
                break;
            }
            total += width;
            columns.emplace_back();
            columns.back().CopyFrom(wanted);
            // This may pass the allowed width: with 100 allowed, width 90 and space 20 give 110.
            // The loop then ends, and removing the last column's space brings the total back to
            // 90.
            total += UnitsFromPoints(wanted.GetSpaceAfter());
        }
    }
    if (columns.empty()) {
        columns.emplace_back();
        columns.back().SetPercentageWidth(1);
    }
    total -= UnitsFromPoints(columns.back().GetSpaceAfter());
    columns.back().SetSpaceAfter(0);
    double shares = 0;
    for (const Column& column : columns) {
        shares += column.GetPercentageWidth();
    }
    // With fixed columns only, the factor stays 0 and the free width goes unused.
    const double factor = shares != 0 ? 1 / shares : 0;
    if (allowed < total) {
        RaiseLayoutAssert("allowed_width >= total_abs_space", 118, kFile, "BuildColumns");
    }
    const double free_width = static_cast<double>(allowed - total);
    for (Column& column : columns) {
        const double share = column.GetPercentageWidth() * factor;
        if (share != 0) {
            // Each column rounds on its own, so widths can miss the free width slightly: 1001
            // units over two equal shares give 500 each under the default rounding to even.
            column.SetWidth(std::nearbyint(free_width * share) / kUnitsPerPoint);
            column.SetPercentageWidth(0);
        }
    }
}

}  // namespace Layout
}  // namespace qel
