// Playing recorded elements into a handler: one element at each level of the interface, a span
// of elements, and the split of a span at its first replacement point.
#pragma once

#include <cstdint>

#include "Layout/FlowDocument/ContentStream/ContentHandler.h"

namespace qel {
namespace Layout {

// Plays any element into the handler's operation and gives its unit count. Raises
// "op < eNumElementTypes && op != eInvalidElement" for a kind above 40, "num_els > 0" for an
// element of no units, and the nested-buffers assertion for eNestedBuffer, which only
// ReplayBuffer expands; the rebuilt records add their own assertions.
std::uint32_t DispatchElement(iContentHandler& handler, const uStreamContent* el);
// Plays the elements from path construction to SetContentFlag (kinds 1 to 14, 17, 21, 23, 24,
// 28, 29) and skips the others; gives the unit count. Raises "op != eInvalidElement" for a kind
// above 40 and "num_els > 0" for an element of no units.
std::uint32_t DispatchBasicElement(iBasicContentHandler& handler, const uStreamContent* el);
// Plays path elements (kinds 1 to 7) and skips the others; gives the unit count. Raises as
// DispatchBasicElement.
std::uint32_t DispatchPathElement(iPathContentHandler& handler, const uStreamContent* el);

// The replay bodies of AddElements, AddBasicElements and AddPathElements: every element of the
// span in order. An element that runs past the span's end raises "index == els.size()" before
// it is played; the elements before it have had their effect.
void ReplayElements(iContentHandler& handler, ElementSpan els);
void ReplayBasicElements(iBasicContentHandler& handler, ElementSpan els);
void ReplayPathElements(iPathContentHandler& handler, ElementSpan els);

// The element's unit count; raises "num_els > 0" (from `function`, at `line`) for none.
std::uint32_t CheckedElementSize(const uStreamContent* el, const char* function, std::int32_t line);
// Raises "index == els.size()" (from `function`, at `line`) when the element of `size` units at
// `index` runs past a stream of `count` units.
void CheckElementInside(std::uint32_t index, std::uint32_t size, std::uint32_t count,
                        const char* function, std::int32_t line);

// A span split at a replacement point.
struct ReplacementSplit {
    ElementSpan before;
    ElementSpan after;
};

// The split at the first eInternalData element of type 2: before = the units ahead of it (its
// pointer the span's, even for none), after = from the element's last unit, whose upper word
// is the index of the replacing result box, to the span's end. Without one: before = none
// (null pointer), after = the whole span. Raises "num_els > 0" for an element of no units and
// "index == els.size()" for a replacement point that runs past the span's end.
ReplacementSplit FindNextReplacement(ElementSpan els);

}  // namespace Layout
}  // namespace qel
