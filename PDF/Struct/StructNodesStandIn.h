// Stand-in for the structure-tree nodes that the layout output's structure writer builds for
// "Page" structure elements, until that writer exists.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qel {
namespace SDF {
class Obj;
}

namespace PDF {

struct StructNode {
    // The structure element the node stands for (not owned); cleared at teardown.
    SDF::Obj* m_slot = nullptr;
    // The child nodes, owned.
    std::vector<StructNode*> m_children;
    // The node's other five growable arrays.
    std::array<std::vector<std::int32_t>, 5> m_arrays;
};

// Destroys the nodes of the array, last first: each node's slot is cleared, its children are
// destroyed the same way, its other arrays are freed and then the node; the array loses one
// node at a time. The tree is walked without recursion (StructNodeTeardown.cpp).
void DestroyStructNodeArray(std::vector<StructNode*>& nodes);

}  // namespace PDF
}  // namespace qel
