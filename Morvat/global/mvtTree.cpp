#include "Morvat/global/mvtTree.h"

namespace qel {
namespace {

bool IsRed(const MvtTreeNode* node) {
    return node && node->red;
}

// Puts `replacement` where `node` hangs below its parent (or at the root).
void Replace(MvtTree* tree, MvtTreeNode* node, MvtTreeNode* replacement) {
    MvtTreeNode* parent = node->parent;
    replacement->parent = parent;
    if (!parent) {
        tree->root = replacement;
    } else if (parent->left == node) {
        parent->left = replacement;
    } else {
        parent->right = replacement;
    }
}

void RotateLeft(MvtTree* tree, MvtTreeNode* node) {
    MvtTreeNode* pivot = node->right;
    Replace(tree, node, pivot);
    node->right = pivot->left;
    if (pivot->left) {
        pivot->left->parent = node;
    }
    pivot->left = node;
    node->parent = pivot;
}

void RotateRight(MvtTree* tree, MvtTreeNode* node) {
    MvtTreeNode* pivot = node->left;
    Replace(tree, node, pivot);
    node->left = pivot->right;
    if (pivot->right) {
        pivot->right->parent = node;
    }
    pivot->right = node;
    node->parent = pivot;
}

void Rebalance(MvtTree* tree, MvtTreeNode* node) {
    while (IsRed(node->parent)) {
        MvtTreeNode* parent = node->parent;
        MvtTreeNode* grandparent = parent->parent;
        const bool parent_is_left = grandparent->left == parent;
        MvtTreeNode* uncle = parent_is_left ? grandparent->right : grandparent->left;
        if (IsRed(uncle)) {
            parent->red = 0;
            uncle->red = 0;
            grandparent->red = 1;
            node = grandparent;
            continue;
        }
        if (parent_is_left) {
            if (node == parent->right) {
                RotateLeft(tree, parent);
                parent = node;
            }
            RotateRight(tree, grandparent);
        } else {
            if (node == parent->left) {
                RotateRight(tree, parent);
                parent = node;
            }
            RotateLeft(tree, grandparent);
        }
        parent->red = 0;
        grandparent->red = 1;
        break;
    }
    tree->root->red = 0;
}

}  // namespace

std::int32_t mvtTreeInit(MvtTree* tree, MvtTreeCompare compare, std::int32_t reserved) {
    if (!tree || reserved != 0) {
        return -1;
    }
    tree->root = nullptr;
    tree->first = nullptr;
    tree->last = nullptr;
    tree->compare = compare;
    return 0;
}

MvtTreeNode* mvtTreeFind(const MvtTreeNode* probe, const MvtTree* tree) {
    if (!probe || !tree) {
        return nullptr;
    }
    MvtTreeNode* node = tree->root;
    while (node) {
        const int order = tree->compare(node, probe);
        if (order == 0) {
            return node;
        }
        node = order < 0 ? node->right : node->left;
    }
    return nullptr;
}

MvtTreeNode* mvtTreeInsert(MvtTreeNode* node, MvtTree* tree) {
    if (!node || !tree) {
        return nullptr;
    }
    if (!tree->root) {
        node->left = nullptr;
        node->right = nullptr;
        node->parent = nullptr;
        node->red = 0;
        tree->root = node;
        tree->first = node;
        tree->last = node;
        return nullptr;
    }
    MvtTreeNode* at = tree->root;
    for (;;) {
        const int order = tree->compare(at, node);
        if (order == 0) {
            return at;
        }
        MvtTreeNode*& child = order < 0 ? at->right : at->left;
        if (!child) {
            child = node;
            break;
        }
        at = child;
    }
    // The links are set only once the node hangs in the tree: a node found equal, the very node
    // of the tree given again among them, keeps its own.
    node->left = nullptr;
    node->right = nullptr;
    node->parent = at;
    node->red = 1;
    if (at == tree->last && at->right == node) {
        tree->last = node;
    }
    if (at == tree->first && at->left == node) {
        tree->first = node;
    }
    Rebalance(tree, node);
    return nullptr;
}

MvtTreeNode* mvtTreeFirst(const MvtTree* tree) {
    return tree ? tree->first : nullptr;
}

MvtTreeNode* mvtTreeNext(const MvtTreeNode* node) {
    if (!node) {
        return nullptr;
    }
    if (node->right) {
        MvtTreeNode* next = node->right;
        while (next->left) {
            next = next->left;
        }
        return next;
    }
    while (node->parent && node->parent->right == node) {
        node = node->parent;
    }
    return node->parent;
}

}  // namespace qel
