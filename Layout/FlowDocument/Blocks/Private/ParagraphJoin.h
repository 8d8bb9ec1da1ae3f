// The paragraphs that run on into the next because the view of tracked changes hides their mark:
// which paragraph one runs on into, and what follows a group whose last paragraph runs on out of
// it.
#pragma once

namespace qel {
namespace Layout {

class iContentElement;
class PlacementContext;
class SimpleGroup;
class SimpleParagraph;

// Whether the paragraph's mark is hidden in the view of the tracked changes that the pagination
// shows: an inserted mark before the changes (view 0), a deleted one after them (view 1).
bool MarkHiddenIn(const SimpleParagraph& paragraph, PlacementContext& context);

// The paragraph that `paragraph` runs on into when its mark is hidden: its next sibling when that
// is a paragraph; at the end of a plain group (of groups nested at their ends), the element after
// the group when that is a paragraph. Null when there is none or it is not laid out here. The walk
// leaves plain groups only: a table cell, a box, a note or a section keeps its last paragraph.
SimpleParagraph* JoinedParagraph(SimpleParagraph& paragraph, PlacementContext& context);

// What the layout-time group of `group` is followed by: the group's next sibling, unless the
// paragraph at the group's end runs on into it; then what follows the paragraphs joined at the
// group's level, which the paragraph inside the group has taken.
iContentElement* FollowingAfterJoin(SimpleGroup& group, PlacementContext& context);

}  // namespace Layout
}  // namespace qel
