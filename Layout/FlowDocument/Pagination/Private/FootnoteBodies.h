// The footnotes collected on a page: the notes that placed references stand for, and the
// layout-time chain of their bodies, each starting with a callback that makes its footnote's
// number current while the body is placed, placed as one block.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace qel {
namespace Layout {

class DocumentSection;
class iConstElement;
class iMutableElement;
class PlacementContext;
class ResultBox;
class SimpleReference;

// The footnote references a column's content holds, with their note numbers, in the order
// they were met.
using FootnoteList = std::vector<std::pair<const SimpleReference*, std::int32_t>>;

// Extends the chain from `head` to `tail` (both none for an empty chain) in place: first with
// `leading` (none: nothing) and everything placement makes after it, then with the bodies of
// `notes` in order. A body's first paragraph gets the footnote's start callback in front of its
// content; every other child of the body is made layout-time as it is.
void AppendFootnoteBodies(PlacementContext& context, iMutableElement* leading,
                          const FootnoteList& notes, iMutableElement*& head,
                          iMutableElement*& tail);

// The notes of the (reference id, note number) pairs a block's content reported, in that order,
// looked up among the references of the sections from `first` to `last` (siblings; `last` none:
// `first` only). A pair whose reference is not there is left out.
FootnoteList FindFootnotes(const std::vector<std::pair<std::int32_t, std::int32_t>>& found,
                           const DocumentSection& first, const DocumentSection* last = nullptr);

// Places into `box`, as one group, the notes continued from the previous page (`continued`, a
// chain that is copied: it stays as it is) or else the document's footnote separator, followed
// by the bodies of `notes`; gives the height they take. When the pagination's footnote section
// (none set: `section`, the one the notes belong to) has two columns or more, and the document
// does not keep notes at the foot of each column, the notes fill those columns below the
// separator, balanced. What does not fit becomes the box's overstack element, the notes to go on
// on the next page.
std::int32_t PlaceFootnoteChain(PlacementContext& context, ResultBox& box,
                                const iConstElement* continued, const FootnoteList& notes,
                                const DocumentSection& section);

// Takes the attempt a footnote placer accepts into the box it was made for: its report (what
// goes on, flags, next and last element), its block's extents, and the attempt itself as the
// box's child.
void AcceptFootnoteAttempt(ResultBox& box, ResultBox& attempt);

}  // namespace Layout
}  // namespace qel
