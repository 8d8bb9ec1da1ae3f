// The placement of block children shared by groups and boxes: a group's placement of its
// children in series, the positioning of each child along the group's directions, the growth of
// the group by each child, the alignment of a box's child along one direction (with the centring
// rule and the page-parity alignments), and the positioning of a group's saved children once the
// group is sized.
#pragma once

#include <cstdint>

#include "Common/StringRef.h"
#include "Layout/FlowDocument/PaddingX4.h"
#include "Layout/FlowDocument/Placement/Private/ChildPlacement.h"

namespace qel {
namespace Layout {

class ContentBlock;
class MutableBox;
class MutableElementGroup;
class PlacementContext;
struct PlacementState;
class ResultBox;

// What a group does its own way while its children are placed: positioning along its
// directions, growth by each child, saving on the axes positioned after sizing, and the release
// of the forced first child on a next-to axis.
class GroupChildPlacer final : public iChildPlacer {
public:
    explicit GroupChildPlacer(MutableElementGroup& group) : m_group(group) {}
    void PositionChild(PlacementState& state, ResultBox& child) override;
    void GrowByChild(PlacementState& state, ResultBox& child) override;
    bool SavesChildren(const PlacementState& state) const override;
    void SaveChildBox(ResultBox& child, std::int32_t index) override;
    bool ReleasesForceFirst(std::uint8_t axis) const override;

private:
    MutableElementGroup& m_group;
};

// Records the child's alignment shift along the axis of `direction`, given as a distance along
// it, and marks it set.
void SetAlignmentShift(ResultBox& child, std::uint8_t direction, std::int64_t shift);

// The start of a group's placement: flags exactly 0x100 past the no-placement bit or a depth
// above 256; then the fit test with no extent, after which the box names the group. Whether its
// children are to be placed: not when the box was refused, holds an out-of-band element or the
// group has no child.
bool GroupFitCheck(MutableElementGroup& group, PlacementContext& context, ResultBox& box);

// Places the group's children in series into `box`, each wrapped in a structure element of
// `tag` when it is not empty: after GroupFitCheck, every child from the first while none stops
// the placement and the pagination is not cancelled (asked before each child), then the
// positioning after sizing when at least one was placed. Gives `box`.
ResultBox& PlaceGroupChildren(MutableElementGroup& group, PlacementContext& context, ResultBox& box,
                              StringRef tag);

// Positions a placed child along `direction` within the room of `context` by the group's series
// placement of that axis (start, centred, end, next to, which also consumes the room before the
// child; none for the others), records the return shift, and adds the distance covered to the
// group's running offset unless the child is discarded.
void PositionChildInSeries(MutableElementGroup& group, std::uint8_t direction,
                           PlacementContext& context, ResultBox& child);

// Grows the parent's shape (hard extent and margin) by a child's along `direction`, by the
// group's series placement of its axis: start to end keep the larger full extent, next-to
// stacks with the larger facing margin between neighbours, overlay unites the two shapes.
void AccumulateSeriesExtent(const MutableElementGroup& group, std::uint8_t direction,
                            PaddingX4& hard, PaddingX4& margin, const PaddingX4& child_hard,
                            const PaddingX4& child_margin);

// Unites a child's shape with the parent's on both sides of `axis`: a negative margin on either
// side keeps the larger full extent as hard extent and the smaller margin; otherwise the larger
// hard extent, with the margin reaching the larger full extent.
void UniteShapeOnAxis(PaddingX4& hard, PaddingX4& margin, std::uint8_t axis,
                      const PaddingX4& child_hard, const PaddingX4& child_margin);

// Inside alignment (4) is Begin (1) on odd pages and End (3) on even ones, outside alignment (5)
// the other way round; Begin, Middle (2), End and None (6) stay. Raises
// Layout::LayoutAssertException "!\"unhandled case\"" for any other value.
std::uint8_t ResolveAlignment(std::uint8_t alignment, std::int32_t page_number);

// The pre-move along `direction` that centres a shape (hard extent and margin) in the area
// `bounds` with the collapse allowance `allowance`: the odd unit goes to the end side; a shape
// larger than the area starts at the begin side for overflow Begin, ends at the end side for
// End and is centred otherwise; the start margin pushes the shape past the centre when it
// reaches further, up to the free space plus the larger end-side allowance or margin.
std::int32_t CenterInArea(const PaddingX4& bounds, const PaddingX4& allowance,
                          std::uint8_t direction, const PaddingX4& hard, const PaddingX4& margin,
                          std::uint8_t overflow);

// Positions the box's child along `direction` within the room of `context` by the box's content
// alignment on that axis (resolved by the page's parity; a vertical Begin or End that does not
// fit takes the box's overflow alignment): its pre-move and its alignment shift. End and middle
// alignment across count the child's horizontal excess in. Gives the child's block; raises
// Layout::LayoutAssertException "!\"unhandled case\"" for an alignment outside the enumeration.
ContentBlock& PositionBoxForDirection(const MutableBox& box, std::uint8_t direction,
                                      const PlacementContext& context, ResultBox& child);

// Positions the saved children of a sized group along `direction` (eRightDir or eDownDir)
// within the group's block of `width` and `height` by the series placement of that axis: each
// saved child needing a post-resize on the axis gets it first, and each whose position is then
// known on both axes is completed. Children completed by an earlier pass are passed over; a
// saved child whose block was released raises Layout::LayoutAssertException
// "child_box.IsValid()". Gives `box`.
ResultBox& PostPositionSavedChildrenImpl(MutableElementGroup& group, std::uint8_t direction,
                                         const PlacementContext& context, ResultBox& box,
                                         std::int32_t width, std::int32_t height);

}  // namespace Layout
}  // namespace qel
