// Where the content of a pagination goes on: marks of what the next page would place first,
// read from the layout-time section that page starts from. Placement takes content from the
// front of each chain, so a page that placed any of it changes the marks, and a page that ends
// with the marks it began with placed nothing of the content.
#pragma once

#include <cstdint>
#include <vector>

namespace qel {
namespace Layout {

class MutableSection;

struct FlowPosition {
    // Pointers and counts, 64 bits wide on every machine (type masks use more than 32).
    std::vector<std::uint64_t> m_marks;
    // False when the front could not be read: it runs through an element that keeps its
    // progress inside itself (a table, a row, an indirect content stream), or deeper than any
    // tree goes. An unread position is the same as no other.
    bool m_known = true;
};

// The position of the content that a page placing `body` starts from: the section, then the
// front of its body, of the float it carries and of the notes it continues; no marks for no
// body.
FlowPosition ReadFlowPosition(const MutableSection* body);

// Whether both positions are read and name the same place.
bool IsSamePosition(const FlowPosition& first, const FlowPosition& second);

}  // namespace Layout
}  // namespace qel
