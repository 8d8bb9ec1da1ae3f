// Deep page trees written balanced: a tree nested deeper than readers follow (a chain of
// thousands of nodes, as hostile files make them) is rebuilt before a save as a shallow tree of
// the same pages in the same order.
#pragma once

#include <cstdint>

namespace qel {

namespace SDF {
class SDFDoc;
}

namespace PDF {

// The most levels of intermediate nodes, the root included, that a saved page tree keeps as
// they are.
constexpr std::uint32_t kMaxSavedPageTreeDepth = 64;

// The most kids of a node of a rebuilt tree.
constexpr std::uint32_t kBalancedPageTreeFanOut = 32;

// When the document's page tree has more than kMaxSavedPageTreeDepth levels of intermediate
// nodes, rebuilds it below its root: the leaves (the pages, and kids that are neither page nor
// node, as the walk meets them) keep their order and become the kids of new nodes of at most
// kBalancedPageTreeFanOut kids each, whose counts and parents are set; every page first gets its
// own copy of each inheritable attribute (Resources, MediaBox, CropBox, Rotate) it inherited
// from a node. The old intermediate nodes are left unreferenced. The walk enters each node once
// and does not recurse. Nothing for a shallower tree or a document without one.
void BalanceDeepPageTree(SDF::SDFDoc& doc);

}  // namespace PDF
}  // namespace qel
