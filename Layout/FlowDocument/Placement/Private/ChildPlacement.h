// The placement of one child of a box, a group or a table row: the steps that every parent
// shares, around what each kind of parent does its own way.
#pragma once

#include <cstdint>

namespace qel {
namespace Layout {

class iMutableElement;
struct PlacementState;
class ResultBox;

// What a parent does its own way while its children are placed one by one.
class iChildPlacer {
public:
    virtual ~iChildPlacer() = default;
    // Positions a placed child along the parent's directions where its layout asks for it.
    virtual void PositionChild(PlacementState& state, ResultBox& child) = 0;
    // Grows the parent's extents by a placed child's.
    virtual void GrowByChild(PlacementState& state, ResultBox& child) = 0;
    // Whether the parent positions its children only once it is sized, along either axis.
    virtual bool SavesChildren(const PlacementState& state) const = 0;
    // Keeps a child's box, block and all, for positioning after sizing.
    virtual void SaveChildBox(ResultBox& child, std::int32_t index) = 0;
    // Whether a child really placed frees the following ones from the forced placement of the
    // first along `axis` (the axis of the child context's block direction); a table row's cells
    // never do.
    virtual bool ReleasesForceFirst(std::uint8_t) const { return false; }
};

// The state's next child as a layout-time element: the element itself, or made from its node
// after the previous child's last element; null when there is no next child or the node makes
// none.
iMutableElement* MakeNextChild(PlacementState& state);

// Places the state's next child into a detached box of the state's result box: the child is
// made layout-time after the previous child's last element and placed (or passed over) inside
// the state's structure mark; the parent's box takes its extra extent and reserve. A child that
// ends the area makes the parent's flags exactly 0x100 and leaves no next child; one that cannot
// be placed goes to the parent's HandleNonPlacement and is discarded; any other releases the
// forced first placement where the parent says so (unless it was passed over), is positioned,
// grows the parent, is saved or completed, and passes bits 0x2400 and 0x1000 up. Answers true
// only in the last case; the state's next child is then the one to place next.
bool PlaceContentForNodeChild(iMutableElement& parent, iChildPlacer& placer, PlacementState& state);

}  // namespace Layout
}  // namespace qel
