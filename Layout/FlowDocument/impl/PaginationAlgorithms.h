// The placement templates of groups: the placement of a group's children in series, the
// positioning of each child along the group's directions, the growth of the group by each
// child, and the positioning of the saved children once the group is sized.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/impl/ChildPlacement.h"

namespace qel {
namespace Layout {

class ContentBlock;
class MutableElementGroup;
class PlacementContext;
struct PlacementState;
class ResultBox;

// Where a child placed next to the one before it starts along `direction`: the lead b (the
// spacing before it collapsed with the pending margin, and its content before its origin, less
// the room behind) and its extent e along the direction. The context's room behind becomes 0,
// its margin there the child's spacing after it, its room ahead shrinks by b + e and its
// position moves by b + e.
struct Advance {
    std::int32_t m_lead;
    std::int32_t m_extent;
};
Advance AdvanceOver(PlacementContext& context, std::uint8_t direction, const PaddingX4& content,
                    const PaddingX4& padding);

// What a group does its own way while its children are placed: positioning along its
// directions, growth by each child, saving on the axes positioned after sizing.
class GroupChildPlacer final : public iChildPlacer {
public:
    explicit GroupChildPlacer(MutableElementGroup& group) : m_group(group) {}
    void PositionChild(PlacementState& state, ResultBox& child) override;
    void GrowByChild(PlacementState& state, ResultBox& child) override;
    bool SavesChildren(const PlacementState& state) const override;
    void SaveChildBox(ResultBox& child, std::int32_t index) override;

private:
    MutableElementGroup& m_group;
};

// The start of a group's placement: flags exactly 0x100 past the stop bit or a depth above 256;
// then the fit test with no extent, after which the box names the group. Whether its children
// are to be placed: not when the box was refused, holds an out-of-band element or the group
// has no child.
bool GroupFitCheck(MutableElementGroup& group, PlacementContext& context, ResultBox& box);

// Places the group's children in series into `box`: flags exactly 0x100 past the stop bit or a
// depth above 256; then the fit test with no extent, after which the box names the group; then,
// unless the box was refused or holds an out-of-band element, every child from the first, and
// the positioning after sizing when at least one was placed.
void PlaceGroupContent(MutableElementGroup& group, PlacementContext& context, ResultBox& box);

// Positions a placed child along `direction` by the group's series placement of that axis
// (start, centre, end, next to; none for the others), and adds the distance covered to the
// group's column advance unless the child is discarded.
void PositionGroupChild(MutableElementGroup& group, std::uint8_t direction, PlacementState& state,
                        ResultBox& child);

// Grows the group's extents by a placed child's along `direction`, by the series placement of
// its axis: start to end keep the larger whole extent, next-to stacks, overlay overlays.
void GrowGroupByChild(const MutableElementGroup& group, std::uint8_t direction, PaddingX4& content,
                      PaddingX4& padding, const PaddingX4& child_content,
                      const PaddingX4& child_padding);

// Positions a child box along `direction` within the room of `room` by a justification (begin,
// middle, end; inside and outside by the parity of the page being made; none for the others):
// its pre-move along the direction, and its return offset back.
void PositionBoxForDirection(std::uint8_t direction, const PlacementContext& room, ResultBox& child,
                             std::uint8_t justification);

// Positions the saved children of a sized group along `direction` (eRightDir or eDownDir)
// within the group's block by the series placement of that axis, and completes each child
// whose position is then known on both axes. Answers true.
bool PostPositionSavedChildrenImpl(MutableElementGroup& group, PlacementContext& context,
                                   ResultBox& box, std::uint8_t direction, std::int32_t width,
                                   std::int32_t height);

}  // namespace Layout
}  // namespace qel
