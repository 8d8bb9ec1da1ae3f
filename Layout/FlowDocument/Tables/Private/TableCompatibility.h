// The older table layout that a document may emulate: whether it applies to a placement, and
// the insets by which it shifts the outermost table by the margins of its first and last cell.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class PlacementContext;
class SimpleTable;

// Whether tables are placed the older way: layout mode 1, a compatibility level below 15 and
// neither state word keeping floats out (0x20).
bool IsCompactPlacement(const PlacementContext& context);

// The left margin of the cell at column 0, row 0 in layout units, when the older layout (mode 1,
// level below 15) places the outermost table; else 0.
std::int32_t LegacyFirstCellInset(const SimpleTable& table, const PlacementContext& context);
// The same with the right margin of the cell at the last column of row 0.
std::int32_t LegacyLastCellInset(const SimpleTable& table, const PlacementContext& context);

}  // namespace Layout
}  // namespace qel
