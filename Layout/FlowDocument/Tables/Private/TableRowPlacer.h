// What a table does its own way while its row cursor places rows: each row's box is positioned
// at once at the start of the rows' area, the table's box grows by it, nothing is saved, and a
// row really placed frees the next from the forced placement unless it was withdrawn.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/Placement/Private/ChildPlacement.h"

namespace qel {
namespace Layout {

class MutableTable;

class TableRowPlacer final : public iChildPlacer {
public:
    // `spacing` is the table's cell spacing in layout units.
    TableRowPlacer(MutableTable& table, std::int32_t spacing)
        : m_table(table), m_spacing(spacing) {}

    void PositionChild(PlacementState& state, ResultBox& child) override;
    // Also counts the row as placed.
    void GrowByChild(PlacementState& state, ResultBox& child) override;
    bool SavesChildren(const PlacementState&) const override { return false; }
    // Never asked, since no row is saved; raises.
    void SaveChildBox(ResultBox& child, std::int32_t index) override;
    bool ReleasesForceFirst(std::uint8_t axis) const override;

private:
    MutableTable& m_table;
    std::int32_t m_spacing;
};

}  // namespace Layout
}  // namespace qel
