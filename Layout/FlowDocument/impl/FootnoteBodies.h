// The layout-time chain of the footnote bodies collected on a page: each body starts with a
// callback that makes its footnote's number current while the body is placed.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace qel {
namespace Layout {

class iMutableElement;
class PlacementContext;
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

}  // namespace Layout
}  // namespace qel
