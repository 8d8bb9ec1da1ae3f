// An intrusive red-black tree: element records begin with an MvtTreeNode, and each tree has one
// comparison function. Keys are unique; there is lookup, insertion and in-order iteration, no
// removal.
#pragma once

#include <cstdint>

namespace qel {

struct MvtTreeNode {
    MvtTreeNode* left;
    MvtTreeNode* right;
    MvtTreeNode* parent;  // none for the root
    std::int32_t red;     // 1 red, 0 black
};

// Negative when the tree node orders before the probe, 0 when equal, positive after it.
using MvtTreeCompare = int (*)(const MvtTreeNode* inTree, const MvtTreeNode* probe);

struct MvtTree {
    MvtTreeNode* root;
    MvtTreeCompare compare;
    MvtTreeNode* first;
    MvtTreeNode* last;
};

// An empty tree with the comparison; gives 0, or -1 for a non-zero reserved value (the tree is
// then untouched).
std::int32_t mvtTreeInit(MvtTree* tree, MvtTreeCompare compare, std::int32_t reserved);
// The node equal to the probe, or none.
MvtTreeNode* mvtTreeFind(const MvtTreeNode* probe, const MvtTree* tree);
// Inserts the node and gives none, or gives the node already equal to it (nothing changes).
MvtTreeNode* mvtTreeInsert(MvtTreeNode* node, MvtTree* tree);
// The smallest node, none for an empty tree.
MvtTreeNode* mvtTreeFirst(const MvtTree* tree);
// The in-order successor, none after the last node.
MvtTreeNode* mvtTreeNext(const MvtTreeNode* node);

}  // namespace qel
