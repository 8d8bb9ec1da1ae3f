// The balanced tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Morvat/global/mvtTree.h"

namespace qel {
namespace {

// The node must stay the first member: the casts between MvtTreeNode and Item rely on both having
// the same address. The tree links these nodes in place, so an Item must not move or die while it
// is in a tree.
struct Item {
    MvtTreeNode node;
    int key;
};

// The subtraction cannot overflow for the small keys used here, 0 to 1000.
int CompareItems(const MvtTreeNode* in_tree, const MvtTreeNode* probe) {
    return reinterpret_cast<const Item*>(in_tree)->key - reinterpret_cast<const Item*>(probe)->key;
}

int Height(const MvtTreeNode* node) {
    return node ? 1 + std::max(Height(node->left), Height(node->right)) : 0;
}

// The black height, or -1 when a red node has a red child or the paths differ.
int BlackHeight(const MvtTreeNode* node) {
    // An empty subtree counts as one black leaf, so a single black node has height 2 and 0 is not
    // reached.
    if (!node) {
        return 1;
    }
    if (node->red && ((node->left && node->left->red) || (node->right && node->right->red))) {
        return -1;
    }
    const int left = BlackHeight(node->left);
    const int right = BlackHeight(node->right);
    // A fault on the right needs no test of its own: its -1 differs from a left height that is not
    // negative.
    if (left < 0 || left != right) {
        return -1;
    }
    return left + (node->red ? 0 : 1);
}

// Walks with mvtTreeFirst and mvtTreeNext instead of recursion, so the tree's own iteration is
// tested too.
std::vector<int> InOrder(const MvtTree& tree) {
    std::vector<int> keys;
    for (MvtTreeNode* node = mvtTreeFirst(&tree); node; node = mvtTreeNext(node)) {
        keys.push_back(reinterpret_cast<Item*>(node)->key);
    }
    return keys;
}

TEST(EngineTree, StaysBalancedForAscendingKeys) {
    MvtTree tree;
    ASSERT_EQ(0, mvtTreeInit(&tree, &CompareItems, 0));
    // Sized once, since growing the vector would move nodes already linked.
    std::vector<Item> items(1000);
    for (int i = 0; i < 1000; ++i) {
        items[i].key = i + 1;
        ASSERT_EQ(nullptr, mvtTreeInsert(&items[i].node, &tree));
    }
    // A red-black tree of n nodes is at most 2 * log2(n + 1) high, here about 19.9; without
    // balancing, ascending keys would give a list 1000 high.
    EXPECT_LE(Height(tree.root), 2 * std::log2(1001.0));
    EXPECT_EQ(0, tree.root->red);
    EXPECT_GT(BlackHeight(tree.root), 0);
    EXPECT_EQ(1, reinterpret_cast<Item*>(tree.first)->key);
    EXPECT_EQ(1000, reinterpret_cast<Item*>(tree.last)->key);
    std::vector<int> expected(1000);
    for (int i = 0; i < 1000; ++i) {
        expected[i] = i + 1;
    }
    EXPECT_EQ(expected, InOrder(tree));
}

TEST(EngineTree, FindsAndRefusesDuplicates) {
    MvtTree tree;
    mvtTreeInit(&tree, &CompareItems, 0);
    std::vector<Item> items(200);
    for (int i = 0; i < 200; ++i) {
        // 73 and 200 share no factor, so each key from 0 to 199 comes up once, in mixed order: 0,
        // 73, 146, 19.
        items[i].key = (i * 73) % 200;
        ASSERT_EQ(nullptr, mvtTreeInsert(&items[i].node, &tree));
    }
    EXPECT_GT(BlackHeight(tree.root), 0);
    const std::vector<int> keys = InOrder(tree);
    EXPECT_EQ(200u, keys.size());
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    Item probe{{}, 146};
    MvtTreeNode* found = mvtTreeFind(&probe.node, &tree);
    ASSERT_NE(nullptr, found);
    EXPECT_EQ(146, reinterpret_cast<Item*>(found)->key);
    // Null means inserted; for a key already there the node in the tree comes back and the probe
    // is not linked, so the local probe may go out of scope.
    EXPECT_EQ(found, mvtTreeInsert(&probe.node, &tree));
    EXPECT_EQ(200u, InOrder(tree).size());
    // A node of the tree given again is found as itself, its subtrees kept.
    MvtTreeNode* root = tree.root;
    EXPECT_EQ(root, mvtTreeInsert(root, &tree));
    EXPECT_EQ(keys, InOrder(tree));
    EXPECT_GT(BlackHeight(tree.root), 0);
    Item missing{{}, 500};
    EXPECT_EQ(nullptr, mvtTreeFind(&missing.node, &tree));
}

TEST(EngineTree, InitRefusesReservedValues) {
    // Zeroed first, so the checks after the refused init do not read indeterminate pointers.
    MvtTree tree{};
    EXPECT_EQ(-1, mvtTreeInit(&tree, &CompareItems, 1));
    EXPECT_EQ(nullptr, tree.compare);
    EXPECT_EQ(nullptr, mvtTreeFirst(&tree));
    EXPECT_EQ(nullptr, mvtTreeNext(nullptr));
}

}  // namespace
}  // namespace qel
