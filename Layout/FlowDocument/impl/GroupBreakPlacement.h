// The placement of a group's children under break rules: every child is placed after a snapshot
// of the state before it and recorded after it; when the page ends, the break choice may rewind
// the group to a child and place it again with a line limit, or move it whole to the next page.
#pragma once

namespace qel {
namespace Layout {

class MutableElementGroup;
class PlacementContext;
class ResultBox;

// The group's fit check, its children placed with break records, the break choice and the
// restart it asks for, then the positioning after sizing when a child was placed.
void PlaceWithBreakRules(MutableElementGroup& group, PlacementContext& context, ResultBox& box);

}  // namespace Layout
}  // namespace qel
